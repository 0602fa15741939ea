#pragma once

#include <QString>

namespace tavlo {

class CopyProgress;
class ProgramContext;
class TSBXPC;

// Sends the PC's ticked users with their fingerprint enrolments to one
// terminal ("Cihazlara Gönder"): the terminal of CihazTable's current row,
// on the personnel window's control.
class UserSend {
public:
    struct Result {
        bool linked = false;
        int written = 0;   // enrolments the terminal accepted
        int refused = 0;   // enrolments the terminal refused
    };

    // Shown after a send in which the terminal refused `count` enrolments:
    // "<count> parmak izi cihaza yazılamadı!".
    static QString refusedMessage(int count);

    // Opens the link ("Cihaza Bağlantı Kurulamadı!" when it does not open),
    // locks the keypad, and for every PersonelTable row whose Secim is
    // exactly 1, in table order, writes the enrolment files of enrolment
    // numbers 0 to 9 that exist, in increasing order, with the terminal's
    // machine number as the enrolment machine number and the row's Yetki and
    // Sifre (empty sends 0). Then the keypad is switched on and the link
    // closed; when the terminal refused any write, refusedMessage() is shown.
    // No row changes and no file is written.
    //
    // A file that cannot be read ends the run with an Error, after the
    // keypad was switched on and the link ended.
    static Result run(TSBXPC& control, ProgramContext& context, CopyProgress* progress = nullptr);
};

}  // namespace tavlo
