#pragma once

// The hub's state over a real cloud session on the stand-in, its timer on the test's clock and its page trail
// in a place of the test's own. Every request passes a gate the test counts, holds and fails: the drivers and
// the stamp cards then go to the stand-in; the overview, the board and the phone check are answered by the
// test, or, with an engine hosted by a stand-in of its own, the overview and the board go to that engine.

#include "brenvik_app/src/cloud/business/hub/business_hub.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "brenvik_web_place/page_trail.h"
#include "brenvik_web_place/web_place.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QMap>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

namespace brenvik::hub_testing {

using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

inline const QString kTenant = QStringLiteral("biz_bakery");
// The seeded bakery's owner.
inline const QString kOwner = QStringLiteral("olivia.owen@example.test");

// Values kept in memory, as the device place keeps them in preferences.
class MemoryPlace : public WebPlace {
public:
    std::optional<QString> read(const QString& key) const override {
        const auto found = values.constFind(key);
        return found == values.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void write(const QString& key, const std::optional<QString>& value) override {
        if (value)
            values.insert(key, *value);
        else
            values.remove(key);
    }
    QString path() const override { return {}; }
    void setPath(const QString&) override {}

    QMap<QString, QString> values;
};

// One kind of request: counted, let through at once unless held, failing when asked to; `finished` counts
// the requests that ended, those sent on to a stand-in included.
struct Feed {
    int asked = 0;
    int answered = 0;
    int finished = 0;
    bool hold = false;
    bool fail = false;
    platform::Wakeup release{};

    QCoro::Task<void> pass() {
        ++asked;
        while (hold)
            co_await release.wait();
        ++answered;
        if (fail)
            throw platform::UserError(QStringLiteral("That didn’t work."));
    }
    void letGo() {
        hold = false;
        release.wake();
    }
    bool idle() const { return finished == asked; }
};

// Counts a request as finished when it ends, however it ends, while the test that made it lives: an answer
// that comes after the test writes into nothing freed.
struct Finishing {
    std::weak_ptr<int> life;
    Feed& feed;
    ~Finishing() {
        if (!life.expired())
            ++feed.finished;
    }
};

// Marks a request that went on to a stand-in, until it ends.
struct Sent {
    Sent(std::weak_ptr<int> of, int& count)
        : life(std::move(of))
        , pending(count) {
        ++pending;
    }
    ~Sent() {
        if (!life.expired())
            --pending;
    }
    Sent(const Sent&) = delete;
    Sent& operator=(const Sent&) = delete;

    std::weak_ptr<int> life;
    int& pending;
};

// Overview answers by request number (from 1), each held until released; an absent answer fails.
struct OverviewFeed {
    int asked = 0;
    int done = 0;
    bool hold = false;
    std::map<int, std::optional<BusinessOverview>> answers{};
    std::map<int, bool> released{};
    platform::Notifier moved{};

    QCoro::Task<BusinessOverview> next() {
        const int mine = ++asked;
        platform::Wakeup wake;
        const auto listening = moved.addListener([&wake] { wake.wake(); });
        while (hold && !released[mine])
            co_await wake.wait();
        moved.removeListener(listening);
        ++done;
        const auto found = answers.find(mine);
        if (found == answers.end() || !found->second)
            throw platform::UserError(QStringLiteral("The overview isn’t there."));
        co_return *found->second;
    }
    void reset() {
        asked = done = 0;
        hold = false;
        answers.clear();
        released.clear();
    }
    void release(int request) {
        released[request] = true;
        moved.notifyListeners();
    }
};

inline BusinessOverview overviewNamed(const char* name) {
    BusinessOverview overview;
    overview.name = QString::fromUtf8(name);
    overview.app = 1;
    overview.steps = {QStringLiteral("type"), QStringLiteral("menu")};
    overview.setup = {QStringLiteral("type")};
    return overview;
}

class HubStateTest : public account_testing::AccountViewTest {
protected:
    ~HubStateTest() override {
        // What went to a stand-in ends before the session and the stand-ins go.
        if (hub)
            hub->stop();
        waitUntil([this] { return sentPending == 0; }, std::chrono::seconds(10));
        hub.reset();
        session.reset();
        engine.reset();
        remote.reset();
        runFrames();
    }

