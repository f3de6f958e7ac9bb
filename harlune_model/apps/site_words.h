#pragma once

#include "harlune_model/apps/app_spec.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlune {

// A language a website may speak.
struct SiteLanguageEntry {
    std::string_view code, name;
    bool rtl = false;
};

// "en", "fa" and "ar", in that order.
const std::array<SiteLanguageEntry, 3>& siteLanguages();

// The language of a website: its code and whether it reads right to left.
struct SiteLanguage {
    std::string lang = "en";
    bool rtl = false;

    bool operator==(const SiteLanguage&) const = default;
};

// The site setting "language" when it names a known language; otherwise the language the site's own words
// are written in (Persian or Arabic when they hold Arabic script, else English).
SiteLanguage siteLanguage(const AppSpec& spec);

// English phrase to translation, in the scripts' fixed order.
using SiteWordList = std::vector<std::pair<std::string_view, std::string_view>>;

// The fixed words of the site scripts in a language; empty for English and for any unknown code.
const SiteWordList& siteWords(std::string_view code);
// One phrase in a language, or none when it has no translation there.
std::optional<std::string_view> siteWord(std::string_view code, std::string_view phrase);
// The words as a JSON object ready to stand in a script element: every "<" written as "\u003c".
std::string siteWordsJson(std::string_view code);
// Compact JSON text that may stand inside a script element: every "<" written as "\u003c".
std::string scriptJson(const Json& value);

} // namespace harlune
