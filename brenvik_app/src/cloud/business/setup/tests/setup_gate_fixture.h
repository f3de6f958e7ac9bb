#pragma once

// The set-up gate's state over a real cloud session on the stand-in (the tour's flag goes there), an engine
// model of the test's own with calls it can put on the line, overviews the test answers, and the tour, the
// frames and the time under the test's hand.

#include "brenvik_app/src/cloud/business/setup/setup_gate.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QQuickWindow>
#include <QTest>

#include <deque>
#include <map>
#include <memory>

namespace brenvik::setup_gate_testing {

using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

inline const QString kOwner = QStringLiteral("olivia.owen@example.test");
inline const QString kViewer = QStringLiteral("vera.viewer@example.test");
inline const QString kTenant = QStringLiteral("biz_bakery");
inline const QString kTourPath = QStringLiteral("/api/t/biz_bakery/me/tour");

// The fake engine with calls on the line or ringing when a test says so.
class CallingModel : public harlune::ui::testing::FakeAppModel {
public:
    std::map<QString, harlune::ui::LiveCallInfo> liveCalls() const override { return live; }
    std::map<QString, harlune::ui::RingingCall> ringing() const override { return rings; }

    std::map<QString, harlune::ui::LiveCallInfo> live{};
    std::map<QString, harlune::ui::RingingCall> rings{};
};

// Overview answers the test gives one by one; until then the request waits. An answer of none fails.
struct OverviewAnswers {
    int asked = 0;
    std::optional<std::optional<BusinessOverview>> answer{};
    platform::Wakeup given{};

    QCoro::Task<BusinessOverview> next() {
        ++asked;
        while (!answer)
            co_await given.wait();
        const std::optional<BusinessOverview> said = *answer;
        if (!said)
            throw platform::UserError(QStringLiteral("The engine isn’t there."));
        co_return *said;
    }
    void reset() {
        asked = 0;
        answer.reset();
    }
    void give(std::optional<BusinessOverview> overview) {
        answer = std::move(overview);
        given.wake();
    }
};

inline BusinessOverview overviewWith(std::optional<qint64> app) {
    BusinessOverview overview;
    overview.name = QStringLiteral("Olive");
    overview.app = app;
    return overview;
}

// The lines a logging category wrote while it lives.
class LogLines {
public:
    explicit LogLines(const char* category)
        : _category(category) {
        current() = this;
        _previous = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    QStringList lines{};

private:
    static LogLines*& current() {
        static LogLines* installed = nullptr;
        return installed;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        LogLines* self = current();
        if (self && context.category && qstrcmp(context.category, self->_category) == 0)
            self->lines << message;
        else if (self && self->_previous)
            self->_previous(type, context, message);
    }

    const char* _category;
    QtMessageHandler _previous = nullptr;
};

class SetupGateTest : public session_testing::SessionTest {
protected:
    ~SetupGateTest() override {
        gate.reset();
        // A tour the test left open ends, so its coroutine does not wait on a gone test.
        tourAnswer = false;
        tourClosed.wake();
        QCoreApplication::processEvents();
    }

    void signIn(const QString& account) { signInToWorkspace(account, kTenant); }

    // The gate over the session and the test's engine, its seams the test's; not yet opened.
    SetupGateState& makeGate() {
        gate = std::make_unique<SetupGateState>();
        gate->setAutoOpen(false);
        gate->setSession(session.get());
        gate->setEngine(&engine);
        gate->setTourHost(window.contentItem());
        configure(*gate);
        return *gate;
    }

    // The test's clock, overviews, frames and (unless `realTour`) tour for a gate not yet opened.
    void configure(SetupGateState& state) {
        state.setClock(clock, &timers);
        SetupGateState::Seams seams;
        seams.overview = [this](RpcBusinessApi) { return overviews.next(); };
        if (!windowFrames)
            seams.afterFrame = [this](std::function<void()> run) { frames.push_back(std::move(run)); };
        if (!realTour) {
            seams.tour = [this](QPointer<QQuickItem> host) -> QCoro::Task<bool> {
                toursShown << host;
                while (!tourAnswer)
                    co_await tourClosed.wait();
                co_return *std::exchange(tourAnswer, std::nullopt);
            };
        }
        state.setSeams(std::move(seams));
    }

    // Opened, with the overview answered.
    SetupGateState& openedGate(std::optional<BusinessOverview> overview) {
        SetupGateState& opened = makeGate();
        opened.open();
        overviews.give(std::move(overview));
        EXPECT_TRUE(waitUntil([&] { return opened.hasApp().has_value(); }));
        return opened;
    }

    // Draws the frame the gate waits for, then lets `pause` pass on the clock.
    void frameThen(std::chrono::milliseconds pause) {
        for (std::function<void()>& run : std::exchange(frames, {}))
            run();
        clock.advance(pause);
        timers.fireDue();
        QCoreApplication::processEvents();
    }

    void closeTour(bool finished) {
        tourAnswer = finished;
        tourClosed.wake();
    }

    int tourMarks() { return countOf("PUT", kTourPath); }

    CallingModel engine;
    QQuickWindow window;
    OverviewAnswers overviews;
    std::vector<std::function<void()>> frames;
    QList<QPointer<QQuickItem>> toursShown;
    std::optional<bool> tourAnswer{};
    // The gate waits for the window's own frame notices, not the test's.
    bool windowFrames = false;
    platform::Wakeup tourClosed{};
    std::unique_ptr<SetupGateState> gate;
    // The real tour over the host's page in place of the test's.
    bool realTour = false;
};

} // namespace brenvik::setup_gate_testing
