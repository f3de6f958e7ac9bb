#pragma once

#include "harlune/ui/desktop/companion/tests/fake_host.h"
#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_engine/engine/companion_ring.h"
#include "platform/testing/scripted_media_room.h"

#include <QQuickItem>

#include <memory>

namespace harlune::desk::testing {

// The ring overlay over a real engine linked, as a companion device, to a fake main computer on loopback;
// rooms are joined with a scripted media client unless a test sets `media` to another one.
class RingFixture : public DeskEngineTest {
protected:
    static constexpr const char* kToken = "device-token-1";

    void SetUp() override {
        DeskEngineTest::SetUp();
        customise = [this](AppStateOptions& made) { made.engine.mediaClient = media; };
    }
    void TearDown() override {
        view.reset();
        DeskEngineTest::TearDown();
    }

    // Starts the engine and links it to the fake host; the link is open on return.
    void startLinked() {
        startState();
        ASSERT_TRUE(host.listening());
        engine().joinHost(host.base(), QString::fromLatin1(kToken));
        ASSERT_TRUE(host.waitForDevice());
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine().hostClient()->isConnected(); }, 5000));
    }

    // Shows the overlay over a page; the view starts afresh.
    QQuickItem* showOverlay(harlune::ui::testing::Look look = {}, QSize size = {900, 700}) {
        view.reset();
        view = std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.Companion")});
        // The harness pads the page by 16 on each side.
        const QString body =
            QStringLiteral("RingOverlay { width: parent.width; height: %1; model: appState }")
                .arg(size.height() - 32);
        QQuickItem* root = show(*view, body, size, look);
        EXPECT_TRUE(root) << view->errors().toStdString();
        return root;
    }

    // The host sends a ring and the device shows it.
    bool ringArrives(const Json& ring) {
        host.send(ring);
        return QTest::qWaitFor(
            [&] {
                const auto& current = engine().companionRing().currentRing();
                return current && *current == ring;
            },
            5000);
    }

    static Json testRing(const char* callId = "test-1700000000000") {
        return Json{{"type", "ring"},      {"callId", callId},
                    {"from", "Test call"}, {"number", "+44 20 7946 0000"},
                    {"line", "Test"},      {"seconds", 20}};
    }
    static Json joinDetails() {
        return Json{{"url", "ws://127.0.0.1:7880"},
                    {"token", "join-token-for-sam"},
                    {"room", "call-42"},
                    {"brief", "Wants to move Friday’s booking to Saturday."},
                    {"from", "Duz"}};
    }
    static Json passedRing(const char* callId = "pass-call-42") {
        return Json{{"type", "ring"},
                    {"callId", callId},
                    {"from", "Call passed by Duz"},
                    {"number", "Sam Lee wants to move a booking and asked for you."},
                    {"line", "Harlune"},
                    {"seconds", 20},
                    {"join", joinDetails()}};
    }

    QString text(const char* name) {
        QQuickItem* item = harlune::ui::testing::shown(*view, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }
    bool visible(const char* name) { return harlune::ui::testing::shown(*view, QString::fromLatin1(name)); }
    bool press(const char* name) { return harlune::ui::testing::press(*view, QString::fromLatin1(name)); }
    bool cardGone() {
        return QTest::qWaitFor([&] { return !visible("ring-card"); }, 5000);
    }

    std::shared_ptr<platform::testing::ScriptedMediaClient> scripted =
        std::make_shared<platform::testing::ScriptedMediaClient>();
    std::shared_ptr<platform::MediaClient> media = scripted;
    FakeHost host{QString::fromLatin1(kToken)};
    std::unique_ptr<harlune::ui::testing::ViewHarness> view;
};

} // namespace harlune::desk::testing
