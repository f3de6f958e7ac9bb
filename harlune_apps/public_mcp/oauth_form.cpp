/*
 * Turns form and query text into ordered pairs of name and value, and back again.
 * OAuthParams::parse splits at "&" and "=" before it decodes, so an encoded separator inside a
 * value does not split it. Both parse and set look for a name before appending it, which keeps
 * names unique, so the first match is the only one. The free functions at the end give JSON
 * members as text.
 */
#include "harlune_apps/public_mcp/oauth_form.h"

#include "platform/text/hex_digit.h"

#include <QByteArray>
#include <QUrl>

namespace harlune {

namespace {

// Bytes are gathered first and read as UTF-8 only at the end, because one character may span
// several escapes: "%C3%A9" is two bytes but a single letter.
std::optional<QString> decoded(QByteArrayView raw) {
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // Two characters must follow the "%". In "a%4" it stands at 1, and 1 + 2 reaches the
            // size 3, so the text is refused.
            if (i + 2 >= raw.size())
                return std::nullopt;
            const int high = platform::hexDigitValue(raw[i + 1]);
            const int low = platform::hexDigitValue(raw[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            bytes += c;
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace

std::optional<OAuthParams> OAuthParams::parse(QByteArrayView text) {
    OAuthParams params;
    qsizetype start = 0;
    // `start` may equal the size, as after a trailing "&"; that gives an empty piece, which is
    // skipped, and the next start ends the loop.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView pair = text.sliced(start, end - start);
        if (!pair.isEmpty()) {
            // Only the first "=" splits: "a=b=c" is "a" with the value "b=c". A piece without one
            // is a name with an empty value.
            const qsizetype equals = pair.indexOf('=');
            const std::optional<QString> name = decoded(equals < 0 ? pair : pair.first(equals));
            const std::optional<QString> value =
                decoded(equals < 0 ? QByteArrayView() : pair.sliced(equals + 1));
            if (!name || !value)
                return std::nullopt;
            // Names are compared after decoding, so "%61=2" following "a=1" is dropped.
            if (!params.has(*name))
                params._pairs.append({*name, *value});
        }
        start = end + 1;
    }
    return params;
}

void OAuthParams::set(const QString& name, const QString& value) {
    for (auto& pair : _pairs) {
        if (pair.first == name) {
            pair.second = value;
            return;
        }
    }
    _pairs.append({name, value});
}

bool OAuthParams::has(const QString& name) const {
    for (const auto& pair : _pairs) {
        if (pair.first == name)
            return true;
    }
    return false;
}

QString OAuthParams::value(const QString& name) const {
    for (const auto& pair : _pairs) {
        if (pair.first == name)
            return pair.second;
    }
    return {};
}

QString OAuthParams::encoded() const {
    QByteArray text;
    for (const auto& [name, value] : _pairs) {
        if (!text.isEmpty())
            text += '&';
        // A blank is written as "%20" and a plus sign as "%2B", so parse reads both back
        // unchanged.
        text += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return QString::fromLatin1(text);
}

QString formText(const Json& value) {
    return value.is_string() ? platform::toQString(value.get<std::string>()) : platform::dumpJsonQ(value);
}

QString memberText(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() ? platform::stringOf(*found) : QString();
}

} // namespace harlune
