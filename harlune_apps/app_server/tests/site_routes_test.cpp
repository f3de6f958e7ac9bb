/*
 * Checks how a JSON edit of a site becomes a new AppSpec and how that spec goes live. The merge
 * tests call SiteRoutes::merged through mergedOf, with no server or store involved, and look at
 * the status, the answer and the returned spec; the block tests do the same for newBlock and
 * editBlock. The SiteRoutesLive tests run whole edits against a fixture whose store suspends on a
 * SaveGate, so a test decides when a store ends and whether it fails. There, live is the layout
 * the routes read and replace, and gates holds one entry per started store, in starting order. The
 * last test sends edits over loopback HTTP.
 */
#include "harlune_apps/app_server/site_routes.h"

#include "harlune_apps/app_server/tests/api_loopback.h"

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::site_routes_test {
namespace {

using platform::testing::runTask;

// A home page with a hero and a text block, an about page, and a manager-only page.
AppSpec siteFixture() {
    // Two of the three pages are public, home and menu, and the page limit tests count on that
    // number. The home blocks sit at index 0 (hero), 1 (First) and 2 (Second), which layout and
    // block edits refer to.
    return AppSpec::fromJson(Json::parse(R"({
        "name": "Rosa's",
        "site": {"tagline": "Fresh bread", "currency": "£", "printers": "[]"},
        "tables": [{"id": "orders", "title": "Orders", "fields": [{"id": "name", "type": "text"}]}],
        "pages": [
            {"id": "home", "title": "Home", "blocks": [
                {"type": "hero", "title": "Welcome", "text": "Hi"},
                {"type": "text", "text": "First"},
                {"type": "text", "text": "Second"}]},
            {"id": "menu", "title": "Menu", "blocks": [{"type": "text", "text": "Bread"}]},
            {"id": "desk", "title": "Desk", "manager": true, "blocks": [{"type": "list", "table": "orders"}]}
        ]})"));
}

// The default limit of 10 is far above the two public pages here, so a test meets the plan's
// refusal only when it passes a smaller limit or adds many pages.
SiteEditResult mergedOf(const Json& body, const AppSpec& current = siteFixture(), int limit = 10) {
    return SiteRoutes::merged(body, current, limit);
}

// The result points into spec, so a temporary spec may be passed only when the page is used within
// the same expression.
const PageSpec& pageOf(const AppSpec& spec, const std::string& id) {
    const PageSpec* page = spec.page(id);
    // The exception fails just the running test with the missing id in its message, where going on
    // would dereference null.
    if (page == nullptr)
        throw std::runtime_error("no page " + id);
    return *page;
}

// The marker keeps a key that is absent apart from one stored with an empty text; both would
// otherwise read as "".
std::string siteOf(const AppSpec& spec, const std::string& key) {
    const std::string* value = spec.siteValue(key);
    return value ? *value : std::string("<unset>");
}

TEST(SiteRoutesMerge, SiteValuesAcceptedOrRefusedWithTheirSentences) {
    struct Case {
        const char* key;
        Json value;
        int status;
        std::string answerOrValue; // the error for refusals, the stored value otherwise
    };
    // Status 200 does not mean that the value was taken. "  New tagline  " is stored trimmed, a
    // blank tagline ends up unset, "extras" is ignored, and "printers" keeps the fixture's own
    // "[]" whatever is sent. In the refused rows "pay_online" has two sentences: "no" is not a
    // value it takes, while "yes" and "only" would switch card payments on.
    const std::vector<Case> cases = {
        {"tagline", "  New tagline  ", 200, "New tagline"},
        {"tagline", "  ", 200, "<unset>"},
        {"printers", "[{\"x\":1}]", 200, siteOf(siteFixture(), "printers")},
        {"extras", "anything", 200, "<unset>"},
        {"currency", "pounds sterling of old", 400,
         "The currency should be a symbol or code, like £ or GBP."},
        {"lat", "north", 400, "Choose the place on the map again."},
        {"lng", "999", 400, "Choose the place on the map again."},
        {"hero", "javascript:alert(1)", 400, "That picture can’t be used: upload it instead."},
        {"logo", "http://evil.example/x.png", 400, "That picture can’t be used: upload it instead."},
        {"pay_online", "no", 400, "That value can’t be used."},
        {"pay_online", "yes", 400, SiteRoutes::cardPaymentsRefusal},
        {"pay_online", "only", 400, SiteRoutes::cardPaymentsRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        const SiteEditResult result = mergedOf(Json{{"site", Json{{c.key, c.value}}}});
        // An ASSERT ends the whole test at the first wrong status, because the checks below depend
        // on it; the trace above names the row.
        ASSERT_EQ(result.status, c.status) << result.answer.dump();
        if (c.status == 200) {
            ASSERT_TRUE(result.spec);
            EXPECT_EQ(siteOf(*result.spec, c.key), c.answerOrValue);
        } else {
            // A refusal comes without a spec, so a caller has nothing to publish by mistake.
            EXPECT_FALSE(result.spec);
            EXPECT_EQ(result.answer, (Json{{"error", c.answerOrValue}}));
        }
    }
}

TEST(SiteRoutesMerge, CardPaymentsAlreadyStoredDoNotBlockOtherEdits) {
    AppSpec current = siteFixture();
    // Put straight into the site values, because a merge would refuse to switch it on. The edit
    // below repeats the stored "yes" beside a new tagline, and that repeated value must not turn
    // the whole request into a 400.
    current.site.emplace_back("pay_online", "yes");
    const SiteEditResult result =
        mergedOf(Json{{"site", Json{{"pay_online", "yes"}, {"tagline", "Still here"}}}}, current);
    ASSERT_EQ(result.status, 200) << result.answer.dump();
    EXPECT_EQ(siteOf(*result.spec, "tagline"), "Still here");
    // Switching from "yes" to card only is still switching card payments on.
    EXPECT_EQ(mergedOf(Json{{"site", Json{{"pay_online", "only"}}}}, current).status, 400);
}

TEST(SiteRoutesMerge, HostileTextsAreKeptAsTyped) {
    // Markup, quotes and a right-to-left override must come out byte for byte. The merge neither
    // escapes nor strips them, so code that writes these values into a page has to reckon with
    // live markup in them.
    const std::string hostile = "</script><img src=x onerror=alert(1)> \u202Eevil \"quote\" ’";
    const SiteEditResult result = mergedOf(Json{{"site", Json{{"tagline", hostile}, {"about", hostile}}},
                                                {"name", hostile},
                                                {"pages", Json{{"menu", Json{{"title", hostile}}}}}});
    ASSERT_EQ(result.status, 200) << result.answer.dump();
    EXPECT_EQ(siteOf(*result.spec, "tagline"), hostile);
    EXPECT_EQ(siteOf(*result.spec, "about"), hostile);
    EXPECT_EQ(result.spec->name, hostile);
    EXPECT_EQ(pageOf(*result.spec, "menu").title, hostile);
}

TEST(SiteRoutesMerge, NameThemeAndTitleLimits) {
    const std::string title75(75, 't');
    // The name has 90 characters: 79 n, é, x and 9 z. Cutting to 80 keeps the é as the last one.
    // As é takes two bytes in UTF-8, a cut after 80 bytes would split it, so this row fails if the
    // limit ever counts bytes.
    const std::string name90 = std::string(79, 'n') + "éx" + std::string(9, 'z');
    const SiteEditResult result = mergedOf(
        Json{{"name", name90}, {"theme", " #12abEF "}, {"pages", Json{{"home", Json{{"title", title75}}}}}});
    ASSERT_EQ(result.status, 200) << result.answer.dump();
    EXPECT_EQ(result.spec->name, std::string(79, 'n') + "é");
    // Of the 75 characters, 60 stay; a title that is too long is cut, not refused.
    EXPECT_EQ(pageOf(*result.spec, "home").title, std::string(60, 't'));
    EXPECT_EQ(result.spec->theme, "#12abEF");

    AppSpec themed = siteFixture();
    themed.theme = "#112233";
    // A blank name keeps the old one, and a body without "theme" keeps the old theme.
    EXPECT_EQ(mergedOf(Json{{"name", "   "}}, themed).spec->name, themed.name);
    EXPECT_EQ(mergedOf(Json::object(), themed).spec->theme, "#112233");
    // A theme that is sent but malformed clears the stored "#112233" instead of leaving it. The
    // rows are a colour word, five digits, seven digits, a letter outside hex, and a text of the
    // right length with a blank inside.
    for (const char* bad : {"red", "#12345", "#1234567", "#12345g", "#12 345"})
        EXPECT_EQ(mergedOf(Json{{"theme", bad}}, themed).spec->theme, "") << bad;
}

TEST(SiteRoutesMerge, LayoutReordersDropsAndAdds) {
    // "from" is an index into the blocks as they were before the edit. Taking 1, then 0, then one
    // added block gives First, hero, Hello; Second is not named and so is dropped. The other
    // entries are skipped without an error: 7 lies past the three blocks, -1 and 0.5 are no index,
    // "stray" is no object and 3 is no block.
    const Json layout = Json::array(
        {Json{{"from", 1}}, Json{{"from", 0}}, Json{{"add", Json{{"type", "text"}, {"text", "Hello"}}}},
         Json{{"from", 7}}, Json{{"from", -1}}, Json{{"from", 0.5}}, Json("stray"), Json{{"add", 3}}});
    // The keys under "blocks" are old positions too. "0" means the hero even though the layout
    // moves it to position 1, which is where the title "Hey" is looked for.
    const SiteEditResult result = mergedOf(
        Json{{"pages",
              Json{{"home", Json{{"layout", layout}, {"blocks", Json{{"0", Json{{"title", "Hey"}}}}}}}}}});
    ASSERT_EQ(result.status, 200) << result.answer.dump();
    const std::vector<Block>& blocks = pageOf(*result.spec, "home").blocks;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].map.value("text", ""), "First");
    EXPECT_EQ(blocks[1].type(), "hero");
    EXPECT_EQ(blocks[1].map.value("title", ""), "Hey");
    EXPECT_EQ(blocks[2].map.value("text", ""), "Hello");
    // The other pages are untouched.
    EXPECT_EQ(pageOf(*result.spec, "menu").blocks, pageOf(siteFixture(), "menu").blocks);
}

TEST(SiteRoutesMerge, RemovedPagesSpareManagerOnlyOnesAndUnknownIds) {
    // Just "menu" goes. The manager-only "desk", the unknown "nope" and the number 4 are passed
    // over, and the request still succeeds.
    const SiteEditResult result = mergedOf(Json{{"removePages", Json::array({"menu", "desk", "nope", 4})}});
    ASSERT_EQ(result.status, 200) << result.answer.dump();
    EXPECT_EQ(result.spec->page("menu"), nullptr);
    EXPECT_NE(result.spec->page("desk"), nullptr);
    EXPECT_NE(result.spec->page("home"), nullptr);
}

TEST(SiteRoutesMerge, NewPagesGetFreeIdsAndCleanBlocks) {
    Json blocks = Json::array({Json{{"type", "text"}, {"text", std::string(3500, 'w')}}, Json("x"), Json(5)});
    // Ids are made from the titles. "Menu" meets the fixture's own menu and becomes menu_2; " Menu
    // " is trimmed to the same title and becomes menu_3. An empty title turns into "New page" with
    // the id new_page, and the stray string does not make the request fail.
    const SiteEditResult result = mergedOf(
        Json{{"newPages", Json::array({Json{{"title", "Menu"}}, Json{{"title", " Menu "}, {"blocks", blocks}},
                                       Json{{"title", ""}}, Json("stray")})}});
    ASSERT_EQ(result.status, 200) << result.answer.dump();
    const PageSpec& second = pageOf(*result.spec, "menu_3");
    EXPECT_EQ(pageOf(*result.spec, "menu_2").title, "Menu");
    EXPECT_EQ(second.title, "Menu");
    EXPECT_FALSE(second.manager);
    ASSERT_FALSE(second.blocks.empty());
    EXPECT_EQ(pageOf(*result.spec, "new_page").title, "New page");
}

TEST(SiteRoutesMerge, PublicPageLimit) {
    // The manager-only desk does not count, so the fixture fills 2 of 2 places. What is compared
    // with the limit is the number after the whole request: 2 - 1 + 1 = 2 fits, while 2 - 1 + 2 =
    // 3 is refused.
    const Json one = Json::array({Json{{"title", "Extra"}}});
    // Two public pages against a limit of two: adding is refused with the configured number.
    const SiteEditResult refused = mergedOf(Json{{"newPages", one}}, siteFixture(), 2);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(
        refused.answer,
        (Json{{"error",
               "Your website plan has room for 2 pages. Remove one, or choose a bigger website plan."}}));
    EXPECT_FALSE(refused.spec);
    // Removing one and adding one in the same request fits.
    const SiteEditResult swapped =
        mergedOf(Json{{"removePages", Json::array({"menu"})}, {"newPages", one}}, siteFixture(), 2);
    ASSERT_EQ(swapped.status, 200) << swapped.answer.dump();
    EXPECT_NE(swapped.spec->page("extra"), nullptr);
    // Removing one and adding two does not.
    const Json two = Json::array({Json{{"title", "A"}}, Json{{"title", "B"}}});
    EXPECT_EQ(
        mergedOf(Json{{"removePages", Json::array({"menu"})}, {"newPages", two}}, siteFixture(), 2).status,
        403);
}

TEST(SiteRoutesMerge, NoMoreThanTenPagesInAll) {
    Json many = Json::array();
    for (int i = 0; i < 12; ++i)
        many.push_back(Json{{"title", "Page " + std::to_string(i)}});
    // A plan limit of 50 keeps the 403 out of the way. Three pages and twelve new ones would make
    // 15; the total stops at 10 with desk included, and the surplus is left out while the answer
    // stays 200.
    const SiteEditResult result = mergedOf(Json{{"newPages", many}}, siteFixture(), 50);
    ASSERT_EQ(result.status, 200) << result.answer.dump();
    EXPECT_EQ(result.spec->pages.size(), 10u);
}

TEST(SiteRoutesBlocks, NewBlockKeepsOnlyPictureReferences) {
    // Two of these seven are usable. The others fail for capitals in the file name, the .exe
    // ending, a blank in the address, a path that climbs up, and not being a text.
    Json images = Json::array({"/files/abc.png", "/files/ABC.png", "/files/a.exe", "https://x.example/p.jpg",
                               "https://x.example/a b.jpg", "/files/../a.png", 7});
    for (int i = 0; i < 12; ++i)
        images.push_back("/files/late" + std::to_string(i) + ".jpg");
    const auto block = SiteRoutes::newBlock(Json{{"type", "gallery"}, {"images", images}, {"title", "Pics"}});
    ASSERT_TRUE(block);
    // The result fits a list cut to twelve entries before the bad ones are sorted out: the seven
    // above and late0 to late4 make twelve, and 2 + 5 = 7 of those remain. Unusable entries
    // therefore use up places, and late5 is not moved up to replace one.
    EXPECT_EQ(block->map["images"],
              Json::array({"/files/abc.png", "https://x.example/p.jpg", "/files/late0.jpg",
                           "/files/late1.jpg", "/files/late2.jpg", "/files/late3.jpg", "/files/late4.jpg"}));
    // A bad picture costs the block its "image" key, not its existence; a block that is no JSON
    // object gives no block at all.
    const auto hero =
        SiteRoutes::newBlock(Json{{"type", "hero"}, {"title", "Hi"}, {"image", "javascript:alert(1)"}});
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->map.contains("image"));
    EXPECT_FALSE(SiteRoutes::newBlock(Json("text")));
}

