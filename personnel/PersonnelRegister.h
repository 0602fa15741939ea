#pragma once

namespace tavlo {

class ProgramContext;

// The PC's personnel list and its file, "Data/Personel.PDT".
class PersonnelRegister {
public:
    explicit PersonnelRegister(ProgramContext& context) : context_(context) {}

    // "Değişiklikleri Diske Kaydet": posts a row being edited or inserted,
    // then writes the whole table to the file. A file that cannot be
    // written raises an Error and leaves the table and the old file as they
    // were.
    void save();

private:
    ProgramContext& context_;
};

}  // namespace tavlo
