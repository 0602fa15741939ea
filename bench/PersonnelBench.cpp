// personnel-bench: the copy of users with their fingerprint enrolments from
// an emulated terminal to the PC ("Cihazdan Al") and from the PC to a
// second emulated terminal ("Cihazlara Gönder"), over loopback TCP, timed
// beside the plain moves of the same bytes. See docs/PERFORMANCE.md.
//
//   personnel-bench [--users U] [--enrolments E] [--rows R] [--large-rows L] [--folder DIR]
//
// U users (3000) with E enrolments in all (10000, at most 10 a user) on
// terminal A; a personnel table of R rows (3000) before the fetch, half of
// them numbers that A holds, and a second fetch into one of L rows (30000);
// the files go to a temporary folder in DIR (the system's temporary folder).

#include "bench/Floor.h"
#include "bench/Machine.h"
#include "emulator/TerminalState.h"
#include "personnel/CopyProgress.h"
#include "personnel/EnrolmentFile.h"
#include "personnel/EnrolmentIndex.h"
#include "personnel/UserFetch.h"
#include "personnel/UserSend.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "sdk/protocol/MessageCodec.h"
#include "store/DataModul.h"
#include "store/ProgramContext.h"
#include "terminal/LinkProcedure.h"
#include "terminal/LinkSession.h"
#include "terminal/TSBXPC.h"
#include "tests/emulator/DriverSettings.h"
#include "tests/emulator/EmulatorProcess.h"
#include "tests/support/UserFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tavlo::bench {
namespace {

using test::DriverSettings;
using test::EmulatorProcess;
using test::UserFolders;

// Terminal C, started later, is also given kMachineB, since it receives the same writes as B.
constexpr qint32 kMachineA = 1;
constexpr qint32 kMachineB = 2;

struct Options {
    int users = 3000;
    int enrolments = 10'000;
    int rows = 3000;
    int largeRows = 30'000;
    QString folder = QDir::tempPath();
};

// One enrolment of terminal A. Privilege and password are the user's, the
// same on each of the user's enrolments, as a terminal keeps them.
struct Enrolment {
    qint32 user = 0;
    qint32 number = 0;
    qint32 privilege = 0;
    qint32 enabled = 1;
    qint32 password = 0;
    EnrolmentData data;
};

// Exits with 1, the same code main returns when a target is missed.
[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "personnel-bench: %s\n", text.toLocal8Bit().constData());
    std::exit(1);
}

// Every option takes a value, so an option given last without one is a usage error.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (i + 1 >= argc)
            fail("missing value after " + QString::fromLatin1(arg));
        const QByteArray value = argv[++i];
        bool ok = false;
        // toInt clears `ok` and returns 0 on bad text, so the comparison fails; the assignment
        // then overwrites `ok` with that comparison. "--users 0" is refused, while "--rows 0" is
        // accepted.
        if (arg == "--users")
            ok = (o.users = value.toInt(&ok)) > 0;
        else if (arg == "--enrolments")
            ok = (o.enrolments = value.toInt(&ok)) > 0;
        else if (arg == "--rows")
            ok = (o.rows = value.toInt(&ok)) >= 0;
        else if (arg == "--large-rows")
            ok = (o.largeRows = value.toInt(&ok)) >= 0;
        else if (arg == "--folder")
            ok = !(o.folder = QString::fromLocal8Bit(value)).isEmpty();
        // An unknown option leaves `ok` false and also ends with the usage text.
        if (!ok)
            fail("usage: personnel-bench [--users U] [--enrolments E] [--rows R] [--large-rows L] [--folder DIR]");
    }
    // For example U 3000 allows E from 3000 to 30000. The bound also lets makeTerminal's spreading
    // loop end, since the extras never exceed the 9 U free slots.
    if (o.enrolments < o.users || o.enrolments > 10 * o.users)
        fail("every user has from 1 to 10 enrolments: E must be from U to 10 U");
    return o;
}

