// The hub offscreen over a real session on the stand-in: the setting panels it puts in its "Details and
// settings", keyed by the tenant, for the workspace's owner and not for others, the features panel on the
// business's engine, and the live restaurant card on the hub, which opens its site's management screen.

#include "brenvik_app/src/cloud/business/hub/tests/hub_state_fixture.h"
#include "brenvik_app/src/cloud/business/settings/restaurant_workspace_card.h"
#include "brenvik_app/src/cloud/settings/website/management_page.h"
#include "brenvik_app/src/workspace.h"

#include <QCoreApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik::hub_testing {
namespace {

using harlune::ui::testing::Look;

const QString kVatPanel = QStringLiteral("restaurant-vat-biz_bakery");
const QString kOwnFeePanel = QStringLiteral("own-fee-biz_bakery");
const QString kCheckoutPanel = QStringLiteral("in-person-checkout-biz_bakery");
const QString kReceiptsPanel = QStringLiteral("driver-receipts-biz_bakery");
const QString kFeaturesPanel = QStringLiteral("settings-features");

class HubSettingsPanels : public HubStateTest {
protected:
    // The hub with its first overview in.
    QQuickItem* showHub(const QString& wording = QStringLiteral("en"), Look look = {}) {
        const QString body = QStringLiteral("BusinessHub { objectName: \"view\"; width: parent.width; "
                                            "height: 1460; autoStart: false; wording: \"%1\" }")
                                 .arg(wording);
        QQuickItem* root = harness->load(body, {960, 1500}, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        if (engine)
            view->setProperty("engine", QVariant::fromValue<QObject*>(engine.get()));
        hubState = view->property("hubState").value<BusinessHubState*>();
        EXPECT_TRUE(hubState);
        if (!hubState)
            return nullptr;
        configure(*hubState);
        hubState->start();
        if (!waitUntil([&] { return hubState->overviewLoaded(); }))
            return nullptr;
        QCoreApplication::processEvents();
        return view;
    }
    // The hub, then its settings screen opened as a page.
    QQuickItem* showSettings() {
        QQuickItem* view = showHub();
        if (!view)
            return nullptr;
        // Opened as the hub opens its sections, whatever the person's gate for the tile.
        QMetaObject::invokeMethod(view, "openSection", Q_ARG(QVariant, QStringLiteral("hub-settings")));
        if (!waitUntil([&] { return shownItem(QStringLiteral("settings-page")) != nullptr; }))
            return nullptr;
        return view;
    }

    QQuickItem* shownItem(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }
    // The panel the screen's host slot made, or null while it is not shown.
    QQuickItem* panelOf(const QString& key) {
        QQuickItem* host = shownItem(key);
        return host ? host->property("item").value<QQuickItem*>() : nullptr;
    }

    BusinessHubState* hubState = nullptr;
};

TEST_F(HubSettingsPanels, TheOwnerGetsTheFivePanelsKeyedByTheTenantInOrder) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    ASSERT_TRUE(showSettings());
    ASSERT_TRUE(waitUntil([&] { return panelOf(kCheckoutPanel) != nullptr; }));
    for (const QString& key : {kVatPanel, kReceiptsPanel, kOwnFeePanel, kCheckoutPanel, kFeaturesPanel}) {
        QQuickItem* panel = panelOf(key);
        ASSERT_TRUE(panel) << key.toStdString();
        if (key != kFeaturesPanel) {
            EXPECT_EQ(panel->property("tenant").toString(), kTenant) << key.toStdString();
            EXPECT_EQ(panel->property("session").value<QObject*>(), session.get()) << key.toStdString();
        }
    }
    // Top to bottom: features, VAT, drivers' receipts, own-customer fee, in-person checkout.
    auto top = [&](const QString& key) { return shownItem(key)->mapToScene(QPointF(0, 0)).y(); };
    EXPECT_TRUE(waitUntil([&] {
        harness->grab();
        return top(kFeaturesPanel) < top(kVatPanel) && top(kVatPanel) < top(kReceiptsPanel) &&
               top(kReceiptsPanel) < top(kOwnFeePanel) && top(kOwnFeePanel) < top(kCheckoutPanel);
    }));
    // The receipts switch asks the tenant's setting through the session.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* flip = shownItem(QStringLiteral("save-driver-receipts"));
        return flip && flip->isEnabled();
    }));
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/driver-receipt-settings")), 1);

    // The VAT panel reads the tenant's partner record through the session and becomes editable.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* number = shownItem(QStringLiteral("restaurant-vat-number"));
        return number && number->isEnabled();
    }));
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/partner")), 1);

    // The features panel works on the hub's engine and reports each saved change to the screen.
    QQuickItem* features = panelOf(kFeaturesPanel);
    EXPECT_EQ(features->property("engine").value<QObject*>(), hubState->engineModelObject());
    EXPECT_TRUE(features->property("changed").value<QJSValue>().isCallable());
    QJSValue noted = harness->engine().evaluate(QStringLiteral(
        "(function () { const f = function () { f.calls = (f.calls || 0) + 1 }; return f })()"));
    features->setProperty("changed", QVariant::fromValue(noted));
    QMetaObject::invokeMethod(features, "changeSaved");
    EXPECT_EQ(noted.property(QStringLiteral("calls")).toInt(), 1);
}

