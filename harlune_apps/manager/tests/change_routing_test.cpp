/*
 * Checks how a request in plain words becomes a changed AppSpec. changeSpec tries the word rules
 * first, then lets the model pick a part and runs the step for it; if that changes nothing, it
 * goes on to the look, the site and the page until something changes. Other tests enter further
 * down: heroTweaks is called as a plain function, changePart is told the part and skips the pick,
 * and changeDetails gets the fixture's ask function. Model steps take their answers from `replies`
 * in order, and `prompts` shows which steps were asked.
 */
#include "harlune_apps/manager/change_routing.h"

#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/core/change_notes.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace harlune::testing::change_routing_test {
namespace {

using platform::testing::runTask;

// A cafe with a menu, table ordering that is set up but off, a customer home page and a manager page.
AppSpec cafe(const char* site = "{}") {
    // `site` is pasted into the text as it stands, so it has to be a complete JSON object; the
    // default "{}" gives a site without settings.
    const std::string text = std::string(R"({"name": "Rosa", "summary": "A small cafe", "site": )") + site +
                             R"(, "tables": [
        {"id": "menu", "title": "Menu", "access": ["read"], "fields": [
            {"id": "name", "label": "Name", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]},
        {"id": "orders", "title": "Orders", "access": ["add"], "fields": [
            {"id": "table", "type": "link", "link": "tables"},
            {"id": "type", "type": "choice", "options": ["Collection", "Eat in"]}]},
        {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}]}],
      "pages": [
        {"id": "admin", "title": "Admin", "manager": true, "blocks": [{"type": "list", "table": "orders"}]},
        {"id": "home", "title": "Home", "blocks": [{"type": "text", "text": "Welcome to Rosa"}]}]})";
    return AppSpec::fromJson(Json::parse(text));
}

AppSpec noOrdering() {
    AppSpec spec = cafe();
    // Keeps the menu alone. Without orders linked to tables, words about QR codes no longer fit
    // the rule for table ordering. The pages go too, since one of them lists the orders.
    std::erase_if(spec.tables, [](const TableSpec& table) { return table.id != "menu"; });
    spec.pages.clear();
    return spec.cleaned();
}

std::string setting(const SiteSettings& site, const std::string& key) {
    for (const auto& [name, value] : site) {
        if (name == key)
            return value;
    }
    return "<none>";
}

// The line break after each message keeps the end of one and the start of the next from forming
// words that neither contains.
QString promptOf(const QList<ChatMessage>& messages) {
    QString text;
    for (const ChatMessage& message : messages)
        text += message.content() + QLatin1Char('\n');
    return text;
}

