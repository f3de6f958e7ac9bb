#include "brenvik_app/src/cloud/purchase/external_link.h"

#include "brenvik_app/src/cloud/purchase/checkout_return.h"
#include "platform/core/user_error.h"

#include <QUrl>

#include <utility>

namespace brenvik {

namespace {

platform::UrlOpener& linkOpener() {
    static platform::UrlOpener opener;
    return opener;
}

// Only kinds of link that open a page or an app for the person; a file or a script from an answer is not
// something to hand the system.
bool openable(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    if (scheme == u"https" || scheme == u"http")
        return !link.host().isEmpty();
    return scheme == u"mailto" || scheme == u"tel" || scheme == u"sms";
}

} // namespace

void openExternalLink(const QString& link) {
    rememberPendingCheckout(link);
    const QUrl parsed(link.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || !openable(parsed))
        throw platform::UserError(QStringLiteral("This link can’t be opened."));
    const platform::UrlOpener& opener = linkOpener();
    static_cast<void>(opener ? opener(parsed) : platform::systemUrlOpener()(parsed));
}

platform::UrlOpener setExternalLinkOpener(platform::UrlOpener opener) {
    return std::exchange(linkOpener(), std::move(opener));
}

} // namespace brenvik
