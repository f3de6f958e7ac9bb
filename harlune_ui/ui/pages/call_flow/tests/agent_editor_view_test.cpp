/*
 * Drives the card editor and the role, person and team pickers in a window, then reads the
 * database directly to see what was stored. Each test inserts its cards as rows, starts a dialog
 * as a pending task, finds controls by name to click or type into them, and awaits the task before
 * it checks rows, audit lines or toasts. The wait matters because rows keep their old values until
 * the dialog has finished its work. The view must be gone before the model closes, but it can be
 * replaced while the model stays open.
 */
#include "harlune_engine/engine/team_templates.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/builder/tests/builder_fixture.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor_model.h"
#include "harlune_ui/ui/pages/call_flow/team_flows.h"
#include "harlune_ui/ui/pages/call_flow/tests/editor_test_support.h"
#include "harlune_ui/ui/pages/call_flow/tests/same_json.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using namespace harlune::ui::testing;

// The editor and the pickers over the real engine: what the owner does in the dialogs ends up in SQLite.
class AgentEditorView : public ::testing::Test {
protected:
    // Declared before the view, so that member destruction also drops the view first. The dialogs
    // are given this model as a raw pointer.
    std::unique_ptr<EngineTestModel> model;
    std::unique_ptr<ViewHarness> view;
    // Belongs to the current view and is set anew by load(); item pointers taken before a reload
    // must not be used after it.
    QQuickItem* root = nullptr;

    void SetUp() override {
        model = std::make_unique<EngineTestModel>();
        // A throw here ends SetUp before a view exists. gtest then skips the test body but still
        // runs TearDown, so dropView() has to cope with an empty view pointer.
        ASSERT_NO_THROW(runTask(model->open(), kEngineTime));
        load();
    }
    void TearDown() override {
        // The view goes first because its dialogs work on the model, which is closed in the next
        // step.
        dropView();
        runTask(model->close(), kEngineTime);
    }
    // Delegates a list replaced are deleted later; they must go while the view's engine is still there.
    void dropView() {
        // A null receiver covers all objects with a pending deferred delete, and the events are
        // handled now instead of when an event loop next comes round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.reset();
    }
    // Replaces only the view: the model and its rows stay, so the same cards can be shown again in
    // another look. A failed ASSERT in here returns from load() alone, not from the test that
    // called it.
    void load(Look look = {}) {
        dropView();
        view = std::make_unique<ViewHarness>(QStringList{"Harlune.Ui", "Harlune.Ui.CallFlow"});
        // The loaded item is just an anchor to pass to the functions that open dialogs; it has no
        // content of its own.
        root = view->load(QStringLiteral("Item { width: 10; height: 10 }"), {760, 900}, look);
        ASSERT_TRUE(root) << view->errors().toStdString();
    }

    qint64 insert(const QString& table, Json values) {
        return runTask(model->db().insert(table, std::move(values)));
    }
    // `handles` picks the kind of card the editor shows: "incoming" is the agent that answers
    // calls, "handoff" another AI agent, "human" a person. `access` is JSON as text. A key missing
    // from it means that no choice was stored and the editor shows its default, so "{}" is a card
    // with defaults throughout.
    qint64 agent(const char* handles, const char* access, const char* name = "Ava") {
        return insert(QStringLiteral("agents"), {{"name", name},
                                                 {"role", "Role"},
                                                 {"greeting", "Hello"},
                                                 {"instructions", "Help."},
                                                 {"handles", handles},
                                                 {"access", access},
                                                 {"voice", nullptr},
                                                 {"enabled", 1}});
    }
    // The values in `args` fill the question marks in `where`; without a `where` the whole table
    // comes back. Sorting by id makes the result follow the order of insertion, which the team
    // test relies on when it compares names.
    QList<Json> agents(const char* where = nullptr, QList<Json> args = {}) {
        std::optional<QString> filter;
        if (where)
            filter = QString::fromLatin1(where);
        return runTask(model->db().all(QStringLiteral("agents"), filter, args, QStringLiteral("id")));
    }
    // QList::value(0) gives a default Json, which is null, when no row matches. The delete test
    // checks for exactly that; reading a field of a missing row with at() throws instead.
    Json row(qint64 id) { return agents("id = ?", {Json(id)}).value(0); }
    // Parsing the stored text lets tests compare its meaning, so spacing and the order of keys do
    // not matter.
    Json storedAccess(qint64 id) { return Json::parse(row(id).at("access").get<std::string>()); }
    // Collects the text of the whole audit table, so that a test can look for one line whatever
    // else was logged.
    QStringList audit() {
        QStringList lines;
        for (const Json& entry : runTask(model->db().all(QStringLiteral("audit"))))
            lines << QString::fromStdString(entry.at("what").get<std::string>());
        return lines;
    }