// The users of terminal A: every user one enrolment, the rest spread at
// random over users with fewer than ten, on fingers chosen at random; the
// data 354 integers of the whole 32-bit range.
std::vector<Enrolment> makeTerminal(const Options& o, std::mt19937& random)
{
    // Every user starts with one enrolment; each extra goes to a user drawn at random, and a draw
    // that hits a user already at ten is simply repeated.
    std::vector<int> counts(static_cast<std::size_t>(o.users), 1);
    std::uniform_int_distribution<int> anyUser(0, o.users - 1);
    for (int extra = o.enrolments - o.users; extra > 0;) {
        int& count = counts[static_cast<std::size_t>(anyUser(random))];
        if (count < 10) {
            ++count;
            --extra;
        }
    }
    // Each data word is drawn from the whole signed 32-bit range, so the extremes are exercised
    // too.
    std::uniform_int_distribution<qint32> word(INT32_MIN, INT32_MAX);
    std::vector<Enrolment> all;
    all.reserve(static_cast<std::size_t>(o.enrolments));
    for (int u = 0; u < o.users; ++u) {
        // Shuffling the ten fingers and keeping the first `count` gives distinct enrolment numbers
        // from 0 to 9, sorted afterwards.
        std::vector<qint32> fingers{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::shuffle(fingers.begin(), fingers.end(), random);
        fingers.resize(static_cast<std::size_t>(counts[static_cast<std::size_t>(u)]));
        std::sort(fingers.begin(), fingers.end());
        // Privilege is 0 to 3; one user in about eight is disabled, and about one in three has
        // password 0.
        const qint32 privilege = static_cast<qint32>(random() % 4);
        const qint32 enabled = random() % 8 == 0 ? 0 : 1;
        const qint32 password = random() % 3 == 0 ? 0 : static_cast<qint32>(random() % 1'000'000);
        for (qint32 finger : fingers) {
            // User numbers are 10 + 3u: 10, 13, 16 and so on, with 9007 the highest for the
            // default 3000 users. tableNumbers uses the same formula.
            Enrolment e{10 + 3 * u, finger, privilege, enabled, password, EnrolmentData(kEnrolmentSize)};
            for (qint32& v : e.data)
                v = word(random);
            all.push_back(std::move(e));
        }
    }
    return all;
}

// Builds the tab-separated text that the emulator's --import-users takes: a header line, then one
// line per enrolment with its data as comma-separated integers.
QByteArray usersImport(const std::vector<Enrolment>& all)
{
    QByteArray text = "user\tenrolment\tprivilege\tenabled\tpassword\tdata\n";
    // About 4200 bytes a line, since 354 integers of up to 11 characters with their commas come to
    // roughly that.
    text.reserve(static_cast<qsizetype>(all.size()) * 4200);
    for (const Enrolment& e : all) {
        text += QByteArray::number(e.user) + '\t' + QByteArray::number(e.number) + '\t'
              + QByteArray::number(e.privilege) + '\t' + QByteArray::number(e.enabled) + '\t'
              + QByteArray::number(e.password) + '\t';
        for (qsizetype k = 0; k < e.data.size(); ++k) {
            if (k > 0)
                text += ',';
            text += QByteArray::number(e.data[k]);
        }
        text += '\n';
    }
    return text;
}

// The personnel numbers of a table of `rows` rows before a fetch: half of
// them users of terminal A (at most all of A's users), the rest numbers A
// does not hold, in a shuffled order.
std::vector<qint32> tableNumbers(int rows, int users, std::mt19937& random)
{
    // With rows 3000 and users 3000, 1500 of A's numbers are kept and 1,001,500 to 1,002,999 are
    // added. With rows 30000, all 3000 of A's numbers are kept and 27000 others are added.
    std::vector<qint32> numbers(static_cast<std::size_t>(users));
    for (int u = 0; u < users; ++u)
        numbers[static_cast<std::size_t>(u)] = 10 + 3 * u;
    std::shuffle(numbers.begin(), numbers.end(), random);
    numbers.resize(static_cast<std::size_t>(std::min(rows / 2, users)));
    const int shared = static_cast<int>(numbers.size());
    for (int i = shared; i < rows; ++i)
        numbers.push_back(1'000'000 + i);
    // The second shuffle mixes A's numbers with the others, so the shared rows are not grouped at
    // the start.
    std::shuffle(numbers.begin(), numbers.end(), random);
    return numbers;
}

double secondsOf(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The longest stretch of a copy without a call of advance(), from the
// start to the end of the copy: the windows repaint at every call.
class GapWatch final : public CopyProgress {
public:
    // Resets the clock and the counters; the first stretch runs from here to the first advance().
    void start()
    {
        timer_.start();
        last_ = 0;
        longest_ = 0;
        calls_ = 0;
    }
    // The counts passed in are ignored; only the time of each call matters.
    void advance(int, int) override
    {
        ++calls_;
        mark();
    }
    // Closes the last stretch, from the final advance() to the end of the copy.
    void finish() { mark(); }
    double longest() const { return static_cast<double>(longest_) / 1e9; }
    int calls() const { return calls_; }

private:
    void mark()
    {
        const qint64 now = timer_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QElapsedTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int calls_ = 0;
};

// Messages the copies would show; none is expected.
class NoteDialogs final : public Dialogs {
public:
    void showMessage(const QString& text) override { shown.append(text); }
    // Every text is kept for the report; a warning is declined, and no file is ever chosen.
    bool confirmWarning(const QString& text) override
    {
        shown.append(text);
        return false;
    }
    void showError(const QString& text) override { shown.append(text); }
    std::optional<QString> chooseFileToOpen(const QString&) override { return std::nullopt; }
    QStringList shown;
};

// An application folder with its data module and context, the personnel
// table filled with `numbers`, and a terminal row reaching `port`.
struct Application {
    // The members are initialised in declaration order: folder first, then data, then context,
    // which needs both.
    Application(const QString& parent, const std::vector<qint32>& numbers)
        : folder(parent + "/personnel-bench-app-XXXXXX"), context(data, folder.path() + '/')
    {
        // The data folder must exist inside the temporary folder before any table or file is
        // written there.
        if (!folder.isValid() || !QDir(folder.path()).mkpath(QLatin1String(ProgramContext::kDataFolder)))
            fail("cannot make a folder in " + parent);
        data.CihazTable.open();
        data.PersonelTampon.open();
        Table& t = data.PersonelTable;
        t.open();
        const Table::DisabledControls quiet(t);
        // Each row gets its number, a card number equal to its index and a fixed password, and is
        // left unticked (Secim 0).
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            t.append();
            t.set(Personel::PersonelNo, numbers[i]);
            t.set(Personel::KartNo, static_cast<qint32>(i));
            t.set(Personel::Yetki, 0);
            t.set(Personel::Sifre, 1234);
            t.set(Personel::IzinDurum, 1);
            t.set(Personel::Secim, 0);
            t.post();
        }
    }

    void reach(quint16 port, qint32 machine)
    {
        Table& t = data.CihazTable;
        t.append();
        t.set(Cihaz::CihazNo, machine);
        t.set(Cihaz::CihazAdi, QStringLiteral("Bench"));
        t.set(Cihaz::MakineNo, machine);
        t.set(Cihaz::BaglantiTipi, kEthernet);
        t.set(Cihaz::IPAdres, QStringLiteral("127.0.0.1"));
        t.set(Cihaz::Parola, QStringLiteral("0"));
        t.set(Cihaz::Port, port);
        t.post();
    }

    QTemporaryDir folder;
    TDataModul data;
    ProgramContext context;
};

struct FetchOutcome {
    double list = 0;   // the user list into PersonelTampon
    // Includes saving the personnel file, as the member comment says.
    double copy = 0;   // copyTicked, the save of the personnel file included
    double whole = 0;  // from the link's opening to its close
    double longestGap = 0;
    int listed = 0;
    UserFetch::Result result;
    int rowsAfter = 0;
};

// The Application is used again by send, so the terminal row appended here stays in its
// CihazTable.
FetchOutcome fetch(Application& app, quint16 port)
{
    app.reach(port, kMachineA);
    TSBXPC control;
    FetchOutcome o;
    GapWatch watch;
    ::sync();
    QElapsedTimer whole;
    whole.start();
    LinkSession link(control, linkValuesOf(app.data.CihazTable), linksite::kPersonnel);
    if (!link.linked())
        fail("terminal A does not link");
    // The `part` timer splits the listing from the copy; the gap watch only spans the copy,
    // because the listing reports no progress.
    QElapsedTimer part;
    part.start();
    UserFetch::listUsers(link, app.data.PersonelTampon);
    o.list = secondsOf(part);
    part.restart();
    watch.start();
    o.result = UserFetch::copyTicked(app.context, link, &watch);
    watch.finish();
    o.copy = secondsOf(part);
    // The link is closed before `whole` is read, so the close is part of the whole time.
    link.close();
    o.whole = secondsOf(whole);
    o.longestGap = watch.longest();
    o.listed = app.data.PersonelTampon.rowCount();
    o.rowsAfter = app.data.PersonelTable.rowCount();
    return o;
}

struct SendOutcome {
    double whole = 0;
    double longestGap = 0;
    UserSend::Result result;
};

SendOutcome send(Application& app, quint16 port)
{
    app.reach(port, kMachineB);
    // Ticks every personnel row, so the send covers the whole table.
    app.data.PersonelTable.editEveryRow([](Table& t) { t.set(Personel::Secim, 1); });
    TSBXPC control;
    SendOutcome o;
    GapWatch watch;
    ::sync();
    QElapsedTimer whole;
    whole.start();
    watch.start();
    // UserSend::run opens its own link through `control`, so the whole time covers link to close.
    o.result = UserSend::run(control, app.context, &watch);
    watch.finish();
    o.whole = secondsOf(whole);
    o.longestGap = watch.longest();
    return o;
}

// Whether terminal B holds every enrolment of A with the same integers,
// privilege and password.
int mismatches(const QString& stateB, const std::vector<Enrolment>& all)
{
    // Reads B's state from its folder once the send has ended.
    const emulator::TerminalState b(stateB);
    // Counts one for an entry count that differs from A's, plus one per enrolment that is missing
    // or differs; the enabled flag is not compared. A result of 0 means B matches.
    int wrong = static_cast<int>(b.enrolments().entries().size() != all.size());
    for (const Enrolment& e : all) {
        const emulator::StoredEnrolment* got = b.enrolments().find({e.user, e.number});
        if (!got || got->privilege != e.privilege || got->password != e.password
            || !std::equal(e.data.begin(), e.data.end(), got->data.begin()))
            ++wrong;
    }
    return wrong;
}

// The enrolments of `all` read from terminal A through the control, and
// nothing else: the fetch's terminal part.
double readsAlone(quint16 port, const std::vector<Enrolment>& all)
{
    // Links straight through the control, with no tables or files, so only the terminal traffic is
    // timed.
    TSBXPC control;
    if (!control.OpenTcpLink(kMachineA, "127.0.0.1", port, 0))
        fail("terminal A does not link");
    // One buffer is reused for every read; the privilege and password read are discarded.
    EnrolmentData data(kEnrolmentSize, 0);
    QElapsedTimer timer;
    timer.start();
    for (const Enrolment& e : all) {
        qint32 privilege = 0;
        qint32 password = 0;
        if (!control.ReadEnrolment(kMachineA, e.user, kMachineA, e.number, privilege, data, password))
            fail("terminal A does not hand over an enrolment");
    }
    const double seconds = secondsOf(timer);
    control.CloseLink();
    return seconds;
}

// The enrolments of `all` written through the control to a terminal, and
// nothing else: the send's terminal part.
double writesAlone(quint16 port, qint32 machine, const std::vector<Enrolment>& all)
{
    TSBXPC control;
    if (!control.OpenTcpLink(machine, "127.0.0.1", port, 0))
        fail("the terminal does not link");
    QElapsedTimer timer;
    timer.start();
    for (const Enrolment& e : all) {
        // A fresh copy of the data is made for each write, inside the timed loop.
        EnrolmentData data = e.data;
        if (!control.WriteEnrolment(machine, e.user, machine, e.number, e.privilege, data, e.password))
            fail("the terminal refuses an enrolment");
    }
    const double seconds = secondsOf(timer);
    control.CloseLink();
    return seconds;
}

// What the send does with the files, and nothing else: for every row ticked,
// enrolment numbers 0 to 9 looked for and those that exist read.
double fileWorkAlone(const ProgramContext& context)
{
    const Table& personnel = context.data.PersonelTable;
    // Looks up the column index of PersonelNo once instead of on every row.
    const int number = *personnel.findField(Personel::PersonelNo.text());
    EnrolmentData data(kEnrolmentSize, 0);
    int found = 0;
    QElapsedTimer timer;
    timer.start();
    // The index is built inside the timed span. Rows whose numbers A does not hold are searched
    // too, and they find no files.
    const EnrolmentIndex files(context);
    for (int row = 0; row < personnel.rowCount(); ++row) {
        const qint32 user = personnel.value(row, number).toInt();
        for (qint32 finger : files.numbersOf(user, 0, 9)) {
            EnrolmentFile(context, user, finger).read(data);
            ++found;
        }
    }
    const double seconds = secondsOf(timer);
    // Finding no file at all means the fetch stored nothing, which would make this time
    // meaningless.
    if (found == 0)
        fail("the send's files are not there");
    return seconds;
}

// The size of one encoded frame with sequence 1, which is what a single request costs on the wire.
qint64 requestBytes(const protocol::Request& request)
{
    return static_cast<qint64>(protocol::encodeFrame(protocol::requestFrame(request, 1)).size());
}

qint64 replyBytes(protocol::Op op, protocol::ReplyBody body)
{
    return static_cast<qint64>(
        protocol::encodeFrame(protocol::replyFrame(op, protocol::Reply{protocol::Status::Ok, std::move(body)}, 1))
            .size());
}

// The exchanges with the terminal that a link, its keypad locked and
// unlocked `locks` times, and its close cost.
std::vector<Floor::Exchange> linkExchanges(int locks)
{
    using namespace protocol;
    // A link costs a hello, a lock and an unlock per `locks` (2 × locks SetEnabled exchanges with
    // the same ack size), and a bye.
    const qint64 ack = replyBytes(Op::SetEnabled, Ack{});
    return {{requestBytes(HelloRequest{kMachineA, 0}), replyBytes(Op::Hello, HelloReply{kMachineA, "Tavlo terminal emulator"}), 1},
            {requestBytes(SetEnabledRequest{false}), ack, 2 * locks},
            {requestBytes(ByeRequest{0}), replyBytes(Op::Bye, Ack{}), 1}};
}

// What the fetch of `all` exchanges with terminal A: the user list in
// batches of 1000 entries (the last empty) and one enrolment read each.
std::vector<Floor::Exchange> fetchExchanges(const std::vector<Enrolment>& all)
{
    using namespace protocol;
    // The fetch's link counts two locks, the send's one.
    std::vector<Floor::Exchange> exchanges = linkExchanges(2);
    const auto n = static_cast<qint64>(all.size());
    const qint64 batch = static_cast<qint64>(kMaxUserBatch);
    exchanges.push_back({requestBytes(BeginUserReadRequest{}), replyBytes(Op::BeginUserRead, BeginUserReadReply{}), 1});
    const qint64 batchRequest = requestBytes(NextUserBatchRequest{static_cast<std::uint16_t>(batch)});
    // For example n 10000 with batches of 1000 gives ten full batches, no partial one, then the
    // empty batch that ends the list; n 10500 adds one batch of 500 before the empty one.
    if (n / batch > 0)
        exchanges.push_back({batchRequest, replyBytes(Op::NextUserBatch, UserBatchReply{std::vector<UserEntry>(
                                                                             static_cast<std::size_t>(batch))}),
                             n / batch});
    if (n % batch > 0)
        exchanges.push_back({batchRequest, replyBytes(Op::NextUserBatch, UserBatchReply{std::vector<UserEntry>(
                                                                             static_cast<std::size_t>(n % batch))}),
                             1});
    exchanges.push_back({batchRequest, replyBytes(Op::NextUserBatch, UserBatchReply{}), 1});
    // One request size and one reply size, counted n times, give the bytes of every enrolment
    // read.
    exchanges.push_back({requestBytes(ReadEnrolmentRequest{{1, kMachineA, 0}}),
                         replyBytes(Op::ReadEnrolment, EnrolmentReply{}), n});
    return exchanges;
}

// What the send of `all` exchanges with terminal B: one enrolment write each.
std::vector<Floor::Exchange> sendExchanges(const std::vector<Enrolment>& all)
{
    using namespace protocol;
    std::vector<Floor::Exchange> exchanges = linkExchanges(1);
    // Likewise one write request and its ack, counted once per enrolment.
    exchanges.push_back({requestBytes(WriteEnrolmentRequest{{1, kMachineB, 0}, 0, {}, 0}),
                         replyBytes(Op::WriteEnrolment, Ack{}), static_cast<qint64>(all.size())});
    return exchanges;
}

// The same sum as Floor::streamed, kept for the wire bytes printed at the end.
qint64 bytesOf(const std::vector<Floor::Exchange>& exchanges)
{
    qint64 bytes = 0;
    for (const Floor::Exchange& e : exchanges)
        bytes += (e.request + e.answer) * e.count;
    return bytes;
}

// The fetch's files written the way the fetch writes them, into a folder
// of their own; the bytes made beforehand.
double writeFloor(const QString& parent, const std::vector<Enrolment>& all)
{
    // A folder of its own, so these files do not mix with the application's.
    QTemporaryDir folder(parent + "/personnel-bench-floor-XXXXXX");
    if (!folder.isValid())
        fail("cannot make a folder in " + parent);
    std::vector<std::pair<QString, QByteArray>> files;
    files.reserve(all.size());
    // The names and encoded bytes are prepared before the clock starts, so only the writing and
    // syncing are timed.
    for (const Enrolment& e : all)
        files.emplace_back(folder.filePath(QStringLiteral("Parmak-%1-%2.Piz").arg(e.user).arg(e.number)),
                           EnrolmentFile::encode(e.data));
    ::sync();
    QElapsedTimer timer;
    timer.start();
    textfile::AtomicBatch batch;
    for (const auto& [path, bytes] : files) {
        batch.add(path, bytes);
        // Commits whenever the batch reaches the fetch's own files-per-sync count; the final
        // commit writes the rest.
        if (batch.pending() >= UserFetch::kFilesPerSync)
            batch.commit();
    }
    batch.commit();
    return secondsOf(timer);
}

// The paths where the fetch stored A's enrolments in this application's folder.
QStringList filesOf(const ProgramContext& context, const std::vector<Enrolment>& all)
{
    QStringList paths;
    for (const Enrolment& e : all)
        paths.append(EnrolmentFile(context, e.user, e.number).path());
    return paths;
}


// For example 5 s over 10000 enrolments prints "500.0 µs".
QString microsText(double s, int per)
{
    return QString::number(s / per * 1e6, 'f', 1) + " µs";
}

// The label is left-aligned in 46 columns, and up to three values are right-aligned in 14 columns
// each; a missing value prints blank.
void row(const char* label, const QString& a, const QString& b = {}, const QString& c = {})
{
    std::printf("  %-46s %14s %14s %14s\n", label, a.toUtf8().constData(), b.toUtf8().constData(),
                c.toUtf8().constData());
}


}  // namespace
}  // namespace tavlo::bench

