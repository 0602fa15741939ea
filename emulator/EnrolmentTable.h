#pragma once

#include "sdk/protocol/Messages.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace tavlo::emulator {

struct StoredEnrolment {
    std::int32_t privilege = 0;
    std::int32_t enabled = 1;
    std::int32_t password = 0;
    protocol::EnrolmentWords data{};
};

// The users of a terminal, one entry per enrolment, ordered by user number
// and enrolment number, all held in memory.
//
// On disk they are a snapshot and a journal. The snapshot is "users.tsv"
// (the attributes of every entry) and "enrolments/<user>-<number>.txt" (the
// data of each). Every change is one line appended to "users.journal", so
// that a write costs the same however many users the terminal holds; the
// load reads the snapshot and replays the journal over it. compact() folds
// the journal into the snapshot and empties it; a change does so itself once
// the journal holds more lines than the table has entries and at least
// `compactAfter`.
//
// A change is in the operating system's hands before it returns, not on the
// disk: it survives the process being killed. A journal line that a crash
// cut off is ignored. compact() syncs the snapshot to the disk before it
// empties the journal.
//
// Only one process may change a state folder; others may load it to read.
class EnrolmentTable {
public:
    using Key = std::pair<std::int32_t, std::int32_t>;  // user, enrolment number
    using Map = std::map<Key, StoredEnrolment>;

    static constexpr std::size_t kMaxEntries = 100'000;
    static constexpr std::size_t kCompactAfter = 20'000;

    explicit EnrolmentTable(const QString& folder, std::size_t compactAfter = kCompactAfter);
    ~EnrolmentTable();
    EnrolmentTable(const EnrolmentTable&) = delete;
    EnrolmentTable& operator=(const EnrolmentTable&) = delete;

    const Map& entries() const { return entries_; }
    const StoredEnrolment* find(Key key) const;
    std::size_t userCount() const;

    // Each change is in the journal before it returns; a change that cannot
    // be written raises an Error and leaves the table as it was.
    void put(Key key, const StoredEnrolment& entry);
    void putAttributes(Key key, const StoredEnrolment& entry);
    std::size_t removeUser(std::int32_t user);
    bool remove(Key key);

    // Writes the snapshot of the present entries, syncs it to the disk and
    // empties the journal. Does nothing when the journal is empty.
    void compact();
    // Lines in the journal since the snapshot.
    std::size_t journalLines() const { return journalLines_; }

private:
    void load();
    void replay(const QByteArray& journal, const QString& path);
    void append(const QByteArray& line);
    void maybeCompact();

    // The changes themselves, for a new change and for the replay alike.
    void applyPut(Key key, const StoredEnrolment& entry);
    void applyAttributes(Key key, const StoredEnrolment& entry);
    bool applyRemove(Key key);
    std::size_t applyRemoveUser(std::int32_t user);

    QString dataPath(Key key) const;
    QString journalPath() const;

    QString folder_;
    std::size_t compactAfter_;
    Map entries_;
    // Entries whose data is newer than their file, and files of entries
    // that are gone; both are settled by the next compaction.
    std::set<Key> dataChanged_;
    std::set<Key> dataRemoved_;
    std::size_t journalLines_ = 0;
    // The journal's bytes up to its last whole line; a torn tail beyond it
    // is cut off before this process appends.
    qint64 journalSize_ = 0;
    int journal_ = -1;
};

}  // namespace tavlo::emulator
