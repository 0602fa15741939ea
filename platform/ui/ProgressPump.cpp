#include "platform/ui/ProgressPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

namespace tavlo {

ProgressPump::ProgressPump(QProgressBar& bar, QList<QWidget*> inert, std::chrono::milliseconds interval)
    : bar_(&bar), interval_(interval)
{
    for (QWidget* widget : inert) {
        inert_.append(widget);
        wasEnabled_.append(widget->isEnabled());
        widget->setEnabled(false);
    }
    bar.setRange(0, 0);
    bar.setValue(0);
    bar.show();
}

ProgressPump::~ProgressPump()
{
    if (bar_)
        bar_->hide();
    for (qsizetype i = 0; i < inert_.size(); ++i) {
        if (inert_[i])
            inert_[i]->setEnabled(wasEnabled_[i]);
    }
}

void ProgressPump::step(int done, int total)
{
    if (bar_) {
        bar_->setRange(0, std::max(total, 1));
        bar_->setValue(std::clamp(done, 0, std::max(total, 1)));
    }
    if (pumps_ == 0 || sinceLastPump_.hasExpired(interval_.count()))
        pump();
}

void ProgressPump::pump()
{
    // Input that waits in the window system's queue is looked at only when
    // something wakes the loop; a close or a click is then handled now, not
    // after the work.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    QCoreApplication::processEvents();
    ++pumps_;
    sinceLastPump_.start();
}

}  // namespace tavlo
