#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavlo::bench {

// The least a run could cost: the plain moves of its bytes, timed in seconds.
class Floor {
public:
    // Writes `bytes` bytes to a new file in `folder` in pieces of 1 MiB and
    // syncs it to the disk, as often as `files` says (the run syncs the
    // movement file and the backup file each once); the files are removed.
    static double writeFiles(const QString& folder, qint64 bytes, int files);
    // Sends `bytes` bytes from one thread to another over a loopback TCP
    // connection and returns when the last has arrived.
    static double loopback(qint64 bytes);
    // Reads a file once from start to end in pieces of 1 MiB.
    static double readFile(const QString& path);
    // Opens each file, reads it whole and closes it.
    static double readFiles(const QStringList& paths);

    // Exchanges of a request and its answer: `count` times, `request`
    // bytes one way, then `answer` bytes back.
    struct Exchange {
        qint64 request = 0;
        qint64 answer = 0;
        qint64 count = 1;
    };
    // Plays the exchanges between two threads over a loopback TCP
    // connection without delay (TCP_NODELAY, as the driver sets it), each
    // side waiting for the other's bytes before it answers, as a caller and
    // a terminal do; returns when the last answer has arrived.
    static double roundTrips(const std::vector<Exchange>& exchanges);
    // The bytes of the same exchanges streamed one way, without waiting.
    static double streamed(const std::vector<Exchange>& exchanges);
};

}  // namespace tavlo::bench
