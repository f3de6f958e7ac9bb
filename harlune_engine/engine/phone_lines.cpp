/*
 * Brings up the voice stack and connects the stored phone lines to it, then keeps their
 * registration status current. startVoice() refreshes the scripts, starts the engine and ends in
 * setUpLines(), which syncs the own numbers first and then takes Twilio and landline rows one by
 * one. The sync object calls back through the LineSyncHost overrides, and startSipGateway() also
 * starts the timer that drives pollStatuses(). The sync and the poll both write the status map.
 * Coroutines here hold a QPointer to the object and test it after a suspension, because the object
 * can be destroyed while they wait.
 */
#include "harlune_engine/engine/phone_lines.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/phone/twilio_fields.h"
#include "harlune_core/services/settings/line_config.h"
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/services/voice_engine/go_sources.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/config_hash.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcLines, "harlune.engine.lines")

QString noLinesHere() {
    return QStringLiteral("Your own number is connected from the main computer.");
}

// Writes a script the voice agent runs; a failure leaves the earlier file and is the caller's error.
void writeScript(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw PhoneError(
            QStringLiteral("Couldn’t write the voice script %1.").arg(QFileInfo(path).fileName()));
}

// A file that can't be opened reads as empty text, so the caller can't tell it from an empty file.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The secrets are taken from _deps, not from the parameter, which has been moved from by then.
// This relies on _deps being declared before _secrets in the class.
PhoneLines::PhoneLines(PhoneLinesDeps deps, QObject* parent)
    : platform::Notifier(parent)
    , _deps(std::move(deps))
    , _secrets(_deps.secrets) {}

PhoneLines::~PhoneLines() = default;

// Asks for the database anew at each call and throws when there is none, so callers use the
// reference without a null check.
Db& PhoneLines::db() const {
    Db* db = _deps.db ? _deps.db() : nullptr;
    if (!db)
        throw platform::UserError(QStringLiteral("The phone lines aren't open yet."));
    return *db;
}

// The text is taken by value because the coroutine keeps using it after its first suspension, when
// a caller's temporary could be gone.
QCoro::Task<void> PhoneLines::log(QString what) const {
    if (!_deps.log)
        co_return;
    // The activity log is a record of what happened: failing to write it undoes nothing.
    try {
        co_await _deps.log(what);
    } catch (...) {
        qCWarning(lcLines) << "Could not write to the activity log:"
                           << platform::failureMessage(std::current_exception());
    }
}

void PhoneLines::notify() {
    notifyListeners();
    if (_deps.notify)
        _deps.notify();
}

QCoro::Task<QString> PhoneLines::asset(QString path) const {
    if (!_deps.packageAssetText)
        throw PhoneError(QStringLiteral("The engine's files are missing: %1.").arg(path));
    co_return co_await _deps.packageAssetText(path);
}

LineRecord PhoneLines::lineConfig(const DbRow& row) const {
    LineRecord line;
    line.id = row.integer(QStringLiteral("id"));
    line.cfg = _secrets.configOf(row);
    line.label = row.text(QStringLiteral("label"));
    line.provider = row.text(QStringLiteral("provider"));
    return line;
}

std::optional<LineRecord> PhoneLines::readLine(qint64 id) const {
    const QList<DbRow> rows = db().query(QStringLiteral("lines"), DbQuery{QStringLiteral("id = ?"), {id}});
    if (rows.isEmpty())
        return std::nullopt;
    return lineConfig(rows.first());
}

QCoro::Task<std::optional<LineRecord>> PhoneLines::lineById(qint64 id) {
    co_return readLine(id);
}

// The row passed on holds just the config, sealed before it is turned into text, so the opened
// credentials that lineConfig() hands out don't go back in plain form.
void PhoneLines::storeConfig(qint64 id, const Json& config) {
    db().update(QStringLiteral("lines"), id,
                DbRow{{QStringLiteral("config"), platform::dumpJsonQ(_secrets.seal(config))}});
}

