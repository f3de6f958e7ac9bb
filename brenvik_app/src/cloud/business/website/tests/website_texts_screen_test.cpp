/*
 * Tests the website text editor's state at two depths. In the first fixture a scripted
 * ManagerExtrasApi takes the place of the business link: a test queues answers by call name, runs
 * the screen's _load or _save to its end, and looks at the fields, page cards and arguments sent.
 * In the second the same screen talks to an engine, which shows that those arguments have the
 * intended effect on the stored site. Answers must be queued before the task runs, because a call
 * with an empty queue fails. The factory that hands out the scripted link is a static shared by
 * the whole process, so each SetUp needs its TearDown.
 */
#include "brenvik_app/src/cloud/business/website/website_texts_screen.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/website/tests/website_engine_fixture.h"
#include "brenvik_app/src/cloud/business/website/website_texts_words.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;
using Kind = WebsiteFieldKey::Kind;

// The manager extras as a script: each call takes the next answer (or failure) queued for its name and
// is kept with its arguments.
struct WebsiteTextsScript {
    struct Sent {
        QString name;
        qint64 app = 0;
        Json params;
    };
    using Answer = std::variant<Json, std::exception_ptr>;
    // One queue per call name, so a test only has to keep the order among answers of the same
    // name, not across the whole conversation.
    std::map<QString, std::deque<Answer>> answers;
    std::vector<Sent> sent;

    void queue(const QString& name, Answer answer) { answers[name].push_back(std::move(answer)); }
    // The failure is stored as an exception and thrown in place of an answer when its turn comes.
    void fail(const QString& name, const QString& message) {
        queue(name, std::make_exception_ptr(RpcFailure::answer(message)));
    }
    // Copies of the arguments in call order, so index 0 is the first save even when loads ran in
    // between.
    std::vector<Json> saves() const {
        std::vector<Json> found;
        for (const Sent& one : sent)
            if (one.name == u"saveWebsite")
                found.push_back(one.params);
        return found;
    }
};

class WebsiteTextsExtras : public ManagerExtrasApi {
public:
    explicit WebsiteTextsExtras(std::shared_ptr<WebsiteTextsScript> script)
        : _script(std::move(script)) {}
    QCoro::Task<Json> call(QString name, qint64 app, Json params) const override {
        // A copy of the shared pointer, so the body does not depend on this object once it runs.
        // The script is reached through the pointer, which is also how a const method can record
        // calls.
        std::shared_ptr<WebsiteTextsScript> script = _script;
        // Recorded before an answer is looked up, so a call that fails still appears in sent and
        // in saves().
        script->sent.push_back({name, app, params});
        std::deque<WebsiteTextsScript::Answer>& queued = script->answers[name];
        // The throw happens inside a coroutine, so it ends up in the task and reaches the code
        // awaiting it. A forgotten answer therefore shows as an error on the screen and does not
        // hang the test.
        if (queued.empty())
            throw RpcFailure::unanswered(QStringLiteral("Nothing queued for ") + name);
        // Moved out before pop_front, which destroys the element at the front.
        WebsiteTextsScript::Answer answer = std::move(queued.front());
        queued.pop_front();
        if (auto* failure = std::get_if<std::exception_ptr>(&answer))
            std::rethrow_exception(*failure);
        co_return std::get<Json>(answer);
    }

private:
    std::shared_ptr<WebsiteTextsScript> _script;
};

// Two pages: "home" with a hero, a text and a gallery block, and "about" without a title, which is off the
// website.
Json websiteTwoPages() {
    // The hero block has no "image" entry; a save sends that field back as an empty string.
    return Json::parse(R"({
        "name": "Olive",
        "site": {"tagline": "Pasta", "about": "Family run", "phone": "0113 496 0000"},
        "pages": [
            {"id": "home", "title": "Home", "blocks": [
                {"type": "hero", "title": "Welcome", "text": "Hello", "button": "Order"},
                {"type": "text", "text": "Fresh every day"},
                {"type": "gallery", "title": "Plates", "images": ["https://x.test/a.jpg", "https://x.test/b.jpg"]}]},
            {"id": "about", "blocks": [{"type": "map", "title": "Where"}]}
        ],
        "hidden_pages": ["about"]})");
}

