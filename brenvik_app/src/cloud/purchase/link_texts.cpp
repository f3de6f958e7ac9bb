#include "brenvik_app/src/cloud/purchase/link_texts.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QUrl>

namespace brenvik {

QString isolatedNumber(const QString& wording, const QVariant& value) {
    const QString text = value.toString();
    if (wording != u"fa" && wording != u"faDigits")
        return text;
    return QChar(0x2066) + persianDigits(text) + QChar(0x2069);
}

QString shortLink(const QString& link) {
    const QUrl parsed(link, QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return link;
    const QString path = parsed.path();
    return parsed.host() + (path == u"/" ? QString() : path);
}

} // namespace brenvik