TEST_F(HubSettingsPanels, APlainMemberGetsNoneOfTheSettingPanels) {
    signInAs(QStringLiteral("acct_baker"));
    overviews.answers[1] = overviewNamed("Olive");
    ASSERT_TRUE(showSettings());
    ASSERT_FALSE(session->workspace()->isAdmin());
    // The screen makes its panels as it is built: none of them is there.
    for (const QString& key : {kVatPanel, kOwnFeePanel, kCheckoutPanel, kReceiptsPanel})
        EXPECT_EQ(item(key), nullptr) << key.toStdString();
    EXPECT_EQ(item(QStringLiteral("restaurant-vat-number")), nullptr);
}

// The stand-in knows the bakery's site 7; here it runs the live restaurant workspace.
class HubWorkspaceCard : public HubSettingsPanels {
protected:
    void SetUp() override {
        HubSettingsPanels::SetUp();
        _card = std::exchange(RestaurantWorkspaceCard::open, RestaurantWorkspaceCard::Opener());
        _page = ManagementPage::open;
        ManagementPage::open = [this](QPointer<QQuickItem>, QString link, QString title,
                                      ManagementPage::Relink) -> QCoro::Task<void> {
            opened.emplace_back(std::move(title), std::move(link));
            co_return;
        };
    }
    void TearDown() override {
        harness.reset();
        RestaurantWorkspaceCard::open = std::move(_card);
        ManagementPage::open = std::move(_page);
        HubSettingsPanels::TearDown();
    }

    std::vector<std::pair<QString, QString>> opened;

private:
    RestaurantWorkspaceCard::Opener _card;
    ManagementPage::Opener _page;
};

TEST_F(HubWorkspaceCard, TheHubShowsTheCardUnderItsTaglineAndATapOpensTheSitesManagementScreen) {
    signInAs(kOwner);
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/sites"), 200,
                            Json::parse(R"({"sites": [{"app": 3, "host": "shop.test"},
                                  {"app": 7, "host": "live.test", "restaurantWorkspace": true}]})")));
    overviews.answers[1] = overviewNamed("Olive");
    ASSERT_TRUE(showHub());
    ASSERT_TRUE(waitUntil([&] { return shownItem(QStringLiteral("restaurant-workspace-7")) != nullptr; }));
    EXPECT_EQ(shownItem(QStringLiteral("restaurant-workspace-3")), nullptr);
    auto top = [&](const char* key) {
        return shownItem(QString::fromLatin1(key))->mapToScene(QPointF(0, 0)).y();
    };
    // Under the name and tagline, above today's figures, once the column has laid the card out.
    EXPECT_TRUE(waitUntil([&] {
        harness->grab();
        return top("hub-tagline") < top("restaurant-workspace-7") &&
               top("restaurant-workspace-7") < top("hub-today");
    })) << top("hub-tagline")
        << " " << top("restaurant-workspace-7") << " " << top("hub-today");
    EXPECT_EQ(shownItem(QStringLiteral("restaurant-workspace-7"))->property("title").toString(),
              QStringLiteral("Live restaurant"));

    harness->click(shownItem(QStringLiteral("restaurant-workspace-7")));
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened.front().first, QStringLiteral("Live restaurant"));
    EXPECT_FALSE(opened.front().second.isEmpty());
}

TEST_F(HubWorkspaceCard, WithoutSuchASiteTheHubShowsNoCard) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    ASSERT_TRUE(showHub());
    ASSERT_TRUE(waitUntil([&] { return countOf("GET", QStringLiteral("/api/t/biz_bakery/sites")) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownItem(QStringLiteral("hub-workspace-card")), nullptr);
}

} // namespace
} // namespace brenvik::hub_testing
