#pragma once

#include <QString>

namespace brenvik {

// The proof between the app and the cloud that the app finishing a browser sign-in is the one that started
// it: the verifier stays in the app, only its challenge goes to the start page.
struct PkcePair {
    QString verifier{};
    QString challenge{};
};

// A fresh pair: 32 bytes of the system's cryptographic random source as the verifier, base64url without
// "=" (43 characters), and its S256 challenge.
PkcePair pkcePair();

// SHA-256 of the verifier's ASCII bytes, base64url without "=" (43 characters).
QString pkceChallenge(const QString& verifier);

} // namespace brenvik
