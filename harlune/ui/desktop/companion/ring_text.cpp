/*
 * Reads ring fields by checking the JSON type first, so a value of the wrong type ends as null or
 * an empty text.
 */
#include "harlune/ui/desktop/companion/ring_text.h"

#include "platform/text/ecma_text.h"

#include <algorithm>

namespace harlune::desk {

QString ringText(const Json& value, qsizetype limit) {
    if (value.is_string()) {
        const std::string& utf8 = value.get_ref<const std::string&>();
        // Up to four bytes a unit: enough of a huge text without converting all of it.
        const std::size_t bytes = std::min(utf8.size(), std::size_t(limit) * 4);
        // With limit 12 at most 48 bytes are converted: 16 units of three-byte characters, cut to
        // 12. A character split at the last byte falls beyond the cut.
        return platform::ecma::leftUnits(platform::toQString(utf8.substr(0, bytes)), limit);
    }
    if (value.is_number())
        return platform::ecma::leftUnits(platform::dumpJsonQ(value), limit);
    return {};
}

QString ringLine(const Json& value, qsizetype limit) {
    return ringText(value, limit).simplified();
}

// The result points into `ring` or at a shared null, so it must not outlive `ring`.
const Json& ringField(const Json& ring, const char* key) {
    static const Json none;
    if (!ring.is_object())
        return none;
    const auto found = ring.find(key);
    return found == ring.end() ? none : *found;
}

} // namespace harlune::desk
