/*
 * Supplies the personnel tests with a rig over a maintenance rig and its emulator terminal, plus
 * helpers to write and read rows and files. The constructor makes the Data folder, opens the
 * personnel table and its buffer, and adds a terminal. Rows go into the personnel table with empty
 * fields left unset. They come back from either table as PersonRow values, where an empty field is
 * nullopt. Enrolment files are found through EnrolmentFile under the rig's context and checked
 * line by line. An emulator's enrolment table is turned into Held values for direct comparison,
 * and the PrintTo overloads give gtest readable failure text.
 */
#include "tests/personnel/PersonnelRig.h"

#include "personnel/EnrolmentFile.h"
#include "terminal/EnrolmentData.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tavlo::test {
namespace {

// A field with no value reads as an invalid QVariant and becomes nullopt, so empty cells compare
// distinctly from 0.
std::optional<qint32> field(const Table& table, int row, IntField f)
{
    const QVariant v = table.value(row, *table.findField(f.text()));
    return v.isValid() ? std::optional<qint32>(v.toInt()) : std::nullopt;
}

// The field constants are passed in so one reader serves both the Personel fields of the register
// and the Tampon fields of the buffer.
PersonRow rowOf(const Table& t, int row, IntField no, IntField kart, IntField yetki, IntField sifre,
                IntField izin, IntField secim)
{
    return {field(t, row, no),    field(t, row, kart), field(t, row, yetki),
            field(t, row, sifre), field(t, row, izin), field(t, row, secim)};
}

}  // namespace

// Prints a row as "{5 50 _ 55 1 0 }", with "_" for an empty field.
void PrintTo(const PersonRow& r, std::ostream* os)
{
    const auto show = [os](const std::optional<qint32>& v) {
        if (v)
            *os << *v;
        else
            *os << "_";
        *os << " ";
    };
    *os << "{";
    for (const auto& v : {r.personelNo, r.kartNo, r.yetki, r.sifre, r.izinDurum, r.secim})
        show(v);
    *os << "}";
}

// The context is built after the base, over the rig's data and its own application folder.
PersonnelRig::PersonnelRig(const QByteArray& users, const QStringList& faults)
    : MaintenanceRig({}, users, faults), context(data, application.withSeparator())
{
    // Enrolment files are written under this folder, so it must exist before any copy.
    QDir(application.path()).mkpath(QLatin1String(ProgramContext::kDataFolder));
    data.PersonelTable.open();
    data.PersonelTampon.open();
    addTerminal();
}

// Each row is appended, given only the values it has, and posted before the next, so a nullopt
// stays an empty field.
void PersonnelRig::addPeople(const std::vector<PersonRow>& rows)
{
    Table& t = data.PersonelTable;
    for (const PersonRow& r : rows) {
        t.append();
        const std::pair<IntField, std::optional<qint32>> values[] = {
            {Personel::PersonelNo, r.personelNo}, {Personel::KartNo, r.kartNo},
            {Personel::Yetki, r.yetki},           {Personel::Sifre, r.sifre},
            {Personel::IzinDurum, r.izinDurum},   {Personel::Secim, r.secim}};
        for (const auto& [f, v] : values) {
            if (v)
                t.set(f, *v);
        }
        t.post();
    }
}

std::vector<PersonRow> PersonnelRig::people()
{
    using namespace Personel;
    std::vector<PersonRow> rows;
    const Table& t = data.PersonelTable;
    for (int row = 0; row < t.rowCount(); ++row)
        rows.push_back(rowOf(t, row, PersonelNo, KartNo, Yetki, Sifre, IzinDurum, Secim));
    return rows;
}

std::vector<PersonRow> PersonnelRig::bufferRows()
{
    using namespace Tampon;
    std::vector<PersonRow> rows;
    const Table& t = data.PersonelTampon;
    for (int row = 0; row < t.rowCount(); ++row)
        rows.push_back(rowOf(t, row, PersonelNo, KartNo, Yetki, Sifre, IzinDurum, Secim));
    return rows;
}

bool PersonnelRig::hasFile(qint32 user, qint32 enrolment) const
{
    return EnrolmentFile(context, user, enrolment).exists();
}

// EXPECT rather than ASSERT is used because the function returns a value. A failed open still goes
// on and returns what could be parsed.
std::vector<qint32> PersonnelRig::fileData(qint32 user, qint32 enrolment) const
{
    const QString path = EnrolmentFile(context, user, enrolment).path();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Splitting "1\r\n2\r\n" on '\n' gives "1\r", "2\r" and "", so dropping the last element
    // leaves one entry per line.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();  // after the last line end
    EXPECT_EQ(lines.size(), kEnrolmentSize);
    std::vector<qint32> values;
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r'));
        // The CR is only cut when present, so a line missing it is reported above yet still
        // parsed. A non-number becomes 0 through toInt.
        values.push_back(line.chopped(line.endsWith('\r') ? 1 : 0).toInt());
    }
    return values;
}

void PrintTo(const Held& h, std::ostream* os)
{
    *os << h.user << "-" << h.enrolment << " p" << h.privilege << " s" << h.password << " d" << h.data[0];
}

// Each key is a (user, enrolment) pair; privilege, password and data are copied, and the enabled
// flag is dropped.
std::vector<Held> heldBy(const emulator::TerminalState& state)
{
    std::vector<Held> held;
    for (const auto& [key, e] : state.enrolments().entries())
        held.push_back({key.first, key.second, e.privilege, e.password,
                        std::vector<qint32>(e.data.begin(), e.data.end())});
    return held;
}

// The given values are padded with zeros to kEnrolmentSize, so {21} becomes 21 followed by zeros.
// More values than that are cut off.
std::vector<qint32> enrolmentOf(std::initializer_list<qint32> first)
{
    std::vector<qint32> data(first);
    data.resize(static_cast<std::size_t>(kEnrolmentSize), 0);
    return data;
}

}  // namespace tavlo::test
