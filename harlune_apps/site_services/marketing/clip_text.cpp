#include "harlune_apps/site_services/marketing/clip_text.h"

#include "platform/text/ecma_text.h"

#include <algorithm>

namespace harlune {

QString clipText(const std::optional<QString>& text, qsizetype limit) {
    if (!text)
        return QString();
    // One pass: controls and angle brackets become spaces, and a space after a space is left out.
    QString cleaned;
    cleaned.reserve(text->size());
    for (const QChar c : *text) {
        const char16_t u = c.unicode();
        const bool blank = (u < 0x20 && u != u'\n') || u == u'<' || u == u'>' || u == u' ';
        if (!blank) {
            cleaned.append(c);
            continue;
        }
        if (cleaned.isEmpty() || cleaned.back() != QLatin1Char(' '))
            cleaned.append(QLatin1Char(' '));
    }
    cleaned = platform::ecma::trim(cleaned);
    if (cleaned.size() <= limit)
        return cleaned;
    return platform::ecma::trimRight(platform::ecma::leftUnits(cleaned, std::max<qsizetype>(limit - 1, 0))) +
           QChar(0x2026);
}

} // namespace harlune
