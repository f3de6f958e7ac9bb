#pragma once

#include "harlune_core/services/phone/twilio_setup.h"
#include "harlune_core/services/voice_engine/phone_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>

namespace harlune {

class PhonePending;
class VoiceEngine;

// The engine's phone service: places outbound calls into media rooms through the local media server's
// SIP service (its twirp API) and sets up the SIP trunks and dispatch rules of the phone lines. It keeps
// what the line set-ups share: the outbound trunk ids by key, the inbound set-ups already made, and the
// one HTTP client of the service. One per engine run, on the main computer.
class Phone {
public:
    explicit Phone(VoiceEngine& voice);
    ~Phone();
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    VoiceEngine& voice() const { return _voice; }
    // The one client for every request of the service.
    platform::http::HttpClient& client() { return _client; }
    // Outbound trunk id by trunk key.
    const QMap<QString, QString>& trunkIds() const { return _trunkIds; }
    // Keys of the inbound set-ups already made.
    const QSet<QString>& linesSetUp() const { return _linesSetUp; }
    const QString& livekitUrl() const { return _livekitUrl; }

    // Seams for tests: the media server's address, how long a twirp request may take (15 s) and how long
    // a placed call may ring (120 s).
    void setLivekitUrl(QString url) { _livekitUrl = std::move(url); }
    void setTwirpTimeout(std::chrono::milliseconds timeout) { _twirpTimeout = timeout; }
    void setAnswerTimeout(std::chrono::milliseconds timeout) { _answerTimeout = timeout; }

    // One twirp request of the SIP service; its answer object. PhoneError (worded by errorText) for any
    // status other than 200; a 200 whose body is not a JSON object fails with ClientError.
    [[nodiscard]] QCoro::Task<Json> sip(QString method, Json request);
    // Has the SIP service dial `number` from `line` into `room`; returns once the callee answered.
    [[nodiscard]] QCoro::Task<void> call(Json line, QString name, QString number, QString room);
    // Whether a participant with exactly this identity is in the room; false when the media server cannot
    // be asked.
    [[nodiscard]] QCoro::Task<bool> inRoom(QString room, QString identity);
    // Forgets every trunk and set-up: a freshly started media server holds none.
    void reset();

    // The outbound trunk id of a line, created on first use for its key.
    [[nodiscard]] QCoro::Task<QString> outboundTrunk(Json line);
    // Incoming calls of a landline through an FXO gateway device.
    [[nodiscard]] QCoro::Task<void> addFxoLine(Json line, qint64 lineId);
    // Incoming calls of a Twilio number; one such set-up at a time.
    [[nodiscard]] QCoro::Task<void> addTwilioLine(Json line, qint64 lineId);
    // Incoming calls of an own number through the SIP gateway.
    [[nodiscard]] QCoro::Task<void> addGatewayLine(Json line, qint64 lineId);

    // The Twilio account behind a Twilio line (TwilioSetup): Twilio's hosts are settings with its own
    // addresses as defaults.
    void setTwilioHosts(TwilioHosts hosts) { _twilio.setHosts(std::move(hosts)); }
    [[nodiscard]] QCoro::Task<Json>
    twilioRequest(Json settings, QByteArray method, QUrl url,
                  std::optional<platform::http::FormFields> form = std::nullopt) {
        return _twilio.request(std::move(settings), std::move(method), std::move(url), std::move(form));
    }
    // None when the line has its trunk already; otherwise the settings with the trunk's domain and
    // credentials.
    [[nodiscard]] QCoro::Task<std::optional<Json>> ensureTwilioTrunk(Json settings) {
        return _twilio.ensureTrunk(std::move(settings));
    }
    // Sends the number's calls to this computer's registration bridge.
    [[nodiscard]] QCoro::Task<Json> claimTwilioNumber(Json settings) {
        return _twilio.claimNumber(std::move(settings));
    }
    // Gives the number its earlier voice set-up back.
    [[nodiscard]] QCoro::Task<Json> releaseTwilioNumber(Json settings) {
        return _twilio.releaseNumber(std::move(settings));
    }

private:
    QCoro::Task<platform::http::ClientResponse> twirp(QString path, Json body, QString token,
                                                      std::chrono::milliseconds timeout);
    QCoro::Task<Json> sipWithin(QString method, Json request, std::chrono::milliseconds timeout);
    QCoro::Task<QString> createOutboundTrunk(QString key, Json trunk);
    // Sends the inbound trunk, then its dispatch rule into rooms "pstn-in-<line id>-", unless `key` was set
    // up already. With `conflictIsDone`, a refusal for overlapping inbound numbers counts as set up.
    QCoro::Task<void> addInbound(QString key, Json trunk, qint64 lineId, QString ruleName,
                                 bool conflictIsDone);

    VoiceEngine& _voice;
    platform::http::HttpClient _client;
    TwilioSetup _twilio{_client};
    QMap<QString, QString> _trunkIds;
    QString _livekitUrl = QStringLiteral("http://127.0.0.1:7880");
    QSet<QString> _linesSetUp;
    std::shared_ptr<PhonePending> _twilioSetUp;

    // Outbound trunks being created, by key: a second caller shares the first one's trunk.
    QMap<QString, std::shared_ptr<PhonePending>> _trunkFlights;
    // Inbound trunks whose dispatch rule is still missing, by set-up key: a retry reuses the trunk.
    QMap<QString, QString> _inboundTrunks;
    // Moves on at each reset, so work begun against the earlier media server records nothing.
    quint64 _generation = 0;
    std::chrono::milliseconds _twirpTimeout{15'000};
    std::chrono::milliseconds _answerTimeout{120'000};
};

} // namespace harlune
