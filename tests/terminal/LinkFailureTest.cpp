/*
 * Drives the client against a live terminal emulator, or against a bare loopback socket, and
 * checks how it fails. Links the terminal refuses, ports where nothing listens or nothing answers,
 * and serial lines at a wrong speed or with no device must not open. Silent addresses must give up
 * within seconds under short time-outs, and after a refused link later calls must fail with the
 * ten records left in place. Reads cut by a dropped link or a stall must confirm nothing, and the
 * terminal's confirmed records must survive an emulator restart.
 */
#include "tests/support/CaseName.h"
#include "tests/support/RefusingPort.h"
#include "tests/terminal/LiveTerminal.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavlo::test {
namespace {

// Ten records of users 1 to 10.
QByteArray tenRecords()
{
    // A header row of tab-separated field names, then one row per user whose day is the user
    // number, so users 1 to 10 fall on days 1 to 10 of May 2024.
    QByteArray text = "user\tmode\tyear\tmonth\tday\thour\tminute\tsecond\n";
    for (int u = 1; u <= 10; ++u)
        text += QByteArray::number(u) + "\t0\t2024\t5\t" + QByteArray::number(u) + "\t9\t0\t0\n";
    return text;
}

// A loopback socket that listens and never answers: the kernel completes the
// connections, nobody reads them. With `backlog` 0 and the queue filled, the
// port takes no further connection at all, as an address that never answers.
class SilentListener {
public:
    // Binds to port 0 of the zeroed loopback address so the kernel picks a free port, then reads
    // that port back with getsockname. A failure to create, bind, listen or read the port throws.
    explicit SilentListener(bool fillQueue)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0
            || ::listen(fd_, fillQueue ? 0 : 8) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(a.sin_port);
        // Non-blocking connects return at once, and their results are not checked. The sockets are
        // kept to hold the queue full until the destructor closes them.
        for (int i = 0; fillQueue && i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            clients_.push_back(c);
        }
    }
    ~SilentListener()
    {
        for (int c : clients_)
            ::close(c);
        ::close(fd_);
    }
    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    std::vector<int> clients_;
};

// The machine number and password are what the client opens with; faults are extra emulator
// options such as --refuse.
struct RefusalCase {
    const char* name;
    Transport transport;
    qint32 machine;
    qint32 password;
    QStringList faults;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedLink : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedLink, IsNotOpenedAndNothingWorksOnIt)
{
    LiveTerminal terminal(tenRecords(), {}, GetParam().faults);
    TSBXPC cc;
    // Serial opens take no password, so the serial cases fail only on the machine number or the
    // terminal's refusal.
    const bool linked = GetParam().transport == Transport::Tcp
                            ? cc.OpenTcpLink(GetParam().machine, "127.0.0.1", terminal.emulator->port(),
                                             GetParam().password)
                            : cc.OpenSerialLink(GetParam().machine, LiveTerminal::kSerialPort, 115200);
    EXPECT_FALSE(linked);
    qint32 v = -1;
    // After a failed open, both a read and a write must fail.
    EXPECT_FALSE(cc.GetStatusValue(GetParam().machine, 8, v));
    EXPECT_FALSE(cc.ClearLogs(GetParam().machine));
    cc.CloseLink();
    // ClearLogs never reached the terminal, so all ten records are still there.
    EXPECT_EQ(terminal.state().records().count(), 10u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLink,
    testing::Values(RefusalCase{"WrongPassword", Transport::Tcp, 1, 4320, {}},
                    RefusalCase{"WrongMachine", Transport::Tcp, 2, LiveTerminal::kPassword, {}},
                    RefusalCase{"SerialWrongMachine", Transport::Serial, 2, 0, {}},
                    RefusalCase{"TerminalRefusesLinks", Transport::Tcp, 1, LiveTerminal::kPassword, {"--refuse"}},
                    RefusalCase{"SerialTerminalRefusesLinks", Transport::Serial, 1, 0, {"--refuse"}}),
    tavlo::test::CaseName{});

TEST(LinkFailure, NothingListening)
{
    UserFolders user;
    user.registerControl();
    // The same 300 ms time-outs as SilentAddress.
    DriverSettings driver(300, 300);
    TSBXPC cc;
    const RefusingPort nothingListens;
    EXPECT_FALSE(cc.OpenTcpLink(1, "127.0.0.1", nothingListens.port(), 0));
}

struct SilenceCase {
    const char* name;
    bool fillQueue;
    friend void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }
};

class SilentAddress : public testing::TestWithParam<SilenceCase> {};

// With 300 ms time-outs the open must give up within a few seconds.
TEST_P(SilentAddress, GivesUpWithinTheTimeOut)
{
    UserFolders user;
    user.registerControl();
    DriverSettings driver(300, 300);
    const SilentListener listener(GetParam().fillQueue);
    TSBXPC cc;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(cc.OpenTcpLink(1, "127.0.0.1", listener.port(), 0));
    // 3000 ms is ten times the 300 ms time-outs.
    EXPECT_LT(clock.elapsed(), 3000);
}

// ConnectsButNeverAnswers lets the connect succeed with no reply ever coming; NeverConnects fills
// the queue so the connect itself never completes.
INSTANTIATE_TEST_SUITE_P(Cases, SilentAddress,
                         testing::Values(SilenceCase{"ConnectsButNeverAnswers", false},
                                         SilenceCase{"NeverConnects", true}),
                         tavlo::test::CaseName{});

