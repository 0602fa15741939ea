#pragma once

#include <QString>

namespace tavlo {

class CopyProgress;
class LinkSession;
class ProgramContext;
class Table;

// Copies users and their fingerprint enrolments from a terminal to the PC
// ("Cihazdan Al"), on a link the caller opened and closes.
//
// First the terminal's user list fills PersonelTampon, one row per entry
// (the terminal lists one entry per enrolment), every row ticked. The
// operator unticks what is not wanted; then every row still ticked 1, in
// table order, is copied: its enrolment is read from the terminal, the first
// PersonelTable row with the same PersonelNo is updated or a new one
// appended, and the enrolment goes to its file. At the end PersonelTable is
// saved to "Data/Personel.PDT".
class UserFetch {
public:
    struct Result {
        int copied = 0;   // enrolments read and written to their files
        int unread = 0;   // enrolments the terminal did not hand over
    };

    // Shown after a copy in which the terminal did not hand over `count`
    // enrolments: "<count> parmak izi cihazdan okunamadı!".
    static QString unreadMessage(int count);

    // Empties `buffer` (PersonelTampon) and fills it from the user list of
    // the terminal on `link`, with the keypad locked meanwhile. PersonelNo,
    // Yetki and IzinDurum come from the entry, BackupInt is its enrolment
    // number, KartNo is 0 and Secim 1; Sifre and Backup stay empty.
    static void listUsers(const LinkSession& link, Table& buffer);

    // Copies every row of PersonelTampon whose Secim is 1, with the keypad
    // locked meanwhile. The PersonelTable row takes the buffer row's
    // PersonelNo, KartNo, Yetki and IzinDurum, then the privilege and the
    // password that the terminal hands back with the enrolment (Yetki and
    // Sifre), and Secim 1. An enrolment the terminal does not hand over is
    // counted and its row left alone: no file is written and no PersonelTable
    // row changes. Finding the row to update costs the same whatever the
    // size of PersonelTable.
    //
    // A file that cannot be written, or any other error, raises: the keypad
    // is switched on again first, rows copied before stay in PersonelTable
    // in memory, and "Data/Personel.PDT" is not saved.
    static Result copyTicked(ProgramContext& context, const LinkSession& link,
                             CopyProgress* progress = nullptr);
};

}  // namespace tavlo
