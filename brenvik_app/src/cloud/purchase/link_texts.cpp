#include "brenvik_app/src/cloud/purchase/link_texts.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QUrl>

namespace brenvik {

QString shortLink(const QString& link) {
    const QUrl parsed(link, QUrl::TolerantMode);
    // Without a scheme, "example.com/a" parses as a path with no host, so it is returned as it
    // came.
    if (!parsed.isValid() || parsed.host().isEmpty())
        return link;
    const QString path = parsed.path();
    return parsed.host() + (path == u"/" ? QString() : path);
}

} // namespace brenvik
