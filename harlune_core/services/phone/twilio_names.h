#pragma once

#include <QString>
#include <QUrl>

namespace harlune {

// Names and secrets made for a Twilio account, each from the system's secure random generator.

// "harlune-" and 6 lower-case hexadecimal digits, then `suffix` (a trunk termination domain or a SIP domain).
QString twilioDomainName(const QString& suffix);
// "Harlune " and 4 lower-case hexadecimal digits.
QString twilioCredentialListName();
// 27 characters: a fixed prefix that meets Twilio's rules (an upper-case letter, a lower-case letter and
// a digit), then 24 drawn uniformly from 57 characters that cannot be mistaken for one another.
QString twilioSipPassword();
// The characters the random part of the SIP password is drawn from.
QStringView twilioPasswordAlphabet();

// Twilio's echo Twimlet under `twimlets`, answering with `twiml` (encoded as a query component).
QString echoTwimletUrl(const QUrl& twimlets, const QString& twiml);
// True when `voiceUrl` is an echo Twimlet of ours: the Twimlet host, "/echo" and "harlune" in it.
bool isOwnEchoTwimlet(const QUrl& twimlets, const QString& voiceUrl);

} // namespace harlune
