/*
 * Accepts or refuses a text as a picture reference by its form alone; nothing is opened or
 * fetched. The text is trimmed once and then offered to three independent checks, and the first
 * that matches settles the answer.
 */
#include "harlune_model/apps/image_ref.h"

#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"

namespace harlune {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isUploadedFile(std::string_view text) {
    constexpr std::string_view prefix = "/files/";
    if (!startsWithIgnoringCase(text, prefix))
        return false;
    const std::string_view rest = text.substr(prefix.size());
    // The first dot ends the name, so /files/ab12.PNG passes, while /files/a.b.png fails because
    // its extension would be b.png.
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos)
        return false;
    for (const char c : rest.substr(0, dot))
        if (!isAsciiAlnum(c))
            return false;
    const std::string_view extension = rest.substr(dot + 1);
    for (const std::string_view allowed : {"jpg", "jpeg", "png", "webp", "gif"})
        if (equalsIgnoringCase(extension, allowed))
            return true;
    return false;
}

bool isHttpsAddress(std::string_view text) {
    constexpr std::string_view prefix = "https://";
    if (!startsWithIgnoringCase(text, prefix) || text.size() == prefix.size())
        return false;
    const std::string_view rest = text.substr(prefix.size());
    // Steps by decoded code points, not bytes, so that spaces outside ASCII are found too. The
    // refused characters can end a quoted attribute, a CSS url() or a tag around the address.
    for (std::size_t i = 0; i < rest.size();) {
        const utf8::Point p = utf8::decode(rest, i);
        switch (p.code) {
        case '"':
        case '\'':
        case '(':
        case ')':
        case '<':
        case '>':
        case '\\':
            return false;
        default:
            if (utf8::isSpace(p.code))
                return false;
        }
        i += p.size;
    }
    return true;
}

bool isStockPhoto(std::string_view text) {
    constexpr std::string_view prefix = "unsplash:";
    if (!startsWithIgnoringCase(text, prefix) || text.size() == prefix.size())
        return false;
    // Unlike the name of an uploaded file, an id may hold underscores and hyphens; a bare prefix
    // was already refused above.
    for (const char c : text.substr(prefix.size()))
        if (!isAsciiAlnum(c) && c != '_' && c != '-')
            return false;
    return true;
}

} // namespace

bool isImageRef(std::string_view text) {
    const std::string_view trimmed = trimView(text);
    return isUploadedFile(trimmed) || isHttpsAddress(trimmed) || isStockPhoto(trimmed);
}

} // namespace harlune
