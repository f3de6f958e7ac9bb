#pragma once

#include "platform/json/json.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Text rules of an app's layout document (`AppSpec`). It is JSON through and through, so its
// texts stay UTF-8 (as the JSON library holds them) from reading to writing; lengths and cuts still count
// UTF-16 code units, as the rest of the system does.
namespace harlune {

// ECMAScript white space (ASCII spaces, no-break and other Unicode spaces, U+FEFF) removed at both ends.
std::string_view trimView(std::string_view text);
std::string trimText(std::string_view text);

// Length in UTF-16 code units.
std::size_t utf16Length(std::string_view text);

// The first `units` UTF-16 code units: never half a surrogate pair, and without white space at the end,
// so that reading the cut text again (which trims) gives the same text.
std::string cutText(std::string_view text, std::size_t units);

// `from` replaced by `to` in every text value anywhere in the value. Keys and the JSON around the texts stay
// as they are, so a replacement holding quotes, backslashes or line breaks cannot break the document apart.
void renameTexts(Json& value, const std::string& from, const std::string& to);

// Every run of white space becomes one space, and the ends are trimmed.
std::string collapseSpaces(std::string_view text);

// The parts with the separator between them.
std::string joinTexts(const std::vector<std::string>& parts, std::string_view separator);

std::string lowerAscii(std::string_view text);
// An ASCII letter, digit or "_": the word characters of the system's patterns.
inline bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The text form of any value: "" for null, a string itself, a number or boolean as JSON writes it,
// anything else its compact JSON; then trimmed.
std::string textOf(const Json& value);
// The same without trimming.
std::string renderedText(const Json& value);

// True for the boolean true, or a text form that is "true" or "yes" in any case, or exactly "1" (not
// trimmed).
bool flagOf(const Json& value);

// Exactly the boolean true.
inline bool isTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

// Sets map[key] to the text unless it is empty.
inline void putText(Json& map, const char* key, const std::string& text) {
    if (!text.empty())
        map[key] = text;
}

// An id: lower case, runs of anything but a-z and 0-9 as "_", no "_" at the ends; the fallback when
// nothing is left; "t_" in front (uncut) when it starts with a digit, else at most 40 characters.
std::string slugId(const Json& value, std::string_view fallback = "item");
std::string slugIdOf(std::string_view text, std::string_view fallback = "item");

// "opening_hours" -> "Opening hours"; an id of only "_" stays as it is.
std::string titleFromId(std::string_view id);

// The value of the first key present with a non-null value; null when none is.
const Json& firstOf(const Json& map, std::initializer_list<const char*> keys);

// The value under key of an object; null when the object is not one or lacks the key.
const Json& at(const Json& map, const char* key);

} // namespace harlune
