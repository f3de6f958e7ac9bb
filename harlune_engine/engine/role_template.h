#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// One agent of a business kind's team, as the call-flow page offers it.
struct RoleTemplate {
    QString name{};
    QString role{};
    // When a call should be passed to this agent (the row's transfer_when).
    QString when{};
    QString instructions{};
    QStringList abilities{};
    std::optional<QString> voice{};
    // A real person rather than an AI agent.
    bool person = false;
    // The entry that describes the main answering assistant.
    bool answers = false;

    bool operator==(const RoleTemplate&) const = default;

    // The object with exactly these keys that travels over the remote link.
    Json toJson() const;
    // Throws platform::RecordError when a key is missing or of the wrong type ("voice" may be null).
    static RoleTemplate fromJson(const Json& json);
};

} // namespace harlune
