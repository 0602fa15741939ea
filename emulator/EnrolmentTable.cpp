/*
 * Keeps a terminal's enrolments in an ordered map and stores them on disk as a snapshot plus an
 * append-only journal of text lines. Loading reads users.tsv and each entry's data file, then
 * replays the journal through the same apply functions that the public changes use. Each public
 * change first builds and appends its journal line, then applies it to the map, then may compact,
 * so a failed append throws before the map changes. Compaction rewrites changed data files and
 * users.tsv through a rename, deletes the files of removed entries, syncs the file system and only
 * then empties the journal. The sets dataChanged_ and dataRemoved_ carry the file work from the
 * changes to the next compaction.
 */
#include "emulator/EnrolmentTable.h"

#include "emulator/UsersFile.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavlo::emulator {
namespace {

// The journal's lines, each ended by LF, fields separated by TAB:
//   put U N privilege enabled password d0,d1,...,d353   an entry with its data
//   set U N privilege enabled password                  an entry's attributes
//   del U N                                             one entry removed
//   deluser U                                           every entry of user U
constexpr std::string_view kPut = "put";
constexpr std::string_view kSet = "set";
constexpr std::string_view kDelete = "del";
constexpr std::string_view kDeleteUser = "deluser";

// Writes value in decimal. Twelve chars hold the longest int32, "-2147483648" of eleven, so
// to_chars always has room.
void appendNumber(QByteArray& text, std::int32_t value)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end - digits);
}

// Builds the shared start of a put or set line: the op, then user, enrolment number, privilege,
// enabled and password, each after a TAB. For example, key (7, 2) with privilege 0, enabled 1 and
// password 0 gives "set\t7\t2\t0\t1\t0". A put reserves about twelve more bytes per data word,
// since put() appends the words to this line.
QByteArray attributesLine(std::string_view op, EnrolmentTable::Key key, const StoredEnrolment& entry)
{
    QByteArray line;
    line.reserve(op == kPut ? 64 + 12 * static_cast<qsizetype>(protocol::kEnrolmentWords) : 64);
    line.append(op.data(), static_cast<qsizetype>(op.size()));
    for (std::int32_t value : {key.first, key.second, entry.privilege, entry.enabled, entry.password}) {
        line.append('\t');
        appendNumber(line, value);
    }
    return line;
}

// Views the bytes without copying them, so the view is usable only while the QByteArray it came
// from lives unchanged.
std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Accepts only a whole, non-empty decimal int32. "12" passes, while "12x", "" and " 12" fail, and
// so do values outside int32, because from_chars must consume all the text and reports overflow as
// an error.
bool parseNumber(std::string_view text, std::int32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// One enrolment's data file: one integer a line. A missing line, or one that
// is no integer, gives 0.
protocol::EnrolmentWords parseData(std::string_view text)
{
    protocol::EnrolmentWords data{};
    std::size_t i = 0;
    // Stops after data.size() lines, so extra lines are ignored and missing ones leave their words
    // at 0.
    while (!text.empty() && i < data.size()) {
        // The last line may lack its LF. Then find gives npos, and min turns that into the text's
        // length.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        std::int32_t value = 0;
        // For example, the text "5\n x \n\n7\r\n" gives 5, then 0 (x is no integer), then 0 (an
        // empty line), then 7, and zeros for the rest.
        data[i++] = parseNumber(line, value) ? value : 0;
    }
    return data;
}

// One word a line, each ended by LF, which is the form parseData reads back.
QByteArray dataText(const protocol::EnrolmentWords& data)
{
    QByteArray text;
    text.reserve(12 * static_cast<qsizetype>(data.size()));
    for (std::int32_t v : data) {
        appendNumber(text, v);
        text.append('\n');
    }
    return text;
}

// Replaces a file through a new file beside it and a rename, so that a
// killed process leaves the old file or the new one, never a torn one. It
// is not synced: compact() syncs everything it wrote at once.
void replaceFile(const QString& path, const QByteArray& content)
{
    const QString fresh = path + QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(fresh);
    // O_TRUNC lets a ".new" file left by an earlier killed process be overwritten and reused.
    const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0)
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(fresh, qt_error_string(errno)));
    const int error = textfile::writeAll(handle, content);
    ::close(handle);
    // A write error is reported ahead of a rename error. In both cases the ".new" file is removed
    // and the old file stays in place.
    if (error != 0 || ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = qt_error_string(error != 0 ? error : errno);
        ::unlink(name.constData());
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    }
}

