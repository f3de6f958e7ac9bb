/*
 * Checks the business home page by what a person sees of it: the page's QML is loaded into a test
 * window, tied to a model over a test engine, and read back through its items and its state
 * object. One engine serves the whole suite, while each test gets its own model, with the lines
 * table emptied and answering turned on. A test adds its phone lines, loads the page with showPage
 * and then waits in waitLines, since the parts that need a connected line depend on the page's own
 * read of that table. A second showPage replaces the window but keeps the model and the engine's
 * data, so a change made through one page is there for the next.
 */
#include "brenvik_app/src/cloud/pages/home/business_home_page.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/page_reselect.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik {
namespace {

using harlune::ui::PageId;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;
using testing::RemoteEngine;

// The first section listed also becomes the current one: {"driver"} gives section "driver" too.
// Permissions left at nullopt let the role decide. A given set counts instead of the role, so the
// admin with just "chats" in the cases below loses the answering and live parts.
std::optional<Workspace> person(const char* role, QStringList sections = {},
                                std::optional<QSet<QString>> permissions = std::nullopt) {
    Workspace made;
    made.id = QStringLiteral("biz_bakery");
    made.role = QString::fromLatin1(role);
    made.sections = sections;
    if (!sections.isEmpty())
        made.section = sections.first();
    made.permissions = std::move(permissions);
    return made;
}

// The page over the engine of the bakery behind the cloud stand-in, with the host's gate answering for one
// person of the business as the cloud client's does, and stand-ins of the host's cards in its slots.
class HomePageTest : public ::testing::Test {
protected:
    // The engine is started once and shared, so its database outlives a single test and SetUp has
    // to clean it.
    static void SetUpTestSuite() { engine = new RemoteEngine(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }

    // Brings the shared engine to a known start. The order matters: leftover switches go first,
    // because a refusal of db.all from another test would make the read below throw, and the
    // record of sent calls is cleared last, so that these set-up calls do not count in a test.
    void SetUp() override {
        ASSERT_NE(engine, nullptr);
        engine->clearSwitches();
        model = engine->makeModel();
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
        // Lines of earlier tests are still in the table. waitLines waits for an exact number, so
        // one leftover line would make it time out.
        for (const Json& line : runTask(model->db().all(QStringLiteral("lines"))))
            runTask(model->db().delete_(QStringLiteral("lines"), line["id"].get<qint64>()));
        runTask(model->setAnswering(true));
        // Waits until the model itself reports the change, so that a page loaded next starts with
        // answering on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->answering(); }, 10'000));
        engine->clearSent();
    }
    // The page is handed the model as a plain pointer, so the window that holds the page goes
    // before the model.
    void TearDown() override {
        harness.reset();
        model.reset();
        engine->clearSwitches();
    }

    // Lines differ in their status alone. The same number may be added again, and each row still
    // counts: three calls make three lines.
    void addLine(const char* status) {
        runTask(model->db().insert(QStringLiteral("lines"), Json{{"provider", "twilio"},
                                                                 {"label", "Main"},
                                                                 {"number", "+441632960001"},
                                                                 {"config", "{}"},
                                                                 {"status", status}}));
    }

    // The page for `who` (none: no business open) in the wording; false when it did not load.
    bool showPage(std::optional<Workspace> who, const QString& wording = QStringLiteral("en"),
                  Look look = {}) {
        // Kept in the fixture because the gate set below reads it whenever the page asks, long
        // after this call has returned.
        workspace = std::move(who);
        harness = std::make_unique<ViewHarness>(QStringList{QStringLiteral("Harlune.Ui"),
                                                            QStringLiteral("Harlune.Ui.Extras"),
                                                            QStringLiteral("Brenvik.Home")});
        const QString body = QStringLiteral(R"(Item { id: host; width: parent.width; height: 900
  property bool ready: false
  UiExtras { id: extras; slotViews: ({"home.top": top}) }
  UiExtras.extras: extras
  Component.onCompleted: host.ready = true
  Component { id: top; Rectangle { objectName: "test-top"; implicitHeight: 48; color: "#f5c76b" } }
  Loader { width: parent.width; active: host.ready; sourceComponent: Component {
    BusinessHomePage { objectName: "view"; width: host.width; wording: "%1"
      homeToday: Component { Rectangle { objectName: "test-today"; property bool lineReady: false
        implicitHeight: 64; color: lineReady ? "#9ad0a4" : "#d9d9d9" } }
      phoneOrderingSetup: Component { Rectangle { objectName: "test-phone-setup"; implicitHeight: 40
        color: "#a7c4f2" } }
      liveCalls: Component { Rectangle { objectName: "test-live"; property QtObject model: null
        implicitHeight: 500; height: 500; color: "#e3b5e8" } } } } } })")
                                 .arg(wording);
        // The QML errors are reported with ADD_FAILURE because the ASSERT macros return without a
        // value and cannot be used in a function that returns bool.
        if (!harness->load(body, {760, 980}, look)) {
            ADD_FAILURE() << harness->errors().toStdString();
            return false;
        }
        extras = harness->root()->findChild<harlune::ui::UiExtras*>();
        if (!extras)
            return false;
        // Answers for the person in `workspace` at the moment of the question. With no business
        // open canOpen gets a null pointer, and the last case of the permissions test expects the
        // gated parts to stay away then.
        extras->gate = [this](const QString& key) -> std::optional<bool> {
            return canOpen(workspace ? &*workspace : nullptr, key);
        };
        harness->find(QStringLiteral("view"))
            ->setProperty("model", QVariant::fromValue<QObject*>(model.get()));
        // The gate was put in place after the page had loaded, so this signal makes what is bound
        // to the page's state look again.
        emit page()->changed();
        return page() != nullptr;
    }
    // Looked up afresh on each call, since showPage builds a new page and a pointer kept from the
    // earlier one would dangle. Gives null when there is no window, no view or no state of this
    // type.
    BusinessHomePage* page() const {
        QQuickItem* view = harness ? harness->find(QStringLiteral("view")) : nullptr;
        return view ? view->property("page").value<BusinessHomePage*>() : nullptr;
    }
    // The number is compared once the page reports its read as done, so a count from before the
    // read cannot end the wait.
    bool waitLines(int count) {
        return QTest::qWaitFor([&] { return page()->linesLoaded() && page()->lineCount() == count; }, 10'000);
    }
    // The grab renders a frame first, so that pending layout and bindings are settled. isVisible
    // counts the parents too: an item inside a hidden card is not visible, and a missing item
    // gives false as well.
    bool visible(const char* name) {
        harness->grab();
        QQuickItem* item = harness->find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    // Controls such as the buttons carry their words in `label`, plain texts in `text`, so label
    // is tried first. A missing item gives an empty string, which fails the comparison instead of
    // crashing.
    QString text(const char* name) {
        QQuickItem* item = harness->find(QString::fromLatin1(name));
        if (!item)
            return {};
        const QVariant label = item->property("label");
        return label.isValid() ? label.toString() : item->property("text").toString();
    }
    // The directory is made first because saving an image does not create it; mkpath also succeeds
    // when it is already there.
    void save(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    static RemoteEngine* engine;
    // Declared before the harness: members are destroyed in reverse order, so here too the page
    // ends before its model.
    std::unique_ptr<RemoteModel> model;
    std::unique_ptr<ViewHarness> harness;
    // Belongs to the loaded page's item tree and is good until the next load.
    harlune::ui::UiExtras* extras = nullptr;
    std::optional<Workspace> workspace;
};

RemoteEngine* HomePageTest::engine = nullptr;

// Loads the page for eight people over the same connected line, so a difference between the cases
// comes from role, sections or permissions.
TEST_F(HomePageTest, EachPersonSeesThePartsTheirPermissionsOpen) {
    addLine("connected");
    const struct {
        const char* name;
        std::optional<Workspace> who;
        // answering says that the card shows, changeable that its switch can be turned. They are
        // apart because the card can be read-only: the member's row has answering true, but
        // changeable and callFlow false.
        bool setup, answering, changeable, callFlow, live, chat, talk;
    } cases[] = {
        {"owner", person("owner"), true, true, true, true, true, true, true},
        {"admin", person("admin"), true, true, true, true, true, true, true},
        {"explicit chats only", person("admin", {}, QSet<QString>{"chats"}), false, false, false, false,
         false, true, true},
        {"explicit numbers and history", person("owner", {}, QSet<QString>{"numbers", "calls_history"}),
         false, true, false, false, true, false, false},
        // Answering refused but the status allowed: the switch shows, and cannot be turned; Talk without
        // Chat.
        {"member", person("member"), false, true, false, false, true, false, true},
        {"viewer", person("viewer"), false, false, false, false, true, false, false},
        {"driver only", person("member", {"driver"}), false, false, false, false, false, false, false},
        {"no business open", std::nullopt, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showPage(c.who));
        // The line is read even for the driver and with no business open. A part missing below is
        // therefore missing for want of permission, not because the lines are still loading.
        ASSERT_TRUE(waitLines(1));
        BusinessHomePage* state = page();
        EXPECT_TRUE(state->connected());
        EXPECT_TRUE(visible("test-top"));
        EXPECT_TRUE(visible("test-today"));
        EXPECT_TRUE(harness->find(QStringLiteral("test-today"))->property("lineReady").toBool());
        EXPECT_FALSE(visible("home-lines-wait"));
        EXPECT_EQ(visible("test-phone-setup"), c.setup);
        EXPECT_EQ(visible("home-answering"), c.answering);
        EXPECT_EQ(state->answeringChangeable(), c.changeable);
        if (c.answering) {
            QQuickItem* toggle = harlune::ui::testing::findItem(
                harness->find(QStringLiteral("home-answering-switch")), QStringLiteral("switch"));
            ASSERT_NE(toggle, nullptr);
            // The state's answer and the control on the screen must agree: for the member the
            // switch is there but disabled.
            EXPECT_EQ(toggle->isEnabled(), c.changeable);
            EXPECT_EQ(visible("home-call-flow"), c.callFlow);
        }
        EXPECT_EQ(visible("home-live"), c.live);
        // The assistant's card shows as soon as one of its two buttons does. The member has Talk
        // alone and sees the card, the viewer has neither and does not.
        EXPECT_EQ(visible("home-duz"), c.chat || c.talk);
        if (c.chat || c.talk) {
            EXPECT_EQ(visible("home-chat"), c.chat);
            EXPECT_EQ(visible("home-talk"), c.talk);
        }
        // Spaces become hyphens, so "driver only" is saved as home-driver-only.png.
        save(QStringLiteral("home-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
    }
}

TEST_F(HomePageTest, WithoutAConnectedLineOnlyTheTopTodayAndAssistantShow) {
    addLine("off");
    addLine("error");
    addLine("connected");
    ASSERT_TRUE(showPage(person("owner")));
    ASSERT_TRUE(waitLines(3));
    // The text counts lines whatever their status: off, error and connected make 3.
    EXPECT_EQ(text("home-lines-text"), QStringLiteral("3 phone lines \u00B7 Answering on"));

    // Takes away just the connected line. The two left, off and error, are still counted as lines,
    // but neither makes the page connected.
    for (const Json& line : runTask(model->db().all(QStringLiteral("lines")))) {
        if (line["status"] == "connected")
            runTask(model->db().delete_(QStringLiteral("lines"), line["id"].get<qint64>()));
    }
    ASSERT_TRUE(showPage(person("owner")));
    ASSERT_TRUE(waitLines(2));
    EXPECT_FALSE(page()->connected());
    EXPECT_TRUE(visible("test-top"));
    EXPECT_TRUE(visible("test-today"));
    EXPECT_FALSE(harness->find(QStringLiteral("test-today"))->property("lineReady").toBool());
    EXPECT_FALSE(visible("test-phone-setup"));
    EXPECT_FALSE(visible("home-answering"));
    EXPECT_FALSE(visible("home-live"));
    EXPECT_TRUE(visible("home-duz"));
    save(QStringLiteral("home-no-connected-line"));
}

TEST_F(HomePageTest, AFailedLinesReadStillShowsTheTopCardsAndTheTodayCard) {
    addLine("connected");
    // Set after the line is added and before the page loads, so that the page's own read is the
    // one refused.
    engine->requireStepUp(QStringLiteral("db.all"), QStringLiteral("settings"));
    ASSERT_TRUE(showPage(person("owner")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->sentCount(QStringLiteral("db.all")) > 0; }, 10'000));
    // Asked after the page's read, answered after it on the same link: the page has had its refusal.
    EXPECT_ANY_THROW(runTask(model->db().all(QStringLiteral("lines"))));
    EXPECT_TRUE(visible("test-top"));
    EXPECT_TRUE(visible("test-today"));
    // A refused read is kept apart from an empty table: linesLoaded stays false and the waiting
    // note shows in place of the parts that need a line.
    EXPECT_FALSE(page()->linesLoaded());
    EXPECT_TRUE(visible("home-lines-wait"));
    EXPECT_FALSE(visible("home-answering"));
    EXPECT_FALSE(visible("test-phone-setup"));
    EXPECT_FALSE(visible("home-live"));
    EXPECT_TRUE(visible("home-duz"));
    save(QStringLiteral("home-lines-refused"));

    // Once the engine answers again, the next read brings the line-dependent parts.
    engine->clearSwitches();
    runTask(model->setAnswering(true));
    // The model's signal prompts the page to read its lines again. The line was in the table all
    // along, so the count reaches 1 without a new insert.
    emit model->changed();
    ASSERT_TRUE(waitLines(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible("home-answering"); }, 10'000));
}

TEST_F(HomePageTest, OneLineIsSingularAndTheSwitchFollowsTheEngine) {
    addLine("connected");
    ASSERT_TRUE(showPage(person("owner")));
    ASSERT_TRUE(waitLines(1));
    EXPECT_EQ(text("home-answering-title"), QStringLiteral("AI answering"));
    EXPECT_EQ(harness->find(QStringLiteral("home-answering-switch"))->property("label").toString(),
              QStringLiteral("Let Duz answer calls"));
    EXPECT_EQ(text("home-lines-text"), QStringLiteral("1 phone line \u00B7 Answering on"));
    EXPECT_EQ(text("home-call-flow"), QStringLiteral("Call flow and ordering skills"));
    EXPECT_EQ(text("home-duz-title"), QStringLiteral("Duz, your assistant"));
    EXPECT_EQ(text("home-duz-text"),
              QStringLiteral("Ask about your business, give instructions, or try what your customers hear."));
    EXPECT_EQ(text("home-chat"), QStringLiteral("Chat"));
    EXPECT_EQ(text("home-talk"), QStringLiteral("Talk"));
    save(QStringLiteral("home-owner"));

    QQuickItem* toggle = harlune::ui::testing::findItem(
        harness->find(QStringLiteral("home-answering-switch")), QStringLiteral("switch"));
    ASSERT_NE(toggle, nullptr);
    harness->click(toggle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page()->answering(); }, 10'000));
    // "a" holds the arguments of the call, here the single value false.
    EXPECT_EQ(engine->sent(QStringLiteral("setAnswering"))["a"], Json::array({false}));
    // The engine stores the switch as text, so off reads back as "0".
    EXPECT_EQ(runTask(model->db().setting(QStringLiteral("calls.answering"))), QStringLiteral("0"));
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_EQ(text("home-lines-text"), QStringLiteral("1 phone line \u00B7 Answering off"));

    // A member may see the switch but not turn it: the engine is not asked.
    engine->clearSent();
    // Answering is still off from the click above, as the engine and the model carry over to the
    // new page.
    ASSERT_TRUE(showPage(person("member")));
    ASSERT_TRUE(waitLines(1));
    // Called on the state directly, past the disabled switch, to show that the state itself
    // refuses.
    page()->changeAnswering(true);
    // Lets pending events run, so that a call queued by the line above would be counted.
    QTest::qWait(0);
    EXPECT_EQ(engine->sentCount(QStringLiteral("setAnswering")), 0);
    EXPECT_FALSE(page()->answering());
}

TEST_F(HomePageTest, ButtonsOpenTheirPagesInTabOrder) {
    addLine("connected");
    ASSERT_TRUE(showPage(person("owner")));
    ASSERT_TRUE(waitLines(1));
    harness->grab();
    harness->find(QStringLiteral("home-call-flow"))->forceActiveFocus();
    QStringList order{QStringLiteral("home-call-flow")};
    for (int step = 0; step < 2; ++step) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        QQuickItem* focused = harness->window()->activeFocusItem();
        // If Tab leaves no item focused, an empty name goes into the list and the comparison
        // fails.
        order << (focused ? focused->objectName() : QString());
    }
    EXPECT_EQ(order, QStringList({"home-call-flow", "home-chat", "home-talk"}));

    // Chat also announces itself through this shared object, with the page's key as the argument.
    // Talk and the call flow button do not, so the count is still 1 at the end.
    QSignalSpy reselected(&harlune::ui::PageReselect::instance(), &harlune::ui::PageReselect::tapped);
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("home-chat")));
    EXPECT_EQ(model->page(), PageId::chat);
    ASSERT_EQ(reselected.count(), 1);
    EXPECT_EQ(reselected.at(0).at(0).toString(), QStringLiteral("chat"));
    // The window holds just the home page. Opening a page changes the model's page and leaves the
    // buttons in place for the next press.
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("home-talk")));
    EXPECT_EQ(model->page(), PageId::talk);
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("home-call-flow")));
    EXPECT_EQ(model->page(), PageId::agents);
    EXPECT_EQ(reselected.count(), 1);
}

TEST_F(HomePageTest, PersianTextsAndPictures) {
    addLine("connected");
    addLine("off");
    addLine("off");
    // The first flag of Look gives the dark look, the second the right-to-left one.
    ASSERT_TRUE(showPage(person("owner"), QStringLiteral("en"), Look{true, false}));
    ASSERT_TRUE(waitLines(3));
    save(QStringLiteral("home-owner-dark"));

    ASSERT_TRUE(showPage(person("owner"), QStringLiteral("faDigits"), Look{false, true}));
    ASSERT_TRUE(waitLines(3));
    EXPECT_EQ(text("home-lines-text"), QStringLiteral("۳ خط تلفن ، پاسخ‌گویی روشن"));
    EXPECT_EQ(text("home-answering-title"), QStringLiteral("پاسخ‌گویی هوش مصنوعی"));
    EXPECT_EQ(text("home-chat"), QStringLiteral("گفت‌وگو"));
    EXPECT_EQ(text("home-talk"), QStringLiteral("صحبت"));
    EXPECT_EQ(text("home-duz-title"), QStringLiteral("دوز، دستیار شما"));
    // Right to left: the assistant's title starts at the right.
    QQuickItem* title = harness->find(QStringLiteral("home-duz-title"));
    // The effective alignment is the one in force after mirroring, whereas horizontalAlignment
    // would give the value as it was set.
    EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    save(QStringLiteral("home-owner-fa"));

    // Both wordings use the same Persian words but differ in digits: for three lines "faDigits"
    // writes ۳ and "fa" keeps 3.
    ASSERT_TRUE(showPage(person("owner"), QStringLiteral("fa"), Look{false, true}));
    ASSERT_TRUE(waitLines(3));
    EXPECT_EQ(text("home-lines-text"), QStringLiteral("3 خط تلفن ، پاسخ‌گویی روشن"));
}

} // namespace
} // namespace brenvik