    QQuickItem* item(const QString& name) { return shown(*view, name); }
    // A missing item gives an empty string, so this can be polled while a dialog is still being
    // built. An empty result therefore does not tell an empty field from an absent one.
    QString text(const QString& name) {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    // Scrolls the editor's body so that the control is in sight, as the owner would, then clicks it.
    bool click(const QString& name) {
        // item() is used without a null check further down, so the control has to be on show
        // before going on.
        if (!waitShown(*view, name))
            return false;
        // The pickers are clicked through here as well; where no editor body is found, the
        // scrolling is skipped and the control is pressed where it is.
        QQuickItem* body = item(QStringLiteral("editor-body"));
        auto* flick = body ? body->property("contentItem").value<QQuickItem*>() : nullptr;
        // Only a control inside the scrolled part can be brought into sight by moving it; one
        // outside is left alone.
        if (flick && flick->isAncestorOf(item(name))) {
            // Measured from the top of the visible area, not of the content: negative means
            // scrolled off above, and a bottom edge beyond the height means below.
            const qreal top = item(name)->mapToItem(flick, QPointF(0, 0)).y();
            if (top < 0 || top + item(name)->height() > flick->height()) {
                // Never below zero, even when the content is shorter than the visible area;
                // std::clamp needs its upper bound to be at least the lower one.
                const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
                // Adding the current scroll turns the position into one within the content, and 40
                // leaves some room above the control. With a visible height of 600, content of
                // 1200, a scroll of 100 and a control at 700, the aim is 760; it is clamped to
                // 600, and the control ends up at 200.
                const qreal at = flick->property("contentY").toReal() + top - 40;
                flick->setProperty("contentY", std::clamp(at, 0.0, most));
            }
        }
        return press(*view, name);
    }
    // Opens the editor of `id` and waits until its lists are in.
    Started<bool> openEditor(qint64 id) {
        // The task stays pending while the dialog is open, so it is only started here and handed
        // back. The caller ends the dialog and then waits with finished().
        auto editing = startVoid(showAgentEditor(root, model.get(), id));
        EXPECT_TRUE(waitShown(*view, QStringLiteral("name")));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The search covers the whole window and may still find the model of a dialog that
                // has ended. Leaving out those that are done keeps an old, loaded editor from
                // ending the wait too early.
                const auto editors = view->window()->contentItem()->findChildren<AgentEditorModel*>();
                return std::any_of(editors.begin(), editors.end(), [](const AgentEditorModel* editor) {
                    return editor->loaded() && !editor->done();
                });
            },
            5000));
        view->grab();
        return editing;
    }
    void replaceText(const QString& name, const QString& typed) {
        QQuickItem* field = item(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->forceActiveFocus();
        // With everything selected, the first typed character replaces the old text; otherwise
        // "Bea" would be mixed into "Ava".
        QMetaObject::invokeMethod(field, "selectAll");
        typeInto(view->window(), field, typed);
    }
    // qWaitFor keeps handling events while it waits, which the dialog and its database work need
    // in order to finish. A task still pending after ten seconds gives false.
    bool finished(const Started<bool>& task) {
        return QTest::qWaitFor([&] { return task.done(); }, 10000);
    }
};

