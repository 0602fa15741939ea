#pragma once

#include "terminal/TSBXPC.h"

namespace tavlo {

// One entry of a terminal's user list: the terminal lists one entry per
// enrolment, so a user with three fingers comes three times.
struct UserListEntry {
    qint32 user = 0;
    qint32 enrolmentMachine = 0;
    qint32 enrolment = 0;
    qint32 privilege = 0;
    qint32 enabled = 0;
};

// Walks the user list of the terminal `machine` from its start and hands
// every entry to `visit`: BeginUserRead, whose answer tells nothing, then
// NextUserRecord until it answers false, the enrolment machine number set to
// the machine before each call. A refused or broken walk ends like the list.
template <typename Visit>
void walkUserList(TSBXPC& control, qint32 machine, Visit visit)
{
    control.BeginUserRead(machine);
    UserListEntry e;
    e.enrolmentMachine = machine;
    while (control.NextUserRecord(machine, e.user, e.enrolmentMachine, e.enrolment, e.privilege, e.enabled)) {
        visit(static_cast<const UserListEntry&>(e));
        e.enrolmentMachine = machine;
    }
}

}  // namespace tavlo
