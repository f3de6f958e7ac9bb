/*
 * Tests the shell's connection pill and what the pages say when the link is lost, refused or given
 * up, using the models without a view. The fixture's main computer can be stopped, started or made
 * to drop the device. Network events arrive in real time, so the tests wait for them, while the
 * retries follow the companion's own clock and happen when a test advances it. Each lost link is
 * therefore followed by steps of 3 seconds, the delay between tries.
 */
#include "harlune/ui/desktop/companion/companion_shell_model.h"

#include "harlune/ui/desktop/companion/remote_calls.h"
#include "harlune/ui/desktop/companion/remote_chat.h"
#include "harlune/ui/desktop/companion/remote_home.h"
#include "harlune/ui/desktop/companion/remote_settings.h"
#include "harlune/ui/desktop/companion/tests/remote_fixture.h"
#include "harlune_core/services/auth/auth_service.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;

// The home, calls and chat pages must give this same reason, though each puts it in a different
// place.
const QString kRemovedDevice = QStringLiteral("This device was removed on the computer. Pair it again.");

class CompanionShellTest : public testing::RemoteFixture {
protected:
    // The ten seconds are real time. Waiting here does not move the companion's clock, so a retry
    // needs advanceCompanion() first.
    bool pillReads(const CompanionShellModel& shell, const QString& label) {
        return testing::waitUntil([&] { return shell.pillLabel() == label; }, 10s);
    }
};

TEST_F(CompanionShellTest, ThePillFollowsTheLinkWhileTheMainComputerGoesAndComesBack) {
    CompanionShellModel shell;
    int changes = 0;
    QObject::connect(&shell, &CompanionShellModel::changed, [&] { ++changes; });
    shell.setModelObject(&companion());
    EXPECT_TRUE(shell.connected());
    EXPECT_EQ(shell.pillLabel(), "Connected");
    EXPECT_EQ(shell.pillTone(), "green");
    EXPECT_EQ(shell.pillLamp(), "on");

    // Attaching the state may have notified too. Starting from zero leaves the loss as the cause
    // of what is counted.
    changes = 0;
    stopHost();
    ASSERT_TRUE(pillReads(shell, QStringLiteral("Reconnecting\u2026")));
    EXPECT_GT(changes, 0) << "the loss reached the shell without a notification";
    EXPECT_EQ(shell.pillTone(), "amber");
    EXPECT_EQ(shell.pillLamp(), "ring");
    // Tries while the main computer is away fail and keep it so.
    advanceCompanion(3s);
    advanceCompanion(3s);
    EXPECT_EQ(shell.pillLabel(), QStringLiteral("Reconnecting\u2026"));

    startHost();
    // A failed ASSERT inside a helper leaves the helper alone, so the test has to ask for it and
    // stop here.
    ASSERT_FALSE(HasFatalFailure());
    // The next try comes 3 seconds after the last loss, on the companion's clock.
    EXPECT_EQ(shell.pillLabel(), QStringLiteral("Reconnecting\u2026"));
    // Brings the retry that finds the main computer again. Its return alone does not change the
    // pill.
    advanceCompanion(3s);
    ASSERT_TRUE(pillReads(shell, QStringLiteral("Connected")));
    EXPECT_EQ(shell.pillTone(), "green");
}