    // Signed in to the workspace (the bakery), whose stamp cards are on; the step-up prompt notes its area
    // and answers `confirmStepUp`.
    void signInAs(const QString& account, const QString& tenant = kTenant) {
        signInToWorkspace(account, tenant);
        cloud->control("POST", QStringLiteral("/_standin/hub"),
                       Json{{"business", tenant.toStdString()}, {"stampCards", true}});
        cloud->clearRequests();
        session->stepUpPrompt = [this](StepUpChallenge challenge) -> QCoro::Task<bool> {
            prompts << challenge.area;
            co_return confirmStepUp;
        };
    }

    // A real engine for the hub: the overview, the set-up marks and the board then go to it.
    void hostEngine() {
        remote = std::make_unique<testing::RemoteEngine>();
        engine = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
    }

    // The hub over the session, not yet started.
    BusinessHubState& makeHub() {
        hub = std::make_unique<BusinessHubState>();
        configure(*hub);
        return *hub;
    }

    // The session, the test's clock, trail and gated requests for a hub not yet started.
    void configure(BusinessHubState& state) {
        state.setSession(session.get());
        state.setClock(clock, &timers);
        state.setTrail(std::make_shared<PageTrail>(place));
        const BusinessHubState::Loaders real = BusinessHubState::realLoaders();
        BusinessHubState::Loaders loaders;
        loaders.drivers = [this, real](CloudSession* given, QString tenant) -> QCoro::Task<QStringList> {
            tenants << tenant;
            const Finishing ends{life, drivers};
            co_await drivers.pass();
            const Sent outgoing{life, sentPending};
            QCoro::Task<QStringList> asking = real.drivers(given, tenant);
            co_return co_await std::move(asking);
        };
        loaders.rewards = [this, real](CloudSession* given, QString tenant) -> QCoro::Task<bool> {
            const Finishing ends{life, rewards};
            co_await rewards.pass();
            const Sent outgoing{life, sentPending};
            QCoro::Task<bool> asking = real.rewards(given, tenant);
            co_return co_await std::move(asking);
        };
        loaders.phone = [this](CloudSession*,
                               harlune::ui::AppModel*) -> QCoro::Task<PhoneAvailability::Answer> {
            const Finishing ends{life, phone};
            co_await phone.pass();
            if (!phoneReadyAnswer)
                co_return PhoneAvailability::Answer{};
            co_return PhoneAvailability::Answer{QStringLiteral("+442079460123"), true};
        };
        if (engine) {
            state.setEngine(engine.get());
            loaders.board = [this, real](RpcBusinessApi api) -> QCoro::Task<DeliveryBoard> {
                const Finishing ends{life, board};
                co_await board.pass();
                const Sent outgoing{life, sentPending};
                QCoro::Task<DeliveryBoard> asking = real.board(api);
                co_return co_await std::move(asking);
            };
        } else {
            if (!realOverview)
                loaders.overview = [this](RpcBusinessApi) { return overviews.next(); };
            loaders.board = [this](RpcBusinessApi) -> QCoro::Task<DeliveryBoard> {
                const Finishing ends{life, board};
                co_await board.pass();
                co_return boardAnswer;
            };
        }
        state.setLoaders(std::move(loaders));
    }

    // Every request the hub sent has ended.
    bool idle() const {
        return drivers.idle() && board.idle() && phone.idle() && rewards.idle() && !hub->loadingDeliveries();
    }

    // Started, with its first overview in and the side requests ended.
    BusinessHubState& startedHub() {
        overviews.answers[1] = overviewNamed("Olive");
        makeHub().start();
        EXPECT_TRUE(waitUntil([this] { return hub->overviewLoaded() && idle(); }));
        return *hub;
    }

    // Moves the test's clock on and fires what came due.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }

    // The requests' notes check it before they write into the test.
    std::shared_ptr<int> life = std::make_shared<int>(0);
    int sentPending = 0;
    std::shared_ptr<MemoryPlace> place = std::make_shared<MemoryPlace>();
    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> engine;
    std::unique_ptr<BusinessHubState> hub;
    OverviewFeed overviews;
    Feed drivers, board, phone, rewards;
    DeliveryBoard boardAnswer{};
    QStringList tenants;
    QStringList prompts;
    bool confirmStepUp = true;
    // The phone check finds a ready phone (with its number), else none.
    bool phoneReadyAnswer = true;
    // The overview goes to the hub's engine model even without a hosted engine (to show it not connected).
    bool realOverview = false;
};

} // namespace brenvik::hub_testing
