#pragma once

#include "transfer/TransferRun.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

class QTextStream;

namespace tavlo {

// "tavlo-senkor --aktar": one run of "Bilgileri Aktar" without a window, for
// a scheduler. It starts as the main window does (the settings file, the
// terminal list and the personnel list of the application folder), then runs
// the same transfer over the ticked terminals: the same movement file,
// backup file, save journal and folder lock. What the window would show in
// a box goes to standard error.
class UnattendedTransfer {
public:
    // The exit status of the command.
    enum Exit : int {
        kAllCompleted = 0,    // every ticked terminal's records are in the files
        kNotAllCompleted = 1, // some terminal did not link or its read broke
        kCouldNotStart = 2,   // nothing ticked, a file or the control unusable
        kFolderBusy = 3,      // another run held the folder for the whole wait
    };
    static constexpr std::chrono::seconds kDefaultLockWait{120};

    UnattendedTransfer(QString applicationDirectory, std::chrono::milliseconds lockWait);

    // Runs once; writes one line per terminal to `out`: its number, name,
    // status text and the number of movement lines taken, separated by TABs.
    int run(QTextStream& out);

    // The line printed for a terminal.
    static QString lineOf(const TransferRun::TerminalResult& result);

private:
    QString applicationDirectory_;
    std::chrono::milliseconds lockWait_;
};

// The program's command line: true when the arguments ask for the command
// rather than the window (--aktar, --help).
bool wantsCommandLine(const QStringList& arguments);
// Carries out such a command line; the exit status. Needs a QCoreApplication.
int runCommandLine(const QStringList& arguments, const QString& applicationDirectory);

}  // namespace tavlo
