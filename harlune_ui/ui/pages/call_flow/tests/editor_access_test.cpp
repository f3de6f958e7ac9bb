/*
 * Checks the functions that read, edit and save an agent's access JSON, mostly with tables of
 * stored text and expected result. One rule runs through them: a missing list means everything, an
 * empty list means nothing, and damaged text is read as nothing, so a broken column never widens
 * what an agent may use. Reading comes first, toggles then change the object in memory, and
 * merging puts the edited keys back over what is stored at that time.
 */
#include "harlune_ui/ui/pages/call_flow/editor_access.h"

#include "harlune_ui/ui/pages/call_flow/tests/same_json.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

namespace access = editor_access;
using testing::sameJson;

// A null pointer stands for a NULL column and gives JSON null. Other text is wrapped as a JSON
// string and not parsed, because parsing it is the job of the code under test.
Json accessColumn(const char* text) {
    return text ? Json(text) : Json();
}

TEST(EditorAccess, ReadsTheColumnTheWayCallsDo) {
    struct Case {
        const char* stored;
        Json expected;
        bool damaged;
    };
    // What damaged access is read as: all three lists present and empty, since leaving one out
    // would grant everything.
    const Json nothing{{"tools", Json::array()}, {"skills", Json::array()}, {"docs", Json::array()}};
    Json nothingAtAll = nothing;
    // When the whole text is unusable the abilities are closed too; otherwise the answering agent
    // would get its default of taking messages.
    nothingAtAll["abilities"] = Json::array();
    Json keepsPassTo = nothing;
    keepsPassTo["passTo"] = {4};
    // Unset and blank columns are not damage and give an empty object. One bad list, even a single
    // text among the ids, closes all three lists, but a passTo that can be read is kept.
    const Case cases[] = {
        {nullptr, Json::object(), false},
        {"", Json::object(), false},
        {"  ", Json::object(), false},
        {"{}", Json::object(), false},
        {R"({"tools":[1,2],"passTo":[4],"x":"y"})", {{"tools", {1, 2}}, {"passTo", {4}}, {"x", "y"}}, false},
        {R"({"tools":null})", {{"tools", nullptr}}, false},
        {"not json", nothingAtAll, true},
        {"[1,2]", nothingAtAll, true},
        {"\"text\"", nothingAtAll, true},
        {R"({"tools":"all","passTo":[4]})", keepsPassTo, true},
        {R"({"docs":[1,"x"],"passTo":[4]})", keepsPassTo, true},
    };
    for (const Case& c : cases) {
        const access::Read read = access::read(accessColumn(c.stored));
        EXPECT_TRUE(sameJson(read.access, c.expected)) << (c.stored ? c.stored : "null");
        EXPECT_EQ(read.damaged, c.damaged) << (c.stored ? c.stored : "null");
    }
}

TEST(EditorAccess, AListNamesIdsAnythingElseMeansEverything) {
    struct Case {
        Json access;
        // No value means everything is allowed, an empty list means nothing is.
        std::optional<QList<qint64>> expected;
    };
    // In the last case 1.9 is cut to 1, the text is skipped and the second 3 is dropped, which
    // leaves 3 and 1.
    const Case cases[] = {
        {Json::object(), std::nullopt},
        {{{"tools", nullptr}}, std::nullopt},
        {{{"tools", "all"}}, std::nullopt},
        {{{"tools", Json::array()}}, QList<qint64>{}},
        {{{"tools", {3, 1.9, "x", 3}}}, QList<qint64>{3, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(access::ids(c.access, QStringLiteral("tools")), c.expected) << c.access.dump();
}

TEST(EditorAccess, AbilitiesDefaultToMessagesOnlyForTheAnsweringAgent) {
    struct Case {
        Json access;
        bool incoming;
        QSet<QString> expected;
    };
    // The default applies only when the key is missing and the agent answers calls. An empty list
    // is a choice of its own, and a value of the wrong type gives no abilities at all.
    const Case cases[] = {
        {Json::object(), true, {"message"}},
        {Json::object(), false, {}},
        {{{"abilities", Json::array()}}, true, {}},
        {{{"abilities", {"order", "booking"}}}, false, {"order", "booking"}},
        {{{"abilities", "order"}}, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(access::abilities(c.access, c.incoming), c.expected) << c.access.dump() << c.incoming;
}

TEST(EditorAccess, TogglesKeepOrderAndWriteAbilitiesInTheOfferedOrder) {
    Json edited = Json::object();
    access::toggleId(edited, QStringLiteral("docs"), 7, true);
    access::toggleId(edited, QStringLiteral("docs"), 2, true);
    // Switching on an id that is already there must not list it twice: 7, 2 and 7 again end as
    // [2,7].
    access::toggleId(edited, QStringLiteral("docs"), 7, true);
    EXPECT_EQ(edited.at("docs"), (Json{2, 7}));
    access::toggleId(edited, QStringLiteral("docs"), 2, false);
    EXPECT_EQ(edited.at("docs"), (Json{7}));

    // Nothing is stored for abilities yet, so the default "message" has to be written out together
    // with "order"; storing "order" alone would take messages away.
    access::toggleAbility(edited, true, QStringLiteral("order"), true);
    EXPECT_EQ(edited.at("abilities"), (Json{"message", "order"})) << "the default is kept for the main agent";
    access::toggleAbility(edited, true, QStringLiteral("message"), false);
    access::toggleAbility(edited, true, QStringLiteral("booking"), true);
    // booking was switched on after order but is written before it, so the offered order decides
    // and not the order of the clicks.
    EXPECT_EQ(edited.at("abilities"), (Json{"booking", "order"}));

    access::setEverything(edited, QStringLiteral("docs"), true);
    EXPECT_FALSE(edited.contains("docs"));
    // Going back from everything starts with an empty list; the 7 chosen earlier does not return.
    access::setEverything(edited, QStringLiteral("docs"), false);
    EXPECT_EQ(edited.at("docs"), Json::array());
}

TEST(EditorAccess, SavingKeepsKeysTheEditorDoesNotOwn) {
    // The null under skills means everything, so saving drops that key. The passTo in here is the
    // editor's older copy and must not be written.
    const Json edited{
        {"tools", Json::array()}, {"skills", nullptr}, {"abilities", {"order"}}, {"passTo", {1}}};
    struct Case {
        const char* stored;
        Json expected;
    };
    // The first case keeps the stored passTo and extra, replaces tools and loses skills. With
    // nothing usable stored, the result holds only the keys the editor owns, again without passTo.
    const Case cases[] = {
        // The page linked the card to another while the editor was open: that link stays.
        {R"({"passTo":[9,8],"tools":[4],"skills":[2],"extra":true})",
         {{"passTo", {9, 8}}, {"extra", true}, {"tools", Json::array()}, {"abilities", {"order"}}}},
        {nullptr, {{"tools", Json::array()}, {"abilities", {"order"}}}},
        {"garbage", {{"tools", Json::array()}, {"abilities", {"order"}}}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameJson(access::merged(accessColumn(c.stored), edited), c.expected))
            << (c.stored ? c.stored : "null");
}

} // namespace
} // namespace harlune::ui
