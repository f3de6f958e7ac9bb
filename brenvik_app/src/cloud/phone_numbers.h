#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// Whom a phone line rings before (or instead of) the assistant: these roles and these people.
struct RingTo {
    QStringList roles{};
    QStringList users{};
};

// One of the business's phone numbers, as far as its lines are concerned.
struct PhoneNumber {
    // None: the number has no line in the engine yet.
    std::optional<QString> runtime_line_id{};
    QString number{};
    QString answer_mode = QStringLiteral("ai");
    // None: everyone who takes calls.
    std::optional<RingTo> ring_to{};

    // Absent and null keys take their defaults; a value of the wrong kind throws SignedIn::invalidAnswer().
    static PhoneNumber fromJson(const Json& json);
};

namespace PhoneNumbers {
// GET /api/t/<tenant>/phone/numbers: the answer's "numbers" in their order. An ApiException propagates.
QCoro::Task<std::vector<PhoneNumber>> list(ControlApi& api, QString tenant);
} // namespace PhoneNumbers

} // namespace brenvik
