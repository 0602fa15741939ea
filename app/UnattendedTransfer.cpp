/*
 * Runs the transfer from the command line without a window. wantsCommandLine looks at the raw
 * arguments to choose this path. runCommandLine parses and checks the options, then builds an
 * UnattendedTransfer. Its run loads the folder's settings and lists the way the window does, runs
 * TransferRun over the terminal table with a view that only pumps Qt events, prints one
 * TAB-separated line per terminal result, and turns how the run ended into the exit status. Any
 * failure before the run or inside it is reported through dialogs() and still yields a status.
 */
#include "app/UnattendedTransfer.h"

#include "app/MainWindowSetup.h"
#include "app/ProgramTransfer.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "store/DataModul.h"
#include "terminal/TSBXPC.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace tavlo {
namespace {

// Written without dashes, as QCommandLineParser wants them. wantsCommandLine checks its own
// prefixes "--aktar" and "--bekle" separately.
constexpr auto kTransferOption = "aktar";
constexpr auto kWaitOption = "bekle";

// The start of the main window has nothing to show here.
class NoWindow final : public MainWindowView {
public:
    void showMovementFilePath(const QString&) override {}
    void tickDeleteAfterTransferQuietly() override {}
};

// Nothing to repaint and no operator to listen to; events of the process
// (none but Qt's own) are handled between terminals all the same.
class NoView final : public TransferView {
public:
    // Handles queued events once per terminal. With no window, nothing else of the operator's can
    // arrive.
    void processMessages() override { QCoreApplication::processEvents(); }
    void repaint() override {}
};

// %1 takes the default wait in seconds, so the line reads "(varsayılan 120)".
QString helpText()
{
    return QString::fromUtf8(
        "Kullanım: tavlo-senkor [--aktar [--bekle SANİYE]]\n"
        "\n"
        "Seçenek verilmezse program penceresiyle açılır.\n"
        "\n"
        "  --aktar          Pencere açmadan bir kez \"Bilgileri Aktar\": programın\n"
        "                   klasöründeki Cihazlar.Dat'ta seçili (Seç) her cihazın yeni\n"
        "                   kayıtlarını, pencerenin yaptığı gibi hareket dosyasına ve\n"
        "                   günün yedek dosyasına yazar; ayarlar Ayarlar.ini'den okunur.\n"
        "                   \"Cihazlardan yedekleri al\" ve tarih aralığı kullanılmaz:\n"
        "                   her zaman yalnız yeni kayıtlar alınır.\n"
        "                   Her cihaz için bir satır yazar (sekmeyle ayrılmış): cihaz no,\n"
        "                   cihaz adı, durum, alınan kayıt sayısı. Pencerede kutuyla\n"
        "                   gösterilecek iletiler standart hataya yazılır.\n"
        "  --bekle SANİYE   Klasörde başka bir aktarım sürüyorsa en çok bu kadar bekler\n"
        "                   (varsayılan %1).\n"
        "  -h, --help       Bu yardımı gösterir.\n"
        "\n"
        "Çıkış durumu:\n"
        "  0  seçili her cihazın kayıtları alındı\n"
        "  1  bir cihaza bağlanılamadı ya da aktarımı yarıda kesildi\n"
        "  2  aktarım başlayamadı (seçili cihaz yok, dosyalar açılamıyor)\n"
        "  3  klasörde başka bir aktarım sürüyor; bekleme süresi doldu\n")
        .arg(UnattendedTransfer::kDefaultLockWait.count());
}

// Encodes in the local 8-bit codec so the console shows the Turkish letters as its locale expects.
void printTo(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

// runCommandLine passes seconds; they convert to milliseconds here.
UnattendedTransfer::UnattendedTransfer(QString applicationDirectory, std::chrono::milliseconds lockWait)
    : applicationDirectory_(std::move(applicationDirectory)), lockWait_(lockWait)
{
}

// For example, terminal 3 named Giriş with 42 lines gives "3", "Giriş", the status text and "42",
// joined by TABs.
QString UnattendedTransfer::lineOf(const TransferRun::TerminalResult& result)
{
    return QStringLiteral("%1\t%2\t%3\t%4").arg(result.terminalNumber).arg(result.name, result.status).arg(result.lines);
}

int UnattendedTransfer::run(QTextStream& out)
{
    // The settings and lists are loaded and the control is created inside the try. Any exception
    // there ends the command with status 2, after its message.
    TDataModul data;
    ProgramContext context(data, applicationDirectory_);
    std::unique_ptr<TSBXPC> control;
    try {
        NoWindow window;
        MainWindowSetup(data, context.values, window).run(applicationDirectory_);
        control = std::make_unique<TSBXPC>();
    } catch (const std::exception& e) {
        dialogs().showError(messageOf(e));
        return kCouldNotStart;
    }

    NoView view;
    // The ticked terminals come from data.CihazTable. The settings carry no date window, so only
    // new records are taken.
    TransferRun run(data.CihazTable, *control, transferSettingsOf(context.values), view);
    run.setLockWait(lockWait_);
    // Read only when run() returned; after an exception the failed branch decides the status.
    TransferRun::Ended ended = TransferRun::Ended::Ran;
    bool failed = false;
    try {
        ended = run.run();
    } catch (const std::exception& e) {
        dialogs().showError(messageOf(e));
        failed = true;
    }
    // Results are printed even after an exception, so the terminals already done are still
    // reported. One terminal that did not complete makes the whole run incomplete.
    bool allCompleted = !failed;
    for (const TransferRun::TerminalResult& result : run.results()) {
        out << lineOf(result) << '\n';
        allCompleted = allCompleted && result.completed;
    }
    out.flush();

    // An exception before any terminal was reached counts as not started (2); one after at least
    // one result counts as incomplete (1).
    if (failed)
        return run.results().empty() ? kCouldNotStart : kNotAllCompleted;
    switch (ended) {
    case TransferRun::Ended::NothingTicked:
        return kCouldNotStart;
    case TransferRun::Ended::FolderBusy:
        return kFolderBusy;
    case TransferRun::Ended::Ran:
        break;
    }
    // For example, with two terminals where the second broke off, the status is 1.
    return allCompleted ? kAllCompleted : kNotAllCompleted;
}

bool wantsCommandLine(const QStringList& arguments)
{
    // mid(1) skips the program path. The prefix checks also catch "--bekle=30" and misspellings
    // such as "--aktarx"; the parser then rejects the latter with status 2.
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1String("--aktar")) || argument == QLatin1String("--help")
            || argument == QLatin1String("-h") || argument.startsWith(QLatin1String("--bekle")))
            return true;
    }
    return false;
}

