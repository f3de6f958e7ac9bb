#pragma once

#include "platform/json/json.h"

#include <QString>

namespace harlune {

// The registration state of one own-number line at the SIP gateway, with the sentence the lines page
// shows for it. States: "registering", "registered", "failed", "off" and "stopped".
class SipLineStatus {
public:
    SipLineStatus() = default;
    SipLineStatus(QString state, QString lastError)
        : _state(std::move(state))
        , _lastError(std::move(lastError)) {}

    // From a gateway account object: its "status" object's "state" ("registering" when absent) and
    // "last_error" (empty when absent), each in text form. Never fails.
    static SipLineStatus fromJson(const Json& account);

    const QString& state() const { return _state; }
    const QString& lastError() const { return _lastError; }

    // One sentence for the lines page.
    QString label() const;

    bool operator==(const SipLineStatus&) const = default;

private:
    QString _state = QStringLiteral("stopped");
    QString _lastError;
};

} // namespace harlune
