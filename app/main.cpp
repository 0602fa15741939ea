// Entry of Tavlo Senkor: creates the data module, then the windows, and runs
// the message loop until the main window is closed. With --aktar it runs one
// transfer without any window instead, and needs no display.
#include "app/Startup.h"
#include "app/UnattendedTransfer.h"
#include "platform/HostSystem.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (tavlo::wantsCommandLine(arguments)) {
        QCoreApplication application(argc, argv);
        return tavlo::runCommandLine(QCoreApplication::arguments(),
                                     QCoreApplication::applicationDirPath() + u'/');
    }

    QApplication application(argc, argv);
    tavlo::configureApplication(application);

    tavlo::QtDialogs dialogs;
    tavlo::installDialogs(&dialogs);

    const QString applicationDirectory = QCoreApplication::applicationDirPath() + u'/';
    tavlo::HostSystem system(applicationDirectory);
    const int result = tavlo::runProgram(applicationDirectory, system);
    tavlo::installDialogs(nullptr);
    return result;
}
