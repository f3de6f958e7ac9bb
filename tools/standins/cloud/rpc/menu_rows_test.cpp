/*
 * Checks the availability and auto-accept methods of the link over a hosted engine. The tests send
 * named arguments as a client would and compare the answer of a change with a fresh read, so a
 * change that was only echoed and not stored would fail. Ids and kinds are taken from earlier
 * answers instead of being written into the tests.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include <gtest/gtest.h>

namespace {

// The menu and order-settings rows of the link over a hosted engine, called as a client sends them.
class MenuRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addDataMethods(rows); }

    qint64 makeCafe(const char* name) { return makeApp("cafe", name, true); }
};

// With no app at all the answer keeps its full shape, with a null app and empty lists, so a client
// needs no special case.
TEST_F(MenuRowsTest, AnEngineWithoutAMenuAnswersEmptyLists) {
    const Json answer = call(QStringLiteral("menu.availability"));
    EXPECT_EQ(answer, Json::parse(R"({"app":null,"apps":[],"categories":[],"items":[]})"));
    EXPECT_EQ(call(QStringLiteral("orders.autoAccept")), Json::parse(R"({"apps":[]})"));
}

TEST_F(MenuRowsTest, TheFirstAppsMenuUnlessOneIsNamedAndEveryChangeAnswersTheApps) {
    const qint64 first = makeCafe("Bean");
    const qint64 second = makeCafe("Crumb");
    const Json answer = call(QStringLiteral("menu.availability"), Json{{"section", "kitchen"}});
    // The engine's own order of apps; the first of them without an app named.
    ASSERT_EQ(answer["apps"].size(), 2u);
    EXPECT_EQ(answer["app"], answer["apps"][0]["id"]);
    const qint64 shown = answer["app"].get<qint64>();
    // Either café may come first, so the test takes the one shown from the answer and works out
    // the other from it.
    const qint64 other = shown == first ? second : first;
    EXPECT_EQ(answer["apps"][1]["id"], Json(other));
    // Finds "Bean" at whichever place its id has, so the check holds in both orders.
    EXPECT_EQ(answer["apps"][shown == first ? 0 : 1]["name"], "Bean");
    ASSERT_FALSE(answer["items"].empty());
    ASSERT_FALSE(answer["categories"].empty());
    EXPECT_EQ(answer["categories"][0]["name"], "Coffee");
    EXPECT_EQ(answer["items"][0]["off"], false);

    EXPECT_EQ(call(QStringLiteral("menu.availability"), Json{{"app", other}})["app"], Json(other));

    const Json dish = answer["items"][0]["id"];
    // The change names its app and dish outright, and its answer carries the whole menu again,
    // including the unchanged list of apps.
    const Json changed =
        call(QStringLiteral("menu.setAvailability"), Json{{"app", shown}, {"item", dish}, {"kind", "off"}});
    EXPECT_EQ(changed["apps"], answer["apps"]);
    EXPECT_EQ(changed["items"][0]["off"], true);
    EXPECT_EQ(changed["items"][0]["hold"]["label"], "Unavailable");
    EXPECT_EQ(changed["items"][0]["hold"]["kind"], "off");
    // Read again, the hold is there; the other app's menu is untouched.
    EXPECT_EQ(call(QStringLiteral("menu.availability"))["items"][0]["off"], true);
    EXPECT_EQ(call(QStringLiteral("menu.availability"), Json{{"app", other}})["items"][0]["off"], false);

    // The same call without a "kind" lifts the hold.
    const Json back = call(QStringLiteral("menu.setAvailability"), Json{{"app", shown}, {"item", dish}});
    EXPECT_EQ(back["items"][0]["off"], false);
}

TEST_F(MenuRowsTest, AutoAcceptReadsWhatTheChangeStored) {
    const qint64 app = makeCafe("Bean");
    const Json before = call(QStringLiteral("orders.autoAccept"));
    ASSERT_EQ(before["apps"].size(), 1u);
    EXPECT_EQ(before["apps"][0]["id"], Json(app));
    EXPECT_EQ(before["apps"][0]["hide_unavailable"], false);
    const Json kinds = before["apps"][0]["kinds"];
    ASSERT_FALSE(kinds.empty());
    // Sends back exactly the kinds that the engine offered, so the test doesn't depend on their
    // names.
    const Json changed =
        call(QStringLiteral("orders.setAutoAccept"), Json{{"app", app}, {"kinds", kinds}, {"hide", true}});
    // The answer of the change must equal a fresh read in full, which shows that it was stored.
    EXPECT_EQ(call(QStringLiteral("orders.autoAccept")), changed);
    EXPECT_EQ(changed["apps"][0]["auto"], kinds);
    EXPECT_EQ(changed["apps"][0]["hide_unavailable"], true);
}

TEST_F(MenuRowsTest, RefusesArgumentsOfTheWrongTypeAndUnknownApps) {
    // An app exists, so the refusals for 999 are about the unknown id and not about an engine
    // without apps.
    makeCafe("Bean");
    struct Case {
        const char* method;
        const char* named;
        const char* sentence;
    };
    const Case cases[] = {
        {"menu.availability", R"({"app":"1"})", "\"app\" must be a whole number."},
        {"menu.availability", R"({"section":7})", "\"section\" must be text."},
        {"menu.availability", R"({"app":999})", "No such website."},
        {"menu.setAvailability", R"({"app":999,"item":1})", "No such website."},
    };
    for (const Case& one : cases)
        EXPECT_EQ(refusal(QString::fromLatin1(one.method), Json::parse(one.named)),
                  QString::fromUtf8(one.sentence))
            << one.method << " " << one.named;
}

} // namespace
