#pragma once

// Flows of the verification screen that the tests script: each confirmation and resend answers what the
// test queued, at once or when the test opens its gate.

#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QCoroSignal>
#include <QDir>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik::verification_testing {

// Holds a confirmation or resend open until the test opens it.
class Gate : public QObject {
    Q_OBJECT

public:
    // The held task ends, failing with `failure` when there is one.
    void open(std::exception_ptr failure = nullptr) {
        _failure = std::move(failure);
        _open = true;
        Q_EMIT opened();
    }
    bool isOpen() const { return _open; }
    const std::exception_ptr& failure() const { return _failure; }

Q_SIGNALS:
    void opened();

private:
    bool _open = false;
    std::exception_ptr _failure{};
};

inline QCoro::Task<void> passGate(std::shared_ptr<Gate> gate) {
    if (!gate->isOpen()) {
        auto opening = qCoro(gate.get(), &Gate::opened);
        co_await std::move(opening);
    }
    if (gate->failure())
        std::rethrow_exception(gate->failure());
}

inline std::exception_ptr refusal(int status, const char* code, const char* message) {
    return std::make_exception_ptr(
        ApiException(status, QString::fromLatin1(code), QString::fromUtf8(message)));
}

// One answer of a scripted operation: a failure (none: success), a resend's own seconds, and whether the
// test holds it open (a held answer ends as the test opens its gate).
struct Answer {
    std::exception_ptr failure{};
    std::optional<int> seconds{};
    bool held = false;
};

// What the screen asked of its flow.
struct FlowLog {
    std::vector<std::pair<QString, std::optional<QString>>> confirms{};
    int resends = 0;
    int verified = 0;
    int changes = 0;
    int notNows = 0;
    int signOuts = 0;
    std::deque<Answer> confirmAnswers{};
    std::deque<Answer> resendAnswers{};
    // The gate of the answer held last.
    std::shared_ptr<Gate> gate{};

    // Success when nothing is queued.
    QCoro::Task<void> answer(std::deque<Answer>& queue, std::optional<int>* seconds) {
        Answer next;
        if (!queue.empty()) {
            next = std::move(queue.front());
            queue.pop_front();
        }
        if (seconds)
            *seconds = next.seconds;
        if (next.held) {
            gate = std::make_shared<Gate>();
            auto passing = passGate(gate);
            co_await std::move(passing);
        } else if (next.failure)
            std::rethrow_exception(next.failure);
    }
};

inline QCoro::Task<void> scriptedConfirm(std::shared_ptr<FlowLog> log, QString code,
                                         std::optional<QString> authenticatorCode) {
    log->confirms.emplace_back(std::move(code), std::move(authenticatorCode));
    auto answering = log->answer(log->confirmAnswers, nullptr);
    co_await std::move(answering);
}

inline QCoro::Task<std::optional<int>> scriptedResend(std::shared_ptr<FlowLog> log) {
    ++log->resends;
    std::optional<int> seconds;
    auto answering = log->answer(log->resendAnswers, &seconds);
    co_await std::move(answering);
    co_return seconds;
}

// A flow whose every operation writes to `log`; the optional ones only when asked for.
inline VerificationFlow scriptedFlow(const std::shared_ptr<FlowLog>& log, bool byPhone, int resendSeconds,
                                     bool optionals = true) {
    VerificationFlow flow;
    flow.destination = byPhone ? QStringLiteral("+447700900123") : QStringLiteral("una@example.test");
    flow.byPhone = byPhone;
    flow.resendSeconds = resendSeconds;
    flow.onConfirm = [log](QString code, std::optional<QString> authenticatorCode) {
        return scriptedConfirm(log, std::move(code), std::move(authenticatorCode));
    };
    flow.onResend = [log] { return scriptedResend(log); };
    flow.onVerified = [log] { ++log->verified; };
    if (optionals) {
        flow.onChange = [log] { ++log->changes; };
        flow.onNotNow = [log] { ++log->notNows; };
        flow.onSignOut = [log] { ++log->signOuts; };
    }
    return flow;
}

// Waits on the screen's changes until `done` holds; false after 10 s.
inline bool waitScreen(VerificationScreenState& screen, const std::function<bool()>& done) {
    QSignalSpy spy(&screen, &VerificationScreenState::changed);
    while (!done()) {
        if (!spy.wait(10'000))
            return done();
    }
    return true;
}

using sign_in_pictures::lightDarkPersian;
using sign_in_pictures::savePngOf;
using sign_in_pictures::Shot;

// The item named `objectName` anywhere in the window, the pages laid over it included.
using harlune::ui::testing::findShownItem;

} // namespace brenvik::verification_testing
