/*
 * Turns loosely written setting texts into one normal form and edits the settings list by key. The
 * readers give nullopt when nothing usable is left, and putSiteValue takes nullopt as an order to
 * remove, so a reader's result can be passed straight to it.
 */
#include "harlune_model/apps/site_choices.h"

#include "harlune_model/apps/look/design_choice.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/print/printer_setup.h"

#include <QString>

#include <algorithm>

namespace harlune {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "pick.?up" and the like: the two words with at most one character between them.
bool hasPair(std::string_view text, std::string_view first, std::string_view second, bool anchored) {
    for (std::size_t at = 0; at + first.size() <= text.size(); ++at) {
        // An anchored search tries only the start of the text: "eat in" matches, "meat in" does
        // not.
        if (anchored && at > 0)
            return false;
        if (text.substr(at, first.size()) != first)
            continue;
        const std::string_view rest = text.substr(at + first.size());
        if (startsWith(rest, second))
            return true;
        if (!rest.empty()) {
            // One character, which may be several bytes long.
            std::size_t width = 1;
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so a three-byte dash between
            // "pick" and "up" is skipped as one character.
            while (width < rest.size() && (static_cast<unsigned char>(rest[width]) & 0xC0) == 0x80)
                ++width;
            if (startsWith(rest.substr(width), second))
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> orderTypeOf(std::string_view text) {
    const std::string lower = lowerAscii(trimView(text));
    if (lower.empty())
        return std::nullopt;
    // The order of the tests decides mixed texts: "Delivery or collection" gives "Delivery", while
    // "Collection or delivery" gives "Collection", because delivery counts only at the start.
    if (startsWith(lower, "deliver"))
        return "Delivery";
    if (lower.find("collect") != std::string::npos || hasPair(lower, "pick", "up", false) ||
        hasPair(lower, "take", "away", false))
        return "Collection";
    if (startsWith(lower, "dine") || hasPair(lower, "eat", "in", true) || startsWith(lower, "table"))
        return "Dine-in";
    for (const char* owner : {"the", "your", "my"})
        if (startsWith(lower, std::string("at ") + owner + " table"))
            return "Dine-in";
    return std::nullopt;
}

std::optional<std::string> normalDesign(std::string_view text) {
    // Parsing and encoding again is what normalises the text; an empty encoding means no choice
    // was set.
    std::string encoded = DesignChoice::parse(text).encode();
    if (encoded.empty())
        return std::nullopt;
    return encoded;
}

std::optional<std::string> cleanPrinterSetting(std::string_view text) {
    const std::optional<QString> cleaned =
        PrinterSetup::cleanList(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!cleaned)
        return std::nullopt;
    return cleaned->toStdString();
}

// An existing setting keeps its position in the list. Only the first entry with the key is changed
// or erased, and removing an absent key does nothing.
void putSiteValue(SiteSettings& site, std::string_view key, const std::optional<std::string>& value) {
    const auto found =
        std::find_if(site.begin(), site.end(), [key](const auto& entry) { return entry.first == key; });
    if (!value) {
        if (found != site.end())
            site.erase(found);
    } else if (found != site.end()) {
        found->second = *value;
    } else {
        site.emplace_back(std::string(key), *value);
    }
}

} // namespace harlune