class WebsiteTextsScreenTest : public ::testing::Test {
public:
    // Public: the table of cases acts through these.
    void SetUp() override {
        // Remembered so that TearDown can put it back. The lambda below keeps its own copy of the
        // current script pointer, so assigning a new script later has no effect until SetUp runs
        // again.
        previous = ManagerExtrasApi::make;
        ManagerExtrasApi::make = [script = script](harlune::ui::AppModel*) {
            return std::unique_ptr<ManagerExtrasApi>(new WebsiteTextsExtras(script));
        };
        screen = std::make_unique<WebsiteTextsScreenState>();
        screen->setApp(12);
        told = std::make_unique<QSignalSpy>(screen.get(), &WebsiteTextsScreenState::told);
    }
    void TearDown() override {
        // The screen goes while the scripted factory is still in place.
        screen.reset();
        ManagerExtrasApi::make = previous;
    }
    // Loaded with `answer`.
    void load(Json answer) {
        // Queued first: the load takes its answer during runTask, which returns when the task has
        // ended.
        script->queue(QStringLiteral("websiteEditor"), std::move(answer));
        runTask(screen->_load());
    }
    // Saved: "saveWebsite" answers `saved`, the reload `reloaded`.
    void save(Json saved, Json reloaded) {
        // A successful save reads the site again, so it needs two answers. After a refused save
        // the second would stay queued and be taken by the next load, so tests of failures queue
        // their answers by hand.
        script->queue(QStringLiteral("saveWebsite"), std::move(saved));
        script->queue(QStringLiteral("websiteEditor"), std::move(reloaded));
        runTask(screen->_save());
    }
    // The block number is the index the block had when it was loaded, not the position it is shown
    // at, so the key still finds the field after a move.
    WebsiteTextField* blockField(const QString& page, int block, const QString& name) {
        return screen->field(WebsiteFieldKey{Kind::block, name, page, block});
    }
    // Searches the current pages on each call and returns null when the page has no card. Nothing
    // is remembered between calls, so a reload cannot leave a stale card here.
    WebsitePageCard* card(const QString& page) {
        for (const QVariant& one : screen->pages()) {
            auto* found = qobject_cast<WebsitePageCard*>(one.value<QObject*>());
            if (found && found->pageId() == page)
                return found;
        }
        return nullptr;
    }
    // A page without a card gives an empty list, the same as a page without sections.
    QStringList headings(const QString& page) {
        QStringList found;
        if (WebsitePageCard* shown = card(page))
            for (const QVariant& section : shown->sections())
                found.append(section.toMap().value(QStringLiteral("heading")).toString());
        return found;
    }
    // Empty while nothing has been told, so it can be compared without a check of the spy first.
    QString lastTold() { return told->isEmpty() ? QString() : told->last().at(0).toString(); }
    Json lastSave() { return script->saves().empty() ? Json() : script->saves().back(); }

    std::shared_ptr<WebsiteTextsScript> script = std::make_shared<WebsiteTextsScript>();
    ManagerExtrasApi::Factory previous;
    std::unique_ptr<WebsiteTextsScreenState> screen;
    std::unique_ptr<QSignalSpy> told;
};