TEST_F(AgentEditorView, AnAiCardEditedInTheDialogIsSaved) {
    const qint64 files = insert(QStringLiteral("mcp_servers"), {{"name", "Files"},
                                                                {"kind", "http"},
                                                                {"target", "http://127.0.0.1:1"},
                                                                {"scope", "all"},
                                                                {"enabled", 1}});
    const qint64 menu = insert(QStringLiteral("knowledge"),
                               {{"name", "Menu"}, {"path", "/m"}, {"scope", "all"}, {"status", "ok"}});
    // An empty list and a missing key differ: "tools":[] allows no connected system, while the
    // absent "docs" allows every document. That is why the two "everything" switches below start
    // in opposite states. No step here touches passTo, so it must come back as [3].
    const qint64 id = agent("handoff", R"({"tools":[],"passTo":[3]})");
    auto editing = openEditor(id);

    EXPECT_EQ(text(QStringLiteral("editor-title")), QStringLiteral("AI agent"));
    EXPECT_TRUE(item(QStringLiteral("enabled")));
    EXPECT_TRUE(item(QStringLiteral("delete")));
    EXPECT_FALSE(item(QStringLiteral("greeting"))) << "only the answering agent has a greeting";
    EXPECT_FALSE(item(QStringLiteral("everything-tools"))->property("checked").toBool());
    EXPECT_TRUE(item(QStringLiteral("everything-docs"))->property("checked").toBool());
    EXPECT_FALSE(item(QStringLiteral("docs-%1").arg(menu))) << "no chips while everything is allowed";

    replaceText(QStringLiteral("name"), QStringLiteral("Bea"));
    // The spaces at both ends are there to be trimmed on saving, as the check of transfer_when
    // shows.
    replaceText(QStringLiteral("when"), QStringLiteral("  The caller wants a refund. "));
    ASSERT_TRUE(click(QStringLiteral("tools-%1").arg(files)));
    ASSERT_TRUE(click(QStringLiteral("ability-booking")));
    // Switching "everything" off brings up one chip per document, none of them chosen. Saving in
    // that state must store an empty list, because leaving the key out would allow all documents
    // again.
    ASSERT_TRUE(click(QStringLiteral("everything-docs")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("docs-%1").arg(menu)));
    ASSERT_TRUE(click(QStringLiteral("enabled")));
    EXPECT_TRUE(item(QStringLiteral("tools-%1").arg(files))->property("selected").toBool());
    // Read while the dialog is still open, after all the edits, so a control that wrote straight
    // to the database would show up here.
    EXPECT_EQ(row(id).at("name"), "Ava") << "nothing is stored before Save";

    ASSERT_TRUE(click(QStringLiteral("save")));
    ASSERT_TRUE(finished(editing));

    const Json saved = row(id);
    EXPECT_EQ(saved.at("name"), "Bea");
    EXPECT_EQ(saved.at("transfer_when"), "The caller wants a refund.");
    EXPECT_EQ(saved.at("enabled"), 0);
    // Each key has its own origin: tools holds the one clicked chip, passTo is carried over,
    // abilities holds just the clicked booking, and docs is empty because no chip was chosen after
    // the switch went off.
    EXPECT_TRUE(sameJson(
        storedAccess(id),
        Json{{"tools", {files}}, {"passTo", {3}}, {"abilities", {"booking"}}, {"docs", Json::array()}}));
    EXPECT_TRUE(audit().contains(QStringLiteral("Updated agent Bea in the call flow")))
        << audit().join(u'|').toStdString();
    // The task can be done slightly before the dialog's items have left the window, so their
    // absence is polled for rather than checked once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item(QStringLiteral("name")); }, 5000)) << "the dialog closed";
}

