/*
 * Flattens a key-value map into one text in key order, hashes its UTF-8 bytes with SHA-256 and
 * returns the digest as printable text.
 */
#include "harlune_engine/engine/config_hash.h"

#include <QCryptographicHash>

namespace harlune {

QString configHash(const QMap<QString, QString>& entries) {
    // QMap iterates its keys in ascending order.
    QStringList parts;
    parts.reserve(entries.size());
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        parts.append(it.key() + QLatin1Char('\n') + it.value());
    // The separator stands only between entries, so an empty map hashes an empty input.
    const QByteArray digest = QCryptographicHash::hash(
        parts.join(QStringLiteral("\n") + QChar(u'\0')).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace harlune