TEST_F(WebsiteTextsScreenTest, TheEditorsEdgeCases) {
    struct Case {
        const char* name;
        Json answer;
        // Both functions get the fixture as an argument and capture nothing, so a case works on
        // the screen that was made for it. An ASSERT inside them leaves only that function, and
        // the loop goes on with the next case.
        std::function<void(WebsiteTextsScreenTest&)> act;
        std::function<void(WebsiteTextsScreenTest&)> check;
    };
    const std::vector<Case> cases = {
        {"an answer without pages shows the name and site fields and saves an empty pages map",
         Json{{"name", "Olive"}},
         [](WebsiteTextsScreenTest& t) {
             t.save(Json::object(), Json{{"name", "Olive"}});
         },
         [](WebsiteTextsScreenTest& t) {
             // Seven fields are the name and the six site texts, which the save below lists from
             // tagline to email.
             ASSERT_EQ(t.screen->topFields().size(), 7);
             EXPECT_TRUE(t.screen->pages().isEmpty());
             // Texts that the answer lacked are sent as empty strings, and empty maps and lists
             // are sent too, not left out.
             EXPECT_EQ(t.lastSave(), (Json{{"name", "Olive"},
                                           {"site",
                                            {{"tagline", ""},
                                             {"about", ""},
                                             {"footer", ""},
                                             {"address", ""},
                                             {"phone", ""},
                                             {"email", ""}}},
                                           {"pages", Json::object()},
                                           {"removePages", Json::array()},
                                           {"newPages", Json::array()}}));
             // The first call is the load, which already carries the app set in SetUp.
             EXPECT_EQ(t.script->sent.front().app, 12);
         }},
        {"a page without a title shows its id, a hidden one ends in (removed)", websiteTwoPages(),
         [](WebsiteTextsScreenTest&) {},
         [](WebsiteTextsScreenTest& t) {
             ASSERT_TRUE(t.card(QStringLiteral("home")) && t.card(QStringLiteral("about")));
             EXPECT_EQ(t.card(QStringLiteral("home"))->title(), QStringLiteral("Home"));
             EXPECT_EQ(t.card(QStringLiteral("about"))->title(), QStringLiteral("about (removed)"));
             EXPECT_TRUE(t.card(QStringLiteral("about"))->hidden());
             // A type without its own fields shows its title only, labelled with the type itself.
             EXPECT_EQ(t.headings(QStringLiteral("about")), QStringList{QStringLiteral("Section 1: map")});
             EXPECT_TRUE(t.blockField(QStringLiteral("about"), 0, QStringLiteral("title")));
         }},
        {"moving renumbers the headings, the save sends old indexes in blocks and the new order",
         websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             t.blockField(QStringLiteral("home"), 0, QStringLiteral("title"))
                 ->setText(QStringLiteral("Hi there"));
             // The arguments are the shown position and the step. From 0, 1, 2 the first move
             // gives 1, 0, 2; the second takes position 2 up by one and gives 1, 2, 0, which is
             // the layout expected below.
             t.screen->moveSection(QStringLiteral("home"), 0, 1);
             t.screen->moveSection(QStringLiteral("home"), 2, -1);
             t.save(Json::object(), websiteTwoPages());
         },
         [](WebsiteTextsScreenTest& t) {
             const Json home = t.lastSave()["pages"]["home"];
             EXPECT_EQ(home["layout"], Json::parse(R"([{"from": 1}, {"from": 2}, {"from": 0}])"));
             // The texts stay under the old index "0" although the hero is now shown last; the
             // layout's "from" numbers point back to these indexes.
             EXPECT_EQ(home["blocks"]["0"],
                       (Json{{"title", "Hi there"}, {"text", "Hello"}, {"button", "Order"}, {"image", ""}}));
             EXPECT_EQ(home["blocks"]["2"]["images"],
                       Json::array({"https://x.test/a.jpg", "https://x.test/b.jpg"}));
             EXPECT_EQ(home["title"], "Home");
         }},
        {"the headings follow the moves while the keys stay", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) { t.screen->moveSection(QStringLiteral("home"), 0, 1); },
         [](WebsiteTextsScreenTest& t) {
             EXPECT_EQ(t.headings(QStringLiteral("home")),
                       (QStringList{QStringLiteral("Section 1: text"), QStringLiteral("Section 2: hero"),
                                    QStringLiteral("Section 3: gallery")}));
             const QVariantList fields = t.card(QStringLiteral("home"))
                                             ->sections()
                                             .at(1)
                                             .toMap()
                                             .value(QStringLiteral("fields"))
                                             .toList();
             // The hero's four fields are title, text, button and image. The heading now says
             // section 2, but the key still holds the loaded index 0.
             ASSERT_EQ(fields.size(), 4);
             EXPECT_EQ(qobject_cast<WebsiteTextField*>(fields.at(0).value<QObject*>())->key(),
                       QStringLiteral("page/home/0/title"));
         }},
        {"a removed section keeps its texts in blocks and leaves the layout", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             t.blockField(QStringLiteral("home"), 1, QStringLiteral("text"))->setText(QStringLiteral("Kept"));
             // The layout becomes 0, 2 without renumbering. The text typed just before the removal
             // still travels in blocks under "1", where no layout entry refers to it.
             t.screen->removeSection(QStringLiteral("home"), 1);
             t.save(Json::object(), websiteTwoPages());
         },
         [](WebsiteTextsScreenTest& t) {
             const Json home = t.lastSave()["pages"]["home"];
             EXPECT_EQ(home["layout"], Json::parse(R"([{"from": 0}, {"from": 2}])"));
             EXPECT_EQ(home["blocks"]["1"], (Json{{"text", "Kept"}}));
         }},
        {"a gallery section takes one-line fields and keeps its typed address", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             // The home page has three loaded blocks, so the added section is shown at position 3.
             t.screen->addSection(QStringLiteral("home"), QStringLiteral("gallery"));
             const QVariantList fields = t.card(QStringLiteral("home"))
                                             ->sections()
                                             .at(3)
                                             .toMap()
                                             .value(QStringLiteral("fields"))
                                             .toList();
             ASSERT_EQ(fields.size(), 2);
             auto* images = qobject_cast<WebsiteTextField*>(fields.at(1).value<QObject*>());
             ASSERT_TRUE(images);
             EXPECT_EQ(images->lines(), 1);
             EXPECT_EQ(images->limit(), 0);
             // The blanks around the address are gone when it is read back below, and the single
             // address is sent as a list with one entry.
             images->setText(QStringLiteral("  https://x.test/c.jpg  "));
             // Moving the section makes its fields again from what was typed.
             t.screen->moveSection(QStringLiteral("home"), 3, -1);
         },
         [](WebsiteTextsScreenTest& t) {
             // Looked up again, now at position 2, because the move replaced the field that
             // `images` pointed to.
             const QVariantList fields = t.card(QStringLiteral("home"))
                                             ->sections()
                                             .at(2)
                                             .toMap()
                                             .value(QStringLiteral("fields"))
                                             .toList();
             ASSERT_EQ(fields.size(), 2);
             EXPECT_EQ(qobject_cast<WebsiteTextField*>(fields.at(1).value<QObject*>())->text(),
                       QStringLiteral("https://x.test/c.jpg"));
             const Json layout = t.screen->saveArguments()["pages"]["home"]["layout"];
             // An added section has no loaded index, so its whole content sits in the layout under
             // "add", at the place where it is shown, while loaded blocks appear as "from".
             EXPECT_EQ(layout[2], (Json{{"add",
                                         {{"type", "gallery"},
                                          {"title", "New section"},
                                          {"text", "Your text"},
                                          {"images", Json::array({"https://x.test/c.jpg"})}}}}));
         }},
        {"an empty, blank or cancelled new-page title adds nothing", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             // Only the last of the four calls adds a page, and its title is trimmed to "Events".
             t.screen->addPageTitled(QString());
             t.screen->addPageTitled(QStringLiteral("  \n "));
             t.screen->addPageTitled(std::nullopt);
             t.screen->addPageTitled(QStringLiteral("  Events "));
         },
         [](WebsiteTextsScreenTest& t) {
             EXPECT_EQ(
                 t.screen->newPageList(),
                 Json::parse(R"([{"title": "Events", "blocks": [{"type": "text", "text": "Your text"}]}])"));
         }},
        {"switching a hidden page back on takes it out of removePages", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             // removePages is the full set of hidden pages, not a list of changes: it begins as
             // about, gains home, then loses about, which leaves home alone.
             t.screen->setPageHidden(QStringLiteral("home"), true);
             t.screen->setPageHidden(QStringLiteral("about"), false);
         },
         [](WebsiteTextsScreenTest& t) {
             EXPECT_EQ(t.screen->saveArguments()["removePages"], Json::array({"home"}));
             // Without a title of its own the page still shows its id, now without the suffix.
             EXPECT_EQ(t.card(QStringLiteral("about"))->title(), QStringLiteral("about"));
             EXPECT_EQ(t.card(QStringLiteral("home"))->title(), QStringLiteral("Home (removed)"));
         }},
        {"a save answer with an empty notes list says only that it saved", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             t.save(Json{{"notes", Json::array()}}, websiteTwoPages());
         },
         [](WebsiteTextsScreenTest& t) { EXPECT_EQ(t.lastTold(), QStringLiteral("Website saved.")); }},
        {"a save answer with two notes says them after it", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             t.save(Json{{"notes", Json::array({"Kept the menu.", "Used Modern."})}}, websiteTwoPages());
         },
         [](WebsiteTextsScreenTest& t) {
             EXPECT_EQ(t.lastTold(), QStringLiteral("Website saved. Kept the menu. Used Modern."));
         }},
        {"after a save everything starts again from the reloaded pages", websiteTwoPages(),
         [](WebsiteTextsScreenTest& t) {
             t.blockField(QStringLiteral("home"), 1, QStringLiteral("text"))
                 ->setText(QStringLiteral("Typed"));
             t.screen->addSection(QStringLiteral("home"), QStringLiteral("text"));
             t.screen->moveSection(QStringLiteral("home"), 0, 1);
             t.screen->addPageTitled(QStringLiteral("Events"));
             // The reloaded text differs both from what was typed and from what was first loaded,
             // so the check can tell which of the three the screen shows.
             Json reloaded = websiteTwoPages();
             reloaded["pages"][0]["blocks"][1]["text"] = "As stored";
             reloaded["hidden_pages"] = Json::array({"home"});
             t.save(Json::object(), reloaded);
         },
         [](WebsiteTextsScreenTest& t) {
             EXPECT_EQ(t.screen->newPageList(), Json::array());
             EXPECT_EQ(t.screen->hiddenSet(), QStringList{QStringLiteral("home")});
             EXPECT_EQ(t.blockField(QStringLiteral("home"), 1, QStringLiteral("text"))->text(),
                       QStringLiteral("As stored"));
             // The swap and the added section have both gone: the layout is the plain order of the
             // three reloaded blocks.
             EXPECT_EQ(t.screen->saveArguments()["pages"]["home"]["layout"],
                       Json::parse(R"([{"from": 0}, {"from": 1}, {"from": 2}])"));
             EXPECT_EQ(t.card(QStringLiteral("home"))->title(), QStringLiteral("Home (removed)"));
             EXPECT_EQ(t.screen->error(), QString());
         }},
        {"a hidden page entry that is no text fails the load after the entries before it",
         Json{{"name", "Olive"}, {"hidden_pages", Json::array({"home", 4, "about"})}},
         [](WebsiteTextsScreenTest&) {},
         [](WebsiteTextsScreenTest& t) {
             // The entries are taken in order: home is kept, the number 4 stops the load, and
             // about is never reached. The data read up to then stays available next to the error.
             EXPECT_TRUE(t.screen->hasData());
             EXPECT_EQ(t.screen->hiddenSet(), QStringList{QStringLiteral("home")});
             EXPECT_NE(t.screen->error(), QString());
         }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // gtest has already run SetUp once. A second SetUp without this TearDown would remember
        // the scripted factory as `previous` and never restore the first one.
        TearDown();
        // Has to come between TearDown and SetUp, because SetUp binds the factory to whichever
        // script is current. Answers and calls of the case before are left behind with the old
        // one.
        script = std::make_shared<WebsiteTextsScript>();
        SetUp();
        load(one.answer);
        one.act(*this);
        one.check(*this);
    }
}