TEST(HeroTweaks, ReadsCoverWishesFromTheWords) {
    const SiteSettings withHero{{"hero", "/files/cover.jpg"}};
    // Heights go short, medium, tall, and an unset one counts as tall: "too big" turns unset into
    // medium and medium into short. An unknown height such as "huge" counts as short, so bigger
    // gives medium, and smaller writes short in its place. Asking for bigger at tall still gives a
    // result, which marks the request as understood.
    const struct {
        const char* name;
        const char* request;
        SiteSettings site;
        const char* height; // "<none>" when unset
        const char* focus;
        const char* shade;
    } cases[] = {
        {"too big steps down from the tall default",
         "the picture at the top is too big",
         {},
         "medium",
         "<none>",
         "<none>"},
        {"capitals and a banner",
         "The BANNER takes up the whole screen",
         {{"hero_height", "medium"}},
         "short",
         "<none>",
         "<none>"},
        {"too small steps up",
         "make the cover bigger",
         {{"hero_height", "short"}},
         "medium",
         "<none>",
         "<none>"},
        {"already tall stays tall but counts",
         "make the hero bigger",
         {{"hero_height", "tall"}},
         "tall",
         "<none>",
         "<none>"},
        {"an unknown height counts as short",
         "the cover is too small",
         {{"hero_height", "huge"}},
         "medium",
         "<none>",
         "<none>"},
        {"an unknown height made smaller",
         "the cover is too big",
         {{"hero_height", "huge"}},
         "short",
         "<none>",
         "<none>"},
        {"heads cut off shows the top",
         "on the cover photo the heads are cut off",
         {},
         "<none>",
         "top",
         "<none>"},
        {"move it up shows the bottom", "the header picture: move it up", {}, "<none>", "bottom", "<none>"},
        {"unreadable name on a cover with a picture", "I can't read the name on the cover", withHero,
         "<none>", "<none>", "strong"},
        {"typographic apostrophe", "I can’t read the title on the banner", withHero, "<none>", "<none>",
         "strong"},
        {"words alone, no picture word", "the slogan is hard to read", withHero, "<none>", "<none>",
         "strong"},
        {"lighter wins over darker words later",
         "the photo is too dark but the text is lighter",
         {},
         "<none>",
         "<none>",
         "light"},
        {"too bright", "the cover photo is too bright", {}, "<none>", "<none>", "strong"},
        {"height with a shade", "the cover is too big and too dark", {}, "medium", "<none>", "light"},
    };
    for (const auto& c : cases) {
        // The requests are read as UTF-8 because one of them has a typographic apostrophe. An
        // empty result would mean that the words ask for no cover change, so it is ruled out
        // before the settings are read.
        const std::optional<SiteSettings> tweaked = heroTweaks(QString::fromUtf8(c.request), c.site);
        ASSERT_TRUE(tweaked) << c.name;
        EXPECT_EQ(setting(*tweaked, "hero_height"), c.height) << c.name;
        // The focus names the part of the picture to show: heads cut off need the top, while
        // moving the picture up brings its bottom into view.
        EXPECT_EQ(setting(*tweaked, "hero_focus"), c.focus) << c.name;
        // The shade lies over the picture: "too dark" asks for a light one, while "too bright" or
        // unreadable words ask for a strong one.
        EXPECT_EQ(setting(*tweaked, "hero_shade"), c.shade) << c.name;
        EXPECT_EQ(setting(*tweaked, "hero"), setting(c.site, "hero")) << c.name << ": other settings stay";
    }
}

