#pragma once

#include <QString>

namespace cloud_standin {

// A fresh secret for a token: 32 bytes of the system's random source, base64url without padding.
QString randomToken();
// A random identifier that is not a secret (a sign-in family, a device credential's id): hex.
QString randomId();
// Six random decimal digits (a text-message code).
QString randomDigits();
// What the state keeps of a secret value: its SHA-256 in hex. The value itself is never stored.
QString secretHash(const QString& value);
// The base64url SHA-256 of a PKCE verifier, as a code challenge is sent.
QString verifierChallenge(const QString& verifier);

// An Argon2id password record in the usual encoded form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash").
// Throws std::runtime_error when hashing fails.
QString hashPassword(const QString& password);
bool passwordMatches(const QString& password, const QString& record);

} // namespace cloud_standin
