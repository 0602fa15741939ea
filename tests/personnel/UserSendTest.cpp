/*
 * Tests UserSend::run, which takes the PersonelTable rows ticked with 1 and writes their enrolment
 * files to the terminal named in CihazTable, opening and ending the link itself. Fixtures make the
 * files through EnrolmentFile and the rows through the rig. What the terminal holds is compared
 * through heldBy, as user, enrolment, privilege, password and data. Failure cases cover a terminal
 * that does not answer, a file that cannot be read, and refused writes. A round trip fetches from
 * one emulated terminal and sends to a second.
 */
#include "personnel/EnrolmentFile.h"
#include "personnel/UserFetch.h"
#include "personnel/UserSend.h"
#include "platform/Error.h"
#include "terminal/LinkSession.h"
#include "tests/personnel/PersonnelRig.h"
#include "tests/support/RefusingPort.h"

#include <gtest/gtest.h>

namespace tavlo::test {
namespace {


class Sending : public testing::Test {
protected:
    // The rig starts with no terminal users, so the terminal ends up holding only what run writes.
    explicit Sending(const QStringList& faults = {}) : rig({}, faults) {}

    // Builds the data from the given values with enrolmentOf and writes it under the user and
    // enrolment numbers, as a fetch would have left it.
    void writeFile(qint32 user, qint32 enrolment, std::initializer_list<qint32> first)
    {
        const std::vector<qint32> values = enrolmentOf(first);
        EnrolmentFile(rig.context, user, enrolment).write(EnrolmentData(values.begin(), values.end()));
    }

    PersonnelRig rig;
};

TEST_F(Sending, WritesTheFingersOfEveryRowTickedOneWithItsPrivilegeAndPassword)
{
    writeFile(7, 2, {21});
    writeFile(7, 7, {-2147483647 - 1, 72});
    writeFile(7, 10, {710});  // a password enrolment: never sent
    // Enrolment -1 is absent from what the terminal holds afterwards.
    writeFile(7, -1, {-1});
    writeFile(8, 0, {80});
    writeFile(9, 0, {90});
    writeFile(10, 0, {100});
    writeFile(11, 3, {113});
    rig.addPeople({{7, 70, 2, 4321, 0, 1},
                   {8, 80, 1, 88, 1, 0},
                   {9, 90, 1, 99, 1, {}},
                   {10, 10, 3, 1010, 1, 2},
                   {11, 11, {}, {}, 1, 1},
                   {12, 12, 1, 1, 1, 1}});  // ticked, but no file

    // Only rows ticked with 1 are sent. User 8 (0), user 9 (null) and user 10 (2) are skipped, and
    // user 12 has no file, which counts neither as written nor as refused.
    const UserSend::Result result = UserSend::run(rig.control(), rig.context);

    EXPECT_TRUE(result.linked);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.refused, 0);
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
    // Privilege and password come from the person row, not from the file, and user 11's null
    // privilege and password arrive as 0.
    const std::vector<Held> expected{{7, 2, 2, 4321, enrolmentOf({21})},
                                     {7, 7, 2, 4321, enrolmentOf({-2147483647 - 1, 72})},
                                     {11, 3, 0, 0, enrolmentOf({113})}};
    EXPECT_EQ(heldBy(rig.terminal.state()), expected);
    EXPECT_TRUE(rig.keypadUnlocked());
    EXPECT_FALSE(rig.stillLinked());
}

TEST_F(Sending, WithNoRowTickedWritesNothingAndClosesTheLink)
{
    writeFile(7, 0, {1});
    rig.addPeople({{7, 70, 2, 4321, 0, 0}});

    const UserSend::Result result = UserSend::run(rig.control(), rig.context);

    // The link is still made and closed even when there is nothing to send.
    EXPECT_TRUE(result.linked);
    EXPECT_TRUE(heldBy(rig.terminal.state()).empty());
    EXPECT_TRUE(rig.keypadUnlocked());
    EXPECT_FALSE(rig.stillLinked());
}

TEST_F(Sending, SaysCihazaBaglantiKurulamadiWhenTheTerminalDoesNotAnswer)
{
    // A port on which nothing answers; pointing the CihazTable row at it makes linking fail.
    const RefusingPort closed;
    rig.data.CihazTable.edit();
    rig.data.CihazTable.set(Cihaz::Port, closed.port());
    rig.data.CihazTable.post();
    writeFile(7, 0, {1});
    rig.addPeople({{7, 70, 2, 4321, 0, 1}});

    const UserSend::Result result = UserSend::run(rig.control(), rig.context);

    EXPECT_FALSE(result.linked);
    // A failed link shows exactly one message and sends nothing.
    EXPECT_EQ(rig.dialogs.messages, QStringList{QString::fromUtf8("Cihaza Bağlantı Kurulamadı!")});
}

// A file that exists but cannot be read ends the run there, with the
// keypad on and the link ended before the error is shown.
TEST_F(Sending, StopsAtAFileThatCannotBeReadWithTheKeypadOnAndTheLinkEnded)
{
    writeFile(7, 0, {1});
    writeFile(8, 0, {2});
    // User 8's file is left write-only for its owner, so it exists but cannot be read once root is
    // given up.
    QFile::setPermissions(EnrolmentFile(rig.context, 8, 0).path(), QFileDevice::WriteOwner);
    rig.addPeople({{7, 70, 2, 4321, 0, 1}, {8, 80, 1, 88, 1, 1}, {9, 90, 1, 99, 1, 1}});
    writeFile(9, 0, {3});

    {
        // Root reads whatever the permissions say; the scope reads as nobody.
        const ReadOnlyFolder asNobody(rig.application.file("Data"));
        EXPECT_THROW(UserSend::run(rig.control(), rig.context), Error);
    }

    // User 7 is sent before the failing user 8, and user 9 after it is never reached.
    EXPECT_EQ(heldBy(rig.terminal.state()).size(), 1u);
    EXPECT_TRUE(rig.keypadUnlocked());
    EXPECT_FALSE(rig.stillLinked());
}

// With the terminal taking only the first write of a link, only the first
// enrolment number arrives: the numbers go in increasing order.
class SendingToATerminalThatWritesOnce : public Sending {
protected:
    SendingToATerminalThatWritesOnce() : Sending({"--fail", "WriteEnrolment:1"}) {}
};

TEST_F(SendingToATerminalThatWritesOnce, SendsInIncreasingOrderAndReportsTheRefusedWrites)
{
    // The files are made with enrolment 7 first, yet the one accepted write is enrolment 2. The
    // order therefore comes from the numbers, not from when the files were made.
    writeFile(7, 7, {77});
    writeFile(7, 2, {22});
    writeFile(8, 0, {80});
    rig.addPeople({{7, 70, 2, 4321, 0, 1}, {8, 80, 1, 88, 1, 1}});

    const UserSend::Result result = UserSend::run(rig.control(), rig.context);

    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.refused, 2);
    // The message puts the refused count in front of a fixed text.
    EXPECT_EQ(rig.dialogs.messages, QStringList{QString::fromUtf8("2 parmak izi cihaza yazılamadı!")});
    EXPECT_EQ(heldBy(rig.terminal.state()), (std::vector<Held>{{7, 2, 2, 4321, enrolmentOf({22})}}));
    EXPECT_TRUE(rig.keypadUnlocked());
}

