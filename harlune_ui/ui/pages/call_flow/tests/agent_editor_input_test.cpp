/*
 * Feeds the agent editor rows with wrong types, junk access values and oversized names, and checks
 * what it shows and what it saves. The first two tests build the editor from a row in memory, with
 * no model and no load. The others share a fixture with an engine model: they insert odd rows,
 * open the editor on them and read the outcome from the editor, the database or the shown items.
 * The rule behind them is that damaged access must close things, while access that is absent or
 * null leaves them open.
 */
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/builder/tests/builder_fixture.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor_model.h"
#include "harlune_ui/ui/pages/call_flow/tests/editor_test_support.h"
#include "harlune_ui/ui/pages/call_flow/tests/same_json.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using namespace harlune::ui::testing;

// A section map without the key also reads as false, so a false result does not prove that the
// section is there.
bool allowsEverything(const AgentEditorModel& editor, const char* key) {
    return editorSection(editor, QString::fromLatin1(key)).value(QStringLiteral("everything")).toBool();
}

// Rows as a damaged database or a remote engine might give them: the editor shows what it can and never
// widens what the card may use.
TEST(AgentEditorInput, WrongTypedColumnsAreReadAsText) {
    // The editor gets a null model and load() is not called, so each value checked comes from the
    // row alone and loaded() stays false.
    struct Case {
        const char* what;
        Json row;
        QString title;
        QString name;
        bool on;
        QString voice;
        bool limited; // no "Everything" anywhere
    };
    // Enabled counts as on for the text "1" and the number 1.0, but not for null, 2 or a missing
    // column. Access of 5 or the text "[]" is damaged, so it limits the card; null or no access at
    // all does not. Unknown handles, such as 9 or null, fall back to the "AI agent" title.
    const Case cases[] = {
        {"not a row", Json::array({1, 2}), "AI agent", "", false, "", false},
        {"numbers",
         {{"id", 3}, {"name", 42}, {"handles", nullptr}, {"enabled", "1"}, {"access", 5}, {"voice", 12}},
         "AI agent",
         "42",
         true,
         "12",
         true},
        {"nulls",
         {{"id", 3}, {"name", nullptr}, {"handles", "human"}, {"enabled", nullptr}, {"access", nullptr}},
         "Person",
         "",
         false,
         "",
         false},
        {"access as an object, not text",
         {{"handles", "incoming"}, {"enabled", 1.0}, {"access", {{"tools", {2}}}}, {"voice", ""}},
         "Answers calls",
         "",
         true,
         "",
         false},
        {"enabled 2", {{"handles", 9}, {"enabled", 2}, {"access", "[]"}}, "AI agent", "", false, "", true},
    };
    for (const Case& c : cases) {
        AgentEditorModel editor(nullptr, c.row, QStringLiteral("Duz"));
        EXPECT_FALSE(editor.loaded()) << c.what;
        EXPECT_EQ(editor.title(), c.title) << c.what;
        EXPECT_EQ(editor.nameText()->text(), c.name) << c.what;
        EXPECT_EQ(editor.on(), c.on) << c.what;
        EXPECT_EQ(editor.voiceValue(), c.voice) << c.what;
        // Tools cannot share the limited flag: the case with an access object limits tools to 2
        // while its skills and docs stay open.
        for (const char* key : {"skills", "docs"})
            EXPECT_EQ(allowsEverything(editor, key), !c.limited) << c.what << key;
    }
}

// The access text is a sound JSON object here, only its values have the wrong types, so each one
// falls back on its own: the numbers 5 and 12 become text, and strings where lists belong count as
// no list.
TEST(AgentEditorInput, JunkAccessValuesFallBack) {
    const Json row{
        {"handles", "human"},
        {"access", R"({"number":5,"member":12,"device":"abc","appSkills":"x","abilities":"all"})"}};
    AgentEditorModel editor(nullptr, row, QStringLiteral("Duz"));
    EXPECT_EQ(editor.numberText()->text(), QStringLiteral("5"));
    EXPECT_EQ(editor.whoValue(), QStringLiteral("12"));
    EXPECT_EQ(editor.deviceValue(), QStringLiteral("abc")) << "shown as the first item, kept unless changed";
    for (const QVariant& chip : editor.abilityChips())
        EXPECT_FALSE(chip.toMap().value(QStringLiteral("selected")).toBool()) << "a non-list grants nothing";
    // The stored "x" cannot be added to, so ticking 4 gives a new list. Json{4} with braces is the
    // list [4], not the number 4.
    editor.toggleAppSkill(4, true);
    EXPECT_EQ(editor.access().at("appSkills"), Json{4}) << "a junk list starts over";
    // Choosing text that is not a number removes the key, unlike the "abc" above, which was merely
    // read and so stayed.
    editor.chooseDevice(QStringLiteral("not a number"));
    EXPECT_FALSE(editor.access().contains("device"));
}

