#include "personnel/ui/WindowParts.h"

#include "platform/Guard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ProgressPump.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace tavlo {
namespace personnelwindow {

const char* const kStyle = R"(
QDialog { background-color: #bdd8d2; }
QPushButton { font: bold 13px "MS Sans Serif"; background-color: #d3e7d3;
              border: 1px solid #8fa88f; border-radius: 3px; padding: 4px 10px; }
QPushButton:hover { background-color: #b8f0b8; }
QPushButton:disabled { color: #8a8a8a; background-color: #e4ece4; }
QToolButton { font: bold 13px; background-color: #d3e7d3; border: 1px solid #8fa88f;
              border-radius: 2px; padding: 2px 6px; }
QToolButton:hover { background-color: #b8f0b8; }
QToolButton:disabled { color: #9aa89a; background-color: #e4ece4; }
)";

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    // Enter in the grid edits a cell; it must not start a copy.
    button->setAutoDefault(false);
    return button;
}

QProgressBar* makeProgressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("Ilerleme"));
    bar->setAccessibleName(QStringLiteral("İlerleme"));
    bar->setFormat(QStringLiteral("%v / %m"));
    bar->setVisible(false);
    return bar;
}

QMenu* attachSelectionMenu(DataGrid& grid, const std::function<void(selection::Command)>& run)
{
    auto* menu = new QMenu(&grid);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* caption;
        selection::Command command;
    } items[] = {
        {"mnSe1", selection::kSelectAll, selection::Command::SelectAll},
        {"mnKaldr1", selection::kClearAll, selection::Command::ClearAll},
        {"DierleriniSe1", selection::kSelectOthers, selection::Command::SelectOthers},
    };
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        const selection::Command command = item.command;
        QObject::connect(action, &QAction::triggered, &grid, [&grid, run, command] {
            guarded([&grid, &run, command] {
                grid.finishEditing();
                run(command);
            });
        });
    }
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&grid, &QWidget::customContextMenuRequested, menu, [&grid, menu](const QPoint& at) {
        menu->popup(grid.viewport()->mapToGlobal(at));
    });
    return menu;
}

}  // namespace personnelwindow

void PumpedCopyProgress::advance(int done, int total)
{
    pump_.step(done, total);
}

}  // namespace tavlo
