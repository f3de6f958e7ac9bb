/*
 * Judges an address by its parsed scheme, host, user part and port; https passes on its own, while
 * plain http is also compared with the address of the service.
 */
#include "brenvik_app/src/cloud/sign_in/checkout_address.h"

#include <QString>

namespace brenvik {
namespace {

// QUrl gives an IPv6 host without its brackets, so ::1 is compared bare.
bool isLoopbackHost(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
           host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

bool isLoopbackHttp(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

} // namespace

bool isOpenableCheckoutAddress(const QUrl& address, const QUrl& apiBase) {
    // A user part before the host is refused even with https, since it can make an address read
    // like another host's.
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty()) {
        return false;
    }
    if (address.scheme() == QLatin1String("https")) {
        return true;
    }
    // A missing port counts as 80: a base without a port matches an address that names 80, while
    // 8080 against 80 is refused.
    return isLoopbackHttp(address) && isLoopbackHttp(apiBase) && address.port(80) == apiBase.port(80);
}

} // namespace brenvik