TEST(SiteRoutesBlocks, EditBlockByType) {
    const Block hero{Json{{"type", "hero"}, {"title", "Welcome"}, {"text", "Hi"}}};
    const Block text{Json{{"type", "text"}, {"text", "Old"}}};
    const Block features{Json{{"type", "features"}, {"title", "F"}, {"text", "a\nb"}}};
    const Block list{Json{{"type", "list"}, {"table", "orders"}, {"title", "T"}}};
    struct Case {
        const char* name;
        Block block;
        Json edits;
        Json expected;
    };
    // What an emptied field does depends on the block type. A blank hero title or features text
    // keeps the old value, null removes the hero's text, and a text block stays with an empty
    // text. Keys that a type does not offer are ignored: a title on a text block, a table on a
    // list. The long hero text is cut from 2100 to 2000 characters.
    const std::vector<Case> cases = {
        {"no edits", hero, Json::object(), hero.map},
        {"hero text cut", hero, Json{{"text", std::string(2100, 'a')}},
         Json{{"type", "hero"}, {"title", "Welcome"}, {"text", std::string(2000, 'a')}}},
        {"hero title emptied", hero, Json{{"title", " "}}, hero.map},
        {"hero text removed", hero, Json{{"text", nullptr}}, Json{{"type", "hero"}, {"title", "Welcome"}}},
        {"text emptied stays", text, Json{{"text", ""}}, Json{{"type", "text"}, {"text", ""}}},
        {"text title ignored", text, Json{{"title", "No"}}, text.map},
        {"features blank", features, Json{{"text", "  "}}, features.map},
        {"list title only", list, Json{{"title", " New "}, {"table", "other"}},
         Json{{"type", "list"}, {"table", "orders"}, {"title", "New"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteRoutes::editBlock(c.block, c.edits).map, c.expected) << c.name;
}

TEST(SiteRoutesBlocks, GalleryImagesEdit) {
    const Block gallery{Json{{"type", "gallery"}, {"images", Json::array({"/files/a.jpg"})}}};
    // The new list replaces the old one, so a.jpg is gone; blanks around a reference are trimmed
    // and "nope" is dropped.
    EXPECT_EQ(SiteRoutes::editBlock(gallery, Json{{"images", Json::array({" /files/b.png ", "nope"})}})
                  .map["images"],
              Json::array({"/files/b.png"}));
    // Nothing usable left and no table: the block stays as it was.
    EXPECT_EQ(SiteRoutes::editBlock(gallery, Json{{"images", Json::array({"nope"})}}).map, gallery.map);
}

// A store that waits until the test lets it finish, so edits can interleave at its await.
struct SaveGate {
    // A gate that is open before the wait lets the store run straight through. The store reads
    // fail after its wait and throws if it is set.
    bool open = false;
    bool fail = false;
    // Holds the suspended store, or null when none waits. There is room for one waiter, which is
    // why a store call gets a gate of its own.
    std::coroutine_handle<> waiting{};

    // The awaiter refers to the gate: awaitables may be copied on their way to the coroutine.
    struct Wait {
        SaveGate* gate;
        bool await_ready() const { return gate->open; }
        // Returning void leaves the coroutine suspended and hands control back to whoever started
        // it, here the edit.
        void await_suspend(std::coroutine_handle<> handle) const { gate->waiting = handle; }
        void await_resume() const {}
    };
    Wait wait() { return Wait{this}; }

    // Both flags are set before the resume, because the store continues inside this call and looks
    // at fail at once.
    void finish(bool failed) {
        open = true;
        fail = failed;
        // The handle is cleared before the coroutine runs, so a second finish cannot resume a
        // coroutine that has already ended. A gate finished before any wait just stays open.
        if (waiting)
            std::exchange(waiting, {}).resume();
    }
};

class SiteRoutesLive : public ::testing::Test {
protected:
    AppSpec live = siteFixture();
    // A deque, because emplace_back leaves its existing elements where they are. Suspended stores
    // keep a reference and a pointer to their gate, and a vector could move the gates when a
    // second store starts.
    std::deque<SaveGate> gates;
    std::vector<AppSpec> stored;
    // Stores finish without waiting for the test.
    bool saveAtOnce = false;
    // The callbacks read, replace, store and tell, in that order. They capture this, and the last
    // one uses audiences, which is declared further down and built later, so none of them may run
    // before the fixture is complete.
    SiteRoutes routes{[this]() -> const AppSpec& { return live; },
                      [this](AppSpec spec) { live = std::move(spec); },
                      [this](AppSpec spec) -> QCoro::Task<void> {
                          SaveGate& gate = gates.emplace_back();
                          gate.open = saveAtOnce;
                          // The spec is a by-value parameter and lives in the coroutine's frame,
                          // so it outlasts the suspension while live may already have moved on.
                          co_await gate.wait();
                          if (gate.fail)
                              throw std::runtime_error("disk full");
                          // Reached only by stores that succeed, so stored lists what was really
                          // kept.
                          stored.push_back(std::move(spec));
                      },
                      [this](bool customers, bool team) -> QCoro::Task<void> {
                          audiences.emplace_back(customers, team);
                          co_return;
                      }};
    // What the route told about the assistant's audiences after each stored edit.
    std::vector<std::pair<bool, bool>> audiences;

    static Json tagline(const std::string& text) { return Json{{"site", Json{{"tagline", text}}}}; }
};

TEST_F(SiteRoutesLive, LiveBeforeTheStoreFinishes) {
    // A QCoro task starts running when it is called, so the edit has already reached its store and
    // waits at the gate when this line ends.
    auto task = routes.edit(tagline("One"));
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(siteOf(live, "tagline"), "One");
    // The gate has to be finished before runTask, since nothing else would wake the suspended
    // store.
    gates[0].finish(false);
    const SiteEditResult result = runTask(std::move(task));
    EXPECT_EQ(result.answer, (Json{{"ok", true}}));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], live);
}

TEST_F(SiteRoutesLive, RefusedEditChangesNothingAndStoresNothing) {
    const AppSpec before = live;
    const SiteEditResult result =
        runTask(routes.edit(Json{{"site", Json{{"currency", "pounds sterling of old"}}}}));
    EXPECT_EQ(result.status, 400);
    EXPECT_EQ(live, before);
    // No gate means that the store callback was not called; this is also why runTask could finish
    // above without a gate being opened.
    EXPECT_TRUE(gates.empty());
}

TEST_F(SiteRoutesLive, FailedStoreRestoresThePreviousLayout) {
    const AppSpec before = live;
    auto task = routes.edit(tagline("One"));
    gates[0].finish(true);
    // The store's exception comes out of the edit itself, after live has been put back.
    EXPECT_THROW(runTask(std::move(task)), std::runtime_error);
    EXPECT_EQ(live, before);
}

TEST_F(SiteRoutesLive, FailedStoreKeepsALaterEdit) {
    auto first = routes.edit(tagline("One"));
    auto second = routes.edit(Json{{"name", "Second"}});
    ASSERT_EQ(gates.size(), 2u);
    // The second edit applied to what the first left.
    EXPECT_EQ(siteOf(live, "tagline"), "One");
    EXPECT_EQ(live.name, "Second");
    // By now live holds the second edit. If the failure of the first put back the layout from
    // before it, the name "Second" would be lost.
    gates[0].finish(true);
    EXPECT_THROW(runTask(std::move(first)), std::runtime_error);
    EXPECT_EQ(live.name, "Second");
    gates[1].finish(false);
    EXPECT_EQ(runTask(std::move(second)).status, 200);
    // What was stored last and what is live must agree once both edits are over.
    EXPECT_EQ(stored.back(), live);
}

TEST_F(SiteRoutesLive, LaterFailedStoreRestoresTheEarlierEdit) {
    auto first = routes.edit(tagline("One"));
    auto second = routes.edit(tagline("Two"));
    gates[0].finish(false);
    EXPECT_EQ(runTask(std::move(first)).status, 200);
    // The layout before the second edit is the first one's "One", not the fixture's "Fresh bread",
    // so that is what the failure brings back.
    gates[1].finish(true);
    EXPECT_THROW(runTask(std::move(second)), std::runtime_error);
    EXPECT_EQ(siteOf(live, "tagline"), "One");
}

TEST_F(SiteRoutesLive, AudiencesAreToldOnlyAfterAStoredEditThatNamesThem) {
    saveAtOnce = true;
    // A pair holds customers, then team. An empty list means that the callback did not run, which
    // differs from {false, false}, a call that withdraws both.
    const struct {
        const char* name;
        Json body;
        std::vector<std::pair<bool, bool>> told;
    } cases[] = {
        {"customers only", Json{{"site", Json{{"mcp", "customers"}}}}, {{true, false}}},
        {"both", Json{{"site", Json{{"mcp", "customers,team"}}}}, {{true, true}}},
        {"none", Json{{"site", Json{{"mcp", ""}}}}, {{false, false}}},
        // The same setting again still withdraws, so a withdrawal that failed can be done again.
        {"none again", Json{{"site", Json{{"mcp", ""}}}}, {{false, false}}},
        {"an edit without it", tagline("Other"), {}},
        {"a refused edit", Json{{"site", Json{{"mcp", "team"}, {"currency", "pounds sterling of old"}}}}, {}},
    };
    // live carries over from row to row, so the order matters: "none again" repeats a setting that
    // the row before has stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audiences.clear();
        runTask(routes.edit(c.body));
        EXPECT_EQ(audiences, c.told);
    }
    saveAtOnce = false;
    audiences.clear();
    auto failing = routes.edit(Json{{"site", Json{{"mcp", "team"}}}});
    // The rows above left their gates in the deque, so the newest one belongs to this edit.
    gates.back().finish(true);
    EXPECT_THROW(runTask(std::move(failing)), std::runtime_error);
    EXPECT_TRUE(audiences.empty());
}

