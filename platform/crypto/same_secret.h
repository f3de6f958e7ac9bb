#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// Whether a presented secret (PIN, key, token, signature) equals the real one. The work depends only on the
// length of the presented text, never on where the two first differ, so timing tells an attacker nothing
// about how much of a guess was right.
bool sameSecret(QByteArrayView given, QByteArrayView secret);
// The same over the UTF-8 bytes of both texts.
bool sameSecret(const QString& given, const QString& secret);

} // namespace platform