bool PhoneLines::answersHere(const QString& provider, const QString& rawConfig) {
    // An own number answers unless its mode is off. Text that doesn't parse, or parses to
    // something other than an object, is judged as an empty config.
    if (provider == QStringLiteral("sip")) {
        const Json config = platform::parseJson(rawConfig).value_or(Json::object());
        return LineAnswer::fromJson(config.is_object() ? config : Json::object()).mode() != AnswerMode::off;
    }
    // Other providers are judged on the raw text without parsing it. {"inbound": true} and
    // {"inbound":true} match, while {"inbound":false} and {"inbound":"true"} don't.
    static const QRegularExpression inbound(QStringLiteral(R"("inbound":\s*true)"));
    return inbound.match(rawConfig).hasMatch();
}

QCoro::Task<void> PhoneLines::startUpCheck() {
    QPointer<PhoneLines> self(this);
    bool start = false;
    try {
        Db& store = db();
        // Sealing comes before the question of who answers, so it happens even when no line needs
        // the voice stack.
        if (const int sealed = _secrets.sealPlainLines(store))
            qCInfo(lcLines) << "Protected the stored passwords of" << sealed << "phone lines";
        // Landlines aren't asked for here: one with inbound set doesn't start the stack by itself,
        // but setUpLines() includes it once the stack is started.
        const QList<DbRow> rows = store.query(
            QStringLiteral("lines"),
            DbQuery{QStringLiteral("provider IN ('twilio', 'sip')"), {}, QStringLiteral("id ASC")});
        for (const DbRow& row : rows)
            start = start ||
                    answersHere(row.text(QStringLiteral("provider")), row.text(QStringLiteral("config")));
        if (start && _deps.startVoiceAtStart)
            co_await _deps.startVoiceAtStart();
        else if (start)
            co_await startVoice();
    } catch (...) {
        if (self)
            qCWarning(lcLines) << "Starting the phone lines failed:"
                               << platform::failureMessage(std::current_exception());
    }
}

QCoro::Task<void> PhoneLines::startVoice() {
    QPointer<PhoneLines> self(this);
    VoiceEngine* engine = voice();
    if (!engine)
        throw PhoneError(noLinesHere());
    const QDir scripts(QDir(engine->dataDir()).filePath(QStringLiteral("engine")));
    if (scripts.exists()) {
        // All three texts are loaded before the first write, so a missing asset ends the start
        // with the scripts on disk untouched.
        const QString policy = co_await asset(QStringLiteral("assets/engine/voice_policy.py"));
        const QString offline = co_await asset(QStringLiteral("assets/engine/offline_voice.py"));
        const QString agent = co_await asset(QStringLiteral("assets/engine/harlune_voice.py"));
        writeScript(scripts.filePath(QStringLiteral("voice_policy.py")), policy);
        writeScript(scripts.filePath(QStringLiteral("offline_voice.py")), offline);
        // The agent script is rewritten only when it changed, so a running agent's file is not touched.
        const QString agentFile = scripts.filePath(QStringLiteral("harlune_voice.py"));
        // The existence test matters when the agent text is empty: a missing file would read as
        // equal to it and never be created.
        if (!QFileInfo::exists(agentFile) || fileText(agentFile) != agent)
            writeScript(agentFile, agent);
    }
    // self must be tested first, since voice() reads a member. The engine is looked up again
    // because the earlier pointer may be stale after the waits.
    if (!self || !(engine = voice()))
        co_return;
    // A stopped media server has lost every trunk and rule the phone service made.
    if (engine->state(EnginePart::livekit) != PartState::running) {
        if (Phone* service = phone())
            service->reset();
    }
    co_await engine->start();
    if (!self)
        co_return;
    // Comes after start() because setUpLines() returns at once while the engine can't phone.
    co_await setUpLines();
}

