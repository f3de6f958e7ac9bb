#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <optional>

namespace harlune {

// The one-shot answer a ringing call waits for ("go" and, for some, "by"): completed once by whoever
// settles the ring, waited on by the voice agent's request. Later completions are ignored.
class PendingRingAnswer : public QObject {
    Q_OBJECT
public:
    explicit PendingRingAnswer(QObject* parent = nullptr)
        : QObject(parent) {}

    bool isComplete() const { return _value.has_value(); }
    const std::optional<Json>& value() const { return _value; }
    // True when this completed it.
    bool complete(Json answer);
    // The answer, or none when `timeout` passes first. Keep the object alive while waiting.
    QCoro::Task<std::optional<Json>> wait(std::chrono::milliseconds timeout);

signals:
    void completed();

private:
    std::optional<Json> _value;
};

} // namespace harlune
