/*
 * Makes the random names and the SIP password for a Twilio set-up from the system's random
 * generator, and builds and recognises the echo URLs that carry TwiML in their query.
 */
#include "harlune_core/services/phone/twilio_names.h"

#include <QRandomGenerator>

namespace harlune {
namespace {

// Lower-case letters without "l", upper-case without "I" and "O", digits 2 to 9.
constexpr QStringView kAlphabet = u"abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
static_assert(kAlphabet.size() == 57);
constexpr QStringView kPasswordPrefix = u"Hq7";
constexpr int kRandomLength = 24;

// For 4 digits the value is below 65536 and padded with zeros, so 255 gives "00ff". Digits must be
// 1 to 7, since 8 would shift by the full 32 bits.
QString randomHex(int digits) {
    const quint32 value = QRandomGenerator::system()->bounded(quint32(1) << (4 * digits));
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

QString twilioDomainName(const QString& suffix) {
    return QStringLiteral("harlune-") + randomHex(6) + suffix;
}

QString twilioCredentialListName() {
    return QStringLiteral("Harlune ") + randomHex(4);
}

QStringView twilioPasswordAlphabet() {
    return kAlphabet;
}

QString twilioSipPassword() {
    QString password = kPasswordPrefix.toString();
    password.reserve(kPasswordPrefix.size() + kRandomLength);
    for (int i = 0; i < kRandomLength; ++i)
        password += kAlphabet[QRandomGenerator::system()->bounded(int(kAlphabet.size()))];
    return password;
}

QString echoTwimletUrl(const QUrl& twimlets, const QString& twiml) {
    QByteArray base = twimlets.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (base.endsWith('/'))
        base.chop(1);
    return QString::fromLatin1(base + "/echo?Twiml=" + QUrl::toPercentEncoding(twiml));
}

bool isOwnEchoTwimlet(const QUrl& twimlets, const QString& voiceUrl) {
    const QString host = twimlets.host();
    // An empty host would be contained in any text, so it is ruled out first. A Reject URL lacks
    // "harlune" and does not count.
    return !host.isEmpty() && voiceUrl.contains(host) && voiceUrl.contains(QStringLiteral("/echo")) &&
           voiceUrl.contains(QStringLiteral("harlune"));
}

} // namespace harlune
