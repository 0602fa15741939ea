/*
 * Builds a test terminal. Optional record and user files are imported into a fresh state folder by
 * a one-off emulator run, and then an emulator is started on that state with a serial link file.
 * open() links a control either to that emulator's TCP port or to serial port 3 at 115200. The
 * helpers gather user numbers from a log read and build inclusive number ranges.
 */
#include "tests/terminal/LiveTerminal.h"

namespace tavlo::test {

LiveTerminal::LiveTerminal(const QByteArray& records, const QByteArray& users, QStringList extra)
{
    user.registerControl();
    QStringList imports{"--state", folder.file("state")};
    if (!records.isEmpty()) {
        folder.write("records.tsv", records);
        imports << "--import-records" << folder.file("records.tsv");
    }
    if (!users.isEmpty()) {
        folder.write("users.tsv", users);
        imports << "--import-users" << folder.file("users.tsv");
    }
    // This run gets only the import arguments, so the serving emulator created below starts on
    // state that already holds the imported data.
    EmulatorProcess::runOnce(imports);

    EmulatorProcess::Options options;
    options.stateFolder = folder.file("state");
    options.machine = kMachine;
    options.password = kPassword;
    options.serialLink = folder.file("ttyEMU");
    options.extra = std::move(extra);
    emulator = std::make_unique<EmulatorProcess>(options);
    driver.mapSerialPort(kSerialPort, options.serialLink);
    // Port 0 is mapped to the same link file as port 3, so both port numbers reach the one
    // emulator.
    driver.mapSerialPort(0, options.serialLink);
}

bool LiveTerminal::open(TSBXPC& control, Transport transport, qint32 machine)
{
    if (transport == Transport::Tcp)
        return control.OpenTcpLink(machine, "127.0.0.1", emulator->port(), kPassword);
    return control.OpenSerialLink(machine, kSerialPort, 115200);
}

std::vector<qint32> readUsers(TSBXPC& control, int limit)
{
    std::vector<qint32> users;
    // Only the second of the ten values, the user number, is kept.
    qint32 v[10];
    // The limit is checked before each fetch, so a limit of 0 reads no record at all.
    while (static_cast<int>(users.size()) < limit
           && control.NextLogRecord(1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]))
        users.push_back(v[1]);
    return users;
}

std::vector<qint32> range(qint32 first, qint32 last)
{
    std::vector<qint32> r;
    // The bounds are inclusive: range(3, 5) gives 3, 4, 5, and a first above last gives an empty
    // vector.
    for (qint32 i = first; i <= last; ++i)
        r.push_back(i);
    return r;
}

}  // namespace tavlo::test
