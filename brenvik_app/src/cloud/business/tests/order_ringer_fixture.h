#pragma once

// The order ringer over a real cloud session on the stand-in, loaded in a window so that its ringing page
// opens as it does in the hub. The tone's players are recorded instead of sounding, and every timer runs on
// the test's clock.

#include "brenvik_app/src/cloud/business/orders/ringer/order_ringer.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/recording_sound_player.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brenvik::ringer_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;
using standin_client::ownerId;

// The tone's players, recorded instead of sounding: how many rings started, and whether the last still
// sounds.
struct CountedSounds {
    platform::testing::RecordingSoundPlayers players;

    int started() const { return int(players.log().filter(QStringLiteral("play ")).size()); }
    bool playing() const { return players.playing(players.made()); }
    platform::SoundPlayerFactory factory() { return players.factory(); }
};

class RingerTest : public session_testing::SessionTest {
protected:
    void TearDown() override {
        ringer = nullptr;
        harness.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The owner back in the bakery, its market notifications on (they start off); the workspace's id.
    QString bakeryReady() {
        storeSignIn(ownerId);
        makeSession();
        restore();
        EXPECT_TRUE(session->workspace().has_value());
        runTask(setMarketNotify(session->api(), session->workspaceId(), true));
        cloud->clearRequests();
        return session->workspaceId();
    }

    // A waiting request of the business with this id, as the market makes one.
    void addRequest(const QString& id, Json request = Json::object(),
                    const QString& business = QStringLiteral("biz_bakery")) {
        request["id"] = id.toStdString();
        if (!request.contains("kind"))
            request["kind"] = "order";
        if (!request.contains("status"))
            request["status"] = "waiting";
        cloud->control("POST", QStringLiteral("/_standin/market-request"),
                       Json{{"business", business.toStdString()}, {"request", request}});
    }

    // An ISO time `ms` milliseconds from the device's now.
    std::string inMs(qint64 ms) const {
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + ms, Qt::UTC)
            .toString(Qt::ISODateWithMs)
            .toStdString();
    }

    // Loads the ringer in a window of its own (without a session yet), on the test's clock and sounds; an
    // earlier ringer goes with its window first, its tone counted no more.
    OrderRinger* showRinger(Look look = {}, const QString& wording = QStringLiteral("en"),
                            QSize size = {720, 640}) {
        if (ringer) {
            ringer = nullptr;
            harness = std::make_unique<ViewHarness>(
                QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        sounds = CountedSounds();
        const QString body = QStringLiteral("Item { anchors.fill: parent; property string wording: \"%1\"\n"
                                            "  OrderRinger { objectName: \"ringer\" } }")
                                 .arg(wording);
        EXPECT_TRUE(harness->load(body, size, look)) << harness->errors().toStdString();
        ringer = harness->findAs<OrderRinger>(QStringLiteral("ringer"));
        if (ringer) {
            ringer->useTimers(timers, clock);
            ringer->soundFactory = sounds.factory();
            ringer->pageHooks.openAll = [this](QQuickItem*, CloudSession*) -> QCoro::Task<void> {
                ++listsOpened;
                co_return;
            };
        }
        return ringer;
    }

    // Runs `start` and waits for the check it causes.
    bool checkAfter(const std::function<void()>& start) {
        QSignalSpy checks(ringer, &OrderRinger::checked);
        start();
        const bool done = !checks.isEmpty() || checks.wait(10'000);
        harness->grab();
        return done;
    }

    bool giveSession() {
        return checkAfter(
            [this] { ringer->setProperty("session", QVariant::fromValue<QObject*>(session.get())); });
    }

    // The text of a control shown anywhere in the window, the ringing page included.
    QString shownText(const QString& name) {
        QQuickItem* item = harlune::ui::testing::shown(*harness, name);
        return item ? item->property("text").toString() : QString();
    }
    QVariant shownProperty(const QString& name, const char* property) {
        QQuickItem* item = harlune::ui::testing::shown(*harness, name);
        return item ? item->property(property) : QVariant();
    }

    bool pageShown() { return harlune::ui::testing::shown(*harness, QStringLiteral("ring-page")) != nullptr; }

    int deviceTests(const QString& tenant = QStringLiteral("biz_bakery")) {
        return countOf("GET", QStringLiteral("/api/t/") + tenant + QStringLiteral("/order-alerts"));
    }

    int fetches(const QString& tenant = QStringLiteral("biz_bakery")) {
        return countOf("GET", QStringLiteral("/api/t/") + tenant + QStringLiteral("/market/requests"));
    }

    QStringList waitingIds() const {
        QStringList ids;
        for (const MarketRequest& request : ringer->waiting()->requests())
            ids.push_back(request.id);
        return ids;
    }

    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
    OrderRinger* ringer = nullptr;
    CountedSounds sounds;
    int listsOpened = 0;
};

} // namespace brenvik::ringer_testing
