#pragma once

// A push service of its own over the real cloud stand-in and a restored cloud session, with a scripted
// push client, recorded pages, notifications and toasts, on a manual clock.

#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/pages/home/section_link.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/push/push.h"
#include "brenvik_app/src/push/push_navigator.h"
#include "brenvik_environment/server_region.h"

#include "platform/async/wakeup.h"
#include "platform/notifications/local_notifications.h"
#include "platform/testing/category_messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brenvik::push_testing {

using namespace std::chrono_literals;
using platform::testing::runTask;

// A push client whose answers the test sets.
class ScriptedPushClient : public platform::PushClient {
public:
    bool startFails = false;
    int starts = 0;
    platform::PushPermission status = platform::PushPermission::authorized;
    std::vector<platform::PushPermissionAsk> asked;
    // The answer of a permission request; none: the request waits until `answerPermission`.
    std::optional<platform::PushPermission> requestAnswer = platform::PushPermission::authorized;
    // How many platform token checks answer none before one is there; -1: never.
    int missingPlatformTokens = 0;
    int platformTokenChecks = 0;
    QString pushToken = QStringLiteral("fcm-secret-token-1");
    std::optional<platform::PushMessage> launch{};

    QCoro::Task<void> start() override {
        ++starts;
        if (startFails)
            throw std::runtime_error("no push service here");
        co_return;
    }
    QCoro::Task<platform::PushPermission> permission() override { co_return status; }
    QCoro::Task<platform::PushPermission> requestPermission(platform::PushPermissionAsk ask) override {
        asked.push_back(ask);
        while (!requestAnswer)
            co_await answered.wait();
        co_return *requestAnswer;
    }
    QCoro::Task<std::optional<QString>> platformToken() override {
        ++platformTokenChecks;
        if (missingPlatformTokens < 0 || platformTokenChecks <= missingPlatformTokens)
            co_return std::nullopt;
        co_return QStringLiteral("apple-secret-token");
    }
    QCoro::Task<QString> token() override {
        if (missingPlatformTokens < 0 || platformTokenChecks <= missingPlatformTokens)
            throw std::runtime_error("the platform token is still missing");
        // A copy: the task's result is moved from what is returned.
        QString current = pushToken;
        co_return current;
    }
    QCoro::Task<std::optional<platform::PushMessage>> launchMessage() override {
        std::optional<platform::PushMessage> once = launch;
        co_return once;
    }

    void answerPermission(platform::PushPermission answer) {
        requestAnswer = answer;
        answered.wake();
    }

    platform::Wakeup answered;
};

// The pages opened, one line each.
class RecordingNavigator : public PushNavigator {
public:
    bool current = true;
    QStringList opened;
    QStringList chatKeys;

    bool hasCurrent() const override { return current; }
    void openMarketRequests(QString requestId) override {
        opened.append(QStringLiteral("requests ") + requestId);
    }
    void openOrderContact(ControlApi&, QString business, qint64 app, qint64 order) override {
        opened.append(QStringLiteral("contact %1 %2 %3").arg(business).arg(app).arg(order));
    }
    void openTeamChat(std::unique_ptr<HttpTeamChat> chat, QString title, bool orderConversation,
                      std::chrono::seconds longest) override {
        chatKeys.append(chat->key());
        opened.append(QStringLiteral("chat %1 %2 %3 %4")
                          .arg(chat->basePath(), title,
                               orderConversation ? QStringLiteral("order") : QStringLiteral("team"))
                          .arg(longest.count()));
    }
    void openSupport(ControlApi&, std::optional<qint64> ticket, QString appKind, QString page) override {
        opened.append(QStringLiteral("support %1 %2 %3")
                          .arg(ticket ? QString::number(*ticket) : QStringLiteral("none"), appKind, page));
    }
    void openCallNote(QString title, QString note) override {
        opened.append(QStringLiteral("note ") + title + QLatin1Char('|') + note);
    }
};

// Desktop notifications that record what they were asked to show.
class RecordingNotifications : public platform::LocalNotifications {
public:
    bool up = true;
    bool actions = true;
    std::vector<platform::LocalNotification> shown;

    QCoro::Task<bool> initialize() override { co_return up; }
    bool available() const override { return up; }
    bool supportsActions() const override { return actions; }
    QCoro::Task<void> show(platform::LocalNotification notification) override {
        shown.push_back(std::move(notification));
        co_return;
    }
};

class PushTest : public session_testing::SessionTest {
protected:
    // The first region's wording, as on a device whose region is known.
    PushTest() { setCurrentRegion(ServerRegion::uk); }
    ~PushTest() override {
        push.reset();
        clearCurrentRegionForTesting();
    }

    Push::Options pushOptions() {
        Push::Options options;
        options.client = &client;
        options.notifications = &notifications;
        options.clock = &clock;
        options.timers = &timers;
        options.appVersion = QStringLiteral("3.2.0+41");
        options.regionHas = [this](RegionService service) {
            return service != RegionService::firebasePush || offered;
        };
        options.secrets = secrets;
        options.loadPrefs = [this]() -> QCoro::Task<Prefs> {
            Prefs copy = prefs;
            co_return copy;
        };
        options.savedSessionApi = [this] { return apiAt(cloud->url()); };
        options.openUrl = [this](const QUrl& url) {
            openedLinks.append(url.toString());
            return true;
        };
        options.sectionLink = [](ControlApi& api, QString tenant) { return requestSectionLink(api, tenant); };
        options.toast = [this](RemoteModel&, const QString& text) { toasts.append(text); };
        return options;
    }

    Push& makePush() {
        push = std::make_unique<Push>(pushOptions());
        push->setKind(QStringLiteral("business"));
        push->setNavigator(&navigator);
        return *push;
    }

    // Runs the event loop, moving the clock by `step` each time 10 ms of real time pass without `done`
    // holding; false when it still does not after `limit` of clock time (or 30 s of real time).
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds step = 250ms,
                  std::chrono::milliseconds limit = 900s) {
        QDeadlineTimer deadline(30'000);
        std::chrono::milliseconds moved{0};
        while (!QTest::qWaitFor(done, 10)) {
            if (deadline.hasExpired() || moved >= limit)
                return done();
            clock.advance(step);
            moved += step;
            timers.fireDue();
        }
        return true;
    }

    // Runs a handler to its end, moving the clock as runUntil does.
    bool runMoving(QCoro::Task<void> task, std::chrono::milliseconds step = 250ms,
                   std::chrono::milliseconds limit = 900s) {
        auto done = std::make_shared<bool>(false);
        auto marking = markDone(std::move(task), done);
        return runUntil([done] { return *done; }, step, limit);
    }

    static QCoro::Task<void> markDone(QCoro::Task<void> task, std::shared_ptr<bool> done) {
        co_await std::move(task);
        *done = true;
    }

    // Runs the event loop for a moment without moving the clock.
    void settle() {
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    std::vector<Json> registrations() { return recorded("POST", QStringLiteral("/api/me/devices")); }

    static platform::PushMessage message(PushData data, std::optional<QString> title = std::nullopt,
                                         std::optional<QString> body = std::nullopt) {
        platform::PushMessage made;
        made.data = std::move(data);
        if (title || body)
            made.notification = platform::PushNotification{std::move(title), std::move(body)};
        return made;
    }

    bool offered = true;
    ScriptedPushClient client;
    RecordingNotifications notifications;
    RecordingNavigator navigator;
    QStringList toasts;
    QStringList openedLinks;
    std::unique_ptr<Push> push;
};

} // namespace brenvik::push_testing
