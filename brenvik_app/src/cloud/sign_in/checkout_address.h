#pragma once

#include <QUrl>

namespace brenvik {

// Whether a checkout or billing-portal address the service answered may be handed to the browser: https
// with a host, or plain http to this machine (127.0.0.1, ::1, localhost) only when the client itself talks
// to the service over plain http on this machine at the same port, as against a development service.
// Anything else (other schemes, hostless or relative addresses, plain http elsewhere) is refused, so a
// tampered answer cannot open a file, a script or an unencrypted page.
bool isOpenableCheckoutAddress(const QUrl& address, const QUrl& apiBase);

} // namespace brenvik
