/*
 * A row of tool buttons that run insert, delete, edit, post, cancel and refresh on the Table
 * behind one TableModel, and enable each button from that table's state. Each click runs its
 * action through guarded and then recomputes the buttons, and the model's value, row, reset and
 * current-row signals recompute them too. When a grid has been set, insert, post and refresh first
 * write its open cell editor into the row, while cancel closes the editor without writing.
 * deleteRow asks for confirmation before it removes anything.
 */
#include "platform/ui/DataNavigator.h"

#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/ui/DataGrid.h"
#include "store/Table.h"
#include "store/TableModel.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tavlo {

DataNavigator::DataNavigator(TableModel& source, QWidget* parent)
    : QWidget(parent), source_(source), table_(source.table())
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Each call also appends the button to the layout, so this order is the order on screen.
    insertButton_ = addButton("InsertButton", QStringLiteral("+"), QStringLiteral("Ekle"),
                              &DataNavigator::insertRow);
    deleteButton_ = addButton("DeleteButton", QStringLiteral("−"), QStringLiteral("Sil"),
                              &DataNavigator::deleteRow);
    editButton_ = addButton("EditButton", QStringLiteral("✎"), QStringLiteral("Düzenle"),
                            &DataNavigator::editRow);
    postButton_ = addButton("PostButton", QStringLiteral("✓"), QStringLiteral("Onayla"),
                            &DataNavigator::postRow);
    cancelButton_ = addButton("CancelButton", QStringLiteral("✕"), QStringLiteral("Vazgeç"),
                              &DataNavigator::cancelRow);
    refreshButton_ = addButton("RefreshButton", QStringLiteral("↻"), QStringLiteral("Yenile"),
                               &DataNavigator::refreshRows);

    // The table tells its views of rows and values, not of its state; every
    // such change, and every action here, looks at the state again.
    const auto follow = [this] { updateButtons(); };
    connect(&source_, &QAbstractItemModel::dataChanged, this, follow);
    connect(&source_, &QAbstractItemModel::rowsInserted, this, follow);
    connect(&source_, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(&source_, &QAbstractItemModel::modelReset, this, follow);
    connect(&source_, &TableModel::currentRowChanged, this, follow);
    updateButtons();
}

DataNavigator::~DataNavigator() = default;

QToolButton* DataNavigator::addButton(const char* name, const QString& glyph, const QString& caption,
                                      void (DataNavigator::*action)())
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(glyph);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    button->setMinimumWidth(28);
    button->setCursor(Qt::PointingHandCursor);
    // The member pointer lets one lambda body serve all six buttons; updateButtons runs after each
    // action because a change of table state alone raises no signal the constructor listens to.
    connect(button, &QToolButton::clicked, this, [this, action] {
        guarded([this, action] { (this->*action)(); });
        updateButtons();
    });
    layout()->addWidget(button);
    return button;
}

void DataNavigator::insertRow()
{
    // The editor is written before the append so its text lands in the row being left; the table
    // is opened first because insert is the one button enabled on a closed table.
    if (grid_)
        grid_->finishEditing();
    table_.open();
    table_.append();
}

void DataNavigator::deleteRow()
{
    // A closed or empty table has no current row, so nothing is asked and nothing removed.
    if (!table_.isOpen() || table_.rowCount() == 0)
        return;
    // A declined confirmation returns before the table changes.
    if (!dialogs().confirmWarning(QString::fromUtf8(kDeleteQuestion)))
        return;
    table_.remove();
}

void DataNavigator::editRow()
{
    if (table_.isOpen() && table_.rowCount() > 0)
        table_.edit();
}

void DataNavigator::postRow()
{
    // The editor is written first so that the posted row holds what the editor shows.
    if (grid_)
        grid_->finishEditing();
    if (table_.isOpen())
        table_.post();
}

void DataNavigator::cancelRow()
{
    // What the open cell editor holds belongs to the change being dropped.
    if (grid_)
        grid_->cancelEditing();
    if (table_.isOpen())
        table_.cancel();
}

void DataNavigator::refreshRows()
{
    // Writing the editor before the refresh keeps its text from being lost to the reloaded rows.
    if (grid_)
        grid_->finishEditing();
    if (table_.isOpen())
        table_.refresh();
}

void DataNavigator::updateButtons()
{
    const bool open = table_.isOpen();
    const bool rows = open && table_.rowCount() > 0;
    // Example: an open table with 3 rows in Edit state enables delete, post and cancel and
    // disables edit; a closed table that is not editing enables insert alone.
    const bool pending = table_.state() == Table::State::Edit || table_.state() == Table::State::Insert;
    // Insert is always enabled, since insertRow opens the table itself.
    insertButton_->setEnabled(true);
    deleteButton_->setEnabled(rows);
    editButton_->setEnabled(rows && !pending);
    postButton_->setEnabled(pending);
    cancelButton_->setEnabled(pending);
    refreshButton_->setEnabled(open);
}

}  // namespace tavlo
