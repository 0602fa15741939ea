#pragma once

namespace tavlo {

// How far a copy of users between a terminal and the PC has come. The copy
// calls advance() after every row it handled, so that a window can show the
// count and repaint; a copy of thousands of enrolments must not look hung.
class CopyProgress {
public:
    virtual ~CopyProgress() = default;
    // `done` of `total` rows handled so far; total does not change during
    // one copy.
    virtual void advance(int done, int total) = 0;
};

}  // namespace tavlo
