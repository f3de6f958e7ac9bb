/*
 * Trims, cuts, compares and rewrites UTF-8 text, and reads loosely typed JSON values as texts,
 * flags and ids. Functions that must know about characters step through the text with
 * `utf8::decode`, while the ASCII ones change single bytes. `renderedText` is the base for reading
 * values: `textOf`, `flagOf` and `slugId` build on it. `at` does the same for lookups, with
 * `firstOf` on top, and both answer a miss with a reference to a constant null instead of failing.
 */
#include "harlune_model/apps/spec_text.h"

#include "harlune_model/apps/utf8.h"

#include <QString>

namespace harlune {

// The result is a view into the caller's bytes and must not outlive them.
std::string_view trimView(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const utf8::Point p = utf8::decode(text, begin);
        if (!utf8::isSpace(p.code))
            break;
        begin += p.size;
    }
    std::size_t end = text.size();
    // Stopping at `begin` covers a text of white space only: the first loop has already reached
    // the end, so this one does not run and the view is empty.
    while (end > begin) {
        const std::size_t start = utf8::previous(text, end);
        if (!utf8::isSpace(utf8::decode(text, start).code))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string trimText(std::string_view text) {
    return std::string(trimView(text));
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Point p = utf8::decode(text, i);
        // A code point above 0xFFFF takes a surrogate pair in UTF-16, so "a😀" has length 3
        // although it is 5 bytes long.
        units += p.code > 0xFFFF ? 2 : 1;
        i += p.size;
    }
    return units;
}

std::string cutText(std::string_view text, std::size_t units) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const utf8::Point p = utf8::decode(text, i);
        const std::size_t width = p.code > 0xFFFF ? 2 : 1;
        // Tested before the character is taken, so a pair that only half fits is left out whole:
        // "a😀" cut to 2 units gives "a".
        if (used + width > units)
            break;
        used += width;
        i += p.size;
    }
    // A text that fits is returned unchanged, with any white space at its end; only a text that
    // was really cut is trimmed below.
    if (i == text.size())
        return std::string(text);
    std::string_view kept = text.substr(0, i);
    while (!kept.empty()) {
        const std::size_t start = utf8::previous(kept, kept.size());
        if (!utf8::isSpace(utf8::decode(kept, start).code))
            break;
        kept = kept.substr(0, start);
    }
    return std::string(kept);
}

std::string joinTexts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        // The test looks at the text so far, not at the position, so empty parts at the start
        // bring no separator: "", "a", "b" joined by ", " gives "a, b". An empty part further on
        // does: "a", "", "b" gives "a, , b".
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

void renameTexts(Json& value, const std::string& from, const std::string& to) {
    // An empty `from` is found at every position, so the replacing loop below would never end.
    if (from.empty())
        return;
    if (value.is_string()) {
        std::string& text = value.get_ref<std::string&>();
        // The search goes on after the inserted text, so replacing "a" by "aa" ends and new text
        // is not replaced again. `from` and `to` must not refer to strings inside `value`, which
        // change here.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    } else if (value.is_structured()) {
        for (Json& element : value)
            renameTexts(element, from, to);
    }
}

std::string collapseSpaces(std::string_view text) {
    const std::string_view trimmed = trimView(text);
    std::string out;
    out.reserve(trimmed.size());
    bool inSpace = false;
    for (std::size_t i = 0; i < trimmed.size();) {
        const utf8::Point p = utf8::decode(trimmed, i);
        if (utf8::isSpace(p.code)) {
            inSpace = true;
        } else {
            // The space is written only when the next visible character arrives, so a run such as
            // space, line break, space becomes a single one.
            if (inSpace)
                out.push_back(' ');
            inSpace = false;
            out.append(trimmed.substr(i, p.size));
        }
        i += p.size;
    }
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    // Bytes outside ASCII are left alone, so multi-byte characters stay whole and the length does
    // not change; "É" stays "É".
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Folding ASCII case never changes the length, so texts of different sizes cannot be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string renderedText(const Json& value) {
    if (value.is_string())
        return value.get_ref<const std::string&>();
    // A discarded value, which the JSON library gives for a failed parse without exceptions, reads
    // as empty like null does.
    if (value.is_null() || value.is_discarded())
        return std::string();
    return platform::dumpJson(value);
}

std::string textOf(const Json& value) {
    if (value.is_string())
        return trimText(value.get_ref<const std::string&>());
    return trimText(renderedText(value));
}

bool flagOf(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_null())
        return false;
    const std::string text = lowerAscii(renderedText(value));
    return text == "true" || text == "1" || text == "yes";
}

