#pragma once

#include "platform/json/json.h"

#include <QString>

#include <array>
#include <optional>

namespace harlune {

// How calls on a line are answered.
enum class AnswerMode { ai, ring, ringThenAi, off };

inline constexpr std::array<AnswerMode, 4> allAnswerModes = {AnswerMode::ai, AnswerMode::ring,
                                                             AnswerMode::ringThenAi, AnswerMode::off};

QString answerModeName(AnswerMode mode);
// How the mode is shown to the owner.
QString answerModeLabel(AnswerMode mode);
// The mode whose name equals the text exactly; ai for anything else.
AnswerMode answerModeByName(const QString& name);

// A line's answer settings: the mode, and how long devices ring first (5 to 120 seconds).
class LineAnswer {
public:
    static constexpr int defaultRingSeconds = 20;
    static constexpr int minRingSeconds = 5;
    static constexpr int maxRingSeconds = 120;

    LineAnswer() = default;
    LineAnswer(AnswerMode mode, int ringSeconds);

    // Never fails: a bad value falls back to its default or bound.
    static LineAnswer fromJson(const Json& config);

    AnswerMode mode() const { return _mode; }
    int ringSeconds() const { return _ringSeconds; }

    // A copy of the config with "answerMode" and "ringSeconds" written in.
    Json putInto(const Json& config) const;
    // What the engine does with an incoming call: nullopt when the assistant answers at once,
    // {"wait", "then"} when devices ring first, {"off": true} when calls are not answered here.
    std::optional<Json> ringPlan() const;
    // One sentence for the line page.
    QString summary() const;

    bool operator==(const LineAnswer&) const = default;

private:
    AnswerMode _mode = AnswerMode::ai;
    int _ringSeconds = defaultRingSeconds;
};

} // namespace harlune