TEST_F(WebsiteTextsScreenTest, ASaveWhoseReloadFailsIsStillASaveAndAddsNoPageTwice) {
    load(websiteTwoPages());
    screen->addPageTitled(QStringLiteral("Events"));
    screen->moveSection(QStringLiteral("home"), 0, 1);
    script->queue(QStringLiteral("saveWebsite"), Json{{"notes", Json::array({"Kept the menu."})}});
    // The save is accepted and only the read after it fails, so the two outcomes go separate ways:
    // the success is told once, and the failure is left in error().
    script->fail(QStringLiteral("websiteEditor"), QStringLiteral("The link dropped."));
    runTask(screen->_save());
    ASSERT_EQ(script->saves().size(), 1u);
    EXPECT_EQ(script->saves()[0]["newPages"].size(), 1u);
    EXPECT_EQ(lastTold(), QStringLiteral("Website saved. Kept the menu."));
    EXPECT_EQ(told->size(), 1);
    EXPECT_EQ(screen->error(), QStringLiteral("The link dropped."));
    // Only the failure and its "Try again": the texts from before the save are not offered again.
    EXPECT_FALSE(screen->hasData());
    EXPECT_TRUE(screen->pages().isEmpty());
    EXPECT_EQ(screen->newPageList(), Json::array());
    EXPECT_FALSE(screen->busy());

    // The stored site now holds the new page under its own id, so it comes back as an ordinary
    // page and the next save has no new pages to send.
    Json reloaded = websiteTwoPages();
    reloaded["pages"].push_back(Json{{"id", "events"}, {"title", "Events"}});
    load(reloaded);
    EXPECT_EQ(screen->error(), QString());
    ASSERT_TRUE(card(QStringLiteral("events")));
    save(Json::object(), reloaded);
    ASSERT_EQ(script->saves().size(), 2u);
    EXPECT_EQ(script->saves()[1]["newPages"], Json::array());
    // The first save already carried the swap of blocks 0 and 1. Layout numbers refer to the
    // stored order, so sending the swap again would turn it round a second time.
    EXPECT_EQ(script->saves()[1]["pages"]["home"]["layout"],
              Json::parse(R"([{"from": 0}, {"from": 1}, {"from": 2}])"));
}

