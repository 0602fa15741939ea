#pragma once

#include "store/ProgramContext.h"
#include "tests/admin/MaintenanceRig.h"
#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavlo::test {

// A personnel row as a test writes and reads it; nullopt is an empty field.
struct PersonRow {
    std::optional<qint32> personelNo, kartNo, yetki, sifre, izinDurum, secim;
    friend bool operator==(const PersonRow&, const PersonRow&) = default;
    friend void PrintTo(const PersonRow& r, std::ostream* os);
};

// A MaintenanceRig whose terminal list reaches the emulator, with an
// application folder of its own (with its Data folder) and the program
// context over both.
class PersonnelRig : public MaintenanceRig {
public:
    explicit PersonnelRig(const QByteArray& users = {}, const QStringList& faults = {});

    void addPeople(const std::vector<PersonRow>& rows);
    std::vector<PersonRow> people();
    std::vector<PersonRow> bufferRows();

    // The 354 integers of an enrolment file as written; fails the test
    // when the file is not exactly 354 CR LF lines.
    std::vector<qint32> fileData(qint32 user, qint32 enrolment) const;
    bool hasFile(qint32 user, qint32 enrolment) const;

    TempFolder application;
    ProgramContext context;
};

// What a terminal holds of one enrolment, but its enabled state.
struct Held {
    qint32 user, enrolment, privilege, password;
    std::vector<qint32> data;
    friend bool operator==(const Held&, const Held&) = default;
    friend void PrintTo(const Held& h, std::ostream* os);
};

// Every enrolment the terminal of `state` holds, in its order.
std::vector<Held> heldBy(const emulator::TerminalState& state);

// The terminal's enrolment data as an emulator import line gives it: the
// first values given, the rest 0.
std::vector<qint32> enrolmentOf(std::initializer_list<qint32> first);

}  // namespace tavlo::test
