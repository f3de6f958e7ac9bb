#pragma once

#include "platform/push/push_client.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
class Wakeup;
namespace http {
class ClientStream;
class HttpClient;
struct ServerSentEvent;
} // namespace http
} // namespace platform

namespace brenvik {

// A push client over the cloud stand-in's relay, for this desktop where no push service exists: start()
// asks the relay for a device token and follows the relay's event stream for it. Messages arrive as
// messageReceived, opened notifications as messageOpened, a rotated token as tokenRefreshed. The
// permission always reads as authorised; the platform token and the push token are both the relay token.
// A stream that breaks is opened again after a growing pause; an event that is too large or not JSON is
// skipped. The token is a credential of this device: it travels in a header and is never logged.
class LoopbackPushClient : public platform::PushClient {
    Q_OBJECT
public:
    struct Options {
        // The pause before the first reconnect, doubled after each failed one up to maxReconnectWait.
        std::chrono::milliseconds firstReconnectWait{250};
        std::chrono::milliseconds maxReconnectWait{10'000};
        // Events (all their lines) larger than this are skipped.
        qsizetype maxEventBytes = 64 * 1024;
        // The relay writes a comment at least this often; a silence this long counts as a broken stream.
        std::chrono::milliseconds idleTimeout{60'000};
        std::chrono::milliseconds requestTimeout{15'000};
        // Times the reconnect pauses; the system clock when none.
        const platform::Clock* clock = nullptr;
    };

    // `apiBase` is the stand-in's address ("http://127.0.0.1:port"); `http` must outlive this client.
    LoopbackPushClient(QUrl apiBase, platform::http::HttpClient& http, QObject* parent = nullptr);
    LoopbackPushClient(QUrl apiBase, platform::http::HttpClient& http, Options options,
                       QObject* parent = nullptr);
    ~LoopbackPushClient() override;

    // Gets a token from the relay and opens its stream; throws when the relay cannot be reached or
    // answers without a token. A second call while started does nothing.
    QCoro::Task<void> start() override;
    QCoro::Task<platform::PushPermission> permission() override;
    QCoro::Task<platform::PushPermission> requestPermission(platform::PushPermissionAsk ask) override;
    // The relay token; none before start() succeeded.
    QCoro::Task<std::optional<QString>> platformToken() override;
    // The relay token; throws before start() succeeded.
    QCoro::Task<QString> token() override;
    // The relay launches nothing: always none.
    QCoro::Task<std::optional<platform::PushMessage>> launchMessage() override;

    // Whether the event stream is open now.
    bool streaming() const { return _streaming; }
    // How many times the stream was opened (the first time included).
    int streamsOpened() const { return _streamsOpened; }

    // Reads one event's JSON as the relay writes it ({"data", "notification"?, "sentTime"?}); none when it
    // is not an object or "data" is not an object. Values that are not text are written as JSON text.
    static std::optional<platform::PushMessage> messageFromJson(const QByteArray& json);

signals:
    // Each time the stream opens (a reconnect too) and each time it breaks.
    void streamOpened();
    void streamLost();
    // Before each reconnect attempt: how long it waits first.
    void reconnectWaiting(qint64 milliseconds);

private:
    QCoro::Task<void> follow(std::unique_ptr<platform::http::ClientStream> first,
                             std::shared_ptr<bool> alive);
    QCoro::Task<void> readEvents(platform::http::ClientStream& stream, std::shared_ptr<bool> alive);
    QCoro::Task<std::unique_ptr<platform::http::ClientStream>> openStream();
    QCoro::Task<void> pause(std::chrono::milliseconds wait, std::shared_ptr<bool> alive);
    // False when a listener destroyed this client meanwhile.
    bool handleEvent(const platform::http::ServerSentEvent& event, const std::shared_ptr<bool>& alive);
    QUrl relayUrl(const QString& path) const;

    QUrl _apiBase;
    platform::http::HttpClient& _http;
    Options _options;
    std::unique_ptr<platform::ClockTimers> _timers;
    std::optional<QString> _token;
    bool _started = false;
    bool _streaming = false;
    int _streamsOpened = 0;
    // Cleared when the client goes, so a following loop still suspended stops at its next step.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QPointer<platform::http::ClientStream> _stream;
    QPointer<platform::Wakeup> _pauseWakeup;
};

} // namespace brenvik
