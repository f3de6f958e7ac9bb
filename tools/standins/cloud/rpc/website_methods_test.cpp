/*
 * Exercises the website methods through the fixture's calls, on a real engine model. The first
 * group turns the public website on and off and reads the result back through the hub's overview.
 * The second makes an app from a template, changes its layout with "business.saveWebsite" and
 * reads it again with "business.websiteEditor", so each method is checked by means of the other.
 * Refused calls are followed by a second read, to show that nothing was changed.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "tools/standins/cloud/control/contracts.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/testing/checkout_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The website switch of a hosted engine, asked as the client asks it, with the overview it answers.
class WebsiteRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    // The hub's methods are needed too, because the tests read the switch back through
    // "business.overview".
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addHubMethods(rows);
        cloud_standin::addWebsiteMethods(rows);
    }
};

TEST_F(WebsiteRowsTest, TheSwitchAnswersTheOverviewAndTheOverviewKeepsIt) {
    // Before the switch has ever been set, the website counts as off.
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], false);
    const Json on = call(QStringLiteral("business.setWebsite"), Json{{"on", true}});
    EXPECT_EQ(on["website"], true);
    EXPECT_EQ(on["websiteUrl"], "https://bakery.brenvik.example/");
    // The switch answers the whole overview and not just the flag, so a key unrelated to the
    // website must be there as well.
    EXPECT_TRUE(on.contains("steps"));
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], true);
    const Json off = call(QStringLiteral("business.setWebsite"), Json{{"on", false}});
    EXPECT_EQ(off["website"], false);
    // While the website is off the address is left out altogether, not sent empty.
    EXPECT_FALSE(off.contains("websiteUrl"));
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], false);
}

TEST_F(WebsiteRowsTest, RefusesASwitchWithoutATrueOrFalse) {
    // A missing value, a text, a null and a number: only a real JSON true or false is accepted, so
    // 1 does not pass for true.
    for (const Json& arguments :
         {Json::object(), Json{{"on", "yes"}}, Json{{"on", nullptr}}, Json{{"on", 1}}}) {
        SCOPED_TRACE(arguments.dump());
        EXPECT_FALSE(refusal(QStringLiteral("business.setWebsite"), arguments).isEmpty());
    }
    // The argument is read before the setting is written, so a refused call leaves the switch
    // where it was.
    EXPECT_EQ(call(QStringLiteral("business.overview"))["website"], false);
}

// The website editor's rows over an app made from the restaurant template.
class WebsiteEditorRowsTest : public WebsiteRowsTest {
protected:
    void SetUp() override {
        WebsiteRowsTest::SetUp();
        app = makeApp("restaurant", "Olive");
    }
    Json editor() { return call(QStringLiteral("business.websiteEditor"), Json{{"app", app}}); }
    // What is wrong with an answer by the row's contract; none when it keeps it.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        // A method without a contract is reported as a problem, so a mistyped name fails the test
        // instead of passing unchecked.
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
    // The pointer leads into the given answer, so that answer must outlive it. Tests that read the
    // page keep the answer in a variable; a temporary will do only for a comparison with null in
    // the same expression.
    static const Json* pageIn(const Json& answer, const std::string& id) {
        for (const Json& page : answer["pages"])
            if (page["id"] == id)
                return &page;
        return nullptr;
    }
    qint64 app = 0;
};

TEST_F(WebsiteEditorRowsTest, TheEditorReadsTheLiveLayoutWithoutTheStaffPages) {
    harlune::AppSpec spec = model->appsManager().dataOf(app)->spec();
    std::vector<std::string> publicPages;
    // Collected before the staff page is added, so the expected list does not hold it. The later
    // comparison also checks the order of the pages.
    for (const harlune::PageSpec& page : spec.pages)
        publicPages.push_back(page.id);
    harlune::PageSpec desk;
    desk.id = "desk";
    desk.title = "Desk";
    desk.manager = true;
    spec.pages.push_back(desk);
    // Goes through the manager's own save, and the editor must then show the change from the app's
    // live data.
    platform::testing::runTask(model->appsManager().saveSpec(app, spec),
                               cloud_standin::testing::kEngineRowsTime);
    const Json answer = editor();
    EXPECT_FALSE(contractProblem("business.websiteEditor", answer));
    EXPECT_EQ(answer["name"], "Olive");
    // Made without the template's examples: none of the sample restaurant's texts stand on it.
    EXPECT_EQ(
        answer["site"],
        (Json{
            {"tagline", ""}, {"about", ""}, {"footer", ""}, {"address", ""}, {"phone", ""}, {"email", ""}}));
    EXPECT_EQ(answer["hidden_pages"], Json::array());
    std::vector<std::string> shown;
    for (const Json& page : answer["pages"])
        shown.push_back(page["id"].get<std::string>());
    EXPECT_EQ(shown, publicPages);
    const Json* home = pageIn(answer, "home");
    ASSERT_TRUE(home);
    EXPECT_EQ((*home)["title"], "Home");
    EXPECT_EQ((*home)["blocks"][0]["type"], "hero");
    EXPECT_EQ((*home)["blocks"][0]["title"], "Olive");
    EXPECT_FALSE((*home)["blocks"][0].contains("text"));
}

TEST_F(WebsiteEditorRowsTest, ASaveGoesThroughTheEnginesSiteEdit) {
    // Block edits are keyed by the position a block had before the save, and "layout" then gives
    // the new order. Block 3 is retitled and moves to the front, block 0 follows, and the added
    // section comes last. Blocks that the layout does not list are dropped, so the home page ends
    // with three.
    const Json saved = call(
        QStringLiteral("business.saveWebsite"),
        Json{{"name", "Olive Trattoria"},
             {"site", {{"tagline", "Pasta every day"}, {"footer", "See you soon"}}},
             {"pages",
              {{"home",
                {{"blocks", {{"0", {{"title", "A new welcome"}}}, {"3", {{"title", "Where we are"}}}}},
                 {"title", "Start"},
                 {"layout", Json::array({Json{{"from", 3}}, Json{{"from", 0}},
                                         Json{{"add",
                                               {{"type", "text"},
                                                {"title", "New section"},
                                                {"text", "Fresh every morning"}}}}})}}}}},
             {"removePages", Json::array({"vouchers"})},
             {"newPages",
              Json::array({Json{{"title", "Events"},
                                {"blocks", Json::array({Json{{"type", "text"}, {"text", "Your text"}}})}}})},
             {"app", app}});
    EXPECT_FALSE(contractProblem("business.saveWebsite", saved));
    // The template's gift vouchers page stays, and the owner is told.
    ASSERT_EQ(saved["notes"].size(), 1u) << saved.dump();
    // A search from position 0 that finds position 0 means the note starts with these words; the
    // rest of its text is left open.
    EXPECT_EQ(saved["notes"][0].get<std::string>().rfind("Kept the “Gift vouchers” page", 0), 0u)
        << saved.dump();
    const Json answer = editor();
    EXPECT_EQ(answer["name"], "Olive Trattoria");
    EXPECT_EQ(answer["site"]["tagline"], "Pasta every day");
    EXPECT_EQ(answer["site"]["footer"], "See you soon");
    const Json* home = pageIn(answer, "home");
    ASSERT_TRUE(home);
    EXPECT_EQ((*home)["title"], "Start");
    const Json& blocks = (*home)["blocks"];
    // Stops the test here if the number is wrong, since the lines below index into the list.
    ASSERT_EQ(blocks.size(), 3u) << blocks.dump();
    EXPECT_EQ(blocks[0]["type"], "contact");
    EXPECT_EQ(blocks[0]["title"], "Where we are");
    EXPECT_EQ(blocks[1]["type"], "hero");
    EXPECT_EQ(blocks[1]["title"], "A new welcome");
    EXPECT_EQ(blocks[2]["text"], "Fresh every morning");
    EXPECT_NE(pageIn(answer, "vouchers"), nullptr);
    // The new page was sent with a title only; the engine made the id "events" from "Events".
    const Json* events = pageIn(answer, "events");
    ASSERT_TRUE(events) << answer["pages"].dump();
    EXPECT_EQ((*events)["title"], "Events");
    EXPECT_EQ((*events)["blocks"], Json::array({Json{{"type", "text"}, {"text", "Your text"}}}));
    // Stored, not only made live: the engine's own row holds it.
    EXPECT_EQ(model->appsManager().app(app)->spec().name, "Olive Trattoria");

    // A page of the owner's own goes when removed, without a note.
    const Json removed = call(QStringLiteral("business.saveWebsite"),
                              Json{{"app", app}, {"removePages", Json::array({"events"})}});
    // With no notes the key is left out, so the answer is an empty object and not one with an
    // empty list.
    EXPECT_EQ(removed, Json::object());
    EXPECT_EQ(pageIn(editor(), "events"), nullptr);
}

TEST_F(WebsiteEditorRowsTest, TheEnginesNotesComeBackWithTheSave) {
    const Json saved = call(QStringLiteral("business.saveWebsite"),
                            Json{{"app", app}, {"site", {{"style", "legacy_modern"}}}});
    ASSERT_TRUE(saved["notes"].is_array()) << saved.dump();
    ASSERT_EQ(saved["notes"].size(), 1u);
    // Looks for a fragment only, so the wording around it may change. This note comes from the
    // site edit itself, unlike the kept page's note, which saveWebsite adds afterwards.
    EXPECT_NE(saved["notes"][0].get<std::string>().find("is kept only for websites that already have it"),
              std::string::npos);
}

TEST_F(WebsiteEditorRowsTest, RefusalsLeaveTheSiteAsItWas) {
    // The test makes a single app, so an id 100 higher belongs to none.
    EXPECT_EQ(refusal(QStringLiteral("business.websiteEditor"), Json{{"app", app + 100}}),
              QStringLiteral("No such website."));
    EXPECT_FALSE(refusal(QStringLiteral("business.websiteEditor"), Json::object()).isEmpty());
    EXPECT_EQ(refusal(QStringLiteral("business.saveWebsite"), Json{{"app", app + 100}, {"name", "X"}}),
              QStringLiteral("No such website."));
    const Json before = editor();
    Json many = Json::array();
    // Eleven new pages exceed the limit of 10 on their own, however many the template already has.
    for (int i = 0; i < 11; ++i)
        many.push_back(Json{{"title", "Page " + std::to_string(i)}});
    EXPECT_EQ(
        refusal(QStringLiteral("business.saveWebsite"),
                Json{{"app", app}, {"name", "Changed"}, {"newPages", many}}),
        QStringLiteral("Your website plan has room for 10 pages. Remove one, or choose a bigger website "
                       "plan."));
    // The refused save also carried a new name. An unchanged answer shows that the edit is taken
    // as a whole or not at all.
    EXPECT_EQ(editor(), before);
}

} // namespace
