// The display formatter on any value through any pattern, and the text-to-value conversions the
// string(), date() and dec() functions use.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/runtime/convert.h"

namespace {

using namespace acp;

template <typename T>
T take(const uint8_t*& data, size_t& size) {
    T v{};
    size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}

}  // namespace

// Input: a kind byte, the value's bytes, then the pattern (for a text value, a 0 byte ends the text).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t kind = take<uint8_t>(data, size);
    Value v;
    switch (kind % 6) {
        case 0:
            break;  // null
        case 1: {
            auto units = take<int64_t>(data, size);
            auto scale = take<uint8_t>(data, size) % (Decimal::kMaxScale + 1);
            v = Value(Decimal(units, scale));
            break;
        }
        case 2:
            v = Value(take<int64_t>(data, size));
            break;
        case 3:
            v = Value(take<double>(data, size));
            break;
        case 4: {
            DateTime t;
            t.year = take<uint16_t>(data, size) % 10000;
            t.month = take<uint8_t>(data, size) % 13;
            t.day = take<uint8_t>(data, size) % 32;
            t.hour = take<uint8_t>(data, size) % 24;
            t.minute = take<uint8_t>(data, size) % 60;
            t.second = take<uint8_t>(data, size) % 60;
            if (!DateTime::isValidDate(t.year, t.month, t.day)) return 0;  // dates come valid
            v = Value(t);
            break;
        }
        case 5: {
            const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
            size_t n = end ? static_cast<size_t>(end - data) : size;
            v = Value(std::string(reinterpret_cast<const char*>(data), n));
            data += n;
            size -= n;
            if (size) take<uint8_t>(data, size);
            break;
        }
    }
    std::string_view pattern(reinterpret_cast<const char*>(data), size);
    (void)formatValue(v, pattern);
    (void)dateFromText(pattern);
    (void)decimalFromText(pattern);
    (void)DateTime::parse(pattern);
    return 0;
}
