#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace harlune::voice {

// How the engine starts one voice test caller, and where the call's servers are:
//
//     harlune-voice-caller --persona-file F --persona ID --control-port N [--room-tag agN] --out RESULT
//                          [--answer-seconds S]
//
// The media server is LIVEKIT_URL (else the engine's own on 127.0.0.1:7880), joined with the key
// LIVEKIT_API_KEY ("harlune") and the secret LIVEKIT_API_SECRET, else the one the voice engine keeps in
// "voice-engine.secret" of its data folder (the folder above the persona file's). The assistant's replies
// are heard by the hearing server HL_WHISPER_URL (else the engine's on 127.0.0.1:8910).
struct CallerConfig {
    QString personaFile;
    QString persona;
    quint16 controlPort = 0;
    // Added to the room's name, so that the engine can route the call ("ag" and an agent's id).
    QString roomTag;
    QString outPath;
    QString livekitUrl;
    QString apiKey;
    QString apiSecret;
    QString hearingUrl;
    // How long the call may ring before an assistant answers, and before each of its replies begins.
    std::chrono::milliseconds answerWait{30'000};
    std::chrono::milliseconds replyWait{20'000};
    // Silence that ends a reply.
    std::chrono::milliseconds replyEnd{1'500};

    // None with `problem` saying what is wrong (never a secret's value).
    static std::optional<CallerConfig> from(const QStringList& arguments,
                                            const QProcessEnvironment& environment, QString& problem);
    // The room the caller rings: a test-line phone room named after the control port (the mark the live
    // calls panel finds the caller by) and the room tag.
    QString roomName() const;
    // A number of the range kept for drama, one per control port.
    QString callerNumber() const;
};

} // namespace harlune::voice
