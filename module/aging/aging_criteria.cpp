/*
 * Turns an as-of date and five band ends into the six boundary dates the retrievals filter by and
 * into the matching column headings; the default versions reuse both with kDefaultBandEnds.
 */
#include "module/aging/aging_criteria.h"

#include "host/runtime/calendar.h"
#include "host/runtime/text.h"
#include "module/aging/aging.h"

namespace acp {

bool bandEndsRise(const BandEnds& ends) {
    int previous = -1;
    for (int end : ends) {
        if (end <= previous) return false;
        previous = end;
    }
    return true;
}

std::array<Value, kAgeBands> bandStarts(const DateTime& asOf, const BandEnds& ends) {
    std::array<Value, kAgeBands> starts;
    starts[0] = dayAfterBound(asOf);
    // As of 31 March with a first end of 30, starts[1] is 1 March, so a document aged exactly 30
    // days still falls in band 1.
    for (std::size_t i = 0; i < ends.size(); ++i)
        starts[i + 1] = dayStartBound(addDays(asOf.date(), -ends[i]));
    return starts;
}

std::string bandHeading(const BandEnds& ends, int band) {
    if (band >= kAgeBands) return std::to_string(ends.back()) + "天以上"_gbk;
    // Band 2 of the defaults starts at 30 + 1 = 31.
    const int from = band == 1 ? 0 : ends[static_cast<std::size_t>(band - 2)] + 1;
    return std::to_string(from) + "-" + std::to_string(ends[static_cast<std::size_t>(band - 1)]) + "天"_gbk;
}

std::vector<Value> defaultBandArgs(const DateTime& asOf) {
    const std::array<Value, kAgeBands> starts = bandStarts(asOf, kDefaultBandEnds);
    return {starts.begin(), starts.end()};
}

std::string defaultBandHeading(int band) {
    return bandHeading(kDefaultBandEnds, band);
}

}  // namespace acp
