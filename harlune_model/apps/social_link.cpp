/*
 * Turns what was typed for a social network, a handle or a pasted address, into an https address
 * on that network, or into nothing. Trimming, the length limit and the character check come first;
 * a slash or a site ending then decides between two routes. A handle is appended to a fixed
 * prefix, while a pasted address is taken apart and rebuilt from its host and path alone.
 */
#include "harlune_model/apps/social_link.h"

#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"

#include <vector>

namespace harlune {

namespace {

struct Network {
    const char* key;
    const char* profile; // the address a handle is appended to
    std::vector<const char*> hosts;
};

const Network* networkOf(std::string_view key) {
    // Being static, the table outlives the call, so the returned pointer stays valid. Keys are
    // compared exactly: "Instagram" finds nothing.
    static const std::vector<Network> networks{
        {"instagram", "https://www.instagram.com/", {"instagram.com"}},
        {"facebook", "https://www.facebook.com/", {"facebook.com", "fb.com"}},
        {"tiktok", "https://www.tiktok.com/@", {"tiktok.com"}},
        {"x", "https://x.com/", {"x.com", "twitter.com"}},
        {"youtube", "https://www.youtube.com/@", {"youtube.com", "youtu.be"}},
        {"linkedin", "https://www.linkedin.com/company/", {"linkedin.com"}},
    };
    for (const Network& network : networks)
        if (key == network.key)
            return &network;
    return nullptr;
}

// "\.(com|be)\b", letter case ignored: the value names a site rather than a handle.
bool namesSite(std::string_view value) {
    const std::string lower = lowerAscii(value);
    for (const std::string_view ending : {".com", ".be"}) {
        // A failed hit does not end the search: in "a.community.com" the first ".com" is followed
        // by "m", but the second one closes the text.
        for (std::size_t at = lower.find(ending); at != std::string::npos; at = lower.find(ending, at + 1)) {
            const std::size_t after = at + ending.size();
            if (after == lower.size() || !isWordByte(lower[after]))
                return true;
        }
    }
    return false;
}

bool isUnsafe(std::string_view value) {
    for (std::size_t i = 0; i < value.size();) {
        const utf8::Point p = utf8::decode(value, i);
        switch (p.code) {
        case '"':
        case '\'':
        case '<':
        case '>':
        case '`':
        case '\\':
            return true;
        default:
            if (utf8::isSpace(p.code))
                return true;
        }
        i += p.size;
    }
    return false;
}

// True for empty text, so both callers test for emptiness themselves.
bool allOf(std::string_view text, bool (*allowed)(char)) {
    for (const char c : text)
        if (!allowed(c))
            return false;
    return true;
}

bool isHandleChar(char c) {
    return isWordByte(c) || c == '.' || c == '-';
}

bool isPathChar(char c) {
    return isWordByte(c) || c == '/' || c == '@' || c == '.' || c == '~' || c == '%' || c == '+' || c == '-';
}

std::optional<std::string> handleLink(const Network& network, std::string_view value) {
    // Only one "@" is dropped. "@mycafe" passes as "mycafe", while "@@mycafe" still holds a sign
    // that isHandleChar refuses.
    if (!value.empty() && value[0] == '@')
        value.remove_prefix(1);
    if (value.empty() || value.size() > 80 || !allOf(value, isHandleChar))
        return std::nullopt;
    return network.profile + std::string(value);
}

std::optional<std::string> pastedLink(const Network& network, std::string_view value) {
    std::string link(value);
    const std::string lower = lowerAscii(link);
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        link = "https://" + link;
    const std::string_view rest = std::string_view(link).substr(link.find("://") + 3);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string_view host = authority;
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        if (!port.empty() && port != "80" && port != "443")
            return std::nullopt;
    }
    const std::string fullHost = lowerAscii(host);
    std::string_view bare = fullHost;
    // At most one prefix is dropped, and only for the comparison: "m.facebook.com" is matched as
    // "facebook.com", yet the result keeps the full host.
    for (const std::string_view prefix : {"www.", "m.", "mobile.", "web."})
        if (bare.substr(0, prefix.size()) == prefix) {
            bare.remove_prefix(prefix.size());
            break;
        }
    bool accepted = false;
    for (const char* allowed : network.hosts)
        accepted = accepted || bare == allowed;
    if (!accepted)
        return std::nullopt;
    std::string_view path;
    // The npos test must come before the index. When "?" or "#" ends the authority, the path stays
    // empty and the value is refused below.
    if (authorityEnd != std::string_view::npos && rest[authorityEnd] == '/') {
        path = rest.substr(authorityEnd);
        path = path.substr(0, path.find_first_of("?#"));
    }
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty() || !allOf(path, isPathChar))
        return std::nullopt;
    return "https://" + fullHost + std::string(path);
}

} // namespace

std::optional<std::string> socialLink(std::string_view network, std::string_view value) {
    const Network* found = networkOf(network);
    const std::string_view trimmed = trimView(value);
    if (found == nullptr || trimmed.empty() || utf16Length(trimmed) > 300 || isUnsafe(trimmed))
        return std::nullopt;
    // A slashless "cafe.com" takes the pasted route as well, and is refused there because its host
    // is not on the network's list.
    if (trimmed.find('/') == std::string_view::npos && !namesSite(trimmed))
        return handleLink(*found, trimmed);
    return pastedLink(*found, trimmed);
}

} // namespace harlune
