/*
 * Builds transfer settings from the program's values: folder, movement file path, and entry and
 * exit codes, with today's date taken from the PC clock.
 */
#include "app/ProgramTransfer.h"

#include "platform/Clock.h"
#include "store/ProgramContext.h"

namespace tavlo {

TransferSettings transferSettingsOf(const ProgramValues& values)
{
    TransferSettings settings;
    settings.applicationDirectory = values.applicationDirectory;
    settings.movementFilePath = values.movementFilePath;
    settings.entryCode = values.entryCode;
    settings.exitCode = values.exitCode;
    settings.today = pcClock().now().date();
    return settings;
}

}  // namespace tavlo
