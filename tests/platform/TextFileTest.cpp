/*
 * Tests textfile: splitting and decoding lines, writeAtomically, AtomicBatch and readAll.
 * Parameterized suites name each case through PrintTo and CaseName. The writing tests use
 * TempFolder, use ReadOnlyFolder so that a folder refuses new files, and use FileSizeLimit so that
 * a large write fails with EFBIG. Each writing test checks both the content and the folder
 * listing, Hidden included, so that any leftover temporary file shows. Inode numbers tell a write
 * in place from a replacement.
 */
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/PrintQt.h"
#include "tests/support/TempFolder.h"
#include "tests/transfer/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace tavlo {
namespace {

struct SplitCase {
    const char* name;
    QByteArray input;
    QByteArrayList lines;
    // Failure output prints the case's name instead of its bytes.
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, EndsLinesAtEveryKindOfBreak)
{
    EXPECT_EQ(textfile::splitLines(GetParam().input), GetParam().lines);
}

// A break at the end ends the last line without adding an empty one, and empty input gives no
// lines at all. \r\n counts as one break, but \n\r counts as two, so an empty line appears between
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLines,
    testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        SplitCase{"NoFinalBreak", "a\r\nb", {"a", "b"}},
        SplitCase{"LoneLf", "a\nb\n", {"a", "b"}},
        SplitCase{"LoneCr", "a\rb", {"a", "b"}},
        SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"EmptyLines", "\r\n\r\n", {"", ""}},
        SplitCase{"OnlyBreakAtEnd", "abc\r", {"abc"}}),
    tavlo::test::CaseName{});

struct DecodeCase {
    const char* name;
    QByteArray input;
    QStringList lines;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeLines : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLines, ReadCodePage1254OrUtf8AfterItsMark)
{
    EXPECT_EQ(textfile::decodeLines(GetParam().input), GetParam().lines);
}

// The UTF-8 mark counts only at offset 0; anywhere else its three bytes are read as code page 1254
// characters. Without it, UTF-8 bytes turn into two 1254 characters each, as the last case shows.
// The mark alone yields no lines, and the mark before a break yields an empty first line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLines,
    testing::Values(
        DecodeCase{"CodePage1254", "\xDEube\r\n\xC7\xFDk\xFD\xFE",
                   {QStringLiteral("Şube"), QStringLiteral("Çıkış")}},
        DecodeCase{"Utf8WithMark", "\xEF\xBB\xBF\xC5\x9E" "ube\r\n\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F\r\n",
                   {QStringLiteral("Şube"), QStringLiteral("Çıkış")}},
        DecodeCase{"MarkAlone", "\xEF\xBB\xBF", {}},
        DecodeCase{"MarkBeforeABreak", "\xEF\xBB\xBF\nx", {"", "x"}},
        DecodeCase{"MarkOnlyAtTheStartCounts", "a\r\n\xEF\xBB\xBF", {"a", QStringLiteral("ï»¿")}},
        DecodeCase{"Utf8WithoutMarkIsCodePage1254", "\xC5\x9E", {QStringLiteral("Å\u009E")}}),
    tavlo::test::CaseName{});

TEST(TextFile, WriteReplacesContentAndLeavesNoTemporaryFile)
{
    test::TempFolder folder;
    // The old content is longer than the new, so an exact match shows that nothing of it remains.
    folder.write("f.txt", "old content that is longer");
    textfile::writeAtomically(folder.file("f.txt"), "new");
    EXPECT_EQ(folder.read("f.txt"), "new");
    // Only f.txt is listed afterwards, so no temporary file used for the write is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"f.txt"});
}

TEST(TextFile, FailedWriteLeavesTheOldFileWhole)
{
    test::TempFolder folder;
    // Unlike the in-place tests, f.txt is not made writable by all. With the folder read-only,
    // neither a new file beside it nor a write in place can succeed.
    folder.write("f.txt", "old");
    {
        test::ReadOnlyFolder readOnly(folder.path());
        EXPECT_THROW(textfile::writeAtomically(folder.file("f.txt"), "new"), Error);
    }
    EXPECT_EQ(folder.read("f.txt"), "old");
}

// Returns 0 when stat fails, so a missing file compares as 0.
ino_t inodeOf(const QString& path)
{
    struct stat s{};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return 0;
    return s.st_ino;
}

// Writable by everyone, so that a test that gives up root still writes it.
void makeWritableByAll(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                    | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

TEST(TextFile, InAFolderThatRefusesNewFilesTheFileIsWrittenInPlace)
{
    test::TempFolder folder;
    folder.write("f.txt", "old content that is longer");
    makeWritableByAll(folder.file("f.txt"));
    const ino_t before = inodeOf(folder.file("f.txt"));
    {
        test::ReadOnlyFolder readOnly(folder.path());
        textfile::writeAtomically(folder.file("f.txt"), "new");
    }
    EXPECT_EQ(folder.read("f.txt"), "new");
    // The same inode before and after shows the content was rewritten in the existing file rather
    // than replaced by a new one.
    EXPECT_EQ(inodeOf(folder.file("f.txt")), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});

    {
        test::ReadOnlyFolder readOnly(folder.path());
        // The first write shrank the file and this one grows it, so an in-place write must both
        // truncate and extend.
        textfile::writeAtomically(folder.file("f.txt"), "a longer content than before");
    }
    EXPECT_EQ(folder.read("f.txt"), "a longer content than before");
}

struct FullDiskCase {
    const char* name;
    bool folderRefusesNewFiles;
    friend void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }
};

class WriteOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

