#pragma once

// The market summary card and the notifications switch over a real cloud session on the stand-in. Each view
// is loaded first and handed the session afterwards, so a test has set the card's opener and timers before
// the first check goes out.

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/cloud/ui/market_notify_panel.h"
#include "brenvik_app/src/cloud/ui/market_requests_card.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include <QDateTime>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brenvik::market_summary_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;
using standin_client::ownerId;

class MarketSummaryTest : public session_testing::SessionTest {
protected:
    void TearDown() override { harness.reset(); }

    // The account's stored sign-in restored to its workspace; the workspace's id.
    QString readyAs(const QString& account) {
        storeSignIn(account);
        makeSession();
        restore();
        EXPECT_TRUE(session->workspace().has_value()) << account.toStdString();
        cloud->clearRequests();
        return session->workspaceId();
    }

    // A request of the bakery, as the market would have made it.
    void addRequest(const Json& request, const QString& business = QStringLiteral("biz_bakery")) {
        cloud->control("POST", QStringLiteral("/_standin/market-request"),
                       Json{{"business", business.toStdString()}, {"request", request}});
    }

    // An ISO time `seconds` from the device's now.
    std::string at(qint64 seconds) const {
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + seconds * 1000, Qt::UTC)
            .toString(Qt::ISODateWithMs)
            .toStdString();
    }

    // Loads the card (inside a snack messenger, without a session yet) with its opener recorded and its timer
    // on the test's clock.
    MarketRequestsCardModel* showCard(bool overview, QSize size = {640, 200}, Look look = {},
                                      const QString& wording = QStringLiteral("en")) {
        const QString body = QStringLiteral("MarketRequestsCard { objectName: \"card\"; width: parent.width; "
                                            "overview: %1; wording: \"%2\" }")
                                 .arg(overview ? QStringLiteral("true") : QStringLiteral("false"), wording);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        card = harness->find(QStringLiteral("card"));
        auto* model = card ? card->property("model").value<MarketRequestsCardModel*>() : nullptr;
        if (model) {
            model->useTimers(timers, clock);
            model->opener = [this](QQuickItem* context) -> QCoro::Task<void> {
                opened.push_back(context);
                co_return;
            };
        }
        return model;
    }

    // Hands the card the session and waits for the check it starts.
    bool giveCardSession(MarketRequestsCardModel& model) {
        QSignalSpy checks(&model, &MarketRequestsCardModel::checked);
        card->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        const bool done = checks.wait(10'000);
        harness->grab();
        return done;
    }

    // Runs `start` and waits for the check it causes.
    static bool checkAfter(MarketRequestsCardModel& model, const std::function<void()>& start) {
        QSignalSpy checks(&model, &MarketRequestsCardModel::checked);
        start();
        return !checks.isEmpty() || checks.wait(10'000);
    }

    // Loads the switch inside a snack messenger and hands it the session.
    MarketNotifyPanelModel* showPanel(QSize size = {640, 260}, Look look = {},
                                      const QString& wording = QStringLiteral("en")) {
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                "  MarketNotifyPanel { objectName: \"panel\"; width: parent.width; wording: \"%2\" } }")
                .arg(size.height() - 40)
                .arg(wording);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        panel = harness->find(QStringLiteral("panel"));
        auto* model = panel ? panel->property("model").value<MarketNotifyPanelModel*>() : nullptr;
        if (panel)
            panel->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return model;
    }

    // Waits on the model's notices until `done` holds; false after 10 s.
    template <typename Model>
    bool until(Model& model, const std::function<bool()>& done) {
        const bool held = waitOn(model, done);
        harness->grab();
        return held;
    }

    bool shown(const QString& objectName) const {
        QQuickItem* item = harness->find(objectName);
        return item && item->isVisible();
    }

    QString textOf(const QString& objectName) const {
        return harness->property(objectName, "text").toString();
    }

    int marketCalls() {
        int calls = 0;
        for (const std::string& line : requestLines())
            calls += line.find("/market/") != std::string::npos ? 1 : 0;
        return calls;
    }

    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Cloud")});
    QQuickItem* card = nullptr;
    QQuickItem* panel = nullptr;
    std::vector<QQuickItem*> opened;
};

} // namespace brenvik::market_summary_testing