TEST(HeroTweaks, GivesNothingWhenTheWordsAskForNoCoverChange) {
    // Smaller at short gives nothing, unlike bigger at tall, which is answered with tall. Words
    // about the gallery or the menu keep the rule away even when they speak of pictures, and
    // unreadable words count only when a cover picture is set and no other part is named.
    const struct {
        const char* name;
        const char* request;
        SiteSettings site;
    } cases[] = {
        {"already short", "make the cover smaller", {{"hero_height", "short"}}},
        {"unreadable without a cover picture", "I can't read the name on the cover", {}},
        {"gallery pictures are not the cover", "make the gallery photos smaller", {}},
        {"menu photos", "the menu pictures are too big", {}},
        {"no picture at all", "add our phone number", {}},
        {"unreadable words on another part", "I can't read the menu text", {{"hero", "/files/cover.jpg"}}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(heroTweaks(QString::fromUtf8(c.request), c.site)) << c.name;
}

class ChangeRoutingTest : public ManagerFixture {};

TEST_F(ChangeRoutingTest, DetailsPromptAndAnswerRules) {
    AppSpec spec = cafe(R"({"tagline": "Fresh daily", "footer": "Rosa Ltd", "currency": "GBP"})");
    // One reply tries several rules at once. Blank text is treated in two ways: a blank name is
    // ignored, because an app needs one, while a blank footer removes the footer. A null differs
    // from both and means no answer for that detail.
    replies.push_back(QString::fromUtf8(
        R"({"name": "  ", "tagline": "Fresh every day", "about": null, "phone": 123, "email": "", "footer": " ", "currency": "Pounds sterling"})"));
    const AppSpec changed = runTask(
        AppBuilder::changeDetails(manager->functions().ask, spec, QStringLiteral("say fresh every day")));

    ASSERT_EQ(prompts.size(), 1u);
    // The whole prompt is compared. It lists all eight details in a fixed order, with empty text
    // for those the site lacks, so the model can see which keys it may fill.
    EXPECT_EQ(
        prompts[0].last().content(),
        QString::fromUtf8("The website of \"Rosa\" (A small cafe) has these details:\n"
                          R"({"name":"Rosa","tagline":"Fresh daily","about":"","address":"","phone":"",)"
                          R"("email":"","footer":"Rosa Ltd","currency":"GBP"})"
                          "\nThe user wants: \"say fresh every day\"\n"
                          "Return all details after the change, same JSON keys."));
    EXPECT_EQ(changed.name, "Rosa") << "an empty name leaves the name";
    EXPECT_EQ(setting(changed.site, "tagline"), "Fresh every day");
    EXPECT_EQ(setting(changed.site, "phone"), "123") << "a number is taken as text";
    EXPECT_EQ(setting(changed.site, "footer"), "<none>") << "an emptied detail is removed";
    EXPECT_EQ(setting(changed.site, "about"), "<none>") << "null keeps the old (empty) detail";
    EXPECT_EQ(setting(changed.site, "currency"), "GBP") << "a currency the site cannot take leaves the old";
    // The step may touch the name and the site settings; tables and pages have to come back as
    // they were.
    EXPECT_EQ(changed.tables, spec.tables);
    EXPECT_EQ(changed.pages, spec.pages);
}

TEST_F(ChangeRoutingTest, DetailsTakeANewName) {
    // The reply gives two of the details, which is enough, and the spaces around the name are
    // trimmed.
    replies.push_back(QStringLiteral(R"({"name": " Rosa's Kitchen ", "address": "1 High St"})"));
    const AppSpec changed =
        runTask(AppBuilder::changeDetails(manager->functions().ask, cafe(), QStringLiteral("rename")));
    EXPECT_EQ(changed.name, "Rosa's Kitchen");
    EXPECT_EQ(setting(changed.site, "address"), "1 High St");
}

TEST_F(ChangeRoutingTest, DetailsFailWhenTheModelNeverGivesJson) {
    // Three replies without JSON use up the tries, after which the step gives up with a
    // BuildError.
    replies = {QStringLiteral("no"), QStringLiteral("still no"), QStringLiteral("never")};
    EXPECT_THROW(runTask(AppBuilder::changeDetails(manager->functions().ask, cafe(), QStringLiteral("x"))),
                 BuildError);
}

TEST_F(ChangeRoutingTest, WordRulesNeedNoModel) {
    const struct {
        const char* name;
        AppSpec spec;
        const char* request;
        const char* key;
        const char* value;
    } cases[] = {
        {"cover too big", cafe(), "the picture at the top is too big", "hero_height", "medium"},
        {"table ordering on", cafe(), "let customers scan a QR code", "table_qr", "yes"},
        {"table ordering off", cafe(R"({"table_qr": "yes"})"), "no more ordering from the table", "table_qr",
         "<none>"},
        {"capital words", cafe(), "Customers should ORDER AT THEIR TABLE", "table_qr", "yes"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so a prompt sent in one case is not blamed on the next.
        prompts.clear();
        const AppSpec changed = runTask(manager->changeSpec(c.spec, QString::fromUtf8(c.request)));
        EXPECT_TRUE(prompts.empty()) << c.name;
        EXPECT_EQ(setting(changed.site, c.key), c.value) << c.name;
        AppSpec rest = changed;
        // With the old site put back, the result has to equal the input, which shows that name,
        // tables and pages were left alone.
        rest.site = c.spec.site;
        EXPECT_EQ(rest, c.spec) << c.name << ": nothing else changes";
    }
}

TEST_F(ChangeRoutingTest, TableWordsWithoutOrderingAtTablesGoToTheModel) {
    const AppSpec spec = noOrdering();
    // The request is the one a word rule handles for the cafe. Here the rule does not apply, so
    // the model is asked twice: for the pick, then for the site's details.
    replies.push_back(QStringLiteral(R"({"kind": "site"})"));
    replies.push_back(QStringLiteral(R"({"tagline": "Scan the QR code on your receipt"})"));
    const AppSpec changed =
        runTask(manager->changeSpec(spec, QStringLiteral("let customers scan a QR code")));
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(setting(changed.site, "table_qr"), "<none>");
    EXPECT_EQ(setting(changed.site, "tagline"), "Scan the QR code on your receipt");
}

TEST_F(ChangeRoutingTest, PickedTableGetsTheNewFieldsAndKeepsItsOwnParts) {
    const AppSpec spec = cafe();
    replies.push_back(QStringLiteral(R"({"kind": "table", "target": "menu"})"));
    replies.push_back(QStringLiteral(
        R"({"fields": [{"id": "name", "label": "Name", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}, {"id": "photo", "label": "Photo", "type": "image"}]})"));
    const AppSpec changed = runTask(manager->changeSpec(spec, QStringLiteral("add a photo to the menu")));
    const TableSpec* menu = changed.table("menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->fields.size(), 3u);
    EXPECT_EQ(menu->fields[2].id, "photo");
    EXPECT_EQ(menu->title, "Menu");
    // Title and access are not in the reply, so they have to come from the table as it was.
    EXPECT_EQ(menu->access, spec.table("menu")->access);
    EXPECT_EQ(changed.pages, spec.pages);
    // The result is already in its cleaned form, so cleaning it again changes nothing.
    EXPECT_EQ(changed, changed.cleaned());
    EXPECT_EQ(prompts.size(), 2u) << "a change found stops the routing";
}

TEST_F(ChangeRoutingTest, TableStepWithoutFieldsKeepsTheOldOnes) {
    const AppSpec spec = cafe();
    // A list whose entries are all unreadable gives no fields.
    replies.push_back(QStringLiteral(R"({"fields": [42]})"));
    // changePart is told the kind and the target, so the first reply queued goes to the table step
    // and not to a pick.
    const AppSpec changed = runTask(manager->changePart(spec, QStringLiteral("tidy it"),
                                                        QStringLiteral("table"), QStringLiteral("menu")));
    EXPECT_EQ(changed.table("menu")->fields, spec.table("menu")->fields);
}

TEST_F(ChangeRoutingTest, PageStepReplacesOnlyThatPagesBlocks) {
    const AppSpec spec = cafe();
    replies.push_back(QStringLiteral(
        R"({"blocks": [{"type": "text", "text": "Welcome to Rosa"}, {"type": "text", "text": "Family run since 1990"}]})"));
    const AppSpec changed = runTask(manager->changePart(spec, QStringLiteral("say we are family run"),
                                                        QStringLiteral("page"), QStringLiteral("home")));
    const PageSpec* home = changed.page("home");
    ASSERT_NE(home, nullptr);
    // The reply lists the old block as well as the new one because it replaces the page's blocks
    // as a whole: one block before, two after.
    EXPECT_EQ(home->blocks.size(), 2u);
    EXPECT_EQ(home->title, "Home");
    EXPECT_FALSE(home->manager);
    EXPECT_EQ(*changed.page("admin"), *spec.page("admin"));
    EXPECT_EQ(changed.tables, spec.tables);
}

TEST_F(ChangeRoutingTest, AMissingPartReachesTheCaller) {
    // No reply is queued: an unknown table, like a page request without a target, has to end in a
    // BuildError for the caller.
    EXPECT_THROW(runTask(manager->changePart(cafe(), QStringLiteral("x"), QStringLiteral("table"),
                                             QStringLiteral("nope"))),
                 BuildError);
    EXPECT_THROW(
        runTask(manager->changePart(cafe(), QStringLiteral("x"), QStringLiteral("page"), std::nullopt)),
        BuildError);
}

// Which model step a prompt belongs to.
QString stepOf(const QString& prompt) {
    // Tells the steps apart by fixed phrases in their prompts, so a change to that wording has to
    // be made here too. A prompt with none of the phrases counts as the look.
    if (prompt.contains(QStringLiteral("Which ONE part should change?")))
        return QStringLiteral("pick");
    if (prompt.contains(QStringLiteral("has these fields")))
        return QStringLiteral("table");
    if (prompt.contains(QStringLiteral("has these details")))
        return QStringLiteral("site");
    if (prompt.contains(QStringLiteral("now has:")))
        return QStringLiteral("page");
    return QStringLiteral("look");
}

TEST_F(ChangeRoutingTest, APickThatChangesNothingFallsBackInTurn) {
    const QString sameMenu = QStringLiteral(
        R"({"fields": [{"id": "name", "label": "Name", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]})");
    const QString sameHome = QStringLiteral(R"({"blocks": [{"type": "text", "text": "Welcome to Rosa"}]})");
    const QString down; // the step fails
    // `steps` is the exact order in which the model must be asked, and `answers` holds what each
    // step gets. An empty answer makes the step fail at once, so the look appears once in the
    // list. The unusable "nope" is asked for three times, and then the words of the request
    // decide, which is how "make everything dark" still brings a change.
    const struct {
        const char* name;
        const char* request;
        QString pick;
        std::map<QString, QString> answers;
        std::vector<QString> steps;
        const char* tagline;
        bool dark;
    } cases[] = {
        {"the look fails, the site changes, the page is never asked",
         "our slogan is coffee and cake",
         QStringLiteral(R"({"kind": "table", "target": "menu"})"),
         {{QStringLiteral("table"), sameMenu},
          {QStringLiteral("look"), down},
          {QStringLiteral("site"), QStringLiteral(R"({"tagline": "Coffee and cake"})")}},
         {QStringLiteral("pick"), QStringLiteral("table"), QStringLiteral("look"), QStringLiteral("site")},
         "Coffee and cake",
         false},
        {"the look changes, the site is never asked",
         "make everything dark",
         QStringLiteral(R"({"kind": "page", "target": "home"})"),
         {{QStringLiteral("page"), sameHome}, {QStringLiteral("look"), QStringLiteral("nope")}},
         {QStringLiteral("pick"), QStringLiteral("page"), QStringLiteral("look"), QStringLiteral("look"),
          QStringLiteral("look")},
         "<none>",
         true},
        {"nothing changes anywhere: the picked page is not tried twice",
         "hmm",
         QStringLiteral(R"({"kind": "page", "target": "home"})"),
         {{QStringLiteral("page"), sameHome}, {QStringLiteral("look"), down}, {QStringLiteral("site"), down}},
         {QStringLiteral("pick"), QStringLiteral("page"), QStringLiteral("look"), QStringLiteral("site")},
         "<none>",
         false},
    };
    for (const auto& c : cases) {
        std::vector<QString> steps;
        onAsk = [&] {
            // The prompt is already recorded when onAsk runs, so the last entry is the question
            // now being asked.
            const QString step = stepOf(promptOf(prompts.back()));
            // Noted before the answer is looked up: at() throws for a step that has no entry, and
            // the step should be in the list even then.
            steps.push_back(step);
            const QString answer = step == QStringLiteral("pick") ? c.pick : c.answers.at(step);
            if (answer.isEmpty())
                throw std::runtime_error("the step is down");
            // The reply is read after onAsk returns, so an answer chosen here serves the question
            // being asked.
            replies.push_back(answer);
        };
        const AppSpec spec = cafe();
        const AppSpec changed = runTask(manager->changeSpec(spec, QString::fromUtf8(c.request)));
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(setting(changed.site, "tagline"), c.tagline) << c.name;
        // No change is expected only where the case names neither a dark look nor a tagline. That
        // is the third case, in which all steps fail or return what was there.
        EXPECT_EQ(describeChanges(spec, changed).empty(), !c.dark && std::string(c.tagline) == "<none>")
            << c.name;
        EXPECT_EQ(changed.tables, spec.tables) << c.name;
    }
}

TEST_F(ChangeRoutingTest, AFailingPickReachesTheCaller) {
    // Three picks of an unknown kind use up the tries. A failing look or site step is passed over,
    // but without a pick there is no route to follow, so the error goes to the caller.
    replies = {QStringLiteral(R"({"kind": "nonsense"})"), QStringLiteral(R"({"kind": "nonsense"})"),
               QStringLiteral(R"({"kind": "nonsense"})")};
    EXPECT_THROW(runTask(manager->changeSpec(cafe(), QStringLiteral("do something"))), BuildError);
}

TEST_F(ChangeRoutingTest, AnythingElseAddsAPart) {
    // Adding takes three replies in turn: the pick "add", the outline of the new table, and then
    // its fields.
    replies.push_back(QStringLiteral(R"({"kind": "add"})"));
    replies.push_back(QStringLiteral(
        R"({"kind": "table", "table": {"id": "reviews", "title": "Reviews", "purpose": "What guests say", "kind": "list", "access": "see+add"}})"));
    replies.push_back(QStringLiteral(R"({"fields": [{"id": "text", "label": "Review", "type": "text"}]})"));
    const AppSpec spec = cafe();
    const AppSpec changed =
        runTask(manager->changeSpec(spec, QStringLiteral("keep the reviews guests leave")));
    ASSERT_NE(changed.table("reviews"), nullptr);
    // The new table comes on top of the cafe's three, so none of them was replaced.
    EXPECT_EQ(changed.tables.size(), spec.tables.size() + 1);
}

} // namespace
} // namespace harlune::testing::change_routing_test
