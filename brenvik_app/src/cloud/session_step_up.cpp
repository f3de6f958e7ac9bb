// Step-up confirmation for the whole session: API requests, the engine link and pages that check an area
// first all end in one prompt at a time, and every demand made while it is open shares its answer.

#include "brenvik_app/src/cloud/session.h"

#include "platform/async/clock.h"
#include "platform/async/wakeup.h"

#include <QCoroTimer>
#include <QPointer>

#include <exception>
#include <utility>
#include <vector>

namespace brenvik {

// The answer of the open prompt, handed to everyone who waits for it.
class StepUpRun {
public:
    void settle(bool answer, std::exception_ptr failure) {
        _settled = true;
        _answer = answer;
        _failure = std::move(failure);
        for (platform::Wakeup* waiter : std::exchange(_waiting, {}))
            waiter->wake();
    }

    // Waits (on later turns of the event loop) for the prompt's answer or its failure.
    static QCoro::Task<bool> answerOf(std::shared_ptr<StepUpRun> run) {
        platform::Wakeup wakeup;
        if (!run->_settled)
            run->_waiting.push_back(&wakeup);
        while (!run->_settled)
            co_await wakeup.wait();
        if (run->_failure)
            std::rethrow_exception(run->_failure);
        co_return run->_answer;
    }

private:
    bool _settled = false;
    bool _answer = false;
    std::exception_ptr _failure{};
    // Each lives in the frame of a waiting coroutine until it is woken.
    std::vector<platform::Wakeup*> _waiting{};
};

namespace {

StepUpChallenge challengeFor(QString area, const std::optional<StepUpSettings>& settings) {
    StepUpChallenge challenge;
    challenge.area = std::move(area);
    // Without the settings only the e-mail confirmation is sure to work.
    challenge.methods = settings ? settings->usable : QStringList{QStringLiteral("email")};
    challenge.phone = settings ? settings->smsPhone : std::nullopt;
    return challenge;
}

// The account's two-step settings; none when the cloud refused or could not be reached.
QCoro::Task<std::optional<StepUpSettings>> settingsOrNone(ControlApi& api) {
    try {
        QCoro::Task<StepUpSettings> loading = api.stepUpSettings();
        StepUpSettings settings = co_await std::move(loading);
        co_return settings;
    } catch (const ApiException&) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<bool> CloudSession::confirmStepUp(StepUpChallenge challenge) {
    if (!stepUpPrompt)
        co_return false;
    if (_stepUpInFlight) {
        QCoro::Task<bool> sharing = StepUpRun::answerOf(_stepUpInFlight);
        const bool shared = co_await std::move(sharing);
        co_return shared;
    }
    auto run = std::make_shared<StepUpRun>();
    _stepUpInFlight = run;
    const auto prompt = stepUpPrompt;
    QPointer<CloudSession> self(this);
    bool answer = false;
    std::exception_ptr failure;
    try {
        // The prompt opens on a later turn, after whoever asked has its answer's future in hand.
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(turn);
        QCoro::Task<bool> showing = prompt(std::move(challenge));
        answer = co_await std::move(showing);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed prompt is forgotten too, so that the next demand can open a new one.
    if (self && self->_stepUpInFlight == run)
        self->_stepUpInFlight.reset();
    run->settle(answer, failure);
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

QCoro::Task<bool> CloudSession::_engineStepUp(QString area) {
    const Mark started = mark();
    QCoro::Task<std::optional<StepUpSettings>> loading = settingsOrNone(*_api);
    const std::optional<StepUpSettings> settings = co_await std::move(loading);
    if (!isCurrent(started))
        co_return false;
    stepUpSettings = settings;
    QCoro::Task<bool> confirming = confirmStepUp(challengeFor(std::move(area), settings));
    const bool confirmed = co_await std::move(confirming);
    co_return confirmed;
}

QCoro::Task<bool> CloudSession::needsStepUp(QString area) {
    const Mark started = mark();
    QCoro::Task<std::optional<StepUpSettings>> loading = settingsOrNone(*_api);
    const std::optional<StepUpSettings> settings = co_await std::move(loading);
    if (!isCurrent(started))
        co_return false;
    // Settings that cannot be read count as protected: the person confirms before the area opens, so an
    // unreachable settings answer never opens a page that asks for a code.
    if (!settings) {
        QCoro::Task<bool> asking = confirmStepUp(challengeFor(std::move(area), settings));
        const bool passed = co_await std::move(asking);
        co_return passed;
    }
    stepUpSettings = settings;
    if (!settings->enabled || !settings->areas.contains(area))
        co_return true;
    const platform::Clock& clock = _options.clock ? *_options.clock : platform::systemClock();
    // A confirmation this session made counts while the cloud's settings do not yet say so.
    const std::optional<QDateTime>& until = settings->elevatedUntil ? settings->elevatedUntil : elevatedUntil;
    if (until && until->isValid() && until->toMSecsSinceEpoch() > clock.nowMs())
        co_return true;
    QCoro::Task<bool> confirming = confirmStepUp(challengeFor(std::move(area), settings));
    const bool confirmed = co_await std::move(confirming);
    co_return confirmed;
}

QCoro::Task<void> CloudSession::verifyStepUp(QString method, QString code) {
    const Mark started = mark();
    QString digits;
    for (const QChar ch : code) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    }
    QCoro::Task<std::optional<QDateTime>> verifying =
        _api->stepUpVerify(std::move(method), std::move(digits));
    std::optional<QDateTime> until = co_await std::move(verifying);
    // An answer for a session that has moved on belongs to nobody now.
    if (isCurrent(started))
        elevatedUntil = std::move(until);
}

} // namespace brenvik