// Each test gets its own opened model, so rows from one test do not reach the next.
class AgentEditorBadRows : public ::testing::Test {
protected:
    std::unique_ptr<EngineTestModel> model;

    void SetUp() override {
        model = std::make_unique<EngineTestModel>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a model that
        // did not open; TearDown is still called.
        ASSERT_NO_THROW(runTask(model->open(), kEngineTime));
    }
    void TearDown() override { runTask(model->close(), kEngineTime); }

    // Gives the new row's id, which the tests use to read the row back or to point other rows at
    // it.
    qint64 insert(const QString& table, Json values) {
        return runTask(model->db().insert(table, std::move(values)));
    }
    // Reads the stored row afresh at each call. With no such id the list is empty and value(0)
    // gives a null Json rather than failing.
    Json row(qint64 id) {
        return runTask(
                   model->db().all(QStringLiteral("agents"), QStringLiteral("id = ?"), QList<Json>{Json(id)}))
            .value(0);
    }
};

// SQLite keeps whatever type was written; saving such a row writes sound values without widening access.
TEST_F(AgentEditorBadRows, SavingAWrongTypedRowWritesSoundValues) {
    // The row leaves out transfer_when, which must be saved as empty text. Enabled "yes" is not
    // one of the values that mean on, so the card is saved as off.
    const qint64 id = insert(QStringLiteral("agents"), {{"name", 42},
                                                        {"role", "R"},
                                                        {"greeting", 7},
                                                        {"instructions", ""},
                                                        {"handles", "handoff"},
                                                        {"access", 5},
                                                        {"voice", 12},
                                                        {"enabled", "yes"}});
    AgentEditorModel editor(model.get(), row(id), QStringLiteral("Duz"));
    runTask(editor.load(), kEngineTime);
    runTask(editor.saveTask(), kEngineTime);
    // Read again from the database, since the checks are about what was written and not what the
    // editor holds.
    const Json saved = row(id);
    EXPECT_EQ(saved.at("name"), "42");
    EXPECT_EQ(saved.at("greeting"), "7");
    EXPECT_EQ(saved.at("voice"), "12");
    EXPECT_EQ(saved.at("enabled"), 0);
    EXPECT_EQ(saved.at("transfer_when"), "");
    // The column holds JSON text, so it is parsed before comparing. Access of 5 was damaged and
    // becomes four empty lists: nothing is allowed, and the next reader finds a proper object.
    EXPECT_TRUE(
        sameJson(Json::parse(saved.at("access").get<std::string>()), Json{{"abilities", Json::array()},
                                                                          {"tools", Json::array()},
                                                                          {"skills", Json::array()},
                                                                          {"docs", Json::array()}}));
}

