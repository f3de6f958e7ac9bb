#pragma once

#include "harlune_core/services/phone/call_rooms_api.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <chrono>
#include <functional>

namespace harlune {

class VoiceEngine;

// An operation asked of something not in the state for it.
class StateError : public platform::UserError {
public:
    using UserError::UserError;
};

// The desktop's call rooms: reached through this computer's voice engine, which only the main computer
// runs, and the media server's twirp API beside it. Each request carries its own short-lived token, so
// the operations may overlap.
class LocalRooms : public CallRoomsApi {
public:
    // Answers the engine state's voice engine, or null while it has none.
    using Lookup = std::function<VoiceEngine*()>;

    explicit LocalRooms(Lookup lookup);

    // The voice engine, whether or not it is running; StateError without one.
    VoiceEngine& roomOrThrow() const;

    // Seams for tests: the media server's address ("http://127.0.0.1:7880") and how long one request may
    // take in all (6 s).
    void setMediaUrl(QString url) { _mediaUrl = std::move(url); }
    void setTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    // StateError without a voice engine.
    QCoro::Task<QString> joinToken(bool canPublish, QString identity, QString name, QString room,
                                   bool canUpdateOwnMetadata = false, bool hidden = false) override;
    // StateError without a voice engine; PhoneError when the media server refuses.
    QCoro::Task<void> sendAgent(QString room, QString metadata) override;
    // False for a room the media server does not know.
    QCoro::Task<bool> roomExists(QString room) override;
    // Does nothing without a voice engine: there is no room here to end.
    QCoro::Task<void> endCall(QString room) override;
    std::optional<QString> unavailableReason() const override;
    // The media address above with the WebSocket scheme: room clients connect on the same port. StateError
    // without a voice engine; a stopped one still gets the address.
    QString url() const override;

    // One twirp request of the media server; its answer object (an empty body is an empty object). Any
    // status but 200 fails with PhoneError carrying the answer's "msg", else "LiveKit <method> failed
    // (<status>)"; a slow one with the time-out error.
    [[nodiscard]] QCoro::Task<Json> twirp(QString service, QString method, Json body, QString room);

private:
    Lookup _lookup;
    platform::http::HttpClient _client;
    QString _mediaUrl = QStringLiteral("http://127.0.0.1:7880");
    std::chrono::milliseconds _timeout{6'000};
};

} // namespace harlune
