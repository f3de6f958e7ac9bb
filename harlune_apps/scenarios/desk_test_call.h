#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace harlune {

class AppEngine;

// The desktop's "Run a test call": the engine's own AI plays a customer with a goal and facts against the
// engine's local voice API, line by line, and the call is kept in the call history as a test call.
class DeskTestCall {
public:
    // One line for the dialog: who ("ai", "them" or "note"), the text, and its details ({"at"} for the
    // greeting and the customer's lines, {"at", "ms", "first_ms"} for the AI's replies, {} for a note).
    using LineFn = std::function<void(const QString& who, const QString& text, const Json& details)>;
    // True once the owner stopped the call; asked before every customer turn.
    using StopFn = std::function<bool()>;

    static constexpr int maxTurns = 10;

    explicit DeskTestCall(AppEngine& engine);

    // Plays the call and returns the conversation ({"role", "content"}, the greeting first). Fails with a
    // sentence before any request when the call service or the AI is not there, and with the failure of
    // any request; a failed call stores nothing.
    QCoro::Task<Json> testCall(QStringList facts, QString goal, QString number, LineFn onLine,
                               StopFn stopped);

    // The calls row's name for a goal: "Test call: " and the goal, cut to 60 characters and "…" when longer.
    static QString callName(const QString& goal);

private:
    AppEngine& alive() const;

    QPointer<AppEngine> _engine;
};

} // namespace harlune
