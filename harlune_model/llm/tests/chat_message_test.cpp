/*
 * Checks what a ChatMessage writes as JSON and which defaults a LiveLine starts with.
 */
#include "harlune_model/llm/chat_message.h"
#include "harlune_model/llm/live_line.h"

#include <gtest/gtest.h>

using harlune::ChatMessage;

TEST(ChatMessage, JsonHasOnlyRoleAndContentEvenWithPictures) {
    const ChatMessage message("user", QString::fromUtf16(u"Menu photo — café"), {"aGVsbG8=", "d29ybGQ="});
    EXPECT_EQ(platform::dumpJson(message.toJson()), R"({"role":"user","content":"Menu photo — café"})");
    // The pictures are still in the message; they are left out of the JSON and have to be passed
    // on separately.
    EXPECT_EQ(message.images().size(), 2);
}

TEST(ChatMessage, TextMessageHasNoPictures) {
    const ChatMessage message("tool", "{}");
    EXPECT_TRUE(message.images().isEmpty());
    EXPECT_EQ(message.role(), "tool");
}

TEST(LiveLine, DefaultsToNotDoneAndStartedNow) {
    // Taken before the line is built, so its start time must lie between two clock readings and no
    // exact time is needed.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const harlune::LiveLine line{"caller", "Hello", std::nullopt};
    EXPECT_FALSE(line.done);
    EXPECT_FALSE(line.name.has_value());
    EXPECT_GE(line.at, before);
    EXPECT_LE(line.at, QDateTime::currentDateTimeUtc());
}
