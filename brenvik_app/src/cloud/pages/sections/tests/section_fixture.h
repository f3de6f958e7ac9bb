#pragma once

// The section home over a real cloud session on the stand-in, its engine models on the link of a second
// stand-in that hosts a real engine with a restaurant that takes orders. The poll runs on the test's
// clock.

#include "brenvik_app/src/cloud/pages/sections/section_home.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"

#include <QCoroSignal>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace brenvik::section_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kTenant = QStringLiteral("biz_bakery");

// A data source whose answers the test gives one by one, each held until released: for what the real
// engine cannot be made to do on cue (answers out of order, answers of the wrong shape).
class HeldSectionApi : public QObject, public SectionApi {
    Q_OBJECT
public:
    Json description =
        Json{{"section", "manager"},
             {"label", "Orders"},
             {"apps", Json::array({Json{{"id", 1},
                                        {"name", "Olive"},
                                        {"orders", Json{{"statuses", {"new", "preparing", "done"}}}}}})}};
    // Answers of appOrders, in the order they are asked for; an empty queue answers no orders.
    std::deque<Json> answers{};
    bool hold = false;
    int loads = 0;
    int asked = 0;
    int waiting = 0;

    // The load fails as the business front does without an engine link.
    bool unconnected = false;

    QCoro::Task<Json> load() override {
        ++loads;
        if (unconnected)
            throw BusinessNotConnected();
        co_return description;
    }
    QCoro::Task<Json> appOrders(qint64) override {
        ++asked;
        Json answer = answers.empty() ? Json{{"orders", Json::array()}} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (hold) {
            ++waiting;
            const int mine = asked;
            // Released by number, so a later request may answer first.
            while (true) {
                const int released = co_await qCoro(this, &HeldSectionApi::released);
                if (released == mine)
                    break;
            }
            --waiting;
        }
        co_return answer;
    }
    void release(int request) { emit released(request); }

signals:
    void released(int request);
};

class SectionHomeTest : public AccountViewTest {
protected:
    ~SectionHomeTest() override {
        harness.reset();
        session.reset();
        runFrames();
    }

    // The owner's session on the bakery; with `engine`, its engine models are real ones on that link.
    void readyAs(const QString& account, testing::RemoteEngine* remote) {
        storeSignIn(account);
        runTask(prefs.setTenant(kTenant));
        makeSession([remote](CloudSession::Options& options) {
            if (remote)
                options.modelFactory = [remote](QUrl, std::function<QCoro::Task<std::optional<QString>>()>,
                                                std::function<QCoro::Task<void>()>) {
                    return remote->makeModel();
                };
        });
        restore();
        if (!session->workspace())
            runTask(session->skipPendingInvite());
        ASSERT_TRUE(session->workspace().has_value());
        if (remote && session->model()) {
            ASSERT_TRUE(testing::RemoteEngine::waitReady(*session->model()));
        }
        cloud->clearRequests();
    }

    // A call on the engine from the test's own model, as the owner's other device would make it.
    Json engineCall(const QString& method, Json args, Json named = Json::object()) {
        if (!seeder) {
            seeder = engine->makeModel();
            EXPECT_TRUE(testing::RemoteEngine::waitReady(*seeder));
        }
        return runTask(seeder->call(method, std::move(args), std::move(named)), std::chrono::seconds(60));
    }
    // A restaurant with one dish on its menu.
    qint64 makeRestaurant() {
        const qint64 id = engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                                     Json{{"name", "Olive"}, {"duz", false}})
                              .get<qint64>();
        engineCall(
            QStringLiteral("apps.addRows"),
            Json::array({id, "menu_items",
                         Json::array({Json{{"name", "Margherita"}, {"category", "Pizza"}, {"price", 9}}})}));
        return id;
    }
    // Adds orders to the app; their ids in the order given.
    std::vector<qint64> addOrders(qint64 app, const std::vector<Json>& orders) {
        Json rows = Json::array();
        for (Json row : orders) {
            // What every order of the layout needs.
            row.emplace("phone", "+447700900111");
            row.emplace("items", Json::array({Json{{"name", "Margherita"}, {"qty", 2}}}));
            rows.push_back(std::move(row));
        }
        const Json added = engineCall(QStringLiteral("apps.addRows"), Json::array({app, "orders", rows}));
        const Json answer = engineCall(QStringLiteral("business.orders"), Json::array());
        EXPECT_EQ(added, Json(int(orders.size()))) << answer.dump();
        std::vector<qint64> ids;
        for (const Json& row : orders) {
            for (const Json& record : answer["orders"]) {
                if (record.value("title", std::string()).find(row.value("name", std::string())) !=
                    std::string::npos)
                    ids.push_back(record["id"].get<qint64>());
            }
        }
        return ids;
    }

    // The page over the session, its poll on the test's clock, once its first load ended.
    SectionHomeState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                               QSize size = {1000, 1100}) {
        _view = show(QStringLiteral("SectionHome"), wording, look, size);
        SectionHomeState* state = page();
        EXPECT_NE(state, nullptr) << harness->errors().toStdString();
        if (!state)
            return nullptr;
        state->useTimers(&timers, &clock);
        EXPECT_TRUE(settled());
        return state;
    }
    SectionHomeState* page() const { return modelOf<SectionHomeState>(_view); }
    bool settled() {
        SectionHomeState* state = page();
        const bool done =
            state &&
            QTest::qWaitFor([&] { return !state->busy() && (state->data() || state->error()); }, 20'000) &&
            QTest::qWaitFor([&] { return !state->busy(); }, 20'000);
        // The list makes its rows when it lays out, ahead of the next frame.
        harness->grab();
        return done;
    }
    QVariantMap view() { return page() ? page()->view() : QVariantMap(); }
    void tick(std::chrono::seconds by) { advanceBoth(by); }

    std::unique_ptr<testing::RemoteEngine> engine;
    std::unique_ptr<RemoteModel> seeder;

private:
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::section_testing