// Every label, hint and help text of each kind of card, and the ones it must not show.
TEST_F(AgentEditorView, EachKindOfCardShowsItsWords) {
    // One label of the person card contains the app's name, so it is looked up here instead of
    // being written into the expected words.
    const QString app = appNameOf(nullptr);
    const QStringList aiWords{"Name",
                              "Voice",
                              "Default for the language",
                              "Instructions",
                              "What this agent does, written like a brief to a person.",
                              "What this agent may use",
                              "Less is faster: give each agent only what its job needs.",
                              "Can do on calls",
                              "Take messages",
                              "Book appointments / tables",
                              "Take orders",
                              "Connected systems",
                              "Skills",
                              "Documents",
                              "Everything",
                              "Cancel",
                              "Save"};
    // `absent` matters as much as `shown`: it catches a field of one kind of card turning up on
    // another.
    struct Case {
        const char* handles;
        QStringList shown;
        QStringList absent;
    };
    const Case cases[] = {
        {"incoming",
         aiWords + QStringList{"Answers calls", "First thing callers hear"},
         {"On", "Delete", "Pass the call here when…", "Their phone number"}},
        {"handoff",
         aiWords + QStringList{"AI agent", "On", "Delete", "Pass the call here when…"},
         {"First thing callers hear", "Their phone number"}},
        {"human",
         {"Person", "On", "Name", "Pass the call here when…", "Ring their " + app + " app",
          "Don’t use the app",
          "A phone paired with this computer. They answer in the app; if not, their number is rung.",
          "Their phone number", "Duz rings this number, briefs them, then connects the caller.", "Delete",
          "Cancel", "Save"},
         {"Voice", "Instructions", "Can do on calls", "Who"}},
    };
    for (const Case& c : cases) {
        // Each round adds a new card with default access, so no case depends on what an earlier
        // one left behind.
        auto editing = openEditor(agent(c.handles, "{}"));
        QStringList icons, words;
        // Words are gathered from the whole window, not from one dialog. The previous editor
        // therefore has to be cancelled and awaited before the next round, or its words would
        // count for the wrong card.
        iconsAndWordsUnder(view->window()->contentItem(), icons, words);
        // The list is searched for whole entries, so a short word such as "On" must be a label by
        // itself and is not satisfied by part of a longer text.
        for (const QString& word : c.shown)
            EXPECT_TRUE(words.contains(word)) << c.handles << " lacks " << word.toStdString();
        for (const QString& word : c.absent)
            EXPECT_FALSE(words.contains(word)) << c.handles << " shows " << word.toStdString();
        if (QString(c.handles) == QStringLiteral("human")) {
            // A placeholder is a property of the field rather than a label, so it is read from
            // there.
            EXPECT_EQ(item(QStringLiteral("number"))->property("placeholderText").toString(),
                      QStringLiteral("+44 7700 900123"));
        }
        ASSERT_TRUE(click(QStringLiteral("cancel")));
        ASSERT_TRUE(finished(editing));
    }
}

TEST_F(AgentEditorView, CancelAndEscapeStoreNothing) {
    const qint64 id = agent("handoff", "{}");
    // Both ways out use the same card. The second round only starts from the same state because
    // the first stored nothing.
    for (const bool escape : {false, true}) {
        auto editing = openEditor(id);
        replaceText(QStringLiteral("name"), QStringLiteral("Changed"));
        // A second kind of edit: the name goes to its own column, the ability into `access`, and
        // both must stay as they were.
        ASSERT_TRUE(click(QStringLiteral("ability-order")));
        if (escape)
            pressKey(view->window(), Qt::Key_Escape);
        else
            ASSERT_TRUE(click(QStringLiteral("cancel")));
        ASSERT_TRUE(finished(editing)) << escape;
        EXPECT_EQ(row(id).at("name"), "Ava") << escape;
        // Compares the raw text, so even writing the defaults out into `access` would fail.
        EXPECT_EQ(row(id).at("access"), "{}") << escape;
    }
}

TEST_F(AgentEditorView, DeleteRemovesTheCardAtOnce) {
    const qint64 id = agent("handoff", "{}", "Zed");
    auto editing = openEditor(id);
    // One click is enough: neither Save nor a confirmation follows before the task ends.
    ASSERT_TRUE(click(QStringLiteral("delete")));
    ASSERT_TRUE(finished(editing));
    EXPECT_TRUE(row(id).is_null());
    EXPECT_TRUE(audit().contains(QStringLiteral("Removed Zed from the call flow")));
}

