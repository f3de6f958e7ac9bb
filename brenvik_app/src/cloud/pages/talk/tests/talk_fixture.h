#pragma once

// The talk page over a real cloud session on the stand-in, offscreen, joining rooms of the media-room
// stand-in with its scripted agent (or a scripted media client where a test holds the media side still),
// the interrupt's wait on the test's clock.

#include "brenvik_app/src/cloud/pages/talk/cloud_talk_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/testing/checkout_paths.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/scripted_media_room.h"
#include "platform/testing/standin_media_client.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::talk_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::MediaRoomProcess;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kTalkPath = QStringLiteral("/api/t/biz_bakery/talk");
inline const QString kRoom = QStringLiteral("talk-1");
inline const QString kAgent = QStringLiteral("agent-1");
// The head of every join token the stand-in signs (HS256, JWT): never in a log, a record or a property.
inline const QString kTokenHead = QStringLiteral("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9");

class TalkTest : public AccountViewTest {
protected:
    CloudTalkPageState* page() const { return modelOf<CloudTalkPageState>(_view); }

    // The media-room stand-in with its agent in the talk's room, and the cloud's talks sent there.
    void startRoom() {
        room = std::make_unique<MediaRoomProcess>(
            platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)));
        ASSERT_TRUE(room->ready) << room->errors.constData();
        cloud->control(
            "POST", QStringLiteral("/_standin/talk"),
            Json{{"url", platform::toStdString(room->url())}, {"room", platform::toStdString(kRoom)}});
        ASSERT_TRUE(room->addAgent(kRoom, kAgent));
    }

    // The page over the session, its media from `client` (the media-room stand-in's client by default),
    // its interrupt's wait on the test's timers.
    CloudTalkPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                 std::shared_ptr<platform::MediaClient> client = nullptr,
                                 bool embedded = false) {
        _view = show(QStringLiteral("CloudTalkPage"), wording, look, {720, 1100});
        CloudTalkPageState* state = page();
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->useMediaClient(client ? std::move(client) : platform::testing::makeStandinMediaClient());
        state->useTimers(&timers);
        if (embedded)
            _view->setProperty("embedded", true);
        return state;
    }
    // Closes the page, as leaving it does.
    void closePage() {
        delete _view;
        _view = nullptr;
    }

    bool waitStatus(const std::optional<QString>& status) {
        return QTest::qWaitFor([&] { return page() && page()->status() == status; }, 10'000);
    }
    bool startLive() {
        if (!press(QStringLiteral("talk-button")))
            return false;
        return waitStatus(QStringLiteral("live"));
    }
    QVariantMap view() { return page() ? page()->view() : QVariantMap(); }
    QString status() { return textOf(QStringLiteral("talk-status")); }

    // The bodies of the talk requests sent, oldest first.
    std::vector<Json> talkBodies() {
        std::vector<Json> bodies;
        for (const Json& request : sent("POST", kTalkPath))
            bodies.push_back(request["body"]);
        return bodies;
    }

    // The person in the talk's room, as the room stand-in saw them.
    Json me() { return room->participant(kRoom, session->me()->account.id); }
    bool waitPresent(bool present) {
        return QTest::qWaitFor([&] { return me().value("present", false) == present; }, 10'000);
    }
    QList<bool> microphone() { return room->microphone(kRoom, session->me()->account.id); }

    void fault(Json body) { cloud->control("POST", QStringLiteral("/_standin/faults"), body); }

    std::unique_ptr<MediaRoomProcess> room;

private:
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::talk_testing
