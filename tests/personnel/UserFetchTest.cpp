/*
 * Tests UserFetch, which lists a terminal's users into the PersonelTampon buffer and then copies
 * the ticked rows into PersonelTable, one file per enrolment and the saved personnel file. Each
 * test builds a PersonnelRig from kUsers and opens a LinkSession on the CihazTable terminal. It
 * calls listUsers and then copyTicked, and may change the buffer's ticks in between, since
 * copyTicked works only from what the buffer holds. Afterwards the tests check the people rows,
 * the enrolment files, the progress reports, the keypad and whether the link is still up. A
 * derived fixture passes fault flags to the rig so that only the first enrolment read of a link is
 * answered.
 */
#include "personnel/CopyProgress.h"
#include "personnel/EnrolmentFile.h"
#include "personnel/UserFetch.h"
#include "platform/Error.h"
#include "terminal/LinkSession.h"
#include "tests/personnel/PersonnelRig.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tavlo::test {
namespace {

// User 7 has three fingers under enrolment numbers 0, 1 and 6, an admin
// with a password; user 8 one finger, disabled, without a password.
const QByteArray kUsers = "user\tenrolment\tprivilege\tenabled\tpassword\tdata\n"
                          "7\t0\t3\t1\t1234\t5,6,7\n"
                          "7\t1\t3\t1\t1234\t8,9\n"
                          "7\t6\t3\t1\t1234\t-2147483648,0,2147483647\n"
                          "8\t0\t0\t0\t0\t11\n";

// Keeps every (done, total) pair in call order, so a test can compare the whole sequence at once,
// for example {1,4} to {4,4} for four copied enrolments.
class Recorded final : public CopyProgress {
public:
    void advance(int done, int total) override { steps.emplace_back(done, total); }
    std::vector<std::pair<int, int>> steps;
};

class Fetching : public testing::Test {
protected:
    // The fault flags go to PersonnelRig together with kUsers; the plain fixture passes none.
    explicit Fetching(const QStringList& faults = {}) : rig(kUsers, faults) {}

    // Lists the terminal's users, lets `untick` change the ticks, copies.
    template <typename Untick>
    UserFetch::Result fetch(Untick untick, CopyProgress* progress = nullptr)
    {
        // EXPECT is used rather than ASSERT below because gtest's ASSERT macros return from the
        // function, which does not compile in a helper that returns a Result.
        LinkSession link(rig.control(), linkValuesOf(rig.data.CihazTable), linksite::kPersonnel);
        EXPECT_TRUE(link.linked());
        UserFetch::listUsers(link, rig.data.PersonelTampon);
        // Runs after listing and before copying, so it sees the listed rows and any Secim value it
        // sets or clears is what copyTicked reads.
        untick(rig.data.PersonelTampon);
        const UserFetch::Result result = UserFetch::copyTicked(rig.context, link, progress);
        // Closing here is what makes the later stillLinked checks come out false.
        link.close();
        return result;
    }
    UserFetch::Result fetchAll(CopyProgress* progress = nullptr)
    {
        // A lambda that changes nothing leaves every listed row ticked, so all four enrolments of
        // kUsers are copied.
        return fetch([](Table&) {}, progress);
    }

    // A tick of std::nullopt clears Secim through setNull on the field's name. The tests use 0,
    // null and 2 to show that only 1 selects a row.
    static void setTick(Table& buffer, int row, std::optional<qint32> tick)
    {
        // The edit takes effect in the buffer only at post(), on the row chosen by moveTo.
        buffer.moveTo(row);
        buffer.edit();
        if (tick)
            buffer.set(Tampon::Secim, *tick);
        else
            buffer.setNull(Tampon::Secim.text());
        buffer.post();
    }

    // Reads the saved personnel file from the rig's application folder under its ProgramContext
    // name.
    QByteArray savedFile() const { return rig.application.read(ProgramContext::kPersonnelFile); }

    PersonnelRig rig;
};

// A PersonRow lists, in order, the PersonelNo, KartNo, Yetki, Sifre, IzinDurum and Secim values,
// the same order as the saved file's header.
TEST_F(Fetching, ListsOneTickedRowPerEntryWithTheEntrysEnrolmentNumber)
{
    LinkSession link(rig.control(), linkValuesOf(rig.data.CihazTable), linksite::kPersonnel);
    ASSERT_TRUE(link.linked());
    // A second terminal's list replaces the first one's rows.
    rig.data.PersonelTampon.append();
    rig.data.PersonelTampon.set(Tampon::PersonelNo, 99);
    rig.data.PersonelTampon.post();

    UserFetch::listUsers(link, rig.data.PersonelTampon);

    EXPECT_TRUE(rig.keypadUnlocked());
    // User 7 gives three identical rows, one per enrolment; the password is empty in the buffer,
    // and each row is ticked with 1.
    const std::vector<PersonRow> expected{
        {7, 0, 3, {}, 1, 1}, {7, 0, 3, {}, 1, 1}, {7, 0, 3, {}, 1, 1}, {8, 0, 0, {}, 0, 1}};
    EXPECT_EQ(rig.bufferRows(), expected);
    const Table& buffer = rig.data.PersonelTampon;
    const int backupInt = *buffer.findField(Tampon::BackupInt.text());
    const int backup = *buffer.findField(Tampon::Backup.text());
    std::vector<int> numbers;
    for (int row = 0; row < buffer.rowCount(); ++row) {
        numbers.push_back(buffer.value(row, backupInt).toInt());
        // Backup stays null for every row, while BackupInt carries the enrolment number.
        EXPECT_FALSE(buffer.value(row, backup).isValid());
    }
    // The enrolment numbers follow kUsers' order: 0, 1 and 6 for user 7, then 0 for user 8.
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 6, 0}));
    link.close();
}

