#pragma once

#include "transfer/TransferRun.h"

namespace tavlo {

struct ProgramValues;

// The settings of a transfer as the program holds them: the application
// folder, the movement file and the entry and exit codes, with the PC's date
// naming the backup file. A run of new records; the window adds the date
// window of "Cihazlardan yedekleri al" when the operator ticked it.
TransferSettings transferSettingsOf(const ProgramValues& values);

}  // namespace tavlo