TEST_F(WebsiteTextsScreenTest, AFailedSaveKeepsEverythingAndTryAgainKeepsTheTypedTexts) {
    load(websiteTwoPages());
    blockField(QStringLiteral("home"), 1, QStringLiteral("text"))->setText(QStringLiteral("Typed"));
    screen->addSection(QStringLiteral("home"), QStringLiteral("contact"));
    screen->addPageTitled(QStringLiteral("Events"));
    screen->setPageHidden(QStringLiteral("home"), true);
    // A snapshot of everything a save would send; comparing it as a whole shows that neither the
    // refusal nor the reload lost an edit.
    const Json before = screen->saveArguments();
    // No answer is queued for a reload: a refused save stops there, and its message stays in
    // error().
    script->fail(QStringLiteral("saveWebsite"), QStringLiteral("Your website plan has room for 10 pages."));
    runTask(screen->_save());
    EXPECT_EQ(screen->error(), QStringLiteral("Your website plan has room for 10 pages."));
    EXPECT_EQ(lastTold(),
              QStringLiteral("Could not save your website: Your website plan has room for 10 pages."));
    EXPECT_TRUE(screen->hasData());
    EXPECT_EQ(screen->saveArguments(), before);
    // The reload keeps what was typed, the sections, the new page; the hidden set comes from the answer.
    load(websiteTwoPages());
    EXPECT_EQ(screen->error(), QString());
    Json after = screen->saveArguments();
    EXPECT_EQ(after["removePages"], Json::array({"about"}));
    // Before the reload both pages were hidden, afterwards only about is, as the answer says.
    // Levelling this one entry lets the rest be compared in a single step.
    after["removePages"] = before["removePages"];
    EXPECT_EQ(after, before);
    EXPECT_EQ(blockField(QStringLiteral("home"), 1, QStringLiteral("text"))->text(), QStringLiteral("Typed"));
}

