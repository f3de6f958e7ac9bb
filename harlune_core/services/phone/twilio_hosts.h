#pragma once

#include <QString>
#include <QUrl>

namespace harlune {

// Where Twilio lives. Settings with Twilio's own addresses as defaults, so that tests can point the set-up
// at a server on this computer.
struct TwilioHosts {
    // The REST API: "/2010-04-01/Accounts/<sid>/...".
    QUrl api = QUrl(QStringLiteral("https://api.twilio.com"));
    // The Elastic SIP trunking API: "/v1/Trunks...".
    QUrl trunking = QUrl(QStringLiteral("https://trunking.twilio.com"));
    // The Twimlet service whose "/echo" answers with the TwiML it is given.
    QUrl twimlets = QUrl(QStringLiteral("https://twimlets.com"));
    // Twilio's suffixes of trunk termination domains and of SIP domains.
    QString trunkDomainSuffix = QStringLiteral(".pstn.twilio.com");
    QString sipDomainSuffix = QStringLiteral(".sip.twilio.com");
};

} // namespace harlune