// Whether through a new file beside it or in place, a write that finds no
// room leaves the old file whole and gives the system's reason.
TEST_P(WriteOnAFullDisk, KeepsTheOldFileAndSaysWhy)
{
    test::TempFolder folder;
    // 100 bytes of old content fit under the 4096-byte limit set below, while the 70,000 bytes of
    // new content do not.
    const QByteArray old = QByteArray(100, 'o');
    folder.write("f.txt", old);
    makeWritableByAll(folder.file("f.txt"));
    const QByteArray content = QByteArray(70000, 'n');
    {
        std::optional<test::ReadOnlyFolder> readOnly;
        // The optional makes the read-only scope depend on the case. The emplaced folder then
        // lives until the block ends, past the FileSizeLimit.
        if (GetParam().folderRefusesNewFiles)
            readOnly.emplace(folder.path());
        const test::FileSizeLimit full(4096);
        try {
            textfile::writeAtomically(folder.file("f.txt"), content);
            ADD_FAILURE() << "no error raised";
        } catch (const Error& e) {
            // The message quotes the path and adds the system's text for EFBIG, the error a write
            // beyond the size limit gets.
            const QString expected = "Cannot create file \"" + folder.file("f.txt") + "\". "
                                   + qt_error_string(EFBIG);
            EXPECT_EQ(e.message().toStdString(), expected.toStdString());
        }
    }
    EXPECT_EQ(folder.read("f.txt"), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteOnAFullDisk,
                         testing::Values(FullDiskCase{"NewFileBeside", false},
                                         FullDiskCase{"InPlace", true}),
                         tavlo::test::CaseName{});

// Until the commit every old file stays as it was and only temporary files
// lie beside them; the commit puts each new content in place, in order.
TEST(AtomicBatch, ReplacesTheFilesAtTheCommitAndLeavesNoTemporaryFile)
{
    test::TempFolder folder;
    folder.write("a.txt", "old a");
    {
        textfile::AtomicBatch batch;
        batch.add(folder.file("a.txt"), "new a");
        batch.add(folder.file("b.txt"), "first b");
        batch.add(folder.file("b.txt"), "second b");
        // Each add counts as pending until the commit, including two adds for the same b.txt.
        EXPECT_EQ(batch.pending(), 3);
        EXPECT_EQ(folder.read("a.txt"), "old a");
        EXPECT_FALSE(folder.exists("b.txt"));
        // a.txt plus three temporary files, one per add, so the folder shows four files before the
        // commit.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 4);

        batch.commit();

        EXPECT_EQ(batch.pending(), 0);
        EXPECT_EQ(folder.read("a.txt"), "new a");
        // The commit applies the adds in order, so the later content for b.txt wins.
        EXPECT_EQ(folder.read("b.txt"), "second b");
    }
    // After the batch is destroyed, only the two real files remain.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "b.txt"}));
}

TEST(AtomicBatch, WithoutACommitChangesNothing)
{
    test::TempFolder folder;
    folder.write("a.txt", "old a");
    {
        textfile::AtomicBatch batch;
        batch.add(folder.file("a.txt"), "new a");
        batch.add(folder.file("b.txt"), "new b");
    }
    // Destroying an uncommitted batch removes its temporary files: a.txt keeps its old content and
    // b.txt is never created.
    EXPECT_EQ(folder.read("a.txt"), "old a");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

// A write that fails names its file at once and leaves the old one whole;
// what was added before it can still be committed.
TEST(AtomicBatch, AFailedAddRaisesAndKeepsTheOthers)
{
    test::TempFolder folder;
    folder.write("big.txt", "old");
    // A directory named folder.txt makes the later add for that path fail at file creation. It
    // does not show in the Files listing.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.txt"));
    textfile::AtomicBatch batch;
    batch.add(folder.file("a.txt"), "new a");
    {
        const test::FileSizeLimit full(4096);
        // This add raises at once, before any commit, and big.txt keeps its old content.
        EXPECT_THROW(batch.add(folder.file("big.txt"), QByteArray(70000, 'n')), Error);
    }
    try {
        batch.add(folder.file("folder.txt"), "x");
        ADD_FAILURE() << "no error raised";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot create file \"" + folder.file("folder.txt") + "\"."));
    }
    // Only a.txt's add is still pending, so the commit writes that one alone.
    batch.commit();
    EXPECT_EQ(folder.read("a.txt"), "new a");
    EXPECT_EQ(folder.read("big.txt"), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "big.txt"}));
}

TEST(AtomicBatch, InAFolderThatRefusesNewFilesWritesInPlace)
{
    test::TempFolder folder;
    folder.write("f.txt", "old");
    makeWritableByAll(folder.file("f.txt"));
    {
        test::ReadOnlyFolder readOnly(folder.path());
        textfile::AtomicBatch batch;
        batch.add(folder.file("f.txt"), "new content");
        // When no temporary file can be made, add writes in place at once. Nothing is left
        // pending, and the new content stays without any commit.
        EXPECT_EQ(batch.pending(), 0);
    }
    EXPECT_EQ(folder.read("f.txt"), "new content");
}

TEST(TextFile, ReadingAMissingFileNamesIt)
{
    test::TempFolder folder;
    try {
        textfile::readAll(folder.file("missing.txt"));
        FAIL() << "no error raised";
    } catch (const Error& e) {
        // The message starts with the quoted path, so the operator sees which file is missing.
        EXPECT_TRUE(e.message().startsWith("Cannot open file \"" + folder.file("missing.txt") + "\"."))
            << e.message().toStdString();
    }
}

}  // namespace
}  // namespace tavlo