TEST_F(WebsiteTextsScreenTest, IdsWithASlashKeepTheirOwnPagesAndBlocks) {
    // "page/a/0/title" names the title of page "a/0" and the title of block 0 of page "a" alike.
    load(Json::parse(R"({"name": "Olive", "pages": [
        {"id": "a/0", "title": "Slash page", "blocks": []},
        {"id": "a", "title": "Plain page", "blocks": [{"type": "features", "title": "Block title", "text": "T"}]}],
        "hidden_pages": ["a/0"]})"));
    // Fields that belong to no block use -1 as their block number.
    WebsiteTextField* pageTitle =
        screen->field(WebsiteFieldKey{Kind::pageTitle, {}, QStringLiteral("a/0"), -1});
    WebsiteTextField* blockTitle = blockField(QStringLiteral("a"), 0, QStringLiteral("title"));
    ASSERT_TRUE(pageTitle && blockTitle);
    // The text keys are equal, yet the two edits below land in different places, because the
    // lookup uses the whole WebsiteFieldKey with its kind, page and block. The text key must not
    // be used to identify a field.
    EXPECT_EQ(pageTitle->key(), blockTitle->key());
    pageTitle->setText(QStringLiteral("New slash title"));
    blockTitle->setText(QStringLiteral("New block title"));
    const Json pages = screen->saveArguments()["pages"];
    // A page without blocks still sends an empty blocks map and an empty layout.
    EXPECT_EQ(pages["a/0"],
              (Json{{"blocks", Json::object()}, {"title", "New slash title"}, {"layout", Json::array()}}));
    EXPECT_EQ(pages["a"]["title"], "Plain page");
    EXPECT_EQ(pages["a"]["blocks"]["0"], (Json{{"title", "New block title"}, {"text", "T"}}));
    EXPECT_EQ(screen->saveArguments()["removePages"], Json::array({"a/0"}));
    EXPECT_EQ(card(QStringLiteral("a/0"))->title(), QStringLiteral("Slash page (removed)"));
}