TEST_F(AgentEditorView, TheAnsweringAgentHasAGreetingButNoSwitchOrDelete) {
    const qint64 id = agent("incoming", "{}", "Duz");
    auto editing = openEditor(id);
    EXPECT_EQ(text(QStringLiteral("editor-title")), QStringLiteral("Answers calls"));
    EXPECT_FALSE(item(QStringLiteral("enabled")));
    EXPECT_FALSE(item(QStringLiteral("delete")));
    EXPECT_FALSE(item(QStringLiteral("when")));
    // The card was inserted with "{}", so this selection is a default supplied by the editor and
    // not a stored choice. The last check of the test makes sure that saving does not turn it into
    // one.
    EXPECT_TRUE(item(QStringLiteral("ability-message"))->property("selected").toBool());
    replaceText(QStringLiteral("greeting"), QStringLiteral("  Thanks for calling!  "));
    ASSERT_TRUE(click(QStringLiteral("save")));
    ASSERT_TRUE(finished(editing));
    EXPECT_EQ(row(id).at("greeting"), "Thanks for calling!");
    EXPECT_FALSE(storedAccess(id).contains("abilities")) << "untouched, the default stays a default";
}

TEST_F(AgentEditorView, APersonIsRungOnAPairedPhoneOrANumber) {
    const qint64 pixel =
        insert(QStringLiteral("devices"),
               {{"name", "Pixel"}, {"platform", "android"}, {"token_hash", "h"}, {"created_at", 0}});
    const qint64 id = agent("human", "{}", "Manager");
    auto editing = openEditor(id);
    EXPECT_EQ(text(QStringLiteral("editor-title")), QStringLiteral("Person"));
    EXPECT_FALSE(item(QStringLiteral("member"))) << "nobody on the team";
    EXPECT_FALSE(item(QStringLiteral("voice"))) << "a person has no voice";
    QQuickItem* device = item(QStringLiteral("device"));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->property("displayText").toString(), QStringLiteral("Don’t use the app"));
    // Invoking the signal stands for choosing an entry in the list without opening it. Entry 0 is
    // "Don’t use the app", so 1 is the only paired phone. The displayed text must then follow,
    // which shows that the choice was taken up.
    ASSERT_TRUE(QMetaObject::invokeMethod(device, "activated", Q_ARG(int, 1)));
    EXPECT_EQ(device->property("displayText").toString(), QStringLiteral("Pixel"));
    replaceText(QStringLiteral("number"), QStringLiteral(" +44 7700 900123 "));
    ASSERT_TRUE(click(QStringLiteral("save")));
    ASSERT_TRUE(finished(editing));
    // The phone is stored by its row id, and the number without the spaces typed around it. No
    // other key may be added.
    EXPECT_TRUE(sameJson(storedAccess(id), Json{{"device", pixel}, {"number", "+44 7700 900123"}}));
    EXPECT_TRUE(audit().contains(QStringLiteral("Updated person Manager in the call flow")));
}

TEST_F(AgentEditorView, TheRolePickerAddsTheChosenRoleAndOpensItsEditor) {
    // One task covers the picker and the editor that follows it, so it is still pending after the
    // choice and ends only when the editor is closed.
    auto picking = startVoid(pickRoleFlow(root, model.get()));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("choice-title")));
    EXPECT_EQ(text(QStringLiteral("choice-title")), QStringLiteral("Add an AI agent"));
    EXPECT_EQ(item(QStringLiteral("choice-list"))->property("count").toInt(), 15);
    EXPECT_EQ(spokenNameOf(item(QStringLiteral("choice-0"))),
              QStringLiteral("Blank agent — I’ll write its job"));
    // The spoken name joins the role and the name of the new card, the same two values that are
    // checked in the stored row below.
    EXPECT_EQ(spokenNameOf(item(QStringLiteral("choice-3"))), QStringLiteral("Order taker · Orders"));
    ASSERT_TRUE(click(QStringLiteral("choice-3")));

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text(QStringLiteral("name")) == QStringLiteral("Orders"); }, 5000));
    // The row is already there while the editor is open: the picker adds the card first and edits
    // it afterwards, so Cancel drops the edits but not the card.
    const QList<Json> added = agents("name = ?", {Json("Orders")});
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().at("role"), "Order taker");
    EXPECT_EQ(added.first().at("handles"), "handoff");
    EXPECT_EQ(added.first().at("transfer_when"), "The caller wants to place an order.");
    ASSERT_TRUE(click(QStringLiteral("cancel")));
    ASSERT_TRUE(finished(picking));
    EXPECT_EQ(agents().size(), 1) << "cancelling the editor keeps the added card";
}

