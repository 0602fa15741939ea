#pragma once

#include "personnel/CopyProgress.h"
#include "personnel/SelectionCommands.h"

#include <QString>

#include <functional>

class QMenu;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tavlo {

class DataGrid;
class ProgressPump;

// What the three personnel windows share: their colours, their buttons,
// the selection menu of a grid and the progress bar of a long copy.
namespace personnelwindow {

// The colours of the main window's terminal page.
extern const char* const kStyle;

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent);

// A progress bar for the window's copies, hidden until one runs.
QProgressBar* makeProgressBar(QWidget* parent);

// The context menu "PopupMenu1" of a grid with a tick column: "Tümünü Seç"
// (mnSe1), "Tümünü Kaldır" (mnKaldr1) and "Diğerlerini Seç" (DierleriniSe1),
// opened by the grid's right button. An item calls `run` with its command
// behind the guard, after the grid's open cell editor was written.
QMenu* attachSelectionMenu(DataGrid& grid, const std::function<void(selection::Command)>& run);

}  // namespace personnelwindow

// A copy's progress shown by a window's progress pump.
class PumpedCopyProgress final : public CopyProgress {
public:
    explicit PumpedCopyProgress(ProgressPump& pump) : pump_(pump) {}
    void advance(int done, int total) override;

private:
    ProgressPump& pump_;
};

}  // namespace tavlo
