/*
 * Checks how an AppDraft is written to JSON and read back. One draft with all its parts filled
 * goes through text and must return equal, and a nearly empty one shows which keys are written
 * regardless. The remaining tests hand hand-made JSON to fromJson and addedFromJson: a value
 * without a usable spec and token is refused as a whole, while smaller mistakes cost only the part
 * they are in.
 */
#include "harlune_model/apps/app_draft.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace harlune {
namespace {

// Passed to fromJson as the current time, so that times filled in for missing ones can be compared
// exactly.
constexpr qint64 kNow = 1'700'000'000'000;

// Returns the keys in the order in which the object stores them. The order checks below work
// because Json keeps keys as they were inserted instead of sorting them.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Holds just the two parts that fromJson insists on, so a test can add loose values one at a time.
Json minimalDraft() {
    return Json{{"spec", AppSpec().toJson()}, {"token", "abc"}};
}

TEST(AppDraftJson, FullDraftWritesEveryKeyInOrderAndReadsBackEqual) {
    AppDraft draft;
    draft.spec.name = "Rosa";
    draft.token = QStringLiteral("0123456789abcdefghijklmn");
    draft.rev = 3;
    draft.started = 42;
    // The values are text, mine, error and time. The "mine" key is written for both messages, but
    // "error" only for the one where it is true.
    draft.chat = {DraftMessage{QStringLiteral("Make it blue"), true, false, 50},
                  DraftMessage{QStringLiteral("I could not"), false, true, 51}};
    draft.picture = QStringLiteral("/files/a.jpg");
    draft.pictureNotes = QStringLiteral("a menu");
    draft.added = {{QStringLiteral("menu"), {4, 5}}};
    draft.keepOnly = {{QStringLiteral("menu"), {4}}};
    draft.baseSite = SiteSettings{{"tagline", "Fresh"}};
    draft.files = {QStringLiteral("/files/a.jpg")};

    const Json json = draft.toJson();
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"spec", "token", "rev", "started", "chat", "picture", "pictureNotes",
                                        "added", "keepOnly", "baseSite", "files"}));
    EXPECT_EQ(json["chat"][0].dump(), R"({"text":"Make it blue","mine":true,"at":50})");
    EXPECT_EQ(json["chat"][1].dump(), R"({"text":"I could not","mine":false,"error":true,"at":51})");
    EXPECT_EQ(json["added"].dump(), R"({"menu":[4,5]})");
    EXPECT_EQ(json["baseSite"].dump(), R"({"tagline":"Fresh"})");

    // Going through dump and parse makes sure that the draft survives as stored text, not merely
    // as a Json value in memory.
    const std::optional<AppDraft> back = AppDraft::fromJson(Json::parse(json.dump()), kNow);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, draft);
}

// These five keys are written even when they are zero or empty; the other six appear only when
// they hold something.
TEST(AppDraftJson, EmptyPartsAreLeftOut) {
    AppDraft draft;
    draft.token = QStringLiteral("t");
    EXPECT_EQ(keysOf(draft.toJson()), (std::vector<std::string>{"spec", "token", "rev", "started", "chat"}));
}

// The spec and the token must both be present and of the right type. The text "{}" does not count
// as an object although it looks like one.
TEST(AppDraftJson, ValuesThatAreNoDraft) {
    const std::vector<std::pair<const char*, Json>> cases{
        {"not an object", Json::array()},
        {"no spec", Json{{"token", "abc"}}},
        {"spec not an object", Json{{"spec", "{}"}, {"token", "abc"}}},
        {"no token", Json{{"spec", Json::object()}}},
        {"token not a text", Json{{"spec", Json::object()}, {"token", 7}}},
    };
    for (const auto& [what, value] : cases)
        EXPECT_FALSE(AppDraft::fromJson(value, kNow)) << what;
}

TEST(AppDraftJson, LooseValuesReadWithTheirDefaults) {
    Json value = minimalDraft();
    value["rev"] = 2.9;
    // Of these four entries two survive. The one without a text and the bare string are skipped,
    // "yes" and 1 do not count as true, and the time 12.7 is cut to 12. The first message has no
    // time and receives kNow.
    value["chat"] = Json::array({Json{{"text", "kept"}, {"mine", "yes"}, {"error", 1}}, Json{{"mine", true}},
                                 "stray", Json{{"text", "late"}, {"at", 12.7}}});
    value["picture"] = 5;
    value["files"] = Json::array({"/files/a.png", 3, "/files/b.gif"});
    value["baseSite"] = Json{{"tagline", "Hi"}, {"booking_minutes", 30}};

    const std::optional<AppDraft> draft = AppDraft::fromJson(value, kNow);
    ASSERT_TRUE(draft);
    // Fractions are cut, not rounded, so 2.9 becomes 2.
    EXPECT_EQ(draft->rev, 2);
    EXPECT_EQ(draft->started, kNow) << "a missing start is now";
    ASSERT_EQ(draft->chat.size(), 2u) << "messages without a text are skipped";
    EXPECT_EQ(draft->chat[0], (DraftMessage{QStringLiteral("kept"), false, false, kNow}))
        << "only the value true sets mine and error";
    EXPECT_EQ(draft->chat[1].at, 12);
    EXPECT_FALSE(draft->picture);
    // The number between the two paths is dropped and the order of the rest is kept.
    EXPECT_EQ(draft->files, (QStringList{QStringLiteral("/files/a.png"), QStringLiteral("/files/b.gif")}));
    ASSERT_TRUE(draft->baseSite);
    // Settings are kept as text, so the number 30 comes back as "30".
    EXPECT_EQ(*draft->baseSite, (SiteSettings{{"tagline", "Hi"}, {"booking_minutes", "30"}}));

    // Values of the wrong type fall back to their defaults instead of spoiling the draft: the text
    // "4" is not converted and gives 0, the chat becomes empty, and the base site is absent.
    value["rev"] = "4";
    value["chat"] = "none";
    value["baseSite"] = "tagline";
    const std::optional<AppDraft> plain = AppDraft::fromJson(value, kNow);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rev, 0);
    EXPECT_TRUE(plain->chat.empty());
    EXPECT_FALSE(plain->baseSite);
}

// A table whose list is empty keeps its entry, while a table whose value is not a list loses it.
// Inside a list only numbers stay, cut to whole ones, so 2.7 gives 2.
TEST(AppDraftJson, AddedFromJson) {
    const std::vector<std::tuple<const char*, Json, DraftRows>> cases{
        {"lists of numbers", Json{{"menu", {1, 2.7}}, {"staff", Json::array()}},
         DraftRows{{QStringLiteral("menu"), {1, 2}}, {QStringLiteral("staff"), {}}}},
        {"other elements dropped", Json{{"menu", Json::array({3, "4", nullptr, Json::object()})}},
         DraftRows{{QStringLiteral("menu"), {3}}}},
        {"entries that are no list dropped", Json{{"menu", 3}, {"rooms", Json::array({9})}},
         DraftRows{{QStringLiteral("rooms"), {9}}}},
        {"not an object", Json::array({Json::array({1})}), DraftRows{}},
    };
    for (const auto& [what, value, expected] : cases)
        EXPECT_EQ(AppDraft::addedFromJson(value), expected) << what;
}

} // namespace
} // namespace harlune