int main(int argc, char** argv)
{
    using namespace tavlo;
    using namespace tavlo::bench;
    // The options are parsed first, so a usage error ends the program before any folder or
    // emulator exists.
    const Options options = parse(argc, argv);

    // The driver files and the emulator are built beside this program.
    useProgramsBesideThisOne();
    try {
        UserFolders user;
        user.registerControl();
        DriverSettings driver(5000, 10000);
        NoteDialogs notes;
        // Every message the copies try to show is routed to `notes`; an empty list is one of the
        // targets.
        installDialogs(&notes);

        std::printf("personnel-bench: %d users with %d enrolments over loopback TCP, %s build\n", options.users,
                    options.enrolments, TAVLO_BUILD_TYPE);
        std::printf("machine: %s, %u CPUs, %s %s; files in %s\n\n", cpuName().toLocal8Bit().constData(),
                    std::thread::hardware_concurrency(), QSysInfo::kernelType().toLocal8Bit().constData(),
                    QSysInfo::kernelVersion().toLocal8Bit().constData(), options.folder.toLocal8Bit().constData());

        // A fixed seed gives the same terminal and tables on every run with the same options.
        std::mt19937 random(20240305);
        const std::vector<Enrolment> all = makeTerminal(options, random);
        const int n = static_cast<int>(all.size());

        QTemporaryDir work(options.folder + "/personnel-bench-XXXXXX");
        if (!work.isValid())
            fail("cannot make a folder in " + options.folder);
        const QString stateA = work.filePath("terminal-a");
        const QString stateB = work.filePath("terminal-b");
        const QString import = work.filePath("users.tsv");
        {
            QFile file(import);
            if (!file.open(QIODevice::WriteOnly) || file.write(usersImport(all)) < 0)
                fail("cannot write " + import);
        }
        QElapsedTimer timer;
        timer.start();
        // The import runs the emulator once against A's state folder, and its time is reported
        // apart from the copies.
        EmulatorProcess::runOnce({"--state", stateA, "--machine", QString::number(kMachineA), "--password", "0",
                                  "--import-users", import});
        const double importSeconds = secondsOf(timer);
        std::fprintf(stderr, "personnel-bench: terminal A holds the users\n");
        EmulatorProcess::Options serveA;
        serveA.stateFolder = stateA;
        serveA.machine = kMachineA;
        EmulatorProcess terminalA(serveA);
        EmulatorProcess::Options serveB;
        serveB.stateFolder = stateB;
        serveB.machine = kMachineB;
        EmulatorProcess terminalB(serveB);

        // One data module at a time: the fetch into the small table and the
        // send of its rows, with the floors beside them, then the fetch into
        // the large table.
        const std::vector<Floor::Exchange> fetchWire = fetchExchanges(all);
        const std::vector<Floor::Exchange> sendWire = sendExchanges(all);
        // Held in a unique_ptr so it can be destroyed before the large table is built.
        auto small = std::make_unique<Application>(work.path(), tableNumbers(options.rows, options.users, random));
        const FetchOutcome fetched = fetch(*small, terminalA.port());
        // The floors are measured right after the fetch, against the same enrolments.
        const double fetchFiles = writeFloor(work.path(), all);
        const double fetchTrips = Floor::roundTrips(fetchWire);
        const double fetchStream = Floor::streamed(fetchWire);

        std::fprintf(stderr, "personnel-bench: sending to terminal B\n");
        const SendOutcome sent = send(*small, terminalB.port());
        const int wrong = mismatches(stateB, all);
        ::sync();
        // Reads the fetch's files while the small application's folder still exists; the reset
        // below removes it.
        const double sendFiles = Floor::readFiles(filesOf(small->context, all));
        const double sendTrips = Floor::roundTrips(sendWire);
        const double sendStream = Floor::streamed(sendWire);
        // Also needs the small context and its files, so it too comes before the reset.
        const double sendFileWork = fileWorkAlone(small->context);
        small.reset();
        // Reads from A again, with no application open.
        const double fetchReads = readsAlone(terminalA.port(), all);
        // A terminal of its own, so that B's state stays as the send left it.
        EmulatorProcess::Options serveC;
        serveC.stateFolder = work.filePath("terminal-c");
        serveC.machine = kMachineB;
        EmulatorProcess terminalC(serveC);
        const double sendWrites = writesAlone(terminalC.port(), kMachineB, all);

        std::fprintf(stderr, "personnel-bench: fetching into the large table\n");
        // Fetches the same users from A into a table ten times larger by default, to see whether
        // the cost grows with the table.
        Application large(work.path(), tableNumbers(options.largeRows, options.users, random));
        const FetchOutcome fetchedLarge = fetch(large, terminalA.port());
        // The floors add the file work and the round trips; the streamed time is only printed for
        // comparison.
        const double fetchFloor = fetchFiles + fetchTrips;
        const double sendFloor = sendFiles + sendTrips;

        const QString rowsSmall = QString::number(options.rows) + " rows";
        const QString rowsLarge = QString::number(options.largeRows) + " rows";
        row("terminal A's import of the users", secondsText(importSeconds));
        std::printf("\n");
        row("fetch from A into a table of", rowsSmall, rowsLarge);
        row("  entries listed", QString::number(fetched.listed), QString::number(fetchedLarge.listed));
        row("  enrolments copied / not read",
            QStringLiteral("%1 / %2").arg(fetched.result.copied).arg(fetched.result.unread),
            QStringLiteral("%1 / %2").arg(fetchedLarge.result.copied).arg(fetchedLarge.result.unread));
        row("  personnel rows after it", QString::number(fetched.rowsAfter), QString::number(fetchedLarge.rowsAfter));
        row("  user list, no progress meanwhile", secondsText(fetched.list), secondsText(fetchedLarge.list));
        row("  copy of the ticked rows", secondsText(fetched.copy), secondsText(fetchedLarge.copy));
        row("  whole fetch, link to close", secondsText(fetched.whole), secondsText(fetchedLarge.whole));
        row("  per enrolment", microsText(fetched.whole, n), microsText(fetchedLarge.whole, n));
        row("  longest time without progress", secondsText(fetched.longestGap), secondsText(fetchedLarge.longestGap));
        row("  floor: the files written the same way", secondsText(fetchFiles));
        row("  floor: the exchanges as round trips", secondsText(fetchTrips));
        row("  (the same bytes streamed one way)", secondsText(fetchStream));
        row("  floor, together", secondsText(fetchFloor));
        row("  part: the reads through the control alone", secondsText(fetchReads));
        row("  fetch / floor", QString::number(fetched.whole / fetchFloor, 'f', 2),
            QString::number(fetchedLarge.whole / fetchFloor, 'f', 2));
        std::printf("\n");
        row("send to B of every ticked row", rowsSmall);
        row("  enrolments written / refused",
            QStringLiteral("%1 / %2").arg(sent.result.written).arg(sent.result.refused));
        row("  enrolments of A on B that differ", QString::number(wrong));
        row("  whole send, link to close", secondsText(sent.whole));
        row("  per enrolment", microsText(sent.whole, n));
        row("  longest time without progress", secondsText(sent.longestGap));
        row("  floor: the files read", secondsText(sendFiles));
        row("  floor: the exchanges as round trips", secondsText(sendTrips));
        row("  (the same bytes streamed one way)", secondsText(sendStream));
        row("  floor, together", secondsText(sendFloor));
        row("  part: the writes through the control alone", secondsText(sendWrites));
        row("  part: the files looked for and read alone", secondsText(sendFileWork));
        row("  send / floor", QString::number(sent.whole / sendFloor, 'f', 2));
        std::printf("\n  wire bytes: fetch %.1f MB, send %.1f MB\n", static_cast<double>(bytesOf(fetchWire)) / 1e6,
                    static_cast<double>(bytesOf(sendWire)) / 1e6);
        for (const QString& text : notes.shown)
            std::printf("  shown: %s\n", text.toUtf8().constData());

        // Requires both fetches to copy all n enrolments, the small one with none unread, the send
        // to write all n with none refused, B to match A, and no message shown.
        const bool complete = fetched.result.copied == n && fetched.result.unread == 0
                           && fetchedLarge.result.copied == n && sent.result.written == n
                           && sent.result.refused == 0 && wrong == 0 && notes.shown.isEmpty();
        const bool fetchFast = fetched.whole <= 3 * fetchFloor;
        const bool sendFast = sent.whole <= 3 * sendFloor;
        // With the default sizes, a table ten times larger may cost at most 30 % more.
        const bool flat = fetchedLarge.whole <= 1.3 * fetched.whole;
        // The user list is included because it runs without calling advance(); every one of these
        // stretches must stay under one second.
        const bool lively = std::max({fetched.longestGap, fetchedLarge.longestGap, sent.longestGap, fetched.list,
                                      fetchedLarge.list}) < 1.0;
        std::printf("\ntargets:\n");
        std::printf("  every enrolment copied, B holds A's enrolments       %s\n", complete ? "met" : "MISSED");
        std::printf("  fetch within 3x its floor                             %s\n", fetchFast ? "met" : "MISSED");
        std::printf("  send within 3x its floor                              %s\n", sendFast ? "met" : "MISSED");
        std::printf("  fetch into %d rows within 1.3x the one into %d     %s\n", options.largeRows, options.rows,
                    flat ? "met" : "MISSED");
        std::printf("  never a second without progress                       %s\n", lively ? "met" : "MISSED");
        installDialogs(nullptr);
        // Returns 0 only when all five targets are met, otherwise 1.
        return complete && fetchFast && sendFast && flat && lively ? 0 : 1;
    } catch (const std::exception& e) {
        // An exception, such as one thrown by a floor measure, ends through fail with its message.
        fail(QString::fromUtf8(e.what()));
    }
}
