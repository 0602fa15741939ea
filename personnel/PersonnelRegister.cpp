/*
 * Writes the personnel table to its file, first posting any row still being edited or inserted so
 * the file includes it.
 */
#include "personnel/PersonnelRegister.h"

#include "store/DataModul.h"
#include "store/ProgramContext.h"

namespace tavlo {

void PersonnelRegister::save()
{
    Table& personnel = context_.data.PersonelTable;
    if (personnel.state() == Table::State::Edit || personnel.state() == Table::State::Insert)
        personnel.post();
    personnel.SaveTableFile(context_.personnelFile());
}

}  // namespace tavlo