TEST_F(WebsiteTextsScreenTest, WithoutAnEngineLinkBothCallsSayTheBusinessIsNotConnected) {
    // Puts the usual factory back before a new screen is made; this screen gets neither a model
    // nor an app.
    ManagerExtrasApi::make = previous;
    screen = std::make_unique<WebsiteTextsScreenState>();
    // The spy from SetUp watches the screen that was just replaced, so the new one needs its own.
    told = std::make_unique<QSignalSpy>(screen.get(), &WebsiteTextsScreenState::told);
    const QString missing = QStringLiteral("Bad state: Your business is not connected.");
    runTask(screen->_load());
    EXPECT_EQ(screen->error(), missing);
    EXPECT_FALSE(screen->hasData());
    runTask(screen->_save());
    // The bare message goes to error(), while the told text puts the sentence about saving in
    // front of it.
    EXPECT_EQ(screen->error(), missing);
    EXPECT_EQ(lastTold(), QStringLiteral("Could not save your website: ") + missing);
}

TEST_F(WebsiteTextsScreenTest, ThePersianWordingFillsItsOwnTexts) {
    // Set before the load, so the cards, headings and labels checked below are made with the
    // Persian words and digits.
    screen->setWording(QStringLiteral("faDigits"));
    load(websiteTwoPages());
    EXPECT_EQ(headings(QStringLiteral("home")).at(1), QStringLiteral("بخش ۲: متن"));
    // The id is enclosed in the Unicode isolates U+2068 and U+2069, which keep its Latin letters
    // from disturbing the order of the right-to-left text around it. U+200C is the zero-width
    // non-joiner used in Persian spelling.
    EXPECT_EQ(card(QStringLiteral("about"))->title(), QStringLiteral("\u2068about\u2069 (برداشته\u200cشده)"));
    EXPECT_EQ(blockField(QStringLiteral("home"), 0, QStringLiteral("button"))->label(),
              QStringLiteral("دکمه"));
    // "Welcome" has seven characters, and both numbers of the counter are written in Persian
    // digits.
    EXPECT_EQ(blockField(QStringLiteral("home"), 0, QStringLiteral("title"))->counter(),
              QStringLiteral("۷/۲۰۰۰"));
    screen->addPageTitled(QStringLiteral("Events 2"));
    EXPECT_EQ(screen->newPages().at(0).toMap().value(QStringLiteral("heading")).toString(),
              QStringLiteral("صفحهٔ جدید: \u2068Events 2\u2069"));
    // The starter text of a new page follows the wording as well, and this is the text that a save
    // would store.
    EXPECT_EQ(screen->newPageList()[0]["blocks"][0]["text"], "متن شما");
    EXPECT_EQ(blockTypeLabel(QStringLiteral("fa"), QStringLiteral("features")),
              QStringLiteral("ویژگی\u200cها"));
    EXPECT_EQ(blockFieldLabel(QStringLiteral("en"), QStringLiteral("caption")), QStringLiteral("caption"));
}

// The editor over the stand-in's engine: what it sends is what the engine's own site edit reads.
class WebsiteTextsEngineTest : public website_testing::WebsiteEngineTest {
protected:
    // The engine and the restaurant come first, since the model and the site id are taken from the
    // fixture after these two steps. No scripted factory is installed here; the screen reaches the
    // engine through its model.
    void SetUp() override {
        startEngine();
        makeRestaurant();
        screen = std::make_unique<WebsiteTextsScreenState>();
        screen->setModel(model.get());
        screen->setApp(site);
        told = std::make_unique<QSignalSpy>(screen.get(), &WebsiteTextsScreenState::told);
    }
    // The screen holds the model as a raw pointer, so it is dropped before the fixture's own
    // members go.
    void TearDown() override { screen.reset(); }
    WebsiteTextField* blockField(const QString& page, int block, const QString& name) {
        return screen->field(WebsiteFieldKey{Kind::block, name, page, block});
    }
    // The result points into `answer`, so the caller must keep that value alive and cannot pass a
    // temporary. Null when no page has the id; "pages" itself has to be present.
    static const Json* pageIn(const Json& answer, const std::string& id) {
        for (const Json& page : answer["pages"])
            if (page["id"] == id)
                return &page;
        return nullptr;
    }
    std::unique_ptr<WebsiteTextsScreenState> screen;
    std::unique_ptr<QSignalSpy> told;
};

