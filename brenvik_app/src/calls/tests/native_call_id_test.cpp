/*
 * Checks the values a call is handed to the system's call screen with: an id derived from the room
 * name, the caller texts and the lock screen message. The id depends on nothing but its input, so
 * the same room gives the same id each time. The lock screen message goes through a process-wide
 * channel registry, which the last test has to leave without its handler.
 */
#include "brenvik_app/src/calls/incoming_call.h"
#include "brenvik_app/src/calls/native_call_interface.h"

#include "platform/core/method_channel.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace {

// Computed with Python's uuid.uuid5 (RFC 4122); the DNS one is the RFC's own example.
TEST(NativeCallId, IsTheNameBasedUuidOfTheRoomInTheUrlNamespace) {
    struct Case {
        const char* name = "";
        QString nameSpace{};
        QString text{};
        QString expected{};
    };
    // The two namespaces differ in a single digit, 6ba7b811 against 6ba7b810, yet the same text
    // gives unrelated ids, as the first two cases show.
    const QString url = QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8");
    const QString dns = QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    const Case cases[] = {
        {"the RFC example", dns, "www.example.com", "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
        {"a URL", url, "www.example.com", "b63cdfa4-3df9-568e-97ae-006c5b8fd652"},
        {"a team room", url, "team-abc", "bdeb9de5-9cd7-5a17-8039-97f4c7df2abc"},
        {"an empty name", url, "", "1b4db7eb-4057-5ddf-91e0-36dec72071f5"},
        {"a name beyond ASCII", url, QStringLiteral("team-\u00fc/x?y"),
         "891035b9-2b25-5a1b-9afd-090f469730b0"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(brenvik::uuidV5(QUuid(item.nameSpace), item.text).toString(QUuid::WithoutBraces),
                  item.expected);
    }
    // Ties nativeCallId to the URL namespace: the id equals the "a team room" case above.
    EXPECT_EQ(brenvik::nativeCallId(QStringLiteral("team-abc")),
              QStringLiteral("bdeb9de5-9cd7-5a17-8039-97f4c7df2abc"));
}

TEST(NativeCallInterface, StartsACallUnderItsSubtitleOrName) {
    // Caller and subtitle are both empty here, so name and handle fall back to the same text.
    const brenvik::NativeCallStart named =
        brenvik::NativeCallInterface::startOf(brenvik::IncomingCall{"team-abc", "biz", "", "", "team", true});
    EXPECT_EQ(named.id, QStringLiteral("bdeb9de5-9cd7-5a17-8039-97f4c7df2abc"));
    EXPECT_EQ(named.callerName, QStringLiteral("Unknown caller"));
    EXPECT_EQ(named.handle, QStringLiteral("Unknown caller"));
    EXPECT_TRUE(named.video);
    EXPECT_EQ(named.extra.value(QStringLiteral("video")), QStringLiteral("1"));
    EXPECT_EQ(named.notificationSubtitle, QStringLiteral("Calling…"));

    // With a subtitle the handle becomes "on Main", while the caller name stays Ann.
    const brenvik::NativeCallStart lined = brenvik::NativeCallInterface::startOf(
        brenvik::IncomingCall{"pstn-1", "biz", "Ann", "Main", "phone", false});
    EXPECT_EQ(lined.handle, QStringLiteral("on Main"));
    EXPECT_EQ(lined.callerName, QStringLiteral("Ann"));
    EXPECT_FALSE(lined.video);
}

TEST(NativeCallInterface, TellsTheCallWindowWhenAHandlerIsThereAndIgnoresItsAbsence) {
    brenvik::NativeCallInterface native;
    const QString channel = QStringLiteral("brenvik/call_window");
    // The registry is shared by the whole process, so a handler set elsewhere could otherwise
    // answer the call.
    platform::MethodChannels::instance().removeHandler(channel);
    EXPECT_NO_THROW(platform::testing::runTask(native.showOverLockScreen(true)));

    QList<QVariant> told;
    platform::MethodChannels::instance().setHandler(channel, [&](const platform::MethodCall& call) {
        if (call.method == u"overLockScreen")
            told.append(call.arguments);
        return platform::MethodAnswer::success();
    });
    platform::testing::runTask(native.showOverLockScreen(false));
    // The handler captures told by reference and must be gone before this scope ends.
    platform::MethodChannels::instance().removeHandler(channel);
    EXPECT_EQ(told, QList<QVariant>{QVariant(false)});
}

} // namespace
