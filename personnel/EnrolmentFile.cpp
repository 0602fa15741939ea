#include "personnel/EnrolmentFile.h"

#include "platform/TextFile.h"
#include "store/ProgramContext.h"

#include <QDir>
#include <QFileInfo>

namespace tavlo {

EnrolmentFile::EnrolmentFile(const ProgramContext& context, qint32 personnelNo, qint32 enrolmentNo)
    : path_(context.file(QString::fromLatin1(kNameFormat).arg(personnelNo).arg(enrolmentNo)))
{
}

bool EnrolmentFile::exists() const
{
    return QFileInfo(path_).isFile();
}

void EnrolmentFile::write(const EnrolmentData& data) const
{
    // The start-up makes the data folder; one removed since is made again
    // rather than losing the enrolment.
    QDir().mkpath(QFileInfo(path_).path());
    textfile::writeAtomically(path_, encode(data));
}

void EnrolmentFile::write(const EnrolmentData& data, textfile::AtomicBatch& batch) const
{
    QDir().mkpath(QFileInfo(path_).path());
    batch.add(path_, encode(data));
}

void EnrolmentFile::read(EnrolmentData& data) const
{
    decode(textfile::readAll(path_), data);
}

QByteArray EnrolmentFile::encode(const EnrolmentData& data)
{
    QByteArray content;
    content.reserve(kEnrolmentSize * 13);
    for (qsizetype k = 0; k < kEnrolmentSize; ++k) {
        content.append(QByteArray::number(k < data.size() ? data.at(k) : 0));
        content.append("\r\n");
    }
    return content;
}

void EnrolmentFile::decode(const QByteArray& content, EnrolmentData& data)
{
    // The lines are taken where they lie, without a copy of each: a send
    // reads thousands of files.
    data.resize(kEnrolmentSize);
    const qsizetype size = content.size();
    qsizetype start = 0;
    for (qsizetype k = 0; k < kEnrolmentSize; ++k) {
        if (start >= size) {
            data[k] = 0;
            continue;
        }
        qsizetype end = start;
        while (end < size && content.at(end) != '\r' && content.at(end) != '\n')
            ++end;
        bool ok = false;
        const qint32 value = QByteArrayView(content.constData() + start, end - start).toInt(&ok, 10);
        data[k] = ok ? value : 0;
        // CR LF, a lone CR or a lone LF ends the line.
        start = end + (end + 1 < size && content.at(end) == '\r' && content.at(end + 1) == '\n' ? 2 : 1);
    }
}

}  // namespace tavlo