TEST_F(AgentEditorBadRows, ListRowsOfOddShapesAreSkippedOrShownAsText) {
    const qint64 app = insert(QStringLiteral("apps"), {{"name", "Bistro"},
                                                       {"request", ""},
                                                       {"spec", "{}"},
                                                       {"port", 1},
                                                       {"pin", "1"},
                                                       {"created_at", 0},
                                                       {"updated_at", 0}});
    // Name 5 and description 6 are numbers, but the app id is real, so this skill is offered under
    // its app with "5" as label and "6" as tip.
    insert(QStringLiteral("skills"), {{"name", 5}, {"description", 6}, {"enabled", 1}, {"app_id", app}});
    // App id "x" names no app, yet the skill is not free of an app either. It must show up neither
    // in the app groups nor in the plain skills list, which the last check covers.
    insert(QStringLiteral("skills"),
           {{"name", "Loose"}, {"description", ""}, {"enabled", 1}, {"app_id", "x"}});
    insert(QStringLiteral("mcp_servers"),
           {{"name", 77}, {"kind", "http"}, {"target", ""}, {"scope", "all"}, {"enabled", 1}});
    const qint64 id = insert(QStringLiteral("agents"), {{"name", "A"},
                                                        {"role", "R"},
                                                        {"greeting", ""},
                                                        {"instructions", ""},
                                                        {"handles", "handoff"},
                                                        {"access", R"({"tools":[]})"}});
    // The card's tools list is empty, which allows none, but the server must still be offered as a
    // chip to tick.
    AgentEditorModel editor(model.get(), row(id), QStringLiteral("Duz"));
    runTask(editor.load(), kEngineTime);
    const QVariantList tools =
        editorSection(editor, QStringLiteral("tools")).value(QStringLiteral("chips")).toList();
    ASSERT_EQ(tools.size(), 1);
    EXPECT_EQ(tools.first().toMap().value(QStringLiteral("label")), QStringLiteral("77"));
    const QVariantList groups = editor.appGroups();
    ASSERT_EQ(groups.size(), 1) << "a skill whose app id is not a number names no app";
    const QVariantMap chip = groups.first().toMap().value(QStringLiteral("chips")).toList().first().toMap();
    EXPECT_EQ(chip.value(QStringLiteral("label")), QStringLiteral("5"));
    EXPECT_EQ(chip.value(QStringLiteral("tip")), QStringLiteral("6"));
    EXPECT_TRUE(
        editorSection(editor, QStringLiteral("skills")).value(QStringLiteral("chips")).toList().isEmpty());
}

// Names from the database are plain text: markup is shown as typed, a huge name is cut short.
TEST_F(AgentEditorBadRows, HugeAndMarkupNamesArePlainAndElided) {
    const QString huge = QStringLiteral("<b>Files</b> \u202Eevil ") + QString(5000, u'x');
    const qint64 server = insert(
        QStringLiteral("mcp_servers"),
        {{"name", huge.toStdString()}, {"kind", "http"}, {"target", ""}, {"scope", "all"}, {"enabled", 1}});
    const qint64 id = insert(QStringLiteral("agents"), {{"name", huge.toStdString()},
                                                        {"role", "R"},
                                                        {"greeting", ""},
                                                        {"instructions", ""},
                                                        {"handles", "handoff"},
                                                        {"access", R"({"tools":[]})"}});
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.CallFlow"}};
    QQuickItem* root = view.load(QStringLiteral("Item { width: 10; height: 10 }"), {760, 900});
    ASSERT_TRUE(root) << view.errors().toStdString();
    // Started and left running, because the editor finishes only when it is closed; the test
    // presses its buttons in the meantime.
    auto editing = startVoid(showAgentEditor(root, model.get(), id));
    const QString chipName = QStringLiteral("tools-%1").arg(server);
    // The chips depend on rows loaded from the engine, so the test waits for this one instead of
    // looking for it at once.
    ASSERT_TRUE(waitShown(view, chipName));
    view.grab();
    QQuickItem* chip = shown(view, chipName);
    EXPECT_LE(chip->width(), 320);
    // In a Qt Quick control the contentItem is what draws the label, so the text checks go there
    // and not to the chip itself.
    QQuickItem* label = chip->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(label);
    // Qt's default text format guesses whether a string is markup, and would draw "<b>" as bold;
    // plain text has to be set.
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(label->property("truncated").toBool());
    // The name field still holds the whole text: the cut is in the drawing only, so opening and
    // saving a card would not shorten its name.
    EXPECT_EQ(shown(view, QStringLiteral("name"))->property("text").toString(), huge);
    view.savePng(QStringLiteral("agent-editor-huge-names"));
    // Cancelling ends the editor's task. It must be done before the view and the model, which it
    // uses, are destroyed at the end of the test.
    ASSERT_TRUE(press(view, QStringLiteral("cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing.done(); }, 10000));
    // Replaced delegates are deleted later: before the view's engine goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace harlune::ui
