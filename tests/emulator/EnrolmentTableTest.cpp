/*
 * Exercises the emulator's table of enrolments keyed by user and enrolment. The table records
 * changes in users.journal, and compaction folds them into users.tsv plus one file per entry under
 * enrolments. The tests check that every kind of change survives a restart wherever it was kept,
 * and what a compaction leaves on disk. They also check that a torn last line is dropped and
 * written over, and that a damaged whole line makes construction throw an Error naming the line.
 */
#include "emulator/EnrolmentTable.h"
#include "platform/Error.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace tavlo::emulator {
namespace {

using Key = EnrolmentTable::Key;

// An entry as a test compares it: the key, the attributes and a few words
// of the data.
struct Seen {
    Key key;
    std::int32_t privilege, enabled, password, first, last;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend void PrintTo(const Seen& s, std::ostream* os)
    {
        *os << s.key.first << "-" << s.key.second << " " << s.privilege << "/" << s.enabled << "/" << s.password
            << " [" << s.first << " .. " << s.last << "]";
    }
};

// The entries are flattened in the order entries() gives them, so equality with kAfterEverything
// also requires key order.
std::vector<Seen> seen(const EnrolmentTable& table)
{
    std::vector<Seen> all;
    for (const auto& [key, e] : table.entries())
        all.push_back({key, e.privilege, e.enabled, e.password, e.data.front(), e.data.back()});
    return all;
}

// Enabled is always 1. data[100] holds first ^ last, so a word in the middle of the data is
// checked too. For {2, 0} that is 4 ^ INT32_MAX.
StoredEnrolment enrolment(std::int32_t privilege, std::int32_t password, std::int32_t first, std::int32_t last)
{
    StoredEnrolment e{privilege, 1, password, {}};
    e.data.front() = first;
    e.data.back() = last;
    e.data[100] = first ^ last;
    return e;
}

// Every kind of change, in an order where a later one overrides an
// earlier: the entries that must come back from the folder.
void changeEverything(EnrolmentTable& table)
{
    // INT32_MIN here and INT32_MAX below check that the extreme values survive writing and
    // reading.
    table.put({1, 0}, enrolment(0, 10, INT32_MIN, 1));
    table.put({1, 1}, enrolment(0, 10, 2, 3));
    table.put({2, 0}, enrolment(3, 20, 4, INT32_MAX));
    table.put({3, 5}, enrolment(1, 30, 6, 7));
    table.put({4, 9}, enrolment(2, 40, 8, 9));
    // Changes privilege, enabled and password to 1, 0 and 21 but keeps {2, 0}'s data, so it is
    // expected as 1, 0, 21 with data 4 .. INT32_MAX.
    table.putAttributes({2, 0}, StoredEnrolment{1, 0, 21, {}});
    // removeUser(3) drops {3, 5}. The {3, 6} put afterwards must survive it, and the second put on
    // {1, 0} replaces the first. These are ten changes in all.
    table.remove({1, 1});
    table.removeUser(3);
    table.put({1, 0}, enrolment(2, 11, -5, -6));
    table.put({3, 6}, enrolment(0, 31, 12, 13));
}

const std::vector<Seen> kAfterEverything{{{1, 0}, 2, 1, 11, -5, -6},
                                         {{2, 0}, 1, 0, 21, 4, INT32_MAX},
                                         {{3, 6}, 0, 1, 31, 12, 13},
                                         {{4, 9}, 2, 1, 40, 8, 9}};

struct RestartCase {
    const char* name;
    std::size_t compactAfter;  // how soon the changes fold into the snapshot
    bool compactBeforeStop;
    friend void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }
};

class Restart : public testing::TestWithParam<RestartCase> {
protected:
    test::TempFolder folder;
};