void syncFileSystemOf(const QString& folder)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs flushes the whole file system that holds the folder, which covers the data files,
    // users.tsv and their renames in one call.
    const bool synced = handle >= 0 && ::syncfs(handle) == 0;
    // errno is taken before close, which could overwrite it.
    const int error = errno;
    if (handle >= 0)
        ::close(handle);
    if (!synced)
        throw Error(QStringLiteral("Cannot sync folder \"%1\". %2").arg(folder, qt_error_string(error)));
}

}  // namespace

// Creates the folder and its enrolments subfolder when they are missing, then loads. Either step
// can throw Error, and then no table is built.
EnrolmentTable::EnrolmentTable(const QString& folder, std::size_t compactAfter)
    : folder_(folder), compactAfter_(compactAfter)
{
    if (!QDir().mkpath(folder_ + "/enrolments"))
        throw Error(QStringLiteral("Cannot create folder \"%1/enrolments\".").arg(folder_));
    load();
}

EnrolmentTable::~EnrolmentTable()
{
    // The journal is opened only by the first change, so a table that was only read still holds -1
    // here.
    if (journal_ >= 0)
        ::close(journal_);
}

QString EnrolmentTable::dataPath(Key key) const
{
    // For example, key (7, 2) gives "<folder>/enrolments/7-2.txt".
    return QStringLiteral("%1/enrolments/%2-%3.txt").arg(folder_).arg(key.first).arg(key.second);
}

QString EnrolmentTable::journalPath() const
{
    return folder_ + QStringLiteral("/users.journal");
}

void EnrolmentTable::load()
{
    const QString path = folder_ + "/users.tsv";
    if (QFileInfo::exists(path)) {
        // A row whose data file cannot be opened keeps its entry as parseUsers gave it. Rows
        // beyond kMaxEntries are dropped, which is the same limit put() enforces.
        for (UserRow& row : parseUsers(textfile::readAll(path), path)) {
            QFile data(dataPath(row.key));
            if (data.open(QIODevice::ReadOnly))
                row.entry.data = parseData(viewOf(data.readAll()));
            if (entries_.size() < kMaxEntries)
                entries_[row.key] = row.entry;
        }
    }
    // The journal holds only changes newer than users.tsv, so it is replayed over the snapshot
    // after the snapshot has been read.
    if (QFileInfo::exists(journalPath()))
        replay(textfile::readAll(journalPath()), journalPath());
}

void EnrolmentTable::replay(const QByteArray& journal, const QString& path)
{
    std::string_view text = viewOf(journal);
    int lineNumber = 0;
    // A last line without its LF was cut off while it was written: the
    // change it held never took place.
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++lineNumber;

        // Splits at every TAB and keeps empty fields, so fields always has at least one element,
        // even for an empty line.
        std::vector<std::string_view> fields;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        const std::string_view op = fields.front();
        std::int32_t numbers[5] = {};
        // The number of fields each op needs, counting the op itself: 7 for put (five numbers plus
        // the word list), 6 for set, 3 for del and 2 for deluser. An unknown op gives 0 and fails.
        const std::size_t count = op == kPut ? 7 : op == kSet ? 6 : op == kDelete ? 3 : op == kDeleteUser ? 2 : 0;
        bool ok = count > 0 && fields.size() == count;
        // Parses fields 1 to at most 5 into numbers[0..4]: user and enrolment number, then
        // privilege, enabled and password for put and set. The word list in field 6 of a put is
        // parsed below.
        for (std::size_t i = 1; ok && i < std::min<std::size_t>(count, 6); ++i)
            ok = parseNumber(fields[i], numbers[i - 1]);
        // For del and deluser the attributes stay 0 and this entry goes unused.
        StoredEnrolment entry{numbers[2], numbers[3], numbers[4], {}};
        if (ok && op == kPut) {
            std::string_view words = fields[6];
            for (std::size_t i = 0; ok && i < entry.data.size(); ++i) {
                const std::size_t comma = std::min(words.find(','), words.size());
                // Every word must parse, and a comma must follow each word but the last. A list
                // with too few words fails where a comma is missing, and one with too many fails
                // at the last slot.
                ok = parseNumber(words.substr(0, comma), entry.data[i])
                     && (comma < words.size()) == (i + 1 < entry.data.size());
                words.remove_prefix(std::min(comma + 1, words.size()));
            }
        }
        // A whole line that is no valid change stops the load with an Error instead of being
        // skipped.
        if (!ok)
            throw Error(QStringLiteral("%1, line %2: not a change of the users.").arg(path).arg(lineNumber));

        const Key key{numbers[0], numbers[1]};
        // The apply functions write no journal line. At kMaxEntries, applyPut drops a new key
        // instead of throwing.
        if (op == kPut)
            applyPut(key, entry);
        else if (op == kSet)
            applyAttributes(key, entry);
        else if (op == kDelete)
            applyRemove(key);
        else
            applyRemoveUser(numbers[0]);
        // Counts lines since the snapshot, the number maybeCompact weighs against the entry count.
        ++journalLines_;
    }
    // Bytes up to and including the last LF. For example, a journal "del\t1\t2\ndel\t1" of 13
    // bytes gives 8, and the torn five bytes are cut off before the next append.
    journalSize_ = journal.size() - static_cast<qint64>(text.size());
}

