/*
 * Sends the ticked personnel rows, with their stored finger enrolments, to the terminal of
 * CihazTable's current row. run opens the link and counts the ticked rows for the progress total.
 * It takes one listing of the enrolment files, then for each ticked row reads every existing file
 * for fingers 0 to 9 into one reused array and writes it to the terminal, counting acceptances and
 * refusals.
 */
#include "personnel/UserSend.h"

#include "personnel/CopyProgress.h"
#include "personnel/EnrolmentFile.h"
#include "personnel/EnrolmentIndex.h"
#include "platform/Dialogs.h"
#include "store/DataModul.h"
#include "store/ProgramContext.h"
#include "terminal/LinkSession.h"
#include "terminal/TSBXPC.h"

namespace tavlo {
namespace {

// The enrolment numbers of fingers; others are never sent.
constexpr qint32 kFirstFinger = 0;
constexpr qint32 kLastFinger = 9;

// A tick counts only when present and exactly 1; an empty value or any other number counts as
// unticked.
bool ticked(const Table& personnel, int row, int field)
{
    const QVariant tick = personnel.value(row, field);
    return tick.isValid() && tick.toInt() == 1;
}

}  // namespace

QString UserSend::refusedMessage(int count)
{
    return QString::fromUtf8("%1 parmak izi cihaza yazılamadı!").arg(count);
}

UserSend::Result UserSend::run(TSBXPC& control, ProgramContext& context, CopyProgress* progress)
{
    Result result;
    LinkSession link(control, linkValuesOf(context.data.CihazTable), linksite::kPersonnel);
    // A link that does not open gives a Result with linked false and nothing counted.
    if (!link.linked())
        return result;
    result.linked = true;

    const Table& personnel = context.data.PersonelTable;
    const int tick = *personnel.findField(Personel::Secim.text());
    const int number = *personnel.findField(Personel::PersonelNo.text());
    const int privilegeField = *personnel.findField(Personel::Yetki.text());
    const int passwordField = *personnel.findField(Personel::Sifre.text());
    int total = 0;
    for (int row = 0; row < personnel.rowCount(); ++row)
        total += ticked(personnel, row, tick) ? 1 : 0;

    const qint32 machine = link.machine();
    // The files as they are when the send starts; nothing else writes them
    // meanwhile.
    const EnrolmentIndex files(context);
    EnrolmentData data(kEnrolmentSize, 0);
    {
        const KeypadLock locked(link);
        int done = 0;
        // Rows are read in place: the send changes no row, and the current
        // row the operator left stays where it is.
        for (int row = 0; row < personnel.rowCount(); ++row) {
            if (!ticked(personnel, row, tick))
                continue;
            const qint32 user = personnel.value(row, number).toInt();
            const qint32 privilege = personnel.value(row, privilegeField).toInt();
            const qint32 password = personnel.value(row, passwordField).toInt();
            // Files for fingers 2 and 7 give two writes, in that order; a user with no file gets
            // no write but still advances the progress.
            for (qint32 finger : files.numbersOf(user, kFirstFinger, kLastFinger)) {
                EnrolmentFile(context, user, finger).read(data);
                if (control.WriteEnrolment(machine, user, machine, finger, privilege, data, password))
                    ++result.written;
                else
                    ++result.refused;
            }
            if (progress)
                progress->advance(++done, total);
        }
    }
    // The terminal is let go before the message box waits on the operator.
    link.close();
    if (result.refused > 0)
        dialogs().showMessage(refusedMessage(result.refused));
    return result;
}

}  // namespace tavlo
