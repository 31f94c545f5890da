// Dotted versions to ordered numbers and back.
#include "cloud/version_number.h"

#include <array>
#include <cstdint>

namespace cloud {

// Turns dotted text into one ordered number and back, so that plain integer comparison orders
// versions. Missing trailing components count as zero: "2.5" gives 2005000. "0.0.0" gives 0, the
// same as a refused text.
int PackVersion(std::string_view text) {
    std::array<std::int64_t, 3> parts{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view part = text.substr(start, end - start);
        // The count check refuses a fourth component before it would be written past the array;
        // "1." ends in an empty part and is refused.
        if (part.empty() || part.size() > 6 || count == parts.size())
            return 0;
        std::int64_t value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return 0;
            value = value * 10 + (c - '0');
        }
        parts[count++] = value;
        start = end + 1;
    }
    if (parts[1] > 999 || parts[2] > 999)
        return 0;
    const std::int64_t packed = parts[0] * 1000000 + parts[1] * 1000 + parts[2];
    return packed > INT32_MAX ? 0 : static_cast<int>(packed);
}

std::string VersionText(int packed) {
    if (packed < 0)
        packed = 0;
    return std::to_string(packed / 1000000) + "." + std::to_string(packed / 1000 % 1000) + "." +
           std::to_string(packed % 1000);
}

}  // namespace cloud