TEST_F(AgentEditorView, TheBlankRoleAndThePersonAreAddedThenEdited) {
    auto picking = startVoid(pickRoleFlow(root, model.get()));
    ASSERT_TRUE(click(QStringLiteral("choice-0")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text(QStringLiteral("name")) == QStringLiteral("New agent"); }, 5000));
    // Saved without typing anything, so what is stored comes from the blank role itself, including
    // instructions that contain the card's name.
    ASSERT_TRUE(click(QStringLiteral("save")));
    ASSERT_TRUE(finished(picking));
    ASSERT_EQ(agents().size(), 1);
    EXPECT_EQ(agents().first().at("instructions"), "You are New agent. Be brief, warm and accurate.");

    auto adding = startVoid(addPersonFlow(root, model.get()));
    // Compares the title's text instead of waiting for the item, since the editor closed just
    // before had a title of the same object name, reading "AI agent".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text(QStringLiteral("editor-title")) == QStringLiteral("Person"); }, 5000));
    EXPECT_EQ(text(QStringLiteral("name")), QStringLiteral("Manager"));
    ASSERT_TRUE(click(QStringLiteral("cancel")));
    ASSERT_TRUE(finished(adding));
    // Filtered by kind because the blank agent added above is in the table too.
    const QList<Json> people = agents("handles = ?", {Json("human")});
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.first().at("access"), "{}");
}

TEST_F(AgentEditorView, DismissedPickersAddNothing) {
    for (const bool team : {false, true}) {
        auto picking = startVoid(team ? setupTeamFlow(root, model.get()) : pickRoleFlow(root, model.get()));
        ASSERT_TRUE(waitShown(*view, QStringLiteral("choice-title")));
        // Escape comes before anything is chosen, so neither flow has a reason to add a card.
        pressKey(view->window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(picking)) << team;
        EXPECT_TRUE(agents().isEmpty()) << team;
        // The team flow shows a toast once a team is added; a dismissed one has to end silently.
        EXPECT_TRUE(model->toasts().isEmpty()) << team;
    }
}

TEST_F(AgentEditorView, TheTeamPickerSetsUpTheChosenTeam) {
    // The template must take over this card as its receptionist instead of adding a second
    // answering agent. It keeps the name "Duz" while its role changes from "Role" to
    // "Receptionist".
    const qint64 main = agent("incoming", "{}", "Duz");
    auto picking = startVoid(setupTeamFlow(root, model.get()));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("choice-title")));
    EXPECT_EQ(text(QStringLiteral("choice-title")), QStringLiteral("What kind of business?"));
    EXPECT_EQ(item(QStringLiteral("choice-list"))->property("count").toInt(), 6);
    EXPECT_EQ(spokenNameOf(item(QStringLiteral("choice-1"))), QStringLiteral("Barber / hair & beauty salon"));
    ASSERT_TRUE(click(QStringLiteral("choice-0")));
    ASSERT_TRUE(finished(picking));

    QStringList names;
    for (const Json& card : agents())
        names << QString::fromStdString(card.at("name").get<std::string>());
    EXPECT_EQ(names, (QStringList{"Duz", "Sam", "Lily", "Manager"}));
    EXPECT_EQ(row(main).at("role"), "Receptionist");
    // One id for each of the three added cards: Sam, Lily and Manager.
    EXPECT_EQ(storedAccess(main).at("passTo").size(), 3u);
    EXPECT_EQ(model->toasts(),
              QStringList{
                  QStringLiteral("Team added. Tap a card to adjust it; add phone numbers for the people.")});
}

