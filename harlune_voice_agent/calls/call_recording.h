#pragma once

#include "platform/media/media_room.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace harlune::voice {

// A call's sound for the business's records: the caller on the left, the assistant on the right, each
// placed at the moment it was heard or spoken, so the two line up as the call went.
class CallRecording {
public:
    using Moment = std::chrono::steady_clock::time_point;
    static constexpr int kRate = 16000;
    // Longer calls keep their first hour.
    static constexpr std::chrono::minutes kLongest{60};

    explicit CallRecording(Moment start)
        : _start(start) {}

    void addCaller(const platform::AudioFrame& frame, Moment at) { add(_caller, frame, at); }
    void addAssistant(const platform::AudioFrame& frame, Moment at) { add(_assistant, frame, at); }

    // Writes "<room>-<time>.wav" (the room's name with anything but letters, digits, "-" and "_" made "_")
    // into `folder`, made readable by this user only; the file's path, or none when nothing could be written.
    std::optional<QString> save(const QString& folder, const QString& room) const;

private:
    void add(QByteArray& track, const platform::AudioFrame& frame, Moment at);

    Moment _start;
    QByteArray _caller;
    QByteArray _assistant;
};

} // namespace harlune::voice