TEST_F(WebsiteTextsEngineTest, TheSaveCarriesBlocksLayoutsAndPagesTheEngineApplies) {
    runTask(screen->_load(), std::chrono::seconds(30));
    ASSERT_TRUE(screen->hasData()) << screen->error().toStdString();
    screen->field(WebsiteFieldKey{Kind::site, QStringLiteral("footer"), {}, -1})
        ->setText(QStringLiteral("Ciao"));
    screen->field(WebsiteFieldKey{Kind::pageTitle, {}, QStringLiteral("home"), -1})
        ->setText(QStringLiteral("Start"));
    blockField(QStringLiteral("home"), 0, QStringLiteral("title"))->setText(QStringLiteral("A new welcome"));
    // The contact block first, then the hero, then a new text section; the list and reviews go.
    screen->moveSection(QStringLiteral("home"), 3, -1);
    // With the loaded order 0, 1, 2, 3 the three moves give 0, 1, 3, 2, then 0, 3, 1, 2, then 3,
    // 0, 1, 2. Removing position 2 twice drops blocks 1 and 2, and the added text follows 3 and 0.
    screen->moveSection(QStringLiteral("home"), 2, -1);
    screen->moveSection(QStringLiteral("home"), 1, -1);
    screen->removeSection(QStringLiteral("home"), 2);
    screen->removeSection(QStringLiteral("home"), 2);
    screen->addSection(QStringLiteral("home"), QStringLiteral("text"));
    screen->addPageTitled(QStringLiteral("Events"));
    screen->setPageHidden(QStringLiteral("vouchers"), true);
    // Forgets the calls made while loading, so the arguments read below come from this save.
    remote->clearSent();
    runTask(screen->_save(), std::chrono::seconds(30));
    ASSERT_EQ(screen->error(), QString());

    const Json sent = remote->sent(QStringLiteral("business.saveWebsite"))["n"];
    EXPECT_EQ(sent["app"], site);
    EXPECT_EQ(sent["name"], "Olive");
    EXPECT_EQ(sent["site"]["footer"], "Ciao");
    const Json home = sent["pages"]["home"];
    EXPECT_EQ(home["title"], "Start");
    EXPECT_EQ(home["blocks"]["0"]["title"], "A new welcome");
    // The contact block was moved but not edited, and its texts are sent all the same under its
    // old index 3.
    EXPECT_EQ(home["blocks"]["3"]["title"], "Find us");
    EXPECT_EQ(home["layout"], Json::parse(R"([{"from": 3}, {"from": 0},
        {"add": {"type": "text", "title": "New section", "text": "Your text"}}])"));
    EXPECT_EQ(sent["removePages"], Json::array({"vouchers"}));
    EXPECT_EQ(sent["newPages"],
              Json::parse(R"([{"title": "Events", "blocks": [{"type": "text", "text": "Your text"}]}])"));
    // The template keeps its vouchers page, and the engine says so after the save.
    ASSERT_FALSE(told->isEmpty());
    // Only the beginning is compared, because the engine words the rest of its notes itself.
    EXPECT_TRUE(told->last().at(0).toString().startsWith(
        QStringLiteral("Website saved. Kept the “Gift vouchers” page")))
        << told->last().at(0).toString().toStdString();

    const Json stored = editorNow();
    const Json* storedHome = pageIn(stored, "home");
    ASSERT_TRUE(storedHome);
    EXPECT_EQ((*storedHome)["title"], "Start");
    // The engine has applied the layout: contact, hero and the new text. The stored blocks are
    // numbered afresh, so what was block 3 is now 0 and the hero is 1.
    ASSERT_EQ((*storedHome)["blocks"].size(), 3u);
    EXPECT_EQ((*storedHome)["blocks"][0]["type"], "contact");
    EXPECT_EQ((*storedHome)["blocks"][1]["title"], "A new welcome");
    EXPECT_TRUE(pageIn(stored, "events"));
    // The editor starts again from what the engine holds.
    EXPECT_EQ(blockField(QStringLiteral("home"), 1, QStringLiteral("title"))->text(),
              QStringLiteral("A new welcome"));
    EXPECT_EQ(screen->newPageList(), Json::array());
    // Three entries for the three stored blocks; the added section is now a loaded one and would
    // not be added again.
    EXPECT_EQ(screen->layout(QStringLiteral("home"))->size(), 3u);
}

} // namespace
} // namespace brenvik
