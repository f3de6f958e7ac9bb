/*
 * Reads a line's status from a gateway account object and turns its state into a sentence for the
 * lines page. State words pass through fromJson() unchecked, so label() has to cope with unknown
 * ones.
 */
#include "harlune_core/services/sip_gateway/sip_line_status.h"

#include "harlune_core/services/sip_gateway/gateway_json.h"

namespace harlune {

SipLineStatus SipLineStatus::fromJson(const Json& account) {
    // A missing or malformed "status" reads as an empty one: still signing in, no error.
    Json status = Json::object();
    if (account.is_object()) {
        const auto found = account.find("status");
        if (found != account.end())
            status = *found;
    }
    // {"status":{"state":"failed","last_error":"timeout"}} ends up in label() as "Couldn’t sign
    // in: timeout".
    return SipLineStatus(gateway_json::textAt(status, "state").value_or(QStringLiteral("registering")),
                         gateway_json::textAt(status, "last_error").value_or(QString()));
}

// The last error shows only in the "failed" state. "stopped" and any unknown state share the final
// sentence.
QString SipLineStatus::label() const {
    if (_state == u"registered")
        return QStringLiteral("Connected: calls to this number come here");
    if (_state == u"registering")
        return QStringLiteral("Signing in to your provider…");
    if (_state == u"failed") {
        return _lastError.isEmpty() ? QStringLiteral("Couldn’t sign in to your provider")
                                    : QStringLiteral("Couldn’t sign in: ") + _lastError;
    }
    if (_state == u"off")
        return QStringLiteral("Off: calls go to your other phones as before");
    return QStringLiteral("Not connected while the phone gateway is stopped");
}

} // namespace harlune
