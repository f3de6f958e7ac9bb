#include "harlune_engine/engine/landline_password.h"

#include <QRandomGenerator>

namespace harlune {

QString landlinePasswordFrom(const QByteArray& bytes) {
    QString password = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
    // Gateway boxes differ in what they accept in a password; letters and digits every one takes.
    password.removeIf([](QChar c) { return !(c.isDigit() || (c.unicode() < 128 && c.isLetter())); });
    return password;
}

QString newLandlinePassword() {
    QByteArray bytes(18, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return landlinePasswordFrom(bytes);
}

} // namespace harlune
