/*
 * Pins down how a JSON value from a ring becomes display text: ringText keeps the text as it came,
 * ringLine makes one tidy line of it, and ringField reads a member without failing on a ring of
 * the wrong shape.
 */
#include "harlune/ui/desktop/companion/ring_text.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

TEST(RingTextTest, ValuesBecomeTextOrNothing) {
    struct Case {
        const char* name;
        Json value;
        qsizetype limit;
        QString text;
        QString line;
    };
    const std::string emoji = "\xF0\x9F\x93\x9E"; // one character, two UTF-16 units
    // The limit counts UTF-16 units. The emoji takes two, so "ab" plus the emoji is four units: a
    // limit of 3 would split the pair, so the whole character is dropped, while 4 keeps it.
    const Case cases[] = {
        {"text", "Sam Lee", 50, QStringLiteral("Sam Lee"), QStringLiteral("Sam Lee")},
        {"integer", 447700900123, 50, QStringLiteral("447700900123"), QStringLiteral("447700900123")},
        {"fraction", 12.5, 50, QStringLiteral("12.5"), QStringLiteral("12.5")},
        {"null", nullptr, 50, QString(), QString()},
        {"true", true, 50, QString(), QString()},
        {"list", Json::array({"Sam"}), 50, QString(), QString()},
        {"object", Json{{"name", "Sam"}}, 50, QString(), QString()},
        {"cut to the limit", "abcdefgh", 3, QStringLiteral("abc"), QStringLiteral("abc")},
        {"never half a character", "ab" + emoji, 3, QStringLiteral("ab"), QStringLiteral("ab")},
        {"a whole character at the limit", "ab" + emoji, 4, QString::fromStdString("ab" + emoji),
         QString::fromStdString("ab" + emoji)},
        {"line breaks", "  Sam\n\tLee \r\n", 50, QStringLiteral("  Sam\n\tLee \r\n"),
         QStringLiteral("Sam Lee")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ringText(c.value, c.limit), c.text);
        EXPECT_EQ(ringLine(c.value, c.limit), c.line);
    }
}

TEST(RingTextTest, AHugeTextCostsOnlyWhatIsKept) {
    // 8 << 20 is 8,388,608 characters, of which the first 200 are expected back.
    const Json huge = std::string(8 << 20, 'x');
    EXPECT_EQ(ringText(huge, 200), QString(200, u'x'));
}

TEST(RingTextTest, FieldsOfRingsThatAreNotMaps) {
    const Json ring{{"from", "Sam"}};
    EXPECT_EQ(ringField(ring, "from"), "Sam");
    EXPECT_TRUE(ringField(ring, "number").is_null());
    // Null, a string, a list holding a proper ring, and a number: the list is not searched for the
    // map inside it.
    for (const Json& odd : {Json(), Json("ring"), Json::array({Json{{"from", "Sam"}}}), Json(3)})
        EXPECT_TRUE(ringField(odd, "from").is_null()) << odd.dump();
}

} // namespace
} // namespace harlune::desk