// Terminal A to the PC to terminal B: B then holds every enrolment of A,
// with the same integers, privileges and passwords, under its own machine
// number.
TEST(RoundTrip, TerminalBHoldsEveryEnrolmentOfTerminalA)
{
    QByteArray users = "user\tenrolment\tprivilege\tenabled\tpassword\tdata\n";
    for (int user = 1; user <= 4; ++user) {
        for (int finger : {0, 3, 9}) {
            // The check finger > user * 3 keeps 2, 2, 3 and 3 enrolments for users 1 to 4, which
            // makes the 10 that the copy and the send expect.
            if (finger > user * 3)
                continue;
            QByteArray data;
            for (int k = 0; k < 354; ++k)
                data += (k ? "," : "") + QByteArray::number((user * 7919 + finger * 104729 + k * 31) % 65536 - 32768);
            users += QByteArray::number(user) + "\t" + QByteArray::number(finger) + "\t"
                     + QByteArray::number(user % 4) + "\t1\t" + QByteArray::number(user * 111) + "\t" + data + "\n";
        }
    }
    PersonnelRig rig(users);
    TempFolder stateB;
    // The 2 and 55 match the MakineNo and Parola that are set for terminal B in the CihazTable row
    // below.
    EmulatorProcess terminalB({stateB.file("state"), 2, 55, true, {}, {}});

    {
        LinkSession link(rig.control(), linkValuesOf(rig.data.CihazTable), linksite::kPersonnel);
        ASSERT_TRUE(link.linked());
        UserFetch::listUsers(link, rig.data.PersonelTampon);
        ASSERT_EQ(UserFetch::copyTicked(rig.context, link).copied, 10);
        link.close();
    }
    Table& terminals = rig.data.CihazTable;
    terminals.append();
    terminals.set(Cihaz::BaglantiTipi, kEthernet);
    terminals.set(Cihaz::MakineNo, 2);
    terminals.set(Cihaz::IPAdres, "127.0.0.1");
    terminals.set(Cihaz::Port, terminalB.port());
    terminals.set(Cihaz::Parola, "55");
    terminals.post();
    const UserSend::Result result = UserSend::run(rig.control(), rig.context);

    EXPECT_EQ(result.written, 10);
    const std::vector<Held> a = heldBy(rig.terminal.state());
    ASSERT_EQ(a.size(), 10u);
    // Terminal B's holdings equal terminal A's, so data, privileges and passwords survive the trip
    // through the files.
    EXPECT_EQ(heldBy(emulator::TerminalState(stateB.file("state"))), a);
}

}  // namespace
}  // namespace tavlo::test
