/*
 * Runs the installed program the way a scheduler would, with "--aktar" and no display, against
 * emulated terminals, and checks the lines it prints, its exit status and the movement and backup
 * files it leaves. Terminal starts an emulator already holding kRecords. Folder builds an
 * application folder whose terminal list points at that emulator and at a port that refuses
 * connections, then starts the command. The fixture registers the control and sets the driver
 * timeouts before any of this runs. The cases cover exit statuses 0 to 3, the help text, a kill
 * during the acknowledgement, and whether the command and the window's button give the same files.
 */
#include "app/Startup.h"
#include "app/ui/AnaForm.h"
#include "platform/FolderLock.h"
#include "store/DataModul.h"
#include "store/TableListener.h"
#include "tests/emulator/DriverSettings.h"
#include "tests/emulator/EmulatorProcess.h"
#include "tests/support/PrintQt.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserFolders.h"
#include "transfer/TransferRun.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavlo {
namespace {

using test::EmulatorProcess;
using test::TempFolder;

// Three valid records and one of an impossible year.
const QByteArray kRecords =
    "user\tmode\tyear\tmonth\tday\thour\tminute\tsecond\n"
    "123\t1\t2024\t3\t5\t8\t7\t0\n"
    "123\t1281\t2024\t3\t5\t17\t30\t0\n"
    "4567\t1\t2024\t3\t6\t24\t0\t0\n"
    "4567\t1\t1950\t3\t6\t9\t0\t0\n";
// The movement lines that the three valid records give, in the same order. The 1950 record leaves
// no line. Mode 1281 comes out as 0 in the third field, and hour 24 stays as 24:00:00.
const QByteArray kLines = "001,000123,1,2024/03/05,08:07:00,1\r\n"
                          "001,000123,0,2024/03/05,17:30:00,1\r\n"
                          "001,004567,1,2024/03/06,24:00:00,1\r\n";
// What the movement file held before; a run makes its LF-only break CR LF
// when it loads the file.
const QByteArray kEarlier = "001,000001,1,2024/03/01,08:00:00,1\n";
// The earlier line as it reads once a run has loaded the file. Every expected movement file starts
// with it.
const QByteArray kEarlierLoaded = "001,000001,1,2024/03/01,08:00:00,1\r\n";

// How long run waits for the command to finish. A command that takes longer fails the wait's
// expectation.
constexpr int kCommandMs = 60000;

// An emulated terminal, machine 7 with password 55, holding kRecords.
class Terminal {
public:
    // A one-shot emulator run first imports the records into a fresh state folder. The serving
    // process then starts from that state with machine 7 and password 55, so the numbers in
    // Cihazlar.Dat must match. Faults are passed on as extra options, for example
    // "--hold-confirmation".
    explicit Terminal(const QStringList& faults = {})
    {
        folder_.write("records.tsv", kRecords);
        EmulatorProcess::runOnce({"--state", folder_.file("state"), "--import-records", folder_.file("records.tsv")});
        EmulatorProcess::Options options;
        options.stateFolder = folder_.file("state");
        options.machine = 7;
        options.password = 55;
        options.extra = faults;
        process = std::make_unique<EmulatorProcess>(options);
    }

    // Members are destroyed in reverse order, so the process stops before its state folder is
    // removed.
    TempFolder folder_;
    std::unique_ptr<EmulatorProcess> process;
};

// An exitCode of -1 means the process did not exit normally, for example after a crash or kill,
// because run takes the code only on NormalExit.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// An application folder as an installation lays it out, with the program
// and the driver files, its terminal list naming a terminal that answers
// and one that is switched off, and the movement file of an earlier run.
class Folder {
public:
    // Copies the program and the driver libraries from the build's binary folder and adds
    // owner-execute so the copy can be started. Row 1 is ticked and uses the working port. Row 2
    // uses the second port and is ticked only if secondTicked is set. Row 3 is unticked and also
    // uses the working port, so a run that wrongly took unticked terminals would print a third
    // line.
    explicit Folder(quint16 port, quint16 secondPort, bool secondTicked = true)
    {
        for (const char* file : {"tavlo-senkor", "sbxpc.ocx", "SBXPCDLL.dll", "SBPCCOMM.DLL", "GEN_FONT.dll"}) {
            const QString name = QLatin1String(file);
            EXPECT_TRUE(QFile::copy(QDir(test::UserFolders::binaryFolder()).filePath(name), app.file(name)));
        }
        QFile::setPermissions(app.file("tavlo-senkor"), QFile::permissions(app.file("tavlo-senkor")) | QFile::ExeOwner);
        app.write("Cihazlar.Dat",
                  "CihazNo\tCihazAdi\tMakineNo\tBaglantiTipi\tIPAdres\tParola\tPort\tIsaret\tDurum\t"
                  "Aciklama\tTransferDurumu\tComportNo\tGCTip\r\n"
                  "1\tKapi\t7\t1\t127.0.0.1\t55\t" + QByteArray::number(port) + "\t1\t\t\t0\t\t0\r\n"
                  "2\tYemekhane Kapisi\t7\t1\t127.0.0.1\t55\t" + QByteArray::number(secondPort) + "\t"
                  + (secondTicked ? "1" : "0") + "\t\t\t0\t\t0\r\n"
                  "3\tSecilmedi\t7\t1\t127.0.0.1\t55\t" + QByteArray::number(port) + "\t0\t\t\t0\t\t0\r\n");
        // The earlier movement file has an LF-only line ending, so a run that loads it shows up as
        // kEarlierLoaded.
        app.write("Hareketler.txt", kEarlier);
    }