std::string slugIdOf(std::string_view text, std::string_view fallback) {
    std::string id;
    id.reserve(text.size());
    // `gap` remembers that something was skipped, and the "_" is written only before the next kept
    // character. That is why "  Opening -- Hours!" gives "opening_hours" with nothing at either
    // end.
    bool gap = false;
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Point p = utf8::decode(text, i);
        i += p.size;
        char c = 0;
        if ((p.code >= 'a' && p.code <= 'z') || (p.code >= '0' && p.code <= '9'))
            c = char(p.code);
        else if (p.code >= 'A' && p.code <= 'Z')
            c = char(p.code - 'A' + 'a');
        else if (p.code == 0x212A) // the Kelvin sign lower-cases to "k"
            c = 'k';
        else if (p.code == 0x0130) { // capital I with dot lower-cases to "i" and a combining dot
            if (gap && !id.empty())
                id.push_back('_');
            id.push_back('i');
            // The combining dot counts as a skipped character, so "İstanbul" gives "i_stanbul".
            gap = true;
            continue;
        }
        if (c == 0) {
            gap = true;
            continue;
        }
        if (gap && !id.empty())
            id.push_back('_');
        gap = false;
        id.push_back(c);
    }
    // The fallback is returned as given, without being turned into an id itself.
    if (id.empty())
        return std::string(fallback);
    if (id[0] >= '0' && id[0] <= '9')
        return "t_" + id;
    // An id made from a leading digit keeps its whole length when it is read again.
    const bool digitId = id.size() > 2 && id[0] == 't' && id[1] == '_' && id[2] >= '0' && id[2] <= '9';
    if (id.size() > 40 && !digitId) {
        // The id is pure ASCII by now, so the cut cannot split a character. It can leave a "_" at
        // the end, which is removed, so the result may be shorter than 40.
        id.resize(40);
        while (!id.empty() && id.back() == '_')
            id.pop_back();
    }
    return id;
}

std::string slugId(const Json& value, std::string_view fallback) {
    if (value.is_string())
        return slugIdOf(value.get_ref<const std::string&>(), fallback);
    return slugIdOf(renderedText(value), fallback);
}

std::string titleFromId(std::string_view id) {
    std::string spaced(id);
    for (char& c : spaced)
        if (c == '_')
            c = ' ';
    const std::string_view trimmed = trimView(spaced);
    if (trimmed.empty())
        return std::string(id);
    const unsigned char first = static_cast<unsigned char>(trimmed[0]);
    if (first < 0x80) {
        std::string title(trimmed);
        if (first >= 'a' && first <= 'z')
            title[0] = char(first - 'a' + 'A');
        return title;
    }
    // A first letter outside ASCII: let Qt upper-case it (rare, so the conversion costs nothing).
    QString title = QString::fromUtf8(trimmed.data(), qsizetype(trimmed.size()));
    // A letter stored as a surrogate pair must be upper-cased with both halves together.
    const qsizetype head = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
    const QString upper = title.left(head).toUpper();
    // A letter whose upper case has another length is left as it is, such as "ß", which would
    // become "SS".
    if (upper.size() == head)
        title.replace(0, head, upper);
    return title.toStdString();
}

const Json& at(const Json& map, const char* key) {
    // The shared null lets callers use the result without a check. A found value is a reference
    // into `map`, so it must not be kept after the map is gone or changed.
    static const Json none;
    if (!map.is_object())
        return none;
    // A plain scan with a view of the key: the maps here hold a handful of keys.
    const std::string_view wanted = key;
    for (const auto& [name, value] : map.get_ref<const Json::object_t&>())
        if (name == wanted)
            return value;
    return none;
}

const Json& firstOf(const Json& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const Json& value = at(map, key);
        // A key holding an explicit null counts as missing, and the search moves on to the next
        // key in the order given.
        if (!value.is_null())
            return value;
    }
    static const Json none;
    return none;
}

} // namespace harlune
