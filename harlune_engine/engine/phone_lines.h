#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "harlune_core/services/sip_gateway/line_sync.h"
#include "harlune_core/services/sip_gateway/line_sync_host.h"
#include "harlune_core/services/sip_gateway/sip_line_status.h"
#include "harlune_model/phone/line_answer.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace harlune {

class Db;
class McpSecretBox;
class Phone;
class SipGatewayClient;
class VoiceEngine;

// A stored phone line as the engine reads it: its config decoded, its credentials opened.
struct LineRecord {
    Json cfg = Json::object();
    qint64 id = 0;
    QString label;
    QString provider;
};

// The answer of a sign-in test of a line's provider details.
struct LineTest {
    bool ok = false;
    QString result;
};

// What the line set-up uses of the engine. The services are looked up at each use, since the engine makes
// them during start-up and host start; a missing one is answered as the operations say.
struct PhoneLinesDeps {
    std::function<Db*()> db;
    // Null on a companion device: the voice stack runs on the main computer.
    std::function<VoiceEngine*()> voiceEngine;
    std::function<Phone*()> phone;
    // Opens and seals the lines' credentials at rest.
    std::shared_ptr<const McpSecretBox> secrets;
    // An activity-log line.
    std::function<QCoro::Task<void>(QString what)> log;
    // Tells the engine's listeners that line state changed.
    std::function<void()> notify;
    // A text asset of the engine's own package ("assets/engine/...").
    std::function<QCoro::Task<QString>(QString path)> packageAssetText;
    // What the start-up check runs when a line answers here; startVoice() when empty.
    std::function<QCoro::Task<void>()> startVoiceAtStart;
};

// The business's phone lines on this computer: starting the voice stack with the engine's scripts, setting
// up incoming calls for every line (own numbers through the local SIP gateway, Twilio numbers and landlines
// through trunks of the media server), the own numbers' registration status, and the operations of the
// lines pages. Owner-facing operations answer with one sentence instead of failing.
class PhoneLines : public platform::Notifier, private LineSyncHost {
    Q_OBJECT
public:
    static constexpr int kGatewayControlSeconds = 10;

    explicit PhoneLines(PhoneLinesDeps deps, QObject* parent = nullptr);
    ~PhoneLines() override;

    // The own numbers' registration status by line id.
    const QMap<qint64, SipLineStatus>& sipStatus() const { return _sipStatus; }
    // The status poll runs (from the first gateway start until it finds the gateway gone).
    bool polling() const { return bool(_poll); }
    // How often the status poll asks the gateway (10 s).
    void setPollInterval(std::chrono::milliseconds interval) { _pollInterval = interval; }

    // A lines row as a record; an absent or broken config reads as an empty object.
    LineRecord lineConfig(const DbRow& row) const;
    // The stored line, or none.
    QCoro::Task<std::optional<LineRecord>> lineById(qint64 id);
    // Stores a line's config with its credentials sealed.
    void storeConfig(qint64 id, const Json& config);

    // Whether a stored line answers calls here in the sense of the start-up check.
    static bool answersHere(const QString& provider, const QString& rawConfig);
    // Run once at start-up, in the background: seals credentials earlier versions stored in plain text, and
    // starts the voice stack when a Twilio or own-number line answers here. Never fails.
    QCoro::Task<void> startUpCheck();

    // Refreshes the voice scripts, starts the voice stack and sets up the lines. Errors of the voice stack
    // reach the caller.
    QCoro::Task<void> startVoice();
    // Sets up inbound calling for every line; a line that fails is logged and the next one still goes.
    QCoro::Task<void> setUpLines();
    // The first problem of one synchronisation of the own numbers with the gateway, or none; callers while
    // one runs share it.
    QCoro::Task<std::optional<QString>> syncOwnNumbers();
    // The running gateway's client, building and starting it when needed; PhoneError otherwise.
    QCoro::Task<std::shared_ptr<SipGatewayClient>> startSipGateway() override;
    // One tick of the status poll.
    QCoro::Task<void> pollStatuses();

    QCoro::Task<LineTest> testSipLine(Json settings, std::optional<qint64> lineId);
    QCoro::Task<QString> saveSipLine(qint64 id);
    QCoro::Task<QString> saveLine(qint64 id, bool here);
    QCoro::Task<QString> saveFxoLine(qint64 id, Json config, bool here);
    QCoro::Task<QString> setLineRing(qint64 id, AnswerMode mode,
                                     std::optional<int> ringSeconds = std::nullopt);
    QCoro::Task<void> removeLine(qint64 id);
    // Builds the registration bridge from the engine's sources.
    QCoro::Task<void> buildSipRegistrar();
    // The rows the owner types into the gateway box of a landline.
    QList<QPair<QString, QString>> landlineGatewaySettings(const Json& config) const;

private:
    // LineSyncHost
    bool canTakeCalls() const override;
    QCoro::Task<void> addGatewayLine(Json settings, qint64 lineId) override;
    void setLineStatus(qint64 lineId, SipLineStatus status) override;
    void notifyChanged() override;

    Db& db() const;
    VoiceEngine* voice() const { return _deps.voiceEngine ? _deps.voiceEngine() : nullptr; }
    Phone* phone() const { return _deps.phone ? _deps.phone() : nullptr; }
    // Never fails: a line that cannot be written is left out.
    QCoro::Task<void> log(QString what) const;
    void notify();
    QCoro::Task<QString> asset(QString path) const;
    std::optional<LineRecord> readLine(qint64 id) const;
    // Sets up one Twilio or landline row, logging a failure.
    QCoro::Task<void> setUpLine(qint64 id, QString provider, Json config);
    QCoro::Task<void> setUpLandline(qint64 id, Json config);
    QCoro::Task<void> setUpTwilioLine(qint64 id, Json config);
    QCoro::Task<QString> saveTwilioLine(LineRecord line, bool here);
    QCoro::Task<void> fxoTurnOn(qint64 id, Json cfg);
    void startPoll();
    void stopPoll();

    PhoneLinesDeps _deps;
    LineSecrets _secrets;
    QMap<qint64, SipLineStatus> _sipStatus;
    std::unique_ptr<QTimer> _poll;
    std::chrono::milliseconds _pollInterval{10'000};
    std::unique_ptr<LineSync> _sync;
};

} // namespace harlune
