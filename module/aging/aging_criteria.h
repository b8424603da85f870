#pragma once
// The criteria of the aged payables: the unit kind and code range, the as-of date, and the upper
// ends in days of the first five age bands; the sixth band holds everything older. The age of a
// document is the as-of date minus its date, in days.
#include <array>
#include <optional>
#include <string>

#include "host/runtime/datetime.h"
#include "host/runtime/value.h"

namespace acp {

inline constexpr int kAgeBands = 6;
using BandEnds = std::array<int, kAgeBands - 1>;
inline constexpr BandEnds kDefaultBandEnds = {30, 60, 90, 180, 365};

struct us_acp404_01 {
    std::optional<std::string> dx = std::string(), dm1 = std::string(), dm2 = std::string();  // GBK
    DateTime rq = kNoDate;  // as of the end of this day
    BandEnds ts = kDefaultBandEnds;
    long times = 0;
    long kg = 0;
    long qx = 0;
};

// True when the ends rise strictly from at least 0.
bool bandEndsRise(const BandEnds& ends);

// The dates the retrievals compare document and settlement dates with: [0] the day after the
// as-of date (what is dated before it counts; null when the as-of date is the calendar's last day,
// and everything counts), [i] for i = 1..5 the first day of band i (no earlier than the first day the
// backends store). A document of band i (1..5) is dated from [i] to before [i-1]; one of band 6
// before [5].
std::array<Value, kAgeBands> bandStarts(const DateTime& asOf, const BandEnds& ends);

// Band 1..6 as its column heading shows it: "0-30天", "31-60天", ..., "365天以上" (GBK).
std::string bandHeading(const BandEnds& ends, int band);

}  // namespace acp