TEST_F(Fetching, CopiesEveryFingerOfAUserIntoOneRowAndItsFiles)
{
    Recorded progress;
    const UserFetch::Result result = fetchAll(&progress);

    // Four enrolments are copied, yet only two people rows result, because user 7's three fingers
    // merge into one row.
    EXPECT_EQ(result.copied, 4);
    EXPECT_EQ(result.unread, 0);
    // The privilege and the password come with the enrolment.
    const std::vector<PersonRow> expected{{7, 0, 3, 1234, 1, 1}, {8, 0, 0, 0, 0, 1}};
    EXPECT_EQ(rig.people(), expected);
    EXPECT_EQ(rig.fileData(7, 0), enrolmentOf({5, 6, 7}));
    EXPECT_EQ(rig.fileData(7, 1), enrolmentOf({8, 9}));
    // The qint32 extremes survive the copy. The minimum is spelled -2147483647 - 1 because the
    // literal 2147483648 does not fit in an int.
    EXPECT_EQ(rig.fileData(7, 6), enrolmentOf({-2147483647 - 1, 0, 2147483647}));
    EXPECT_EQ(rig.fileData(8, 0), enrolmentOf({11}));
    // User 8 has only enrolment 0, so no file exists under enrolment 1.
    EXPECT_FALSE(rig.hasFile(8, 1));
    EXPECT_TRUE(savedFile().startsWith("PersonelNo\t"));
    // The file uses CRLF line ends, and user 7's row now carries the password 1234 that the
    // listing left empty.
    EXPECT_TRUE(savedFile().contains("\r\n7\t0\t3\t1234\t1\t1\r\n"));
    // There is one report per copied enrolment, each with the ticked total of 4.
    EXPECT_EQ(progress.steps, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_TRUE(rig.keypadUnlocked());
    EXPECT_FALSE(rig.stillLinked());
}

TEST_F(Fetching, UpdatesTheFirstRowOfTheNumberInPlaceAndKeepsTheOthers)
{
    // User 7 already appears twice, under KartNo 70 and 71, and user 9's row holds only nulls.
    rig.addPeople({{5, 50, 1, 55, 1, 0}, {7, 70, 0, 77, 0, 0}, {7, 71, 2, 78, 0, 0}, {9, {}, {}, {}, {}, {}}});

    fetchAll();

    // Only the first row of user 7 takes the fetched values, with Secim going from 0 to 1. The row
    // with KartNo 71 and user 9's null row stay as they were, and user 8, who was not present
    // before, is appended last.
    const std::vector<PersonRow> expected{{5, 50, 1, 55, 1, 0},
                                          {7, 0, 3, 1234, 1, 1},
                                          {7, 71, 2, 78, 0, 0},
                                          {9, {}, {}, {}, {}, {}},
                                          {8, 0, 0, 0, 0, 1}};
    EXPECT_EQ(rig.people(), expected);
}

TEST_F(Fetching, LeavesEveryRowNotTickedOneAlone)
{
    const UserFetch::Result result = fetch([](Table& buffer) {
        // Rows 0 to 2 are user 7's three enrolments; 0, null and 2 all leave them unselected, so
        // only user 8's row 3 is copied.
        setTick(buffer, 0, 0);
        setTick(buffer, 1, std::nullopt);
        setTick(buffer, 2, 2);
    });

    EXPECT_EQ(result.copied, 1);
    EXPECT_FALSE(rig.hasFile(7, 0));
    EXPECT_FALSE(rig.hasFile(7, 1));
    EXPECT_FALSE(rig.hasFile(7, 6));
    EXPECT_TRUE(rig.hasFile(8, 0));
    EXPECT_EQ(rig.people(), (std::vector<PersonRow>{{8, 0, 0, 0, 0, 1}}));
}

TEST_F(Fetching, WithNoRowTickedStillSavesThePersonnelFile)
{
    rig.addPeople({{5, 50, 1, 55, 1, 0}});

    const UserFetch::Result result = fetch([](Table& buffer) {
        for (int row = 0; row < buffer.rowCount(); ++row)
            setTick(buffer, row, 0);
    });

    EXPECT_EQ(result.copied, 0);
    // The file is still written from the rows already in PersonelTable, and Secim 0 is kept
    // exactly as it was stored.
    EXPECT_EQ(savedFile(), "PersonelNo\tKartNo\tYetki\tSifre\tIzinDurum\tSecim\r\n5\t50\t1\t55\t1\t0\r\n");
    // The pattern matches the enrolment files' names, so it shows that none was made.
    EXPECT_FALSE(QDir(rig.application.file("Data")).entryList({"Parmak-*"}).size() > 0);
    EXPECT_TRUE(rig.keypadUnlocked());
}

TEST_F(Fetching, FetchingAgainReplacesTheFile)
{
    // The older file is much longer than the new one. The exact match after the fetch shows it is
    // replaced whole, with none of its tail left.
    rig.application.write("Data/Parmak-7-1.Piz", QByteArray("1\r\n").repeated(400));

    fetchAll();

    EXPECT_EQ(rig.fileData(7, 1), enrolmentOf({8, 9}));
}

// An unticked row causes no read: with the terminal answering only the
// first read of a link, the one ticked row, the last, is still copied.
class FetchingFromATerminalThatReadsOnce : public Fetching {
protected:
    FetchingFromATerminalThatReadsOnce() : Fetching({"--fail", "ReadEnrolment:1"}) {}
};

TEST_F(FetchingFromATerminalThatReadsOnce, MakesNoReadForAnUntickedRow)
{
    // With user 7's rows unticked, user 8's read is the link's first and only one, so it succeeds
    // and unread stays 0.
    const UserFetch::Result result = fetch([](Table& buffer) {
        for (int row = 0; row < 3; ++row)
            setTick(buffer, row, 0);
    });

    EXPECT_EQ(result.copied, 1);
    EXPECT_EQ(result.unread, 0);
    EXPECT_EQ(rig.fileData(8, 0), enrolmentOf({11}));
}

// A read the terminal refuses leaves the array as the last row left it; no
// file may be made of it, and the row and an older file stay as they were.
TEST_F(FetchingFromATerminalThatReadsOnce, WritesNoFileFromAFailedReadAndCountsIt)
{
    // An older file for user 7's enrolment 1, and an existing row for user 8, to show that both
    // survive a failed read.
    const QByteArray older = QByteArray("42\r\n").repeated(354);
    rig.application.write("Data/Parmak-7-1.Piz", older);
    rig.addPeople({{8, 80, 1, 88, 1, 0}});

    const UserFetch::Result result = fetchAll();

    EXPECT_EQ(result.copied, 1);
    // Only the first read, for user 7's enrolment 0, succeeds. The reads for (7,1), (7,6) and
    // (8,0) are refused, which gives 1 copied and 3 unread.
    EXPECT_EQ(result.unread, 3);
    // unreadMessage puts the count in front of a fixed text.
    EXPECT_EQ(UserFetch::unreadMessage(result.unread), QString::fromUtf8("3 parmak izi cihazdan okunamadı!"));
    EXPECT_EQ(rig.fileData(7, 0), enrolmentOf({5, 6, 7}));
    EXPECT_EQ(rig.application.read("Data/Parmak-7-1.Piz"), older);
    EXPECT_FALSE(rig.hasFile(7, 6));
    EXPECT_FALSE(rig.hasFile(8, 0));
    // User 8's row keeps its old values because its read failed, and user 7 is appended from its
    // one good read.
    EXPECT_EQ(rig.people(), (std::vector<PersonRow>{{8, 80, 1, 88, 1, 0}, {7, 0, 3, 1234, 1, 1}}));
    EXPECT_TRUE(rig.keypadUnlocked());
}

// A file that cannot be written stops the copy there: the rows copied
// before stay in memory, the personnel file is not saved, and the keypad
// is on again before the error reaches the operator.
TEST_F(Fetching, StopsAtAFileThatCannotBeWrittenWithTheKeypadOn)
{
    // A directory at the path of user 7's third enrolment file makes that write fail after the
    // files for (7,0) and (7,1).
    ASSERT_TRUE(QDir(rig.application.path()).mkpath("Data/Parmak-7-6.Piz"));
    rig.addPeople({{8, 80, 1, 88, 1, 0}});
    // Saving the personnel file first gives a reference copy, to show it is not rewritten after
    // the throw.
    rig.data.PersonelTable.SaveTableFile(rig.context.personnelFile());
    const QByteArray before = savedFile();

    LinkSession link(rig.control(), linkValuesOf(rig.data.CihazTable), linksite::kPersonnel);
    ASSERT_TRUE(link.linked());
    UserFetch::listUsers(link, rig.data.PersonelTampon);
    EXPECT_THROW(UserFetch::copyTicked(rig.context, link), Error);

    EXPECT_TRUE(rig.keypadUnlocked());
    EXPECT_EQ(savedFile(), before);
    // The file for (7,1) was written before the failing (7,6), so it remains; the file for (8,0)
    // would come later and is never made.
    EXPECT_TRUE(rig.hasFile(7, 1));
    EXPECT_FALSE(rig.hasFile(8, 0));
    EXPECT_EQ(rig.people(), (std::vector<PersonRow>{{8, 80, 1, 88, 1, 0}, {7, 0, 3, 1234, 1, 1}}));
}

}  // namespace
}  // namespace tavlo::test
