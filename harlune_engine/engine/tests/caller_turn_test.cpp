#include "harlune_engine/engine/caller_turn.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(CallerTurns, TheCallersNumberComesFromAnIncomingCallsOrATestTalksRoom) {
    struct Case {
        const char* room;
        std::optional<QString> number;
    };
    const Case cases[] = {
        {"pstn-in-3-_+447700900123_abc", QStringLiteral("+447700900123")},
        {"pstn-in-3-_07700900123_", QStringLiteral("07700900123")},
        {"talk-caller-owner-x1y2_+447700900123_", QStringLiteral("+447700900123")},
        // Too short to be a phone number, no digits in the line part, or a test talk with more after it.
        {"pstn-in-3-_12345_", std::nullopt},
        {"pstn-in-x-_+447700900123_", std::nullopt},
        {"talk-caller-owner-x1y2_+447700900123_more", std::nullopt},
        {"talk-owner-x1y2_+447700900123_", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(CallerTurns::numberInRoom(QString::fromLatin1(c.room)), c.number);
    }
}

TEST(CallerTurns, TheRefusalIsInTheCallersLanguageOrInEnglish) {
    EXPECT_TRUE(CallerTurns::refusal(QStringLiteral("de")).startsWith(QStringLiteral("Ich kann nur")));
    EXPECT_EQ(CallerTurns::refusal(QStringLiteral("sv")), CallerTurns::refusal(QStringLiteral("en")));
    // Persian keeps its zero-width non-joiners where the words need them.
    EXPECT_EQ(CallerTurns::refusal(QStringLiteral("fa")).count(QChar(0x200C)), 3);
}

} // namespace
} // namespace harlune
