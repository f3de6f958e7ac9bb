/*
 * Hands a link to the browser after checking it, through an opener held for the whole process. The
 * check comes first, so a refused link neither opens nor replaces a pending checkout.
 */
#include "brenvik_app/src/cloud/purchase/browser.h"

#include "brenvik_app/src/cloud/purchase/checkout_return.h"

#include <QHostAddress>

#include <utility>

namespace brenvik {

namespace {

platform::UrlOpener& browserOpener() {
    static platform::UrlOpener opener;
    return opener;
}

bool isLoopback(const QString& host) {
    if (host == QStringLiteral("localhost"))
        return true;
    // Only a literal address parses here and no name is looked up, so any other host name is
    // refused even if it resolves to this computer.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool mayOpen(const QUrl& link) {
    if (!link.isValid() || link.host().isEmpty())
        return false;
    if (link.scheme() == QStringLiteral("https"))
        return true;
    return link.scheme() == QStringLiteral("http") && isLoopback(link.host());
}

} // namespace

bool openInBrowser(const QUrl& link) {
    if (!mayOpen(link))
        return false;
    rememberPendingCheckout(link.toString(QUrl::FullyEncoded));
    const platform::UrlOpener& opener = browserOpener();
    return opener ? opener(link) : platform::systemUrlOpener()(link);
}

platform::UrlOpener setBrowserOpener(platform::UrlOpener opener) {
    return std::exchange(browserOpener(), std::move(opener));
}

} // namespace brenvik
