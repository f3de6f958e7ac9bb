/*
 * Checks how a pronunciation lexicon is read from stored JSON and written back as JSON or as lines
 * of text. Unusable input yields fewer entries, or none, instead of an error, and entries keep
 * their stored order.
 */
#include "harlune_engine/engine/pronunciations.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using Entries = QList<Pronunciations::Entry>;

struct LexiconCase {
    const char* name;
    std::optional<QString> text;
    Entries expected;
};

TEST(Pronunciations, ReadsOnlyValidEntries) {
    // Strings of exactly 120 and 240 characters sit on the limits; the case over the limits
    // appends one character to each, making 121 and 241.
    const QString word120(120, QLatin1Char('w'));
    const QString spoken240(240, QLatin1Char('s'));
    const LexiconCase cases[] = {
        {"no setting", std::nullopt, {}},
        {"not JSON", "{\"Nguyen\":", {}},
        {"not an object", R"([["Nguyen","win"]])", {}},
        {"order kept, key untrimmed",
         R"({" Nguyen ":"win","Siobhan":"shi-vawn"})",
         {{" Nguyen ", "win"}, {"Siobhan", "shi-vawn"}}},
        {"non-text values and blank keys dropped",
         R"({"a":1,"b":null,"c":["x"],"  ":"blank","":"e","d":"dee"})",
         {{"d", "dee"}}},
        {"limits are inclusive",
         QStringLiteral(R"({"%1":"ok","x":"%2"})").arg(word120, spoken240),
         {{word120, "ok"}, {"x", spoken240}}},
        {"over the limits dropped",
         QStringLiteral(R"({"%1w":"ok","x":"%2s","y":"why"})").arg(word120, spoken240),
         {{"y", "why"}}},
        {"empty spoken form kept", R"({"Ltd":""})", {{"Ltd", ""}}},
    };
    for (const LexiconCase& c : cases)
        EXPECT_EQ(Pronunciations::fromJson(c.text).entries, c.expected) << c.name;
}

TEST(Pronunciations, LooksAtTheFirstHundredMembersOnly) {
    Json object = Json::object();
    // Every tenth value, from w0 to w90, is a number, so the hundred members looked at leave 90
    // entries. Dropped members still count towards the hundred: w100 is not read to make up for
    // them.
    for (int i = 0; i < 150; ++i)
        object["w" + std::to_string(i)] = i % 10 == 0 ? Json(i) : Json("s" + std::to_string(i));
    const Entries entries = Pronunciations::fromJson(QString::fromStdString(object.dump())).entries;

    ASSERT_EQ(entries.size(), 90) << "ten of the first hundred are numbers";
    EXPECT_EQ(entries.first(), (Pronunciations::Entry{"w1", "s1"}));
    EXPECT_EQ(entries.last(), (Pronunciations::Entry{"w99", "s99"}));
}

TEST(Pronunciations, WritesJsonAndText) {
    const Pronunciations lexicon =
        Pronunciations::fromJson(QStringLiteral(R"({"Nguyen":"win","Café \"Ō\"":"caff-ay oh"})"));
    EXPECT_EQ(lexicon.toJson(), QStringLiteral(R"({"Nguyen":"win","Café \"Ō\"":"caff-ay oh"})"));
    // Reading the written form back must give an equal lexicon, which includes the escaped quotes
    // inside a key.
    EXPECT_EQ(Pronunciations::fromJson(lexicon.toJson()), lexicon);
    EXPECT_EQ(lexicon.toText(), QStringLiteral("Nguyen = win\nCafé \"Ō\" = caff-ay oh"));
    EXPECT_EQ(Pronunciations{}.toJson(), QStringLiteral("{}"));
    EXPECT_EQ(Pronunciations{}.toText(), QString());
}

} // namespace
} // namespace harlune
