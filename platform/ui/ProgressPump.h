#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <chrono>

class QProgressBar;
class QWidget;

namespace tavlo {

// Keeps a window alive through a long piece of work on the user-interface
// thread, such as a copy of thousands of enrolments. For its lifetime it
// shows a progress bar and keeps the given controls disabled; each step
// moves the bar and, the first time and then at most once per interval,
// lets the event loop run, so that the windows repaint and do not look hung.
//
// The operator's input is handled meanwhile, which is why the controls that
// would start other work, or change what the work walks through, must be in
// the inert list, and why a window that pumps must not close while it does.
// Afterwards the bar is hidden and each control gets its earlier state back.
class ProgressPump {
public:
    static constexpr std::chrono::milliseconds kInterval{100};

    ProgressPump(QProgressBar& bar, QList<QWidget*> inert, std::chrono::milliseconds interval = kInterval);
    ~ProgressPump();
    ProgressPump(const ProgressPump&) = delete;
    ProgressPump& operator=(const ProgressPump&) = delete;

    // `done` of `total` steps finished.
    void step(int done, int total);
    // How often the event loop ran so far.
    int pumps() const { return pumps_; }

private:
    void pump();

    QPointer<QProgressBar> bar_;
    QList<QPointer<QWidget>> inert_;
    QList<bool> wasEnabled_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sinceLastPump_;
    int pumps_ = 0;
};

}  // namespace tavlo
