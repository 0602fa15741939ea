/*
 * Binds a table view to one TableModel through a GridColumnProxy that carries the grid's own
 * column list, and keeps the view's selected row and the source's current row in step in both
 * directions. setSource builds the new proxy first, then removes the old delegates and row
 * connections, swaps the model, installs a delegate for each progress-bar or value-list column and
 * reconnects. A selection change in the view sets the source's current row, and the source's
 * currentRowChanged selects that row here. The read-only flag lives in readOnly_ and is pushed
 * into both the proxy and the edit triggers, so it survives a change of source.
 */
#include "platform/ui/DataGrid.h"

#include "platform/ui/GridColumnProxy.h"
#include "platform/ui/GridProgressDelegate.h"
#include "platform/ui/GridValueListDelegate.h"
#include "store/TableModel.h"

#include <QHeaderView>

namespace tavlo {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    // Whole-row single selection matches the one current row a source has; the edit triggers come
    // from readOnly_, which starts false.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    applyEditTriggers();
}

DataGrid::DataGrid(TableModel& source, std::vector<GridColumn> columns, QWidget* parent)
    : DataGrid(parent)
{
    setSource(source, std::move(columns));
}

DataGrid::~DataGrid() = default;

void DataGrid::setSource(TableModel& source, std::vector<GridColumn> columns)
{
    // The proxy checks the columns before the grid lets go of its old ones.
    auto* proxy = new GridColumnProxy(source, std::move(columns), this);
    // The proxy takes the grid's read-only flag before it becomes the model, so a grid made
    // read-only before setSource stays read-only.
    proxy->setReadOnly(readOnly_);

    // Delegates are detached from their columns before being scheduled for deletion, so the view
    // never paints or edits through one that is going away; deleteLater defers the delete past any
    // event still using it.
    for (int column = 0; column < static_cast<int>(delegates_.size()); ++column)
        setItemDelegateForColumn(column, nullptr);
    for (QAbstractItemDelegate* delegate : delegates_) {
        if (delegate)
            delegate->deleteLater();
    }
    delegates_.clear();
    // Both row connections belong to the old source and the old selection model; left in place,
    // the old source would keep moving this grid.
    disconnect(following_);
    disconnect(selecting_);
    // The old proxy is kept until setModel has switched the view over and is only then deleted
    // later, since the view still refers to it until the switch.
    GridColumnProxy* old = proxy_;

    proxy_ = proxy;
    setModel(proxy_);
    if (old)
        old->deleteLater();

    // Exactly one delegates_ entry is pushed per column, nullptr for plain columns, so
    // delegates_.size() is the column count the next setSource clears.
    const auto& gridColumns = proxy_->columns();
    for (int column = 0; column < static_cast<int>(gridColumns.size()); ++column) {
        const GridColumn& gridColumn = gridColumns[column];
        QAbstractItemDelegate* delegate = nullptr;
        if (gridColumn.kind == GridColumn::Kind::ProgressBar)
            delegate = new GridProgressDelegate(this);
        else if (gridColumn.kind == GridColumn::Kind::ValueList)
            delegate = new GridValueListDelegate(gridColumn.values, this);
        delegates_.push_back(delegate);
        if (delegate)
            setItemDelegateForColumn(column, delegate);
        setColumnHidden(column, !gridColumn.visible);
    }

    connect(proxy_, &GridColumnProxy::checkToggled, this, &DataGrid::checkToggled);
    // selectionModel() here is the one setModel created for the new proxy, so this connection must
    // come after setModel.
    selecting_ = connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                         [this](const QModelIndex& current) { moveCurrentRow(current); });
    following_ = connect(&source, &TableModel::currentRowChanged, this,
                         [this](int row) { followCurrentRow(row); });
    // Selects the source's current row at once rather than waiting for its next move.
    followCurrentRow(source.currentRow());
}

TableModel* DataGrid::source() const
{
    return proxy_ ? proxy_->source() : nullptr;
}

int DataGrid::columnOf(const QString& objectName) const
{
    if (!proxy_)
        return -1;
    const auto& columns = proxy_->columns();
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        if (columns[column].objectName == objectName)
            return column;
    }
    return -1;
}

// Requires a source, since proxy_ must be set; at() throws std::out_of_range for a column outside
// the list.
const GridColumn& DataGrid::gridColumn(int column) const
{
    return proxy_->columns().at(column);
}

void DataGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (proxy_)
        proxy_->setReadOnly(readOnly);
    applyEditTriggers();
}

void DataGrid::applyEditTriggers()
{
    setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed);
}

void DataGrid::setColumnsFillWidth(bool fill)
{
    horizontalHeader()->setSectionResizeMode(fill ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void DataGrid::finishEditing()
{
    // indexWidget on the current index finds the open editor; with none open nothing happens.
    // commitData writes the editor's text to the model before closeEditor removes the editor.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::cancelEditing()
{
    // RevertModelCache asks the model to drop anything it cached from the editor, so nothing of
    // the closed editor remains.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

int DataGrid::firstVisibleColumn() const
{
    // Walks visual positions, so a moved column counts where it is shown; gives 0 when every
    // column is hidden or there is no proxy.
    const int columns = proxy_ ? proxy_->columnCount() : 0;
    for (int visual = 0; visual < columns; ++visual) {
        const int column = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(column))
            return column;
    }
    return 0;
}

void DataGrid::followCurrentRow(int row)
{
    if (!proxy_ || proxy_->columnCount() == 0)
        return;
    // A row outside the proxy's range, such as -1 for no current row, clears the selection: with
    // rowCount 5, row 5 clears it too.
    if (row < 0 || row >= proxy_->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex current = currentIndex();
    // Already current and selected: returning here ends the round trip in which setCurrentIndex
    // would fire currentRowChanged, call moveCurrentRow and set the same row on the source again.
    if (current.row() == row && selectionModel()->isRowSelected(row, {}))
        return;
    // Keeps the column the user is in while it is still shown, so a move driven by the source does
    // not jump the cursor to the first column.
    const int column = current.isValid() && !isColumnHidden(current.column()) ? current.column()
                                                                               : firstVisibleColumn();
    const QModelIndex target = proxy_->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect
                                                  | QItemSelectionModel::Rows);
    scrollTo(target);
}

void DataGrid::moveCurrentRow(const QModelIndex& current)
{
    // An invalid index, as after the selection is cleared, leaves the source's current row as it
    // is.
    if (current.isValid() && proxy_ && proxy_->source())
        proxy_->source()->setCurrentRow(current.row());
}

}  // namespace tavlo
