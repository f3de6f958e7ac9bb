/*
 * Reads and rewrites the comma-separated "extras" setting of an app's site. The questions about
 * what is on or missing go through extrasListed and the table in knownExtras, whose order also
 * sets the order of the results.
 */
#include "harlune_model/apps/core/site_extras.h"

#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"

#include <algorithm>

namespace harlune {

namespace {

// The entries are views into the setting's own text, so they are only valid while the spec lives
// unchanged. A missing or empty setting gives one empty entry, and "a,,b" gives "a", "" and "b".
std::vector<std::string_view> extrasListed(const AppSpec& spec) {
    const std::string* setting = spec.siteValue("extras");
    const std::string_view text = setting ? std::string_view(*setting) : std::string_view();
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        entries.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            return entries;
        start = comma + 1;
    }
}

bool listsExtra(const std::vector<std::string_view>& entries, std::string_view key) {
    return std::find(entries.begin(), entries.end(), key) != entries.end();
}

} // namespace

const std::vector<KnownExtra>& knownExtras() {
    // The keys are what apps have stored in their setting. Changing one here would make apps that
    // have the extra count as lacking it.
    static const std::vector<KnownExtra> extras{
        {"accounts",
         "Customer accounts: customers sign in, see their orders and bookings, order again in one tap "
         "and collect points"},
        {"look2",
         "A fresher look: a second button on the welcome, sections that rise into view, four dishes in "
         "a row on wide screens"},
    };
    return extras;
}

bool hasExtra(const AppSpec& spec, std::string_view key) {
    return listsExtra(extrasListed(spec), key);
}

std::vector<std::string> newExtras(const AppSpec& spec) {
    const std::vector<std::string_view> entries = extrasListed(spec);
    std::vector<std::string> missing;
    for (const KnownExtra& extra : knownExtras())
        if (!listsExtra(entries, extra.key))
            missing.emplace_back(extra.key);
    return missing;
}

AppSpec withExtras(const AppSpec& spec, const std::vector<std::string>& keys) {
    const std::vector<std::string_view> entries = extrasListed(spec);
    std::vector<std::string> kept;
    // Walking the table instead of the stored entries fixes the order and removes duplicates: a
    // stored "look2" with "accounts" given becomes "accounts,look2".
    for (const KnownExtra& extra : knownExtras())
        if (listsExtra(entries, extra.key) || std::find(keys.begin(), keys.end(), extra.key) != keys.end())
            kept.emplace_back(extra.key);
    AppSpec result = spec;
    putSiteValue(result.site, "extras", joinTexts(kept, ","));
    return result;
}

std::vector<std::string> newExtrasNotes(const AppSpec& spec) {
    std::vector<std::string> notes;
    // newExtras returns keys only, so each sentence is looked up in the table again.
    for (const std::string& key : newExtras(spec))
        for (const KnownExtra& extra : knownExtras())
            if (extra.key == key)
                notes.push_back("New: " + std::string(extra.sentence));
    return notes;
}

} // namespace harlune