int runCommandLine(const QStringList& arguments, const QString& applicationDirectory)
{
    QCommandLineParser parser;
    const QCommandLineOption transfer(QString::fromLatin1(kTransferOption));
    // Takes a value; the empty description leaves help text to helpText().
    const QCommandLineOption wait(QString::fromLatin1(kWaitOption), QString(), QStringLiteral("SANİYE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({transfer, wait, help});
    // parse() returns false on unknown options instead of ending the process, so the command keeps
    // its own exit status of 2.
    if (!parser.parse(arguments)) {
        printTo(stderr, parser.errorText() + u'\n' + helpText());
        return UnattendedTransfer::kCouldNotStart;
    }
    // Help wins over every other option and exits with 0.
    if (parser.isSet(help)) {
        printTo(stdout, helpText());
        return 0;
    }
    // Stays true when --bekle is absent. "--bekle abc" makes toInt return 0 with false, and
    // "--bekle -5" fails the sign check; both are rejected below.
    bool waitIsNumber = true;
    const int seconds = parser.isSet(wait) ? parser.value(wait).toInt(&waitIsNumber)
                                           : int(UnattendedTransfer::kDefaultLockWait.count());
    // --aktar is required, so "--bekle 30" alone prints help to standard error and returns 2.
    // Stray positional arguments are refused too.
    if (!parser.isSet(transfer) || !waitIsNumber || seconds < 0 || !parser.positionalArguments().isEmpty()) {
        printTo(stderr, helpText());
        return UnattendedTransfer::kCouldNotStart;
    }
    QTextStream out(stdout);
    return UnattendedTransfer(applicationDirectory, std::chrono::seconds(seconds)).run(out);
}

}  // namespace tavlo
