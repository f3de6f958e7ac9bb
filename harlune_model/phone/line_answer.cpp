/*
 * Converts a line's answering settings between their stored JSON, a ring plan and texts for the
 * owner. fromJson builds a LineAnswer, and putInto, ringPlan and summary each derive their result
 * from its two fields. The constructor clamps the seconds, so those methods can use them without
 * checking the range again.
 */
#include "harlune_model/phone/line_answer.h"

#include "platform/json/json_fields.h"

#include <algorithm>

namespace harlune {

// These names are the stored form. If one changes, lines saved with the old name are read back as
// ai.
QString answerModeName(AnswerMode mode) {
    switch (mode) {
    case AnswerMode::ai:
        // Leaves the switch for the return at the end, which also serves a value outside the
        // enumeration.
        break;
    case AnswerMode::ring:
        return QStringLiteral("ring");
    case AnswerMode::ringThenAi:
        return QStringLiteral("ring_then_ai");
    case AnswerMode::off:
        return QStringLiteral("off");
    }
    return QStringLiteral("ai");
}

QString answerModeLabel(AnswerMode mode) {
    switch (mode) {
    case AnswerMode::ai:
        break;
    case AnswerMode::ring:
        return QStringLiteral("Ring me");
    case AnswerMode::ringThenAi:
        return QStringLiteral("Ring me, then the AI");
    case AnswerMode::off:
        return QStringLiteral("Off");
    }
    return QStringLiteral("AI answers");
}

AnswerMode answerModeByName(const QString& name) {
    for (AnswerMode mode : allAnswerModes) {
        if (answerModeName(mode) == name)
            return mode;
    }
    // Lines saved before the stored value was settled wrote the member's name.
    if (name == QStringLiteral("ringThenAi"))
        return AnswerMode::ringThenAi;
    // A name that matches nothing is read as ai and is not reported as an error.
    return AnswerMode::ai;
}

LineAnswer::LineAnswer(AnswerMode mode, int ringSeconds)
    : _mode(mode)
    , _ringSeconds(std::clamp(ringSeconds, minRingSeconds, maxRingSeconds)) {}

LineAnswer LineAnswer::fromJson(const Json& config) {
    const Json& seconds = platform::fields::member(config, "ringSeconds");
    // The default stays for a null value and for text that is no integer. A number is cut to a
    // whole number, so 20.9 counts as 20 before the clamp.
    qint64 ring = defaultRingSeconds;
    if (seconds.is_number())
        ring = platform::fields::truncatedInteger(seconds);
    else if (!seconds.is_null())
        ring = platform::fields::parseInteger(platform::fields::trimmed(platform::fields::textForm(seconds)))
                   .value_or(defaultRingSeconds);
    // Clamped while still 64 bits wide, because the cast to int below could otherwise turn
    // 4294967301 into 5 instead of the maximum.
    ring = std::clamp<qint64>(ring, minRingSeconds, maxRingSeconds);
    return LineAnswer(
        answerModeByName(platform::fields::textForm(platform::fields::member(config, "answerMode"))),
        int(ring));
}

Json LineAnswer::putInto(const Json& config) const {
    // Works on a copy, so the caller's config is unchanged and its other keys are kept. Anything
    // that is not an object is replaced by an empty one, since the lines below store by key.
    Json copy = config.is_object() ? config : Json::object();
    copy["answerMode"] = platform::toStdString(answerModeName(_mode));
    copy["ringSeconds"] = _ringSeconds;
    return copy;
}

// No value means the AI answers and there is nothing to ring. 20 seconds with ring gives wait 20
// and then "message", ringThenAi gives wait 20 and then "ai", and off carries no wait at all.
std::optional<Json> LineAnswer::ringPlan() const {
    Json plan = Json::object();
    switch (_mode) {
    case AnswerMode::ai:
        return std::nullopt;
    case AnswerMode::ring:
        plan["wait"] = _ringSeconds;
        plan["then"] = "message";
        break;
    case AnswerMode::ringThenAi:
        plan["wait"] = _ringSeconds;
        plan["then"] = "ai";
        break;
    case AnswerMode::off:
        plan["off"] = true;
        break;
    }
    return plan;
}

QString LineAnswer::summary() const {
    switch (_mode) {
    case AnswerMode::ai:
        break;
    case AnswerMode::ring:
        return QStringLiteral("Your devices and this computer ring for %1 seconds. If nobody answers, the AI "
                              "takes a message.")
            .arg(_ringSeconds);
    case AnswerMode::ringThenAi:
        return QStringLiteral("Your devices and this computer ring for %1 seconds, then the AI answers.")
            .arg(_ringSeconds);
    case AnswerMode::off:
        return QStringLiteral("Calls on this line are not answered here.");
    }
    return QStringLiteral("The AI answers every call.");
}

} // namespace harlune