TEST_F(CompanionShellTest, ADeviceRemovedOnTheMainComputerReadsSoOnEveryPage) {
    CompanionShellModel shell;
    shell.setModelObject(&companion());
    removeDeviceOnHost();
    ASSERT_TRUE(pillReads(shell, QStringLiteral("Reconnecting\u2026")));
    // Its next tries are refused: the pill stays.
    advanceCompanion(3s);
    // Once the main computer holds no live link, the try before has not got in, and the next one
    // starts from there.
    ASSERT_TRUE(testing::waitUntil([&] { return !hostServer().live().size(); }));
    advanceCompanion(3s);
    EXPECT_EQ(shell.pillLabel(), QStringLiteral("Reconnecting\u2026"));

    auto home = openPage<RemoteHomeModel>();
    ASSERT_TRUE(testing::waitUntil([&] { return home->failure().has_value(); }));
    EXPECT_EQ(home->title(), kRemovedDevice);
    EXPECT_FALSE(home->hasAnswer());

    auto calls = openPage<RemoteCallsModel>();
    ASSERT_TRUE(testing::waitUntil([&] { return !calls->loading(); }));
    EXPECT_EQ(calls->failure(), kRemovedDevice);
    // A refused load must not pass for a computer without calls.
    EXPECT_FALSE(calls->empty());

    auto chat = openPage<RemoteChatModel>();
    chat->setInput("Are you there?");
    chat->_send();
    ASSERT_TRUE(testing::waitUntil([&] { return !chat->busy(); }));
    // The question and the reply. The failure takes the place of the answer at index 1, so it
    // stays in the conversation.
    ASSERT_EQ(chat->conversation().size(), 2u);
    EXPECT_EQ(chat->conversation()[1].content, QStringLiteral("Couldn’t reply: ") + kRemovedDevice);
}

TEST_F(CompanionShellTest, DisconnectingForgetsThePairingAndGoesToSignInOrSetup) {
    struct Case {
        const char* name;
        bool localUser;
        const char* gate;
    };
    // The order matters: the user made in the second case stays in the companion's database, so
    // the case without users has to run first.
    const Case cases[] = {{"no local users", false, "setup"}, {"a local user", true, "signIn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the fixture's pairing. It ends disconnected, so the second one has
        // to pair again.
        if (!linkUp())
            pairCompanionDirectly();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(companion().gateKey(), "companion");
        if (c.localUser)
            platform::testing::runTask(
                companionEngine().auth().createUser(QStringLiteral("Sam Second"), QStringLiteral("sam"),
                                                    QStringLiteral("another long password"), Role::owner));
        ASSERT_TRUE(companionSecrets->items.contains(AppEngine::companionTokenKey));

        auto settings = openPage<RemoteSettingsModel>();
        // `name` is this device's own name and `computer` the main computer's, so the two are
        // checked against different sources.
        EXPECT_EQ(settings->name(), companionEngine().hostName());
        EXPECT_FALSE(settings->name().isEmpty());
        EXPECT_EQ(settings->computer(), companionEngine().companionHostName().value_or("<none>"));
        EXPECT_EQ(settings->address(), hostBase());
        settings->disconnectDevice();
        ASSERT_TRUE(testing::waitUntil([&] { return companion().gateKey() == QLatin1String(c.gate); }));

        EXPECT_EQ(companionEngine().hostClient(), nullptr);
        EXPECT_FALSE(companionEngine().role().has_value());
        for (const char* key : {"app.role", "companion.base", "companion.token", "companion.hostName"})
            EXPECT_EQ(companionEngine().db().getSetting(QString::fromLatin1(key)).value_or("<none>"), "")
                << key;
        EXPECT_FALSE(companionSecrets->items.contains(AppEngine::companionTokenKey));
        EXPECT_EQ(settings->computer(), "");
        EXPECT_EQ(settings->address(), "");
        // The main computer's side of the link closes; it is not told, so it still lists the device.
        ASSERT_TRUE(testing::waitUntil([&] { return hostServer().live().empty(); }));
        // Pairing again adds a device row and disconnecting removes none: one row after the first
        // case, two after the second.
        EXPECT_EQ(hostEngine().db().count(QStringLiteral("devices")), c.localUser ? 2 : 1);
        // No more tries.
        advanceCompanion(10s);
        // Ten seconds cover three retry delays, so a retry left running would have linked up again
        // by now.
        EXPECT_TRUE(hostServer().live().empty());
    }
}

} // namespace
} // namespace harlune::desk
