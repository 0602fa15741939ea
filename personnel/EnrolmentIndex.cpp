#include "personnel/EnrolmentIndex.h"

#include "personnel/EnrolmentFile.h"
#include "store/ProgramContext.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace tavlo {
namespace {

constexpr auto kPrefix = QLatin1String("Parmak-");
constexpr auto kSuffix = QLatin1String(".Piz");

std::optional<qint32> decimal(QStringView text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

}  // namespace

EnrolmentIndex::EnrolmentIndex(const ProgramContext& context)
{
    const QString folder = QFileInfo(EnrolmentFile(context, 0, 0).path()).path();
    const QStringList names = QDir(folder).entryList({kPrefix + u'*' + kSuffix}, QDir::Files);
    for (const QString& name : names) {
        // "<personnel>-<enrolment>", either number possibly negative: the
        // dash between them is the first after the personnel number's sign.
        const QStringView numbers =
            QStringView(name).mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
        const qsizetype dash = numbers.indexOf(u'-', 1);
        if (dash <= 0)
            continue;
        const auto personnel = decimal(numbers.left(dash));
        const auto enrolment = decimal(numbers.mid(dash + 1));
        // Only the name the program itself gives: no leading zeros, no sign
        // but a minus, nothing around the numbers.
        if (!personnel || !enrolment
            || name != QString(kPrefix) + QString::number(*personnel) + u'-' + QString::number(*enrolment) + kSuffix)
            continue;
        std::vector<qint32>& list = numbers_[*personnel];
        list.insert(std::upper_bound(list.begin(), list.end(), *enrolment), *enrolment);
    }
}

std::vector<qint32> EnrolmentIndex::numbersOf(qint32 personnelNo, qint32 first, qint32 last) const
{
    const auto it = numbers_.find(personnelNo);
    if (it == numbers_.end())
        return {};
    std::vector<qint32> found;
    for (qint32 number : it->second) {
        if (number >= first && number <= last)
            found.push_back(number);
    }
    return found;
}

}  // namespace tavlo
