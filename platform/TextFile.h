#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavlo::textfile {

// The whole content of a file. A file that cannot be opened raises
// Error("Cannot open file \"<path>\". <reason>").
QByteArray readAll(const QString& path);

// Replaces the file's content so that it is never left torn: the bytes go to
// a temporary file in the same folder, are flushed to disk, and the temporary
// file is renamed over the old one. In a folder that refuses new files the
// file is written in place instead: room for the new content is taken first,
// so that a full disk fails before the old content changes, then the bytes
// are written, the file is cut to their length and synced to the disk. A
// failure raises Error("Cannot create file \"<path>\". <reason>"), with the
// system's reason, and leaves the old file whole; only a crash in the middle
// of a write in place can leave it torn.
void writeAtomically(const QString& path, const QByteArray& content);

// Replaces many files so that none is ever left torn, with one sync of the
// disk for all of them instead of one per file. add() writes a file's new
// content to a temporary file beside it at once; commit() puts every
// temporary file on the disk together, then renames each over its old file,
// in the order they were added, and syncs their folders. Until a commit the
// old files stay as they were, also after a crash, which leaves at most
// temporary files ("<name>.tmp-…") that nothing reads. Temporary files not
// committed are removed when the batch goes. A folder that takes no new
// file gets the file written in place at once, as writeAtomically does.
// Failures raise Error("Cannot create file \"<path>\". <reason>").
class AtomicBatch {
public:
    AtomicBatch() = default;
    ~AtomicBatch();
    AtomicBatch(const AtomicBatch&) = delete;
    AtomicBatch& operator=(const AtomicBatch&) = delete;

    void add(const QString& path, QByteArrayView content);
    void commit();
    // Files added and not yet committed.
    qsizetype pending() const { return static_cast<qsizetype>(files_.size()); }

private:
    struct Pending {
        QByteArray temporary;
        QByteArray path;
    };
    std::vector<Pending> files_;
};

// Writes all of the bytes to an open file handle at its current position,
// without a buffer in between. Gives 0 when everything was written, else the
// system's error number (for qt_error_string) of the write that failed.
int writeAll(int handle, QByteArrayView bytes);

// Splits text into lines. A line ends at CR LF, a lone CR or a lone LF; text
// that ends without a line break still gives its last line, and text that
// ends with one gives no empty line after it.
QByteArrayList splitLines(const QByteArray& content);

// The lines of a text file the operator may edit (a table file, the settings
// file) as Unicode. Such files hold code page 1254; a file that a text editor
// saved as UTF-8 with a byte-order mark is read as UTF-8, without the mark.
QStringList decodeLines(const QByteArray& content);

}  // namespace tavlo::textfile
