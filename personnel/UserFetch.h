#pragma once

#include "terminal/EnrolmentData.h"

#include <QString>

namespace tavlo {

namespace textfile {
class AtomicBatch;
}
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

    // The enrolment files written between two syncs of the disk: a sync per
    // file would cost a copy of thousands of enrolments most of its time.
    static constexpr int kFilesPerSync = 500;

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
    // Enrolment files are written kFilesPerSync at a time, each whole or
    // not at all (textfile::AtomicBatch). A file that cannot be written, or
    // any other error, raises: the files of the rows before are written and
    // the keypad switched on again first, those rows stay in PersonelTable
    // in memory, and "Data/Personel.PDT" is not saved.
    static Result copyTicked(ProgramContext& context, const LinkSession& link,
                             CopyProgress* progress = nullptr);

private:
    class FirstRowIndex;
    // Copies the buffer's current row; false when the terminal did not hand
    // its enrolment over.
    static bool copyRow(ProgramContext& context, const LinkSession& link, FirstRowIndex& rowOf,
                        EnrolmentData& data, textfile::AtomicBatch& files);
};

}  // namespace tavlo