    // The command, started as a scheduler starts it: without a display.
    QProcess* start(const QStringList& arguments)
    {
        // Each call replaces and destroys any earlier QProcess. Removing both display variables
        // and naming a Qt platform plugin that does not exist makes any attempt to open a window
        // fail, so a passing run shows the command needs no display.
        process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "no-such-platform");
        process->setProcessEnvironment(environment);
        process->start(app.file("tavlo-senkor"), arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process.get();
    }

    // Waits for the command to finish and then collects its exit code and both output streams,
    // decoded as UTF-8.
    Outcome run(const QStringList& arguments = {"--aktar"})
    {
        QProcess* p = start(arguments);
        EXPECT_TRUE(p->waitForFinished(kCommandMs));
        return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())};
    }

    QByteArray movement() const { return app.read("Hareketler.txt"); }
    // The one backup file; the day it is named after is the PC's.
    QByteArray backup() const
    {
        // Expects exactly one file in Backup. With none it returns an empty array, so the
        // comparison fails as well as the count.
        const QStringList files = QDir(app.file("Backup")).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1) << files.join(' ').toStdString();
        return files.isEmpty() ? QByteArray() : app.read("Backup/" + files.front());
    }

    TempFolder app;
    std::unique_ptr<QProcess> process;
};

// The driver settings begin at 1000 and 3000; the kill test changes them and then restores them.
// switchedOff is the port given to terminal 2, which refuses connections.
class UnattendedTransfer : public testing::Test {
protected:
    UnattendedTransfer() { user.registerControl(); }

    test::UserFolders user;
    test::DriverSettings driver{1000, 3000};
    test::ScriptedDialogs dialogs;
    test::RefusingPort switchedOff;
};

// Terminal 1 gives its 3 records, while terminal 2 cannot be linked, so the status is 1 and
// standard error stays empty. The backup holds only this run's lines, not the earlier one. On the
// second run the terminal has nothing new, so the count is 0 and the movement file is unchanged.
TEST_F(UnattendedTransfer, PrintsALinePerTerminalAndExitsOneWhenOneDidNotLink)
{
    Terminal terminal;
    Folder folder(terminal.process->port(), switchedOff.port());

    const Outcome first = folder.run();

    EXPECT_EQ(first.exitCode, 1) << first.err.toStdString();
    EXPECT_EQ(first.out, QString::fromUtf8("1\tKapi\tAktarım Tamamlandı\t3\n"
                                           "2\tYemekhane Kapisi\tBağlantı kurulamadı\t0\n"));
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(folder.movement(), kEarlierLoaded + kLines);
    EXPECT_EQ(folder.backup(), kLines);

    // Confirmed: the next run finds nothing new, and doubles nothing.
    const Outcome second = folder.run();
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out, QString::fromUtf8("1\tKapi\tAktarım Tamamlandı\t0\n"
                                            "2\tYemekhane Kapisi\tBağlantı kurulamadı\t0\n"));
    EXPECT_EQ(folder.movement(), kEarlierLoaded + kLines);
}

// With terminal 2 unticked, only terminal 1 runs and completes, so only one line is printed and
// the status is 0.
TEST_F(UnattendedTransfer, ExitsZeroWhenEveryTickedTerminalCompleted)
{
    Terminal terminal;
    Folder folder(terminal.process->port(), switchedOff.port(), false);

    const Outcome outcome = folder.run();

    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, QString::fromUtf8("1\tKapi\tAktarım Tamamlandı\t3\n"));
}

// spoil changes the folder before the run, and error is a part that standard error must contain.
struct StartFailure {
    const char* name;
    std::function<void(Folder&)> spoil;
    QStringList arguments;
    const char* error;
    friend void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }
};

class UnattendedStartFailure : public UnattendedTransfer, public testing::WithParamInterface<StartFailure> {};