void EnrolmentTable::append(const QByteArray& line)
{
    // Opened on first use with O_APPEND, so every write goes to the file's current end, also after
    // compact() has emptied it.
    if (journal_ < 0) {
        const int handle = ::open(QFile::encodeName(journalPath()).constData(),
                                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (handle < 0)
            throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(journalPath(), qt_error_string(errno)));
        struct stat status{};
        // A line torn by a crash goes before the first new one, or the two
        // would run together.
        if (::fstat(handle, &status) != 0
            || (status.st_size > journalSize_ && ::ftruncate(handle, journalSize_) != 0)) {
            const int error = errno;
            ::close(handle);
            throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(journalPath(), qt_error_string(error)));
        }
        journal_ = handle;
    }
    QByteArray whole = line;
    // The line and its LF go out in one writeAll, and journalSize_ grows only after the whole line
    // is written.
    whole.append('\n');
    if (const int error = textfile::writeAll(journal_, whole)) {
        // Part of the line may have gone out (a full disk): it is taken back
        // so that the next line starts clean.
        [[maybe_unused]] const int ignored = ::ftruncate(journal_, journalSize_);
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(journalPath(), qt_error_string(error)));
    }
    journalSize_ += whole.size();
    ++journalLines_;
}

void EnrolmentTable::maybeCompact()
{
    // Compacts only when the journal has at least compactAfter_ lines and more lines than the
    // table has entries. For example, with 20,000 and 30,000 entries, the 30,001st line triggers
    // it.
    if (journalLines_ < compactAfter_ || journalLines_ <= entries_.size())
        return;
    try {
        compact();
    } catch (const Error&) {
        // The change itself is in the journal, and the journal stays whole
        // when the snapshot cannot be written: the next try waits until the
        // journal has grown as much again.
        compactAfter_ = journalLines_ * 2;
    }
}

const StoredEnrolment* EnrolmentTable::find(Key key) const
{
    const auto it = entries_.find(key);
    // The pointer points into the map's node and stays usable until that entry is removed.
    return it == entries_.end() ? nullptr : &it->second;
}

std::size_t EnrolmentTable::userCount() const
{
    // Entries are ordered by user: each user's entries are neighbours.
    std::size_t users = 0;
    const std::int32_t* last = nullptr;
    for (const auto& [key, entry] : entries_) {
        // A new run of equal user numbers starts a new user. For example, the keys (1,0), (1,1)
        // and (2,0) give 2.
        if (!last || *last != key.first)
            ++users;
        last = &key.first;
    }
    return users;
}

void EnrolmentTable::applyPut(Key key, const StoredEnrolment& entry)
{
    // At the limit, a new key is dropped silently here. put() throws before reaching this point,
    // so only a replay gets here.
    if (!entries_.contains(key) && entries_.size() >= kMaxEntries)
        return;
    entries_[key] = entry;
    dataChanged_.insert(key);
    // compact() writes changed files before it deletes removed ones, so leaving the key in
    // dataRemoved_ would delete the file just written.
    dataRemoved_.erase(key);
}

void EnrolmentTable::applyAttributes(Key key, const StoredEnrolment& entry)
{
    const auto it = entries_.find(key);
    // A set for an absent entry changes nothing. Data files are untouched by attributes, so
    // dataChanged_ is not marked.
    if (it == entries_.end())
        return;
    it->second.privilege = entry.privilege;
    it->second.enabled = entry.enabled;
    it->second.password = entry.password;
}