QCoro::Task<void> PhoneLines::setUpLines() {
    QPointer<PhoneLines> self(this);
    VoiceEngine* engine = voice();
    if (!phone() || !engine || !engine->canPhone())
        co_return;
    // Without an own-number row the sync is not run from here.
    if (db().count(QStringLiteral("lines"),
                   DbFilter{QStringLiteral("provider = ?"), {QStringLiteral("sip")}}) > 0) {
        const std::optional<QString> problem = co_await syncOwnNumbers();
        if (!self)
            co_return;
        if (problem)
            co_await log(QStringLiteral("Your own number: ") + *problem);
    }
    if (!self)
        co_return;
    // The rows are read once, before the waits in the loop, so a line added or edited during the
    // set-up is not seen by this pass.
    const QList<DbRow> rows =
        db().query(QStringLiteral("lines"),
                   DbQuery{QStringLiteral("provider IN ('twilio', 'fxo')"), {}, QStringLiteral("id ASC")});
    for (const DbRow& row : rows) {
        const LineRecord line = lineConfig(row);
        co_await setUpLine(line.id, line.provider, line.cfg);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> PhoneLines::setUpLine(qint64 id, QString provider, Json config) {
    QPointer<PhoneLines> self(this);
    // A missing inbound reads as null, which is not true, so such a line is skipped without a log
    // entry.
    if (config.value("inbound", Json()) != true)
        co_return;
    const QString number = twilio_fields::text(config, "number");
    const bool landline = provider == QStringLiteral("fxo");
    std::optional<QString> failure;
    try {
        if (landline)
            co_await setUpLandline(id, config);
        else
            co_await setUpTwilioLine(id, config);
    } catch (...) {
        // The message is kept for later because co_await is not allowed inside a catch block, and
        // log() has to be awaited.
        failure = platform::failureMessage(std::current_exception());
    }
    if (!failure || !self)
        co_return;
    const QString what = landline ? QStringLiteral("Couldn’t set up the landline ")
                                  : QStringLiteral("Couldn’t set up incoming calls for ");
    co_await log(what + number + QStringLiteral(": ") + *failure);
}

QCoro::Task<void> PhoneLines::setUpLandline(qint64 id, Json config) {
    Phone* service = phone();
    if (!service)
        co_return;
    // The provider lives in its own column of the row, so it is added to this by-value copy of the
    // config; the stored config doesn't change.
    config["provider"] = "fxo";
    co_await service->addFxoLine(std::move(config), id);
}

QCoro::Task<void> PhoneLines::setUpTwilioLine(qint64 id, Json config) {
    QPointer<PhoneLines> self(this);
    Phone* service = phone();
    if (!service)
        co_return;
    // The trunk comes first: if adding it throws, the bridge is not started and setUpLine() logs
    // the failure.
    co_await service->addTwilioLine(config, id);
    VoiceEngine* engine = self ? voice() : nullptr;
    if (!engine)
        co_return;
    const QMap<QString, QString> registration = {
        {QStringLiteral("HL_REG_DOMAIN"), twilio_fields::text(config, "regDomain")},
        {QStringLiteral("HL_REG_USER"), twilio_fields::text(config, "sipUser")},
        {QStringLiteral("HL_REG_PASS"), twilio_fields::text(config, "sipPass")},
        {QStringLiteral("HL_NUMBER"), twilio_fields::text(config, "number")},
    };
    co_await engine->startBridge(registration);
}

QCoro::Task<std::optional<QString>> PhoneLines::syncOwnNumbers() {
    // Made at first use because db() throws until the database is open; a throw leaves _sync empty
    // and the next call tries again. The one object is then kept, so that overlapping calls can
    // share a run.
    if (!_sync)
        _sync = std::make_unique<LineSync>(db(), static_cast<LineSyncHost&>(*this), _secrets);
    co_return co_await _sync->run();
}

QCoro::Task<std::shared_ptr<SipGatewayClient>> PhoneLines::startSipGateway() {
    QPointer<PhoneLines> self(this);
    VoiceEngine* engine = voice();
    if (!engine)
        throw PhoneError(noLinesHere());
    // A running gateway is returned as it is, without comparing its sources.
    if (engine->gateway() && engine->state(EnginePart::gateway) == PartState::running)
        co_return engine->gateway();
    const QMap<QString, QString> sources = gatewaySources();
    const QString hash = configHash(sources);
    // The hash stands for the present sources, so the gateway is stopped and rebuilt when the
    // engine reports that its build doesn't fit them.
    if (engine->gatewayNeedsBuild(hash)) {
        co_await engine->stopGateway();
        if (!self || !(engine = voice()))
            throw PhoneError(noLinesHere());
        co_await engine->buildGateway(sources, hash);
        if (!self || !(engine = voice()))
            throw PhoneError(noLinesHere());
    }
    std::shared_ptr<SipGatewayClient> client = co_await engine->startGateway();
    if (!self)
        throw PhoneError(noLinesHere());
    if (!client)
        throw PhoneError(QStringLiteral("The phone gateway didn’t start. See Settings → Voice & hearing."));
    if (!_poll)
        startPoll();
    co_return client;
}

// The interval is read here only, so setPollInterval() has no effect on a timer that already runs.
void PhoneLines::startPoll() {
    _poll = std::make_unique<QTimer>();
    _poll->setInterval(_pollInterval);
    connect(_poll.get(), &QTimer::timeout, this, [this] { platform::startGuarded(this, pollStatuses()); });
    _poll->start();
}

void PhoneLines::stopPoll() {
    // Called from the timer's own tick: let the tick finish before the timer goes.
    if (_poll)
        _poll.release()->deleteLater();
}

QCoro::Task<void> PhoneLines::pollStatuses() {
    QPointer<PhoneLines> self(this);
    VoiceEngine* engine = voice();
    if (!engine || !engine->gateway() || engine->state(EnginePart::gateway) != PartState::running) {
        stopPoll();
        if (!_sipStatus.isEmpty()) {
            // The ids stay in the map and only their status changes. Listeners are told now
            // because the timer is gone and no further tick would do it.
            for (SipLineStatus& status : _sipStatus)
                status = SipLineStatus(QStringLiteral("stopped"), QString());
            notify();
        }
        co_return;
    }
    // This shared pointer keeps the client alive during the request, even if the engine drops its
    // gateway meanwhile.
    const std::shared_ptr<SipGatewayClient> client = engine->gateway();
    QList<GatewayAccount> accounts;
    try {
        accounts = co_await client->accounts();
    } catch (...) {
        // The next tick asks again.
        co_return;
    }
    if (!self)
        co_return;
    bool changed = false;
    for (const GatewayAccount& account : accounts) {
        bool isLine = false;
        // "line12" gives 12. An id that leaves no number, such as "lineA", is not one of the
        // stored lines and is passed over.
        const qint64 id = QString(account.id).remove(QStringLiteral("line")).toLongLong(&isLine);
        if (!isLine)
            continue;
        // value() returns a default status for an unknown id, so contains() is needed to count a
        // new line whose status equals that default. Lines absent from the answer keep their last
        // status.
        if (_sipStatus.value(id) != account.status || !_sipStatus.contains(id))
            changed = true;
        _sipStatus.insert(id, account.status);
    }
    if (changed)
        notify();
}

bool PhoneLines::canTakeCalls() const {
    const VoiceEngine* engine = voice();
    return engine && engine->canPhone();
}

// Throws without a phone service, where setUpLandline() just returns, so the sync learns that the
// line was not added.
QCoro::Task<void> PhoneLines::addGatewayLine(Json settings, qint64 lineId) {
    Phone* service = phone();
    if (!service)
        throw PhoneError(noLinesHere());
    co_await service->addGatewayLine(std::move(settings), lineId);
}

// Stores the status without telling listeners; they hear of it through notifyChanged(), so several
// lines can be set before one notification.
void PhoneLines::setLineStatus(qint64 lineId, SipLineStatus status) {
    _sipStatus.insert(lineId, std::move(status));
}

void PhoneLines::notifyChanged() {
    notify();
}

} // namespace harlune

#include "moc_phone_lines.cpp"
