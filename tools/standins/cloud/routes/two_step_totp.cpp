/*
 * Makes and checks authenticator codes and writes the account's two-step record. A secret travels
 * as base32 text: issueTotpSecret stores a new one under "pending", and totpCodeMatches turns it
 * back into bytes with base32Key and compares the typed code with totpCodeAt for three
 * neighbouring steps. The code functions keep no state and take the time as an argument.
 * saveTwoStep replaces the whole record, so callers must start from the stored one.
 */
#include "tools/standins/cloud/routes/two_step_totp.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <cstring>

namespace cloud_standin {

namespace {

constexpr qint64 kStepSeconds = 30;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

} // namespace

std::optional<QByteArray> base32Key(const QString& secret) {
    QByteArray key;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : secret) {
        if (c == u' ' || c == u'=')
            continue;
        const char upper = c.toUpper().toLatin1();
        // A character outside Latin-1 becomes 0, and strchr would find that at the array's
        // terminator as a 33rd letter, so 0 is ruled out first.
        const char* at = upper ? std::strchr(kAlphabet, upper) : nullptr;
        if (!at)
            return std::nullopt;
        // Each letter adds 5 bits and a byte leaves once 8 are there: "ME" is 12 and 4, giving 388
        // in 10 bits, then 388 >> 2 = 97 with 2 bits left over, which are dropped at the end.
        buffer = (buffer << 5) | quint32(at - kAlphabet);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            key.append(char((buffer >> bits) & 0xFF));
        }
    }
    return key;
}

QString totpCodeAt(const QByteArray& key, qint64 unixSeconds) {
    const quint64 counter = quint64(unixSeconds / kStepSeconds);
    QByteArray message(8, '\0');
    // The counter goes in with its highest byte first: second 59 is step 1, so only the last byte
    // is 1.
    for (int i = 0; i < 8; ++i)
        message[7 - i] = char((counter >> (8 * i)) & 0xFF);
    const QByteArray mac = QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1);
    // At most 15, so the four bytes read from here end at index 18 of the 20 that SHA-1 gives.
    const int offset = mac[mac.size() - 1] & 0x0F;
    const quint32 binary = (quint32(quint8(mac[offset]) & 0x7F) << 24) |
                           (quint32(quint8(mac[offset + 1])) << 16) |
                           (quint32(quint8(mac[offset + 2])) << 8) | quint32(quint8(mac[offset + 3]));
    // Leading zeros belong to the code: a remainder of 1234 becomes "001234".
    return QStringLiteral("%1").arg(binary % 1'000'000, 6, 10, QLatin1Char('0'));
}

bool totpCodeMatches(const QString& secret, const QString& code, qint64 nowMs) {
    const std::optional<QByteArray> key = base32Key(secret);
    const QString typed = code.trimmed();
    // A secret of nothing but spaces or padding decodes to an empty key, which must not produce a
    // code that matches.
    if (!key || key->isEmpty() || typed.size() != 6)
        return false;
    const qint64 now = nowMs / 1000;
    for (const qint64 shift : {-kStepSeconds, qint64(0), kStepSeconds}) {
        if (totpCodeAt(*key, now + shift) == typed)
            return true;
    }
    return false;
}

QString newTotpSecret() {
    QString secret;
    // 32 letters of 5 bits: 20 random bytes.
    for (int i = 0; i < 32; ++i)
        secret += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(32)]);
    return secret;
}

void saveTwoStep(CloudState& state, const QString& accountId, const Json& record) {
    state.file().run("UPDATE accounts SET two_step = ? WHERE id = ?",
                     {platform::dumpJsonQ(record), accountId});
}

QString issueTotpSecret(CloudState& state, const AccountRecord& account) {
    const QString secret = newTotpSecret();
    Json record = account.twoStep.is_object() ? account.twoStep : Json::object();
    record["pending"] = platform::toStdString(secret);
    saveTwoStep(state, account.id, record);
    return secret;
}

} // namespace cloud_standin
