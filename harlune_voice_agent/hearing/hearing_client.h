#pragma once

#include "platform/core/user_error.h"
#include "platform/media/media_room.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace harlune::voice {

// What a hearing server wrote down for one clip.
struct Heard {
    // Empty when the clip held no words (silence, or only noise tags such as "(music)").
    QString text;
    // The language the server heard, else the one it was asked for.
    QString language;
    std::chrono::milliseconds took{0};
};

// A clip could not be heard. The message never holds the caller's words.
class HearingError : public platform::UserError {
public:
    using UserError::UserError;
};

// Sends the caller's utterances to whisper.cpp servers ("whisper-server"), spreading calls held at the same
// time over the servers, and languages the fast model hears less well to the accurate server.
class HearingClient {
public:
    HearingClient(QStringList urls, std::optional<QString> accurateUrl);

    // The text of `clip`. `language` "" or "auto" lets the server decide. `callIndex` picks the server; the
    // whole request is given up after `timeout`. HearingError when no text came.
    QCoro::Task<Heard> transcribe(platform::AudioFrame clip, QString language, int callIndex,
                                  std::chrono::milliseconds timeout);

    // The server a call's clip in `language` goes to; empty when there is none.
    QString serverFor(const QString& language, int callIndex) const;

    // Whisper's text with the marks it gives for sound without words ("[BLANK_AUDIO]", "(music)") taken out.
    static QString spokenText(const QString& text);

private:
    QStringList _urls;
    std::optional<QString> _accurateUrl;
};

} // namespace harlune::voice
