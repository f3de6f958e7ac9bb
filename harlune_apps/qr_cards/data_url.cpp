/*
 * Splits a data URL at its first comma, checks the payload strictly and then undoes the
 * percent-encoding and, if the header asks for it, base64. An empty payload gives empty bytes, not
 * none.
 */
#include "harlune_apps/qr_cards/data_url.h"

namespace harlune {
namespace {

bool dataUrlHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::optional<QByteArray> decodeDataUrl(const QString& reference) {
    if (!reference.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = reference.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QString header = reference.mid(5, comma - 5);
    const QString payload = reference.mid(comma + 1);
    // Only visible ASCII passes, so the Latin-1 conversion below loses nothing; a space has to
    // arrive as %20.
    for (const QChar c : payload)
        if (c.unicode() > 0x7E || c.unicode() < 0x21)
            return std::nullopt;
    const QByteArray raw = payload.toLatin1();
    // Qt's percent decoder does not report broken escapes, so "%4" or "%zz" is refused here first.
    for (qsizetype i = 0; i < raw.size(); ++i)
        if (raw[i] == '%' &&
            (i + 2 >= raw.size() || !dataUrlHexDigit(raw[i + 1]) || !dataUrlHexDigit(raw[i + 2])))
            return std::nullopt;
    // This comes before base64, so padding written as "%3D" is read as "=".
    const QByteArray decoded = QByteArray::fromPercentEncoding(raw);
    if (!header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return decoded;
    QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(decoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

} // namespace harlune
