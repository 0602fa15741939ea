/*
 * Asks the operator to confirm, links to the terminal picked from the table in maintenance mode,
 * and sets every entry of the terminal's user list to the plain user privilege while the keypad is
 * locked. Users whose change is refused are gathered by user number, and their count is shown only
 * after the link has been closed.
 */
#include "admin/AdminRightsRemoval.h"

#include "platform/Dialogs.h"
#include "terminal/LinkSession.h"
#include "terminal/TSBXPC.h"
#include "terminal/UserListWalk.h"

#include <set>

namespace tavlo {
namespace {

// The privilege every listed user is set to.
constexpr qint32 kUserPrivilege = 0;  // "Kullanıcı"

}  // namespace

QString AdminRightsRemoval::question()
{
    return QString::fromUtf8("Cihaza giriş yetkisi olan tüm personelin yetkileri kaldırılacaktır. "
                             "Yetkileri kaldırmak istediğinizden emin misiniz?");
}

QString AdminRightsRemoval::refusedMessage(int users)
{
    return QString::fromUtf8("%1 personelin yetkisi kaldırılamadı!").arg(users);
}

void AdminRightsRemoval::run(TSBXPC& control, const Table& terminals)
{
    if (!dialogs().confirmWarning(question()))
        return;
    LinkSession link(control, linkValuesOf(terminals), linksite::kMaintenance);
    if (!link.linked())
        return;
    const qint32 machine = link.machine();
    // A set, so a user who appears in several list entries is counted once in the message.
    std::set<qint32> refused;  // user numbers
    {
        // The braces end the lock before link.close(), so the keypad is unlocked while the link is
        // still up.
        const KeypadLock locked(link);
        walkUserList(control, machine, [&](const UserListEntry& e) {
            if (!control.SetUserPrivilege(machine, e.user, e.enrolmentMachine, e.enrolment, kUserPrivilege))
                refused.insert(e.user);
        });
    }
    link.close();
    if (!refused.empty())
        dialogs().showMessage(refusedMessage(static_cast<int>(refused.size())));
}

}  // namespace tavlo
