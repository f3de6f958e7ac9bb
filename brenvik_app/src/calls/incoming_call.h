#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace brenvik {

// A call, placed here or announced by a push message; its room is also its key.
struct IncomingCall {
    QString room{};
    QString tenant{};
    // The caller's or callee's display name; may be empty.
    QString caller{};
    // The line or role called; may be empty.
    QString line{};
    // "team" between staff, "customer" for a customer's call, another value for the business line.
    QString kind{};
    bool video = false;

    // From an "incoming_call" message's data; none for another type or without room or business.
    static std::optional<IncomingCall> fromData(const QMap<QString, QString>& data);

    // The caller, or "Unknown caller".
    QString callerName() const;
    bool isCustomerCall() const;
    bool isTeamCall() const;
    // The subtitle: empty without a line, the line for a team call, else "on " and the line.
    QString lineLabel() const;
    // The fields as texts, "video" "1" or empty.
    QMap<QString, QString> toMap() const;

    bool operator==(const IncomingCall&) const = default;
};

} // namespace brenvik
