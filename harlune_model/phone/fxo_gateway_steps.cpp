/*
 * Builds the settings as an ordered list of label and value rows. The server row comes from the
 * address and port, the two sign-in rows are read from sipUser and sipPass in the gateway's JSON,
 * and the remaining rows are fixed text.
 */
#include "harlune_model/phone/fxo_gateway_steps.h"

#include "platform/json/json_fields.h"

namespace harlune {

QList<QPair<QString, QString>> fxoGatewaySteps(const Json& gatewayConfig,
                                               const std::optional<QString>& address, int port) {
    // A missing and an empty address are treated alike: the words take the address's place, so
    // with port 5060 the row reads "this computer’s IP address:5060".
    const QString host =
        address && !address->isEmpty() ? *address : QString::fromUtf16(u"this computer\u2019s IP address");
    return {
        {QStringLiteral("SIP server (primary)"), host + QLatin1Char(':') + QString::number(port)},
        {QStringLiteral("Transport"), QStringLiteral("UDP")},
        {QStringLiteral("SIP user ID and Authenticate ID"),
         platform::fields::textForm(platform::fields::member(gatewayConfig, "sipUser"))},
        {QStringLiteral("Authenticate password"),
         platform::fields::textForm(platform::fields::member(gatewayConfig, "sipPass"))},
        {QString::fromUtf16(u"Incoming calls from the phone line (PSTN \u2192 VoIP)"),
         QStringLiteral(
             "Forward every call to the SIP server, answering after one ring (often \"Unconditional "
             "call forward to VoIP\" or \"Stage method: 1\")")},
        {QStringLiteral("Caller ID"),
         QStringLiteral("Turn on caller ID detection, so the assistant knows who is calling")},
    };
}

} // namespace harlune
