#pragma once

#include <QString>

namespace tavlo::bench {

// What a benchmark prints of the machine it ran on.
QString cpuName();
// Seconds with three decimals and the unit.
QString secondsText(double seconds);
// Points the tests' launcher (TAVLO_BIN_DIR) at the folder of this program,
// where the build puts the driver files and the emulator, unless it is set.
void useProgramsBesideThisOne();

}  // namespace tavlo::bench
