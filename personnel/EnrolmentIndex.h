#pragma once

#include <QtGlobal>

#include <map>
#include <vector>

namespace tavlo {

class ProgramContext;

// Which enrolment files the Data folder holds, found by one listing of the
// folder instead of a look for every number of every user. A file counts
// when its name is exactly the one EnrolmentFile gives a personnel number
// and an enrolment number, and it is a file (or a link to one).
class EnrolmentIndex {
public:
    explicit EnrolmentIndex(const ProgramContext& context);

    // The enrolment numbers from `first` to `last` that have a file for
    // `personnelNo`, in increasing order.
    std::vector<qint32> numbersOf(qint32 personnelNo, qint32 first, qint32 last) const;

private:
    std::map<qint32, std::vector<qint32>> numbers_;  // sorted on insertion
};

}  // namespace tavlo
