/*
 * Tests the index of enrolment files that a program context finds in the application's Data
 * folder. The first test writes files whose names follow the program's pattern closely or nearly,
 * plus one directory. It then asks for each user's enrolment numbers inside a lower and upper
 * bound. The second test gives the context no Data folder at all.
 */
#include "personnel/EnrolmentIndex.h"
#include "store/DataModul.h"
#include "store/ProgramContext.h"
#include "tests/support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tavlo::test {
namespace {

// Only names the program itself gives count, and only files; the numbers
// come in increasing order whatever order the folder lists them in.
TEST(EnrolmentIndex, FindsExactlyTheFilesTheProgramWouldLookFor)
{
    TempFolder app;
    TDataModul data;
    ProgramContext context(data, app.withSeparator());
    for (const char* name : {"Parmak-7-7.Piz", "Parmak-7-2.Piz", "Parmak-7-10.Piz", "Parmak-7--1.Piz",
                             "Parmak--5-0.Piz", "Parmak-8-02.Piz", "Parmak-+8-3.Piz", "Parmak-8-4.piz",
                             "Parmak-8- 5.Piz", "Parmak-8.Piz", "Parmak-9-1.Piz.tmp", "Parmak-2147483648-1.Piz"})
        app.write(QStringLiteral("Data/") + name, "0\r\n");
    ASSERT_TRUE(QDir(app.path()).mkpath("Data/Parmak-8-6.Piz"));

    const EnrolmentIndex index(context);

    // Bounds 0 and 9 let in 2 and 7 but not -1 or 10, so both bounds are inclusive limits on the
    // enrolment number, not the user's.
    EXPECT_EQ(index.numbersOf(7, 0, 9), (std::vector<qint32>{2, 7}));
    // Widening the bounds to -5..20 admits -1 (from "Parmak-7--1.Piz") and 10, still sorted
    // numerically.
    EXPECT_EQ(index.numbersOf(7, -5, 20), (std::vector<qint32>{-1, 2, 7, 10}));
    // A negative user number is read from a double dash, as in "Parmak--5-0.Piz".
    EXPECT_EQ(index.numbersOf(-5, 0, 9), (std::vector<qint32>{0}));
    // Every user-8 name is refused: leading zero, plus sign, lower-case extension, inner space,
    // missing second number, and the directory made above.
    EXPECT_EQ(index.numbersOf(8, 0, 9), (std::vector<qint32>{}));
    // A trailing ".tmp" after the extension keeps the file out.
    EXPECT_EQ(index.numbersOf(9, 0, 9), (std::vector<qint32>{}));
    EXPECT_EQ(index.numbersOf(1, 0, 9), (std::vector<qint32>{}));
}

TEST(EnrolmentIndex, AMissingDataFolderHoldsNoFiles)
{
    TempFolder app;
    TDataModul data;
    ProgramContext context(data, app.withSeparator());

    // Nothing here creates Data, so the index must cope with the folder being absent rather than
    // empty.
    EXPECT_TRUE(EnrolmentIndex(context).numbersOf(7, 0, 9).empty());
}

}  // namespace
}  // namespace tavlo::test
