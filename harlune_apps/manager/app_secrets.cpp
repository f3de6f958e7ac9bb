/*
 * Draws PINs and keys from the system's random source, one digit or byte at a time.
 */
#include "harlune_apps/manager/app_secrets.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace harlune {

QString randomPin() {
    QString pin;
    pin.reserve(6);
    for (int digit = 0; digit < 6; ++digit)
        pin.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return pin;
}

QString randomKey() {
    QByteArray bytes(32, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // Base64 turns 32 bytes into 44 characters, the last a "=", so 43 remain.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace harlune
