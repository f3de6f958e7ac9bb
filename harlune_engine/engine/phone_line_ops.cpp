/*
 * Carries out what the owner does on the lines pages: testing, saving, switching and removing SIP,
 * Twilio and landline (fxo) lines. saveLine sends a line down the path of its provider; SIP lines
 * go to setLineRing and from there to saveSipLine if the sign-in has to change, and setLineRing
 * leads back to saveLine when another kind of line that takes calls is switched off. Changed
 * settings are stored in the line's row, and the voice engine or gateway is brought in step with
 * them. Services and the object itself may vanish during a suspension, which is why self is tested
 * and services are fetched anew after a co_await.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/phone/twilio_fields.h"
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/services/voice_engine/go_sources.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/landline_password.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_model/phone/fxo_gateway_steps.h"
#include "harlune_model/phone/sip_line.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QFileInfo>

#include <algorithm>

// The operations of the lines pages. Each answers the owner with one sentence instead of failing.

namespace harlune {

namespace {

QString notHere() {
    return QStringLiteral("Not available here.");
}

QString numberOf(const Json& config) {
    return twilio_fields::text(config, "number");
}

// An empty string counts as present; an absent key or a JSON null does not.
bool missingOrNull(const Json& config, const char* key) {
    const auto found = config.find(key);
    return found == config.end() || found->is_null();
}

// Has to be called inside a catch block: elsewhere std::current_exception has nothing to report.
QString failureText() {
    return platform::failureMessage(std::current_exception());
}

} // namespace

QCoro::Task<LineTest> PhoneLines::testSipLine(Json settings, std::optional<qint64> lineId) {
    // Setting the password by key below needs an object, so other input becomes an empty one and
    // is then judged by line.problem().
    if (!settings.is_object())
        settings = Json::object();
    try {
        SipLine line = SipLine::fromJson(settings);
        if (line.password().isEmpty() && lineId) {
            // Testing a saved line with the password field left empty: the stored password is meant.
            if (const std::optional<LineRecord> stored = readLine(*lineId)) {
                settings["password"] = platform::toStdString(SipLine::fromJson(stored->cfg).password());
                line = SipLine::fromJson(settings);
            }
        }
        // Checked before the gateway is started, so details with a known problem cost no start.
        if (const std::optional<QString> problem = line.problem())
            co_return LineTest{false, *problem};
        const std::shared_ptr<SipGatewayClient> client = co_await startSipGateway();
        // The test runs under an id of its own, not the "line<id>" of a saved line: at
        // 1700000000000 ms it is "test-1700000000000000".
        const QString testId = QStringLiteral("test-%1").arg(db().clock().nowMs() * 1000);
        const SignInTest test = co_await client->testLine(line, testId);
        if (test.ok)
            co_return LineTest{true, QStringLiteral("Signed in to your provider: the details work.")};
        co_return LineTest{false, test.result};
    } catch (...) {
        co_return LineTest{false, failureText()};
    }
}

QCoro::Task<QString> PhoneLines::saveSipLine(qint64 id) {
    QPointer<PhoneLines> self(this);
    try {
        const std::optional<LineRecord> line = readLine(id);
        if (!line || !phone() || !voice())
            co_return notHere();
        // A line of another provider has no sign-in to change here, so the answer is an empty
        // sentence.
        if (line->provider != QStringLiteral("sip"))
            co_return QString();
        const LineAnswer answer = LineAnswer::fromJson(line->cfg);
        const bool answers = answer.mode() != AnswerMode::off;
        // Switched off with no gateway running means there is no sign-in to end, so nothing is
        // started for it.
        if (!answers && !voice()->gateway())
            co_return answer.summary();
        if (answers && !voice()->canPhone()) {
            try {
                co_await startVoice();
            } catch (...) {
                // Told below as the phone service not running.
            }
            // Starting suspends, so the engine is fetched again, and not through an object that
            // has been destroyed meanwhile.
            VoiceEngine* engine = self ? voice() : nullptr;
            if (!engine)
                co_return notHere();
            if (!engine->canPhone()) {
                const std::optional<QString> sip = co_await engine->livekitSipProgram();
                co_return sip
                    ? QStringLiteral("Saved. The phone service didn’t start: see Settings → Voice & hearing.")
                    : QStringLiteral("Saved. To take calls, install phone calling: Settings → Voice & "
                                     "hearing → “Install phone calling”.");
            }
        }
        // Runs for a line being switched off too: the sync is what signs it out.
        const std::optional<QString> problem = co_await syncOwnNumbers();
        if (!self)
            co_return notHere();
        if (problem)
            co_return *problem;
        const QString done = answers ? QStringLiteral("Connected ") : QStringLiteral("Signed out ");
        co_await log(done + numberOf(line->cfg) + QStringLiteral(" through the provider"));
        if (!self)
            co_return notHere();
        notify();
        // The sync may have left no status for this line; the answer is then a plain "Saved."
        const auto status = _sipStatus.constFind(id);
        co_return status == _sipStatus.constEnd() ? QStringLiteral("Saved.") : status->label();
    } catch (...) {
        co_return failureText();
    }
}

QCoro::Task<QString> PhoneLines::saveLine(qint64 id, bool here) {
    std::optional<LineRecord> line;
    try {
        line = readLine(id);
    } catch (...) {
        co_return failureText();
    }
    if (!line || !phone() || !voice())
        co_return notHere();
    // For SIP the ring mode is the switch: true becomes ai and false becomes off, and setLineRing
    // stores the mode and decides whether the gateway has to follow.
    if (line->provider == QStringLiteral("sip"))
        co_return co_await setLineRing(id, here ? AnswerMode::ai : AnswerMode::off);
    const LineAnswer answer = LineAnswer::fromJson(line->cfg);
    // A line switched on needs a mode that answers, so off becomes ai with the ring time kept.
    // This changes the record in memory; the path of the provider does the storing.
    if (here && answer.mode() == AnswerMode::off)
        line->cfg = LineAnswer(AnswerMode::ai, answer.ringSeconds()).putInto(line->cfg);
    if (line->provider == QStringLiteral("fxo"))
        co_return co_await saveFxoLine(id, line->cfg, here);
    if (line->provider != QStringLiteral("twilio"))
        co_return notHere();
    co_return co_await saveTwilioLine(std::move(*line), here);
}

QCoro::Task<QString> PhoneLines::saveTwilioLine(LineRecord line, bool here) {
    QPointer<PhoneLines> self(this);
    const QString number = numberOf(line.cfg);
    try {
        Phone* service = phone();
        VoiceEngine* engine = voice();
        if (!service || !engine)
            co_return notHere();
        if (!here) {
            const Json restored = co_await service->releaseTwilioNumber(line.cfg);
            if (!self)
                co_return notHere();
            // The config that comes back is stored before the bridge is stopped, so a failure
            // there does not lose it.
            storeConfig(line.id, restored);
            if (VoiceEngine* now = voice())
                co_await now->stopBridge();
            co_await log(QStringLiteral("Calls to ") + number +
                         QStringLiteral(" go back to the previous setup"));
            if (self)
                notify();
            co_return QStringLiteral("Calls to ") + number +
                QStringLiteral(" go to the previous setup again.");
        }
        const std::optional<Json> trunk = co_await service->ensureTwilioTrunk(line.cfg);
        if (!self || !(engine = voice()) || !(service = phone()))
            co_return notHere();
        // The bridge program is built before the number is claimed: if the build throws, the claim
        // is not made and the number stays as it was.
        if (!QFileInfo::exists(engine->bridgeProgram())) {
            co_await buildSipRegistrar();
            if (!self || !(service = phone()))
                co_return notHere();
        }
        Json claimed = trunk ? *trunk : line.cfg;
        const Json updated = co_await service->claimTwilioNumber(std::move(claimed));
        if (!self || !(engine = voice()))
            co_return notHere();
        // Stored right after the claim, ahead of steps that can still throw, so a failed voice
        // start does not lose what the claim changed.
        storeConfig(line.id, updated);
        if (!engine->canPhone())
            co_await startVoice();
        if (self)
            co_await setUpLines();
        if (!self || !(engine = voice()))
            co_return notHere();
        co_await log(QStringLiteral("Calls to ") + number + QStringLiteral(" now come to this computer"));
        if (!self || !(engine = voice()))
            co_return notHere();
        notify();
        // The bridge serves one number: running for another one, it is not signed in for this one.
        if (engine->state(EnginePart::bridge) != PartState::running || engine->bridgeNumber() != number)
            co_return QStringLiteral("Calls to ") + number +
                QStringLiteral(" are set to come here, but this computer couldn’t sign in to Twilio yet. See "
                               "Settings → Voice.");
        co_return QStringLiteral("Calls to ") + number + QStringLiteral(" now come to Duz on this computer.");
    } catch (...) {
        co_return failureText();
    }
}

// Reports trouble by throwing, which saveFxoLine turns into the sentence for the owner.
QCoro::Task<void> PhoneLines::fxoTurnOn(qint64 id, Json cfg) {
    QPointer<PhoneLines> self(this);
    // The SIP service is the installed one, taken as it is: nothing is patched or rebuilt on the way.
    VoiceEngine* engine = voice();
    if (!engine)
        throw PhoneError(notHere());
    // The account and password are made once and kept: the gateway box is set up with them.
    if (missingOrNull(cfg, "sipUser"))
        cfg["sipUser"] = platform::toStdString(QStringLiteral("landline%1").arg(id));
    if (missingOrNull(cfg, "sipPass"))
        cfg["sipPass"] = platform::toStdString(newLandlinePassword());
    cfg["inbound"] = true;
    db().update(QStringLiteral("lines"), id,
                DbRow{{QStringLiteral("config"), platform::dumpJsonQ(_secrets.seal(cfg))},
                      {QStringLiteral("status"), QStringLiteral("verified")}});
    if (!engine->canPhone()) {
        try {
            co_await startVoice();
        } catch (...) {
            // Told below as the phone service not running.
        }
        if (!self || !(engine = voice()))
            throw PhoneError(notHere());
        if (!engine->canPhone()) {
            const std::optional<QString> sip = co_await engine->livekitSipProgram();
            throw PhoneError(
                sip ? QStringLiteral("The phone service didn’t start. See Settings → Voice & hearing.")
                    : QStringLiteral("Phone calling isn’t installed yet: Settings → Voice & hearing → "
                                     "“Install phone calling”, then turn this on again."));
        }
    }
    Phone* service = phone();
    if (!service)
        throw PhoneError(notHere());
    co_await service->addFxoLine(cfg, id);
}

QCoro::Task<QString> PhoneLines::saveFxoLine(qint64 id, Json config, bool here) {
    QPointer<PhoneLines> self(this);
    Json cfg = config.is_object() ? config : Json::object();
    cfg["provider"] = "fxo";
    const QString number = numberOf(cfg);
    try {
        if (!here) {
            // The account stays in the config, so turning the landline on again finds the same
            // sipUser and sipPass the gateway box was set up with.
            cfg["inbound"] = false;
            storeConfig(id, cfg);
            co_await log(QStringLiteral("Landline ") + number + QStringLiteral(" no longer answered here"));
            if (self)
                notify();
            co_return QStringLiteral(
                "Calls on the landline are no longer answered here (until the engine restarts, "
                "set the gateway back too).");
        }
        // fxoTurnOn works on its own copy, so an account made there is missing from cfg here;
        // storing this cfg afterwards would drop it.
        co_await fxoTurnOn(id, cfg);
        co_await log(QStringLiteral("Landline ") + number +
                     QStringLiteral(" now answered on this computer (gateway ") +
                     twilio_fields::text(cfg, "host") + QStringLiteral(")"));
        if (self)
            notify();
        co_return QStringLiteral(
            "Ready. Now set up the gateway box with the details below; calls on your landline "
            "will come to your assistant.");
    } catch (...) {
        co_return failureText();
    }
}

QCoro::Task<void> PhoneLines::buildSipRegistrar() {
    VoiceEngine* engine = voice();
    if (!engine)
        throw PhoneError(notHere());
    co_await engine->buildBridge(bridgeSources());
}

QCoro::Task<QString> PhoneLines::setLineRing(qint64 id, AnswerMode mode, std::optional<int> ringSeconds) {
    QPointer<PhoneLines> self(this);
    try {
        const std::optional<LineRecord> line = readLine(id);
        if (!line)
            co_return QStringLiteral("That line is gone.");
        const LineAnswer before = LineAnswer::fromJson(line->cfg);
        // Without a new ring time the former one is kept; either way a value outside LineAnswer's
        // range is pulled to the nearer bound.
        const int seconds = std::clamp(ringSeconds.value_or(before.ringSeconds()), LineAnswer::minRingSeconds,
                                       LineAnswer::maxRingSeconds);
        const LineAnswer after(mode, seconds);
        const Json cfg = after.putInto(line->cfg);
        storeConfig(id, cfg);
        QString said =
            line->label + QLatin1Char(' ') + numberOf(cfg) + QStringLiteral(": ") + answerModeLabel(mode);
        if (mode == AnswerMode::ring || mode == AnswerMode::ringThenAi)
            said += QStringLiteral(" (%1 s)").arg(seconds);
        co_await log(said);
        if (!self)
            co_return after.summary();
        notify();
        if (line->provider == QStringLiteral("sip")) {
            // True when the line stays on or stays off: ring to ringThenAi gives true, ai to off
            // gives false.
            const bool stays = (mode == AnswerMode::off) == (before.mode() == AnswerMode::off);
            VoiceEngine* engine = voice();
            // With a gateway running and the line still on or still off there is no sign-in to
            // change, and without an engine none can be made; otherwise saveSipLine brings the
            // gateway in step.
            if ((stays && engine && engine->gateway()) || !engine)
                co_return after.summary();
            co_return co_await saveSipLine(id);
        }
        // A line that takes calls here has to give them up when switched off: saveLine with false
        // releases the Twilio number or clears the landline's flag. That does not lead back here,
        // since SIP lines have returned above. A missing "inbound" reads as null, which does not
        // equal true.
        if (mode == AnswerMode::off && cfg.value("inbound", Json()) == true)
            co_return co_await saveLine(id, false);
        co_return after.summary();
    } catch (...) {
        co_return failureText();
    }
}

QCoro::Task<void> PhoneLines::removeLine(qint64 id) {
    QPointer<PhoneLines> self(this);
    // A failure to read or delete the row reaches the caller, as there is no answer to put it in;
    // an unknown id changes nothing.
    std::optional<LineRecord> line = readLine(id);
    if (!line)
        co_return;
    if (line->provider == QStringLiteral("sip")) {
        VoiceEngine* engine = voice();
        // The account is taken off a gateway that is running; none is started for it.
        if (const std::shared_ptr<SipGatewayClient> client = engine ? engine->gateway() : nullptr) {
            try {
                // An account the gateway no longer has is fine; so is a gateway that does not answer.
                co_await client->deleteAccount(QStringLiteral("line%1").arg(id));
            } catch (...) {
            }
        }
        if (!self)
            co_return;
        _sipStatus.remove(id);
    }
    db().deleteById(QStringLiteral("lines"), id);
    co_await log(QStringLiteral("Removed phone line ") + line->label);
    if (self)
        notify();
}

QList<QPair<QString, QString>> PhoneLines::landlineGatewaySettings(const Json& config) const {
    const VoiceEngine* engine = voice();
    // Without an engine the steps are still made, with no address and port 5080.
    const std::optional<QString> address = engine ? engine->lanIp() : std::nullopt;
    return fxoGatewaySteps(config, address, engine ? engine->phonePorts().sipService : 5080);
}

} // namespace harlune