TEST_P(Restart, GivesBackEveryChangeWhereverItWasKept)
{
    {
        EnrolmentTable table(folder.path(), GetParam().compactAfter);
        changeEverything(table);
        ASSERT_EQ(seen(table), kAfterEverything);
        if (GetParam().compactBeforeStop)
            table.compact();
    }
    const EnrolmentTable again(folder.path());
    EXPECT_EQ(seen(again), kAfterEverything);
    EXPECT_EQ(again.find({2, 0})->data[100], 4 ^ INT32_MAX);
    // Four, as the entries belong to users 1, 2, 3 and 4.
    EXPECT_EQ(again.userCount(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    EnrolmentTable, Restart,
    testing::Values(RestartCase{"AllInTheJournal", EnrolmentTable::kCompactAfter, false},
                    RestartCase{"FoldedByTheStop", EnrolmentTable::kCompactAfter, true},
                    // The journal folds at the sixth change and holds the
                    // last four at the stop.
                    RestartCase{"FoldedOnTheWay", 4, false}),
    test::CaseName());

TEST(EnrolmentTable, ACompactionLeavesTheSnapshotAloneAndRemovesTheFilesOfGoneEntries)
{
    test::TempFolder folder;
    {
        EnrolmentTable table(folder.path());
        changeEverything(table);
        // One journal line per change in changeEverything. After the compaction the journal file
        // is left empty, not removed.
        EXPECT_EQ(table.journalLines(), 10u);
        table.compact();
        EXPECT_EQ(table.journalLines(), 0u);
    }
    EXPECT_EQ(QFile(folder.file("users.journal")).size(), 0);
    // Only entries that are still live keep a data file, so 1-1 and 3-5 are gone.
    EXPECT_EQ(QDir(folder.file("enrolments")).entryList(QDir::Files, QDir::Name),
              (QStringList{"1-0.txt", "2-0.txt", "3-6.txt", "4-9.txt"}));
    EXPECT_EQ(folder.read("users.tsv"),
              "user\tenrolment\tprivilege\tenabled\tpassword\n"
              "1\t0\t2\t1\t11\n2\t0\t1\t0\t21\n3\t6\t0\t1\t31\n4\t9\t2\t1\t40\n");
    const QByteArray data = folder.read("enrolments/1-0.txt");
    // One word per line. Entry {1, 0}'s data starts with -5 followed by an unset 0, and the 354
    // line ends mean 354 words.
    EXPECT_TRUE(data.startsWith("-5\n0\n")) << data.left(20).toStdString();
    EXPECT_EQ(data.count('\n'), 354);
}

// A kill while a line was written leaves it without its end: the change
// never happened, and the next change does not run into the torn bytes.
TEST(EnrolmentTable, ALineCutOffByAKillIsIgnoredAndOverwritten)
{
    test::TempFolder folder;
    {
        EnrolmentTable table(folder.path());
        changeEverything(table);
    }
    {
        QFile journal(folder.file("users.journal"));
        ASSERT_TRUE(journal.open(QIODevice::Append));
        // An appended put line with no line end and only three data words, as a kill in mid-write
        // leaves it.
        journal.write("put\t9\t0\t1\t1\t0\t1,2,3");
    }
    {
        EnrolmentTable afterKill(folder.path());
        EXPECT_EQ(seen(afterKill), kAfterEverything);
        // This change is written after the torn bytes were found and must be read back as a line
        // of its own.
        afterKill.putAttributes({4, 9}, StoredEnrolment{3, 0, 41, {}});
    }
    EnrolmentTable again(folder.path());
    std::vector<Seen> expected = kAfterEverything;
    expected.back() = {{4, 9}, 3, 0, 41, 8, 9};
    EXPECT_EQ(seen(again), expected);
    // The ten earlier changes plus this one; the torn bytes do not count.
    EXPECT_EQ(again.journalLines(), 11u);
}

struct DamagedCase {
    const char* name;
    QByteArray line;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedJournal : public testing::TestWithParam<DamagedCase> {};

// A whole line that is no change this table wrote is damage, not a torn
// end: the terminal does not start on it rather than lose changes quietly.
TEST_P(DamagedJournal, IsRefusedWithTheLineNamed)
{
    test::TempFolder folder;
    folder.write("users.journal", QByteArray("set\t1\t0\t1\t1\t0\n") + GetParam().line + "\ndel\t1\t0\n");
    try {
        EnrolmentTable table(folder.path());
        FAIL() << "a damaged journal was taken";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().endsWith("users.journal, line 2: not a change of the users."))
            << e.message().toStdString();
    }
}

// A put line for {1, 0} with words data words of 7, then last. With 354 words being right, 353 and
// 355 are damage.
QByteArray putLine(int words, const char* last = "")
{
    QByteArray line = "put\t1\t0\t1\t1\t0\t";
    for (int i = 0; i < words; ++i)
        line += i > 0 ? ",7" : "7";
    return line + last;
}

// 2147483648 is INT32_MAX + 1.
INSTANTIATE_TEST_SUITE_P(
    EnrolmentTable, DamagedJournal,
    testing::Values(DamagedCase{"UnknownChange", "move\t1\t0"},
                    DamagedCase{"MissingField", "set\t1\t0\t1\t1"},
                    DamagedCase{"NoNumber", "del\t1\tx"},
                    DamagedCase{"NumberTooLarge", "deluser\t2147483648"},
                    DamagedCase{"TooFewWords", putLine(353)},
                    DamagedCase{"TooManyWords", putLine(355)},
                    DamagedCase{"TrailingComma", putLine(354, ",")}),
    test::CaseName());

}  // namespace
}  // namespace tavlo::emulator