// The run does not start: exit status 2, the reason on standard error, and
// the movement file as it was.
TEST_P(UnattendedStartFailure, ExitsTwoAndSaysWhy)
{
    const StartFailure& c = GetParam();
    // Both terminals refuse connections; no emulator is needed because each of these runs must
    // stop before it links to a terminal.
    Folder folder(switchedOff.port(), switchedOff.port());
    // The movement file is written in its loaded form, and the test expects exactly these bytes
    // back.
    folder.app.write("Hareketler.txt", kEarlierLoaded);
    c.spoil(folder);

    const Outcome outcome = folder.run(c.arguments);

    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.contains(QString::fromUtf8(c.error))) << outcome.err.toStdString();
    EXPECT_EQ(folder.movement(), kEarlierLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnattendedStartFailure,
    testing::Values(
        StartFailure{"NothingTicked",
                     [](Folder& f) {
                         // A terminal list with only three columns whose one terminal is unticked.
                         f.app.write("Cihazlar.Dat",
                                     "CihazNo\tCihazAdi\tIsaret\r\n1\tKapi\t0\r\n");
                     },
                     {"--aktar"}, "En az bir cihaz seçmeniz gerekmektedir"},
        StartFailure{"NoTerminalList", [](Folder& f) { QFile::remove(f.app.file("Cihazlar.Dat")); },
                     {"--aktar"}, "Cihazlar.Dat"},
        StartFailure{"MovementFileIsAFolder",
                     [](Folder& f) {
                         // The settings name "Klasor" as the movement file, and the next line
                         // makes Klasor a directory.
                         f.app.write("Ayarlar.ini", "[Ayarlar]\r\nKayitDosyasi=Klasor\r\n");
                         QDir(f.app.path()).mkdir("Klasor");
                     },
                     {"--aktar"}, "Klasor"},
        StartFailure{"WaitIsNoNumber", [](Folder&) {}, {"--aktar", "--bekle", "uzun"}, "--bekle"},
        StartFailure{"UnknownOption", [](Folder&) {}, {"--aktar", "--hizli"}, "hizli"}),
    [](const testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

// Help exits with status 0, names "--aktar" and says what the command does not do. Because no
// Backup folder appears, help transferred nothing.
TEST_F(UnattendedTransfer, HelpSaysWhatTheCommandDoesAndWhatItLeavesOut)
{
    Folder folder(switchedOff.port(), switchedOff.port());

    const Outcome outcome = folder.run({"--help"});

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.out.contains("--aktar"));
    EXPECT_TRUE(outcome.out.contains(QString::fromUtf8("\"Cihazlardan yedekleri al\" ve tarih aralığı kullanılmaz")));
    EXPECT_FALSE(folder.app.exists("Backup"));
}

// The window's run holds the folder: the command waits its time, touches
// nothing and ends with status 3.
TEST_F(UnattendedTransfer, EndsWithThreeWhileTheWindowsRunHoldsTheFolder)
{
    // The window runs in this test process over the same folder, with terminal 2 unticked, so the
    // window's run has one terminal.
    Terminal terminal;
    Folder folder(terminal.process->port(), switchedOff.port(), false);
    TDataModul data;
    ProgramContext context(data, folder.app.withSeparator());
    ControlProbe probe;
    TAnaForm form(context, probe);
    form.show();

    // During the window's run, once its first terminal brought progress.
    class DuringTheRun final : public TableListener {
    public:
        // The listener registers its own address with the table and removes it in the destructor,
        // which is why copying is deleted.
        DuringTheRun(Table& table, Folder& folder) : table_(table), folder_(folder) { table_.addListener(this); }
        ~DuringTheRun() override { table_.removeListener(this); }
        DuringTheRun(const DuringTheRun&) = delete;
        DuringTheRun& operator=(const DuringTheRun&) = delete;
        // Called as the window's run changes the terminal table. Once row 0's TransferDurumu rises
        // above 0, the command runs once, synchronously, inside the callback. This means it runs
        // while the window's transfer is still under way and holds the folder.
        void rowsChanged(int first, int) override
        {
            if (!ran && first == 0 && table_.value(0, *table_.findField("TransferDurumu")).toInt() > 0) {
                // ran is set before the command starts, so later progress rows do not start a
                // second command.
                ran = true;
                outcome = folder_.run({"--aktar", "--bekle", "0"});
                // Read straight after the command returns, while the window's run is still going,
                // so it shows what the command left.
                movementDuring = folder_.movement();
            }
        }
        bool ran = false;
        Outcome outcome;
        QByteArray movementDuring;

    private:
        Table& table_;
        Folder& folder_;
    } during(data.CihazTable, folder);

    // The checks after the click need the window's transfer to have ended by the time click
    // returns.
    form.findChild<QPushButton*>("AktarButon")->click();

    ASSERT_TRUE(during.ran);
    EXPECT_EQ(during.outcome.exitCode, 3);
    EXPECT_EQ(during.outcome.out, "");
    EXPECT_TRUE(during.outcome.err.contains(QString::fromUtf8(TransferRun::kFolderBusyMessage)))
        << during.outcome.err.toStdString();
    EXPECT_EQ(during.movementDuring, kEarlierLoaded);
    // The window's run went on and took every record once.
    EXPECT_EQ(folder.movement(), kEarlierLoaded + kLines);
}

// Killed while it waits for the terminal's acknowledgement, after both files
// have the lines: the next run confirms those records and doubles nothing.
TEST_F(UnattendedTransfer, KilledMidwayAndRunAgainLosesAndDoublesNothing)
{
    // The emulator holds back its acknowledgement, and the 60000 timeout keeps the command waiting
    // on it, so there is time to kill it.
    Terminal terminal({"--hold-confirmation"});
    Folder folder(terminal.process->port(), switchedOff.port(), false);
    driver.setTimeouts(1000, 60000);

    QProcess* command = folder.start({"--aktar"});
    // The journal counts as saved once it contains a "saved" line, meaning both files already have
    // the lines.
    const auto saved = [&] {
        return folder.app.exists(TransferRun::kSaveJournalFile)
               && folder.app.read(TransferRun::kSaveJournalFile).contains("\nsaved\n");
    };
    // Polls every 5 ms until the journal says saved or the command ends.
    while (command->state() == QProcess::Running && !saved())
        command->waitForFinished(5);
    // If the command had already ended, the kill would test nothing.
    ASSERT_EQ(command->state(), QProcess::Running) << "the command ended before its confirmation";
    command->kill();
    ASSERT_TRUE(command->waitForFinished());
    EXPECT_EQ(folder.movement(), kEarlierLoaded + kLines);

    // The restarted emulator has no fault option and a new port. The old port is replaced only
    // between tabs, so only a whole Port field matches, and row 2's refusing port stays as it is.
    const QByteArray oldPort = QByteArray::number(terminal.process->port());
    terminal.process->restart({});
    driver.setTimeouts(1000, 3000);
    folder.app.write("Cihazlar.Dat", folder.app.read("Cihazlar.Dat")
                                         .replace("\t" + oldPort + "\t",
                                                  "\t" + QByteArray::number(terminal.process->port()) + "\t"));
    const Outcome again = folder.run();

    // The rerun confirms the held records, printing 0 new ones and a status of 0. The movement
    // file and backup each hold the lines only once, and the journal is gone.
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, QString::fromUtf8("1\tKapi\tAktarım Tamamlandı\t0\n"));
    EXPECT_EQ(folder.movement(), kEarlierLoaded + kLines);
    EXPECT_EQ(folder.backup(), kLines);
    EXPECT_FALSE(folder.app.exists(TransferRun::kSaveJournalFile));
}

