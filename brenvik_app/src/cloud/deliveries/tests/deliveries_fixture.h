#pragma once

// What the deliveries tests share: the owner's cloud session on the stand-in, its engine model on the link
// of a second stand-in that hosts a real engine (a restaurant that takes deliveries), seeding that engine
// through the engine's own calls, and the cloud stand-in's drivers controls. The test program defines
// PAGE_QML_MODULE and PAGE_PNG_DIR.

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::deliveries_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::runTask;

inline const QString kTenant = QStringLiteral("biz_bakery");

class DeliveriesTest : public AccountViewTest {
protected:
    ~DeliveriesTest() override {
        // The views go before the session and the engine models it made.
        harness.reset();
        session.reset();
        seeder.reset();
        runFrames();
    }

    // The account's session on the bakery; with `withEngine`, its engine model is a real one on the
    // hosted engine's link (started here once).
    void readyAs(const QString& account, bool withEngine = true) {
        if (withEngine && !engine)
            engine = std::make_unique<testing::RemoteEngine>();
        testing::RemoteEngine* remote = withEngine ? engine.get() : nullptr;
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

    // A call on the hosted engine from the test's own model, as the owner's other device would make it.
    Json engineCall(const QString& method, Json args, Json named = Json::object()) {
        if (!seeder) {
            seeder = engine->makeModel();
            EXPECT_TRUE(testing::RemoteEngine::waitReady(*seeder));
        }
        return runTask(seeder->call(method, std::move(args), std::move(named)), std::chrono::seconds(60));
    }
    // A restaurant with one dish on its menu; its app id.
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
    // Adds delivery orders (each row's own keys win: "name", "address", "postcode", ...) to the app.
    void addDeliveries(qint64 app, const std::vector<Json>& orders) {
        Json rows = Json::array();
        for (Json row : orders) {
            row.emplace("type", "Delivery");
            row.emplace("status", "Preparing");
            row.emplace("phone", "+447700900111");
            row.emplace("items", Json::array({Json{{"name", "Margherita"}, {"qty", 2}}}));
            rows.push_back(std::move(row));
        }
        const Json added = engineCall(QStringLiteral("apps.addRows"), Json::array({app, "orders", rows}));
        EXPECT_EQ(added, Json(int(orders.size())));
    }
    // The engine's board as the owner's api reads it.
    DeliveryBoard engineBoard() {
        std::shared_ptr<DeliveriesApi> api = DeliveriesApi::makeRemote(session->model());
        return runTask(api->board(), std::chrono::seconds(30));
    }

    std::unique_ptr<testing::RemoteEngine> engine;
    std::unique_ptr<RemoteModel> seeder;
};

} // namespace brenvik::deliveries_testing