TEST_F(AgentEditorView, IconButtonsAreNamedAndTabWalksTheFieldsInOrder) {
    const qint64 id = agent("handoff", "{}");
    auto editing = openEditor(id);
    EXPECT_TRUE(unnamedIconButtons(view->window()->contentItem()).isEmpty())
        << unnamedIconButtons(view->window()->contentItem()).join(", ").toStdString();
    item(QStringLiteral("name"))->forceActiveFocus();
    QStringList order{QStringLiteral("name")};
    // Five presses of Tab give six names, counting the field where the walk starts.
    for (int i = 0; i < 5; ++i) {
        pressKey(view->window(), Qt::Key_Tab);
        QQuickItem* focused = view->window()->activeFocusItem();
        // A lost focus is recorded as an empty name, so the comparison shows at which step it
        // happened.
        order << (focused ? focused->objectName() : QString());
    }
    EXPECT_EQ(order,
              (QStringList{"name", "when", "voice", "instructions", "ability-message", "ability-booking"}));
    ASSERT_TRUE(click(QStringLiteral("cancel")));
    ASSERT_TRUE(finished(editing));
}

// The editor of an AI agent and of a person, and both pickers, in each look.
TEST_F(AgentEditorView, Pictures) {
    // The app is inserted first because the skill refers to it by id.
    const qint64 app = insert(QStringLiteral("apps"), {{"name", "Bistro"},
                                                       {"request", ""},
                                                       {"spec", "{}"},
                                                       {"port", 1},
                                                       {"pin", "1"},
                                                       {"created_at", 0},
                                                       {"updated_at", 0}});
    insert(QStringLiteral("skills"),
           {{"name", "Bistro: Take orders"}, {"description", "Orders"}, {"enabled", 1}, {"app_id", app}});
    // The tags in the name let the pictures show whether it is drawn as typed or read as markup.
    const qint64 ai = agent("handoff", R"({"tools":[],"abilities":["order"]})", "Sam <b>orders</b>");
    const qint64 person = agent("human", R"({"number":"+44 7700 900123"})", "Manager");
    const std::pair<const char*, Look> looks[] = {
        {"light", Look{}}, {"dark", Look{.dark = true}}, {"rtl", Look{.rtl = true}}};
    for (const auto& [suffix, look] : looks) {
        // A new view for each look over the same model, so the two card ids stay valid in every
        // round.
        load(look);
        const QString tail = QString::fromLatin1(suffix);
        for (const auto& [card, name] : {std::pair{ai, "ai"}, std::pair{person, "person"}}) {
            auto editing = openEditor(card);
            // Names combine card and look, as in agent-editor-ai-dark. With both pickers that
            // makes four pictures a look, twelve in all.
            view->savePng(QStringLiteral("agent-editor-%1-%2").arg(QString::fromLatin1(name), tail));
            ASSERT_TRUE(click(QStringLiteral("cancel")));
            ASSERT_TRUE(finished(editing));
        }
        auto picking = startVoid(pickRoleFlow(root, model.get()));
        ASSERT_TRUE(waitShown(*view, QStringLiteral("choice-3")));
        view->savePng(QStringLiteral("agent-role-picker-") + tail);
        pressKey(view->window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(picking));
        auto teaming = startVoid(setupTeamFlow(root, model.get()));
        // The last of the six teams, so the whole list has been built before the picture is taken.
        ASSERT_TRUE(waitShown(*view, QStringLiteral("choice-5")));
        view->savePng(QStringLiteral("agent-team-picker-") + tail);
        pressKey(view->window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(teaming));
    }
    // Still the two cards from the start: three rounds of cancelled editors and dismissed pickers
    // added none.
    EXPECT_EQ(agents().size(), 2);
}

} // namespace
} // namespace harlune::ui
