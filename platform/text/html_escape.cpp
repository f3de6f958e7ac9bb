/*
 * Escapes text for HTML in one pass over the input, so the entities it writes are not escaped
 * again; the optional overload hands its text to the plain one.
 */
#include "platform/text/html_escape.h"

namespace platform {

QString htmlEscape(const QString& text, bool apos) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        // Entities already in the text get no exemption: "&amp;" becomes "&amp;amp;".
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            if (apos)
                out += QLatin1String("&#39;");
            else
                out += ch;
            break;
        default:
            out += ch;
        }
    }
    return out;
}

QString htmlEscape(const std::optional<QString>& text, bool apos) {
    return text ? htmlEscape(*text, apos) : QString();
}

} // namespace platform