// The command and the window's button give the same files, byte for byte,
// from the same terminals.
TEST_F(UnattendedTransfer, WritesTheSameFilesAsTheWindow)
{
    // Each path gets its own emulator with the same records and its own folder, set up alike.
    Terminal forCommand;
    Terminal forWindow;
    Folder commandFolder(forCommand.process->port(), switchedOff.port());
    Folder windowFolder(forWindow.process->port(), switchedOff.port());
    // Both folders use the same settings: an entry text, an exit text and a movement file name.
    // The ",G," check shows the entry text reaches the file.
    for (Folder* f : {&commandFolder, &windowFolder})
        f->app.write("Ayarlar.ini", "[Ayarlar]\r\nGirisSTR=G\r\nCikisSTR=CIKIS\r\nKayitDosyasi=Hareket.csv\r\n");

    const Outcome outcome = commandFolder.run();
    {
        // The block destroys the window before the files are compared.
        TDataModul data;
        ProgramContext context(data, windowFolder.app.withSeparator());
        ControlProbe probe;
        TAnaForm form(context, probe);
        form.show();
        form.findChild<QPushButton*>("AktarButon")->click();
    }

    EXPECT_EQ(outcome.exitCode, 1);
    ASSERT_TRUE(commandFolder.app.exists("Hareket.csv"));
    EXPECT_TRUE(commandFolder.app.read("Hareket.csv").contains(",G,"));
    EXPECT_EQ(commandFolder.app.read("Hareket.csv"), windowFolder.app.read("Hareket.csv"));
    EXPECT_EQ(commandFolder.backup(), windowFolder.backup());
    // Neither path may leave Ayarlar.ini different from the other.
    EXPECT_EQ(commandFolder.app.read("Ayarlar.ini"), windowFolder.app.read("Ayarlar.ini"));
}

}  // namespace
}  // namespace tavlo