bool EnrolmentTable::applyRemove(Key key)
{
    // Returns false for an absent key without marking any file.
    if (entries_.erase(key) == 0)
        return false;
    dataChanged_.erase(key);
    dataRemoved_.insert(key);
    return true;
}

std::size_t EnrolmentTable::applyRemoveUser(std::int32_t user)
{
    std::size_t removed = 0;
    // {user, INT32_MIN} sorts before every key of that user, so lower_bound finds the user's first
    // entry. erase returns the next entry, and the loop stops at the first key of another user.
    for (auto it = entries_.lower_bound({user, INT32_MIN}); it != entries_.end() && it->first.first == user;) {
        dataChanged_.erase(it->first);
        dataRemoved_.insert(it->first);
        it = entries_.erase(it);
        ++removed;
    }
    return removed;
}

void EnrolmentTable::put(Key key, const StoredEnrolment& entry)
{
    // The limit is checked before the line is written, so a refused put leaves both the journal
    // and the table unchanged.
    if (!entries_.contains(key) && entries_.size() >= kMaxEntries)
        throw Error(QStringLiteral("The terminal holds at most %1 enrolments.").arg(kMaxEntries));
    QByteArray line = attributesLine(kPut, key, entry);
    line.append('\t');
    // The words are joined by commas with none after the last, the form replay demands.
    for (std::size_t i = 0; i < entry.data.size(); ++i) {
        if (i > 0)
            line.append(',');
        appendNumber(line, entry.data[i]);
    }
    // Journal first, then the map: when append throws, the table stays as it was.
    append(line);
    applyPut(key, entry);
    // maybeCompact catches Error, so a change already in the journal is not reported as failed.
    maybeCompact();
}

void EnrolmentTable::putAttributes(Key key, const StoredEnrolment& entry)
{
    // An absent key returns without writing a journal line.
    if (!entries_.contains(key))
        return;
    append(attributesLine(kSet, key, entry));
    applyAttributes(key, entry);
    maybeCompact();
}

std::size_t EnrolmentTable::removeUser(std::int32_t user)
{
    const auto first = entries_.lower_bound({user, INT32_MIN});
    // A user with no entries writes no line and returns 0.
    if (first == entries_.end() || first->first.first != user)
        return 0;
    QByteArray line(kDeleteUser.data(), static_cast<qsizetype>(kDeleteUser.size()));
    line.append('\t');
    appendNumber(line, user);
    append(line);
    const std::size_t removed = applyRemoveUser(user);
    maybeCompact();
    return removed;
}

bool EnrolmentTable::remove(Key key)
{
    if (!entries_.contains(key))
        return false;
    QByteArray line(kDelete.data(), static_cast<qsizetype>(kDelete.size()));
    for (std::int32_t value : {key.first, key.second}) {
        line.append('\t');
        appendNumber(line, value);
    }
    append(line);
    applyRemove(key);
    maybeCompact();
    return true;
}

void EnrolmentTable::compact()
{
    // An empty journal means the snapshot already matches the table.
    if (journalLines_ == 0)
        return;
    // The data files first, then the attributes, then all of it to the
    // disk, and only then the journal emptied: a crash at any point leaves
    // a snapshot that the journal, replayed again, brings up to date.
    for (const Key& key : dataChanged_)
        replaceFile(dataPath(key), dataText(entries_.at(key).data));
    for (const Key& key : dataRemoved_)
        QFile::remove(dataPath(key));
    std::vector<UserRow> rows;
    rows.reserve(entries_.size());
    for (const auto& [key, entry] : entries_)
        rows.push_back(UserRow{key, entry, false});
    // users.tsv is rewritten whole from every entry, in key order.
    replaceFile(folder_ + "/users.tsv", formatUsers(rows, false));
    syncFileSystemOf(folder_);

    // The journal is emptied only after the sync. Emptied earlier, a crash could lose changes that
    // were not yet on the disk.
    if (!QFile::resize(journalPath(), 0))
        throw Error(QStringLiteral("Cannot write file \"%1\".").arg(journalPath()));
    // Resetting the size makes offset 0 the rollback point for the next failed append.
    journalSize_ = 0;
    journalLines_ = 0;
    dataChanged_.clear();
    dataRemoved_.clear();
}

}  // namespace tavlo::emulator