struct SerialFailureCase {
    const char* name;
    qint32 port;
    qint32 baud;
    friend void PrintTo(const SerialFailureCase& c, std::ostream* os) { *os << c.name; }
};

class SerialFailure : public testing::TestWithParam<SerialFailureCase> {};

TEST_P(SerialFailure, OpensNoLink)
{
    LiveTerminal terminal(tenRecords());
    terminal.driver.setTimeouts(300, 300);
    // Port 5 is mapped to a file that does not exist, for the NoDevice case.
    terminal.driver.mapSerialPort(5, terminal.folder.file("no-such-device"));
    TSBXPC cc;
    EXPECT_FALSE(cc.OpenSerialLink(1, GetParam().port, GetParam().baud));
    // The same object then opens the real line at 115200. This shows each failure came from the
    // port or speed given rather than the terminal, and that a failed open leaves cc able to open
    // again.
    EXPECT_TRUE(cc.OpenSerialLink(1, LiveTerminal::kSerialPort, 115200)) << "the line itself works";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialFailure,
    testing::Values(SerialFailureCase{"TerminalAtAnotherSpeed", LiveTerminal::kSerialPort, 9600},
                    SerialFailureCase{"UnsupportedSpeed", LiveTerminal::kSerialPort, 12345},
                    SerialFailureCase{"NoDevice", 5, 115200},
                    SerialFailureCase{"NegativePort", -1, 115200}),
    tavlo::test::CaseName{});

class BrokenRead : public testing::TestWithParam<Transport> {};

TEST_P(BrokenRead, ALinkDroppedMidReadConfirmsNothing)
{
    // --drop-after 3 makes the emulator end the link once three records are sent.
    LiveTerminal terminal(tenRecords(), {}, {"--drop-after", "3"});
    terminal.driver.setTimeouts(300, 500);
    TSBXPC cc;
    ASSERT_TRUE(terminal.open(cc, GetParam()));
    cc.SetReadMark(true);
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc), range(1, 3));
    EXPECT_FALSE(cc.LastLogReadComplete());
    qint32 v = -1;
    EXPECT_FALSE(cc.GetStatusValue(1, 6, v)) << "the link is gone";
    cc.CloseLink();

    // After a restart, status 6 still reads 10 and a full read gives users 1 to 10, so the broken
    // read removed nothing.
    terminal.emulator->restart({});
    ASSERT_TRUE(terminal.open(cc, GetParam()));
    EXPECT_TRUE(cc.GetStatusValue(1, 6, v));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc), range(1, 10));
    EXPECT_TRUE(cc.LastLogReadComplete());
    cc.CloseLink();
}

TEST_P(BrokenRead, ATerminalThatStopsAnsweringEndsTheRead)
{
    // The terminal stops answering after two records. The read must end by the 300 ms reply time,
    // well inside 3000 ms, and closing afterwards confirms nothing.
    LiveTerminal terminal(tenRecords(), {}, {"--stall-after", "2"});
    terminal.driver.setTimeouts(300, 300);
    TSBXPC cc;
    ASSERT_TRUE(terminal.open(cc, GetParam()));
    cc.SetReadMark(true);
    ASSERT_TRUE(cc.BeginLogRead(1));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(readUsers(cc), range(1, 2));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(cc.LastLogReadComplete());
    cc.CloseLink();
    EXPECT_EQ(terminal.state().confirmed(), 0u);
}

TEST_P(BrokenRead, TheReadMarkHoldsAcrossARestart)
{
    LiveTerminal terminal(tenRecords());
    TSBXPC cc;
    cc.SetReadMark(true);
    ASSERT_TRUE(terminal.open(cc, GetParam()));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc, 4), range(1, 4));
    cc.CloseLink();  // confirmed: 1 to 4

    ASSERT_TRUE(terminal.open(cc, GetParam()));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc, 3), range(5, 7));
    cc.DropLink();  // delivered, not confirmed: 5 to 7

    ASSERT_TRUE(terminal.open(cc, GetParam()));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc, 2), range(5, 6));
    // Opening again on a link with a read in progress confirms nothing.
    ASSERT_TRUE(terminal.open(cc, GetParam()));
    cc.CloseLink();

    // The restart keeps the confirmed records, so the read resumes at user 5, where the only close
    // after a read left it.
    terminal.emulator->restart({});
    ASSERT_TRUE(terminal.open(cc, GetParam()));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc), range(5, 10));
    cc.CloseLink();
}

TEST_P(BrokenRead, ASlowTerminalStillAnswersWithinTheTimeOut)
{
    // The emulator answers slowly, yet under the driver's default time-outs both a status read and
    // a full read still succeed.
    LiveTerminal terminal(tenRecords(), {}, {"--slow", "40"});
    TSBXPC cc;
    ASSERT_TRUE(terminal.open(cc, GetParam()));
    qint32 v = -1;
    EXPECT_TRUE(cc.GetStatusValue(1, 8, v));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc), range(1, 10));
    cc.CloseLink();
}

INSTANTIATE_TEST_SUITE_P(Links, BrokenRead, testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto& info) {
                             return std::string(info.param == Transport::Tcp ? "Tcp" : "Serial");
                         });

}  // namespace
}  // namespace tavlo::test
