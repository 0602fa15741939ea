/*
 * Copies a terminal's users into PersonelTampon and then the ticked ones into PersonelTable and
 * their enrolment files. listUsers fills the buffer that copyTicked later walks. For each ticked
 * row, copyRow reads the enrolment over the link, finds or appends the personnel row through a
 * FirstRowIndex, and queues the file in an AtomicBatch. copyTicked commits that batch every
 * kFilesPerSync files.
 */
#include "personnel/UserFetch.h"

#include "personnel/CopyProgress.h"
#include "personnel/EnrolmentFile.h"
#include "personnel/PersonnelRegister.h"
#include "platform/TextFile.h"
#include "store/DataModul.h"
#include "store/ProgramContext.h"
#include "terminal/LinkSession.h"
#include "terminal/TSBXPC.h"
#include "terminal/UserListWalk.h"

#include <unordered_map>

namespace tavlo {

// The first PersonelTable row of every personnel number, made once per copy
// and kept up to date as rows are appended, so that finding a user's row
// does not walk the table.
class UserFetch::FirstRowIndex {
public:
    explicit FirstRowIndex(const Table& personnel)
    {
        // The table must have a PersonelNo field; its index is looked up once rather than for
        // every row.
        const int field = *personnel.findField(Personel::PersonelNo.text());
        rows_.reserve(static_cast<std::size_t>(personnel.rowCount()));
        for (int row = 0; row < personnel.rowCount(); ++row) {
            const QVariant number = personnel.value(row, field);
            // Rows without a personnel number are skipped; try_emplace keeps the earliest row when
            // a number repeats, so rows 3 and 7 both numbered 12 map 12 to row 3.
            if (number.isValid())
                rows_.try_emplace(number.toInt(), row);
        }
    }

    // The row, or -1.
    int find(qint32 personnelNo) const
    {
        const auto it = rows_.find(personnelNo);
        return it == rows_.end() ? -1 : it->second;
    }
    void add(qint32 personnelNo, int row) { rows_.try_emplace(personnelNo, row); }

private:
    std::unordered_map<qint32, int> rows_;
};

namespace {

// Counts the rows copyTicked will copy, those whose Secim is present and equal to 1, to give the
// progress total.
int tickedRows(const Table& buffer)
{
    const int field = *buffer.findField(Tampon::Secim.text());
    int ticked = 0;
    for (int row = 0; row < buffer.rowCount(); ++row) {
        const QVariant tick = buffer.value(row, field);
        if (tick.isValid() && tick.toInt() == 1)
            ++ticked;
    }
    return ticked;
}

}  // namespace

QString UserFetch::unreadMessage(int count)
{
    return QString::fromUtf8("%1 parmak izi cihazdan okunamadı!").arg(count);
}

void UserFetch::listUsers(const LinkSession& link, Table& buffer)
{
    // Closing drops every row at once; the list of the last terminal read
    // is never kept.
    buffer.close();
    buffer.open();
    // Views are held back while the buffer fills, so a long list is not shown row by row.
    const Table::DisabledControls quiet(buffer);

    const KeypadLock locked(link);
    // Each entry becomes one buffer row, so a user with several enrolments gives several rows with
    // the same PersonelNo.
    walkUserList(link.control(), link.machine(), [&buffer](const UserListEntry& e) {
        buffer.append();
        buffer.set(Tampon::PersonelNo, e.user);
        buffer.set(Tampon::KartNo, 0);
        buffer.set(Tampon::Yetki, e.privilege);
        buffer.set(Tampon::IzinDurum, e.enabled);
        buffer.set(Tampon::BackupInt, e.enrolment);
        buffer.set(Tampon::Secim, 1);
        buffer.post();
    });
    buffer.first();
}

UserFetch::Result UserFetch::copyTicked(ProgramContext& context, const LinkSession& link,
                                        CopyProgress* progress)
{
    Table& buffer = context.data.PersonelTampon;
    Table& personnel = context.data.PersonelTable;
    buffer.open();
    personnel.open();
    // Views follow again, refreshed, once the copy ends.
    const Table::DisabledControls quietBuffer(buffer);
    const Table::DisabledControls quietPersonnel(personnel);

    // Counted before the loop because a CopyProgress total stays fixed for one copy.
    const int total = tickedRows(buffer);
    // Built once from PersonelTable as it stands; copyRow adds each row it appends, so the index
    // stays current.
    FirstRowIndex rowOf(personnel);
    EnrolmentData data(kEnrolmentSize, 0);
    textfile::AtomicBatch files;
    Result result;
    int done = 0;
    {
        // The lock's scope covers the loop and the save, and ends before the buffer is rewound.
        const KeypadLock locked(link);
        try {
            for (buffer.first(); !buffer.eof(); buffer.next()) {
                // Rows with an empty Secim or one other than 1 are passed over and do not advance
                // the progress.
                if (buffer.isNull(Tampon::Secim.text()) || buffer.get(Tampon::Secim) != 1)
                    continue;
                if (copyRow(context, link, rowOf, data, files))
                    ++result.copied;
                else
                    ++result.unread;
                // With 1200 rows all read, commits happen after the 500th and the 1000th file, and
                // the last 200 are committed after the loop.
                if (files.pending() >= kFilesPerSync)
                    files.commit();
                if (progress)
                    progress->advance(++done, total);
            }
            files.commit();
        } catch (...) {
            // The rows before the one that failed keep their files.
            files.commit();
            throw;
        }
        PersonnelRegister(context).save();
    }
    // The loop leaves the buffer at eof; this puts it back on its first row.
    buffer.first();
    return result;
}

bool UserFetch::copyRow(ProgramContext& context, const LinkSession& link, FirstRowIndex& rowOf,
                        EnrolmentData& data, textfile::AtomicBatch& files)
{
    const Table& buffer = context.data.PersonelTampon;
    Table& personnel = context.data.PersonelTable;
    const qint32 machine = link.machine();
    const qint32 user = buffer.get(Tampon::PersonelNo);
    const qint32 enrolment = buffer.get(Tampon::BackupInt);
    qint32 privilege = 0;
    qint32 password = 0;
    // A failed read leaves the array as the last enrolment left it: writing
    // it would give this user someone else's finger.
    if (!link.control().ReadEnrolment(machine, user, machine, enrolment, privilege, data, password))
        return false;

    // The first row with this number is edited; otherwise a row is appended and indexed at once,
    // so a later buffer row of the same user, holding another enrolment, updates that row instead
    // of appending a second one.
    const int row = rowOf.find(user);
    if (row >= 0) {
        personnel.moveTo(row);
        personnel.edit();
    } else {
        personnel.append();
        rowOf.add(user, personnel.currentRow());
    }
    personnel.set(Personel::PersonelNo, user);
    personnel.set(Personel::KartNo, buffer.get(Tampon::KartNo));
    personnel.set(Personel::Yetki, privilege);
    personnel.set(Personel::IzinDurum, buffer.get(Tampon::IzinDurum));
    personnel.set(Personel::Sifre, password);
    personnel.set(Personel::Secim, 1);
    personnel.post();
    // The file is only queued; it reaches the disk at copyTicked's next commit.
    EnrolmentFile(context, user, enrolment).write(data, files);
    return true;
}

}  // namespace tavlo
