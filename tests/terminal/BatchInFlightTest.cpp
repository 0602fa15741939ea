// A log read keeps the next batch in flight while the current one is handed
// out. These cases stop a read, or break its link, with a batch asked for
// ahead, and check that the read mark counts exactly the records that
// NextLogRecord handed out: none lost, none doubled, none confirmed unseen.

#include "tests/support/CaseName.h"
#include "tests/terminal/LiveTerminal.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavlo::test {
namespace {

// Records the driver asks for at once on each transport.
int batchOf(Transport t)
{
    return t == Transport::Tcp ? 1000 : 16;
}

// `n` records of users 1 to n, in that order.
QByteArray records(int n)
{
    QByteArray text = "user\tmode\tyear\tmonth\tday\thour\tminute\tsecond\n";
    for (int u = 1; u <= n; ++u)
        text += QByteArray::number(u) + "\t0\t2024\t5\t" + QByteArray::number(u % 28 + 1) + "\t9\t0\t0\n";
    return text;
}

// Sizes in batches of the transport, so that the same case falls at the
// same point of a TCP and a serial read.
struct InFlightCase {
    const char* name;
    Transport transport;
    double total;    // records on the terminal
    double cut;      // the link breaks once the terminal has sent this many
    friend void PrintTo(const InFlightCase& c, std::ostream* os) { *os << c.name; }
};

class LinkBreaksWithABatchInFlight : public testing::TestWithParam<InFlightCase> {};

// The terminal ends the link when the driver asks for the batch after the
// cut, which the driver does before it hands out the records before the cut:
// those still come out, then the read ends as a cut one. Nothing of it is
// confirmed, and the next link reads every record once.
TEST_P(LinkBreaksWithABatchInFlight, ConfirmsNothingAndLosesNothing)
{
    const InFlightCase& c = GetParam();
    const int batch = batchOf(c.transport);
    const int total = static_cast<int>(c.total * batch);
    const int cut = static_cast<int>(c.cut * batch);
    LiveTerminal terminal(records(total), {}, {"--drop-after", QString::number(cut)});
    // A connection that closes is noticed at once; a serial line that falls
    // silent only by its reply time.
    terminal.driver.setTimeouts(1000, c.transport == Transport::Tcp ? 10000 : 500);
    TSBXPC cc;
    cc.SetReadMark(true);
    ASSERT_TRUE(terminal.open(cc, c.transport));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc, total), range(1, cut));
    EXPECT_FALSE(cc.LastLogReadComplete());
    qint32 v = -1;
    EXPECT_FALSE(cc.GetStatusValue(1, 6, v)) << "the link is gone";
    EXPECT_FALSE(cc.CloseLink());
    EXPECT_EQ(terminal.state().confirmed(), 0u);

    terminal.emulator->restart({});
    terminal.driver.setTimeouts(1000, 10000);
    ASSERT_TRUE(terminal.open(cc, c.transport));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc, total + 1), range(1, total));
    EXPECT_TRUE(cc.LastLogReadComplete());
    EXPECT_EQ(cc.LastLogReadCount(), total);
    EXPECT_TRUE(cc.CloseLink());
    EXPECT_EQ(terminal.state().confirmed(), static_cast<std::uint32_t>(total));

    ASSERT_TRUE(terminal.open(cc, c.transport));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc, 1), std::vector<qint32>{}) << "nothing comes twice";
    EXPECT_TRUE(cc.CloseLink());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkBreaksWithABatchInFlight,
    testing::Values(InFlightCase{"AtTheEndOfAWholeBatch", Transport::Tcp, 3.5, 2},
                    InFlightCase{"AfterAPartBatch", Transport::Tcp, 3.5, 2.5},
                    InFlightCase{"AfterTheFirstBatch", Transport::Tcp, 3.5, 1},
                    InFlightCase{"SerialAtTheEndOfAWholeBatch", Transport::Serial, 3.5, 2},
                    InFlightCase{"SerialAfterAPartBatch", Transport::Serial, 3.5, 2.5}),
    tavlo::test::CaseName{});

struct StopCase {
    const char* name;
    Transport transport;
    double total;
    double handedOut;   // records the caller takes before it closes the link
    bool askMidway;     // another request made after half of them
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class ReadStoppedWithABatchInFlight : public testing::TestWithParam<StopCase> {};

// The caller stops taking records while the next batch is asked for (or has
// arrived): closing the link confirms what was handed out and no more, and
// the next read starts with the first record not handed out. Another
// request in the middle of the read takes nothing from it.
TEST_P(ReadStoppedWithABatchInFlight, ConfirmsOnlyWhatWasHandedOut)
{
    const StopCase& c = GetParam();
    const int batch = batchOf(c.transport);
    const int total = static_cast<int>(c.total * batch);
    const int handedOut = static_cast<int>(c.handedOut * batch);
    LiveTerminal terminal(records(total));
    terminal.driver.setTimeouts(1000, 10000);
    TSBXPC cc;
    cc.SetReadMark(true);
    ASSERT_TRUE(terminal.open(cc, c.transport));
    ASSERT_TRUE(cc.BeginLogRead(1));
    std::vector<qint32> got = readUsers(cc, c.askMidway ? handedOut / 2 : handedOut);
    if (c.askMidway) {
        qint32 v = -1;
        ASSERT_TRUE(cc.GetStatusValue(1, 6, v));
        EXPECT_EQ(v, total) << "nothing is confirmed before the link closes";
        const std::vector<qint32> rest = readUsers(cc, handedOut - handedOut / 2);
        got.insert(got.end(), rest.begin(), rest.end());
    }
    EXPECT_EQ(got, range(1, handedOut));
    EXPECT_EQ(cc.LastLogReadStart(), 0);
    EXPECT_EQ(cc.LastLogReadCount(), handedOut);
    EXPECT_TRUE(cc.CloseLink());
    EXPECT_EQ(terminal.state().confirmed(), static_cast<std::uint32_t>(handedOut));

    ASSERT_TRUE(terminal.open(cc, c.transport));
    ASSERT_TRUE(cc.BeginLogRead(1));
    EXPECT_EQ(readUsers(cc, total + 1), range(handedOut + 1, total));
    EXPECT_TRUE(cc.LastLogReadComplete());
    EXPECT_EQ(cc.LastLogReadStart(), handedOut);
    EXPECT_TRUE(cc.CloseLink());
    EXPECT_EQ(terminal.state().confirmed(), static_cast<std::uint32_t>(total));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStoppedWithABatchInFlight,
    testing::Values(StopCase{"InTheSecondBatch", Transport::Tcp, 3.5, 1.5, false},
                    StopCase{"AtTheEndOfABatch", Transport::Tcp, 3.5, 2, false},
                    StopCase{"InTheLastBatch", Transport::Tcp, 3.5, 3.25, false},
                    StopCase{"AfterAnotherRequestMidway", Transport::Tcp, 3.5, 3, true},
                    StopCase{"SerialInTheSecondBatch", Transport::Serial, 3.5, 1.5, false},
                    StopCase{"SerialAfterAnotherRequestMidway", Transport::Serial, 3.5, 3, true}),
    tavlo::test::CaseName{});

}  // namespace
}  // namespace tavlo::test