TEST_F(SiteRoutesLive, TheRouteThroughARealServer) {
    api_loopback::ApiLoopback server(
        [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            ApiRequest call;
            call.request = request;
            // Drops the five characters of "/api/", so "/api/_site" reaches the route as "_site".
            call.path = request.path().mid(5);
            call.caller.manager = request.header("x-test-manager") == "1";
            // Copied before call is moved away. The copies share one answer, so what the route
            // writes into its own can be read from this one.
            SiteReply reply = call.reply;
            const bool taken = co_await routes.siteRoutes(std::move(call));
            // False means that the route does not handle this method and path; the 404 is then
            // made here.
            if (!taken)
                co_return platform::http::Response(404);
            co_return reply.response();
        });
    const std::pair<QByteArray, QByteArray> manager{"x-test-manager", "1"};
    const QByteArray edit = R"({"site": {"tagline": "Via HTTP"}})";
    struct Case {
        QByteArray method;
        QString path;
        bool asManager;
        QByteArray body;
        int status;
        Json answer;
    };
    // A null answer means that the body is not compared exactly. POST and "_sites" are not taken
    // by the route at all. The 300,000 blanks before "{}" are still valid JSON, so that row is
    // refused for its size and not for its syntax.
    const std::vector<Case> cases = {
        {"PUT", "/api/_site", false, edit, 403, Json{{"error", "Only the manager can do that."}}},
        {"POST", "/api/_site", true, edit, 404, Json()},
        {"PUT", "/api/_sites", true, edit, 404, Json()},
        {"PUT", "/api/_site", true, "{not json", 400, Json()},
        {"PUT", "/api/_site", true, QByteArray(300'000, ' ') + "{}", 400, Json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + c.path.toStdString() + " " +
                     c.body.left(20).toStdString());
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        if (c.asManager)
            headers.push_back(manager);
        const api_loopback::Answer answer = server.send(c.method, c.path, headers, c.body);
        EXPECT_EQ(answer.status, c.status);
        // For a 400 the wording is left open; it has to be JSON with a non-empty text under
        // "error".
        if (c.status == 400) {
            const Json body = Json::parse(answer.body.toStdString());
            EXPECT_TRUE(body["error"].is_string() && !body["error"].get<std::string>().empty())
                << body.dump();
        } else if (!c.answer.is_null()) {
            EXPECT_EQ(Json::parse(answer.body.toStdString()), c.answer);
        }
    }
    // Five requests later the fixture's tagline is still there, so none of the refused ones got
    // through.
    EXPECT_EQ(siteOf(live, "tagline"), "Fresh bread");
    // Set before sending: send waits for the answer, and with a closed gate the store would wait
    // for a finish that nobody calls.
    saveAtOnce = true;
    const api_loopback::Answer saved = server.send("PUT", "/api/_site", {manager}, edit);
    EXPECT_EQ(saved.status, 200);
    EXPECT_EQ(Json::parse(saved.body.toStdString()), (Json{{"ok", true}}));
    EXPECT_EQ(siteOf(live, "tagline"), "Via HTTP");
}

} // namespace
} // namespace harlune::testing::site_routes_test
