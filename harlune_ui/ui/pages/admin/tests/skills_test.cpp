/*
 * Exercises skill grants for phone agents and the page that lists, switches, views, adds and
 * removes skills. The tests up to SkillLook call plain functions on Json literals. Those built on
 * SkillsOnEngine insert rows through db(), then either call a coroutine directly or load
 * SkillsPage, click items by their object names and read the tables back. Rows go in before
 * load(). Where a click starts asynchronous work, the test waits with qWaitFor before it reads the
 * result, and lastAudit() shows whether the action left an activity line.
 */
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/ui/pages/admin/skills_logic.h"
#include "harlune_ui/ui/pages/admin/skills_page_model.h"
#include "harlune_ui/ui/pages/admin/tests/admin_fixture.h"
#include "harlune_ui/ui/pages/admin/use_skill_on_calls.h"
#include "harlune_ui/ui/shared/photo_pick.h"

namespace harlune::ui::testing {
namespace {

// access stands for the raw column value: a string holding JSON text, or null. It is not a parsed
// object, so givenSkills has to do the parsing itself.
struct GivenCase {
    const char* name;
    Json access;
    QList<qint64> expected;
};

class GivenCases : public ::testing::TestWithParam<GivenCase> {};

TEST_P(GivenCases, NumbersOfTheAppSkillsList) {
    EXPECT_EQ(givenSkills(Json{{"id", 1}, {"access", GetParam().access}}), GetParam().expected);
}

// [3,"text",4.0] gives {3, 4}: the text entry is skipped and the float counts as a whole number.
// [5,5,2] gives {5, 2}, so a repeat keeps its first place. The text "3" in place of a list gives
// nothing, not 3, and unreadable JSON, a bare array and a null column also give an empty list. The
// lambda turns each case's name into the test's name, so names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, GivenCases,
    ::testing::Values(GivenCase{"NumbersTextsAndAFloat", R"({"appSkills":[3,"text",4.0]})", {3, 4}},
                      GivenCase{"RepeatsCountOnce", R"({"appSkills":[5,5,2]})", {5, 2}},
                      GivenCase{"NoList", R"({"tools":["x"]})", {}},
                      GivenCase{"NotAList", R"({"appSkills":"3"})", {}},
                      GivenCase{"JunkJson", "{appSkills:[3", {}}, GivenCase{"NotAnObject", "[3,4]", {}},
                      GivenCase{"NullColumn", nullptr, {}}),
    [](const ::testing::TestParamInfo<GivenCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The results are compared as dumped text, so the order of the keys counts as well as their
// values. Both calls start from the same unchanged agent: granting 9 appends it to [7,3], and
// taking 7 away leaves [3].
TEST(AccessWithSkill, KeepsEveryOtherKeyAndTheListOrder) {
    const Json agent{{"id", 1}, {"access", R"({"tools":["calendar"],"appSkills":[7,3],"note":{"a":1}})"}};
    EXPECT_EQ(platform::dumpJson(accessWithSkill(agent, 9, true)),
              R"({"tools":["calendar"],"appSkills":[7,3,9],"note":{"a":1}})");
    EXPECT_EQ(platform::dumpJson(accessWithSkill(agent, 7, false)),
              R"({"tools":["calendar"],"appSkills":[3],"note":{"a":1}})");
    // Access text that does not parse is treated as having no settings. The grant still goes
    // through, and the result holds nothing but the new list.
    EXPECT_EQ(platform::dumpJson(accessWithSkill(Json{{"id", 2}, {"access", "junk"}}, 9, true)),
              R"({"appSkills":[9]})");
}

TEST(AnswersText, LinesNamedByAgentOrIncomingForAll) {
    const Json incoming{{"id", 1}, {"handles", "incoming"}};
    const Json handoff{{"id", 2}, {"handles", "handoff"}};
    const Json outgoing{{"id", 3}, {"handles", "outgoing"}};
    const QList<Json> lines{
        {{"id", 10}, {"label", "Front desk"}, {"config", R"({"agentId":2})"}},
        {{"id", 11}, {"label", "Shop"}, {"config", R"({"sip":true})"}},
        {{"id", 12}, {"label", ""}, {"config", R"({})"}},
        {{"id", 13}, {"label", "Broken"}, {"config", "{not json"}},
    };
    EXPECT_EQ(answersText(incoming, lines), QStringLiteral("Answers Shop, Line"));
    EXPECT_EQ(answersText(handoff, lines), QStringLiteral("Answers Front desk"));
    // With one line taken by another agent and one unreadable, no line is left to name, so the
    // incoming agent gets the general wording. Agents of the other kinds get "Calls passed to it"
    // when no line names them.
    EXPECT_EQ(answersText(incoming, {lines[0], lines[3]}), QStringLiteral("Answers calls"));
    EXPECT_EQ(answersText(handoff, {lines[1]}), QStringLiteral("Calls passed to it"));
    EXPECT_EQ(answersText(outgoing, {}), QStringLiteral("Calls passed to it"));
}

// The first match decides the pill. An app_id wins even when instructions are present, then a
// source_id, then non-empty instructions. A null id counts as no id, and a skill with none of
// these has an empty pill.
TEST(SkillLook, ByKindOfSkill) {
    const auto pill = [](const Json& skill) { return skillLook(skill).value("pill").toString(); };
    EXPECT_EQ(pill(Json{{"app_id", 4}, {"instructions", "x"}}), QStringLiteral("From your website"));
    EXPECT_EQ(pill(Json{{"app_id", nullptr}, {"instructions", "Be kind"}, {"source_id", 2}}),
              QStringLiteral("From a document \u00b7 searchable"));
    EXPECT_EQ(pill(Json{{"instructions", "Be kind"}, {"source_id", nullptr}}),
              QStringLiteral("Instructions"));
    EXPECT_EQ(pill(Json{{"instructions", ""}}), QString());
    // Null instructions leave nothing to remove, so the row counts as built in. Written
    // instructions make a skill removable, while one that has just an app_id is not.
    EXPECT_FALSE(skillLook(Json{{"instructions", nullptr}}).value("removable").toBool());
    EXPECT_TRUE(skillLook(Json{{"instructions", "Be kind"}}).value("removable").toBool());
    EXPECT_FALSE(skillLook(Json{{"app_id", 4}}).value("removable").toBool());
}

class SkillsOnEngine : public AdminOnEngine {
protected:
    // access is stored as given: pass JSON as text, or nullptr for an agent without settings.
    // Returns the id of the new row.
    qint64 agent(const char* name, const char* handles, Json access) {
        Json row{{"name", name},
                 {"role", "Receptionist"},
                 {"greeting", "Hi"},
                 {"instructions", "Help"},
                 {"handles", handles}};
        row["access"] = access;
        return runTask(db().insert(QStringLiteral("agents"), row));
    }
    qint64 line(const char* label, const char* config) {
        return runTask(
            db().insert(QStringLiteral("lines"),
                        Json{{"provider", "sip"}, {"label", label}, {"config", config}, {"status", "ok"}}));
    }
    // Defaults fill in just the keys the caller left out, so a row that passes enabled 0 keeps it.
    qint64 skill(Json row) {
        row["description"] = row.value("description", "Does a thing");
        row["enabled"] = row.value("enabled", 1);
        return runTask(db().insert(QStringLiteral("skills"), row));
    }
    // Reads the row afresh from the table, so it shows what was really stored. The id must exist,
    // because the first row is taken without a check. Text that does not parse comes back as a
    // null Json, which fails the comparison instead of stopping the test.
    Json accessOf(qint64 id) {
        return platform::parseJson(
                   platform::stringOf(rows("agents", QStringLiteral("id = %1").arg(id))[0]["access"]))
            .value_or(Json());
    }
    // Leaves a test with just the agents it inserts itself. The rows are read into a list before
    // the loop, so deleting them does not disturb it.
    void clearAgents() {
        for (const Json& row : rows("agents"))
            runTask(db().delete_(QStringLiteral("agents"), row["id"].get<qint64>()));
    }
};

// Skill 4 is already granted to desk, through the 4.0 in its list, and not to pass. Choosing
// {desk} therefore matches the stored state for both agents.
TEST_F(SkillsOnEngine, StoringAGrantWritesOnlyChangedAgentsAndAlwaysLogs) {
    clearAgents();
    const qint64 desk = agent("Desk", "incoming", R"({"tools":["x"],"appSkills":[3,"t",4.0]})");
    const qint64 pass = agent("Pass", "handoff", nullptr);
    const Json shop{{"id", 4}, {"name", "Shop orders"}};
    // Both calls below get this one reading. It still holds for the second call because the first
    // one writes no agent.
    const QList<Json> agents = rows("agents");

    // Nothing changed: no agent written, still the activity line.
    runTask(storeSkillGrant(model.get(), shop, agents, {desk}));
    // The raw text is compared, not the parsed value: a rewrite would drop the "t" and be noticed
    // here.
    EXPECT_EQ(platform::stringOf(rows("agents", QStringLiteral("id = %1").arg(desk))[0]["access"]),
              R"({"tools":["x"],"appSkills":[3,"t",4.0]})");
    EXPECT_TRUE(rows("agents", QStringLiteral("id = %1").arg(pass))[0]["access"].is_null());
    EXPECT_EQ(lastAudit(), QStringLiteral("Changed who uses Shop orders on calls"));

    // Moves the grant from desk to pass, so both rows are written. Desk ends with [3], since the
    // rewritten list keeps neither the 4.0 nor the text entry, and pass goes from null to an
    // object with the one list.
    runTask(storeSkillGrant(model.get(), shop, agents, {pass}));
    EXPECT_EQ(platform::dumpJson(accessOf(desk)), R"({"tools":["x"],"appSkills":[3]})");
    EXPECT_EQ(platform::dumpJson(accessOf(pass)), R"({"appSkills":[4]})");
}

// Goes the whole way from the button on the skill's row to the stored grant. Pass already holds
// another skill and is left unticked, so its access must come out unchanged.
TEST_F(SkillsOnEngine, TheUseOnCallsDialogTicksAgentsAndSaves) {
    clearAgents();
    const qint64 desk = agent("Desk", "incoming", nullptr);
    const qint64 pass = agent("Pass", "handoff", R"({"appSkills":[1]})");
    agent("Caller", "outgoing", nullptr);
    line("Front desk", "{}");
    const qint64 app = skill(Json{{"name", "Table booking"}, {"app_id", 1}, {"instructions", "Book tables"}});
    load(QStringLiteral("SkillsPage"));
    clickItem(view.window(), view.find(QStringLiteral("skill-use-%1").arg(app)));
    // The dialog opens after the agents and lines have been read, so its title has to be waited
    // for. ASSERT ends the test here, because the lines below use items of the open dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("use-skill-title"); }, 3000));
    EXPECT_EQ(inWindow("use-skill-title")->property("text").toString(),
              QStringLiteral("Use \u201cTable booking\u201d on calls"));
    EXPECT_FALSE(inWindow(QStringLiteral("give-%1").arg(desk))->property("checked").toBool());
    EXPECT_FALSE(shown(QStringLiteral("give-%1").arg(99)));
    view.savePng(QStringLiteral("admin-use-skill-dialog"));
    clickItem(view.window(), inWindow(QStringLiteral("give-%1").arg(desk)));
    clickItem(view.window(), inWindow("give-save"));
    // storeSkillGrant logs after it has updated the agents. Once this line appears, the writes are
    // done and the access columns can be read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return lastAudit() == QLatin1String("Changed who uses Table booking on calls"); }, 3000));
    EXPECT_EQ(platform::dumpJson(accessOf(desk)),
              QStringLiteral(R"({"appSkills":[%1]})").arg(app).toStdString());
    EXPECT_EQ(platform::dumpJson(accessOf(pass)), R"({"appSkills":[1]})");
}

// A tick changes the dialog's choice object in memory and nothing else. Cancelling must leave the
// agent's access null and add no activity line.
TEST_F(SkillsOnEngine, CancelWritesNothing) {
    clearAgents();
    const qint64 desk = agent("Desk", "incoming", nullptr);
    const qint64 app = skill(Json{{"name", "Orders"}, {"app_id", 2}});
    // Taken after the inserts, so the comparison at the end covers just what the dialog does.
    const QString before = lastAudit();
    load(QStringLiteral("SkillsPage"));
    clickItem(view.window(), view.find(QStringLiteral("skill-use-%1").arg(app)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("use-skill-title"); }, 3000));
    clickItem(view.window(), inWindow(QStringLiteral("give-%1").arg(desk)));
    clickItem(view.window(), inWindow("give-cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("use-skill-title"); }, 3000));
    EXPECT_TRUE(rows("agents", QStringLiteral("id = %1").arg(desk))[0]["access"].is_null());
    EXPECT_EQ(lastAudit(), before);
}

// Calls _remove directly with the stored row as a map. For a skill with a source_id, both the
// knowledge row and the skill row must be gone afterwards.
TEST_F(SkillsOnEngine, RemovingADocumentSkillRemovesItsSourceFirst) {
    const qint64 source = runTask(db().insert(
        QStringLiteral("knowledge"),
        Json{{"name", "Guide"}, {"path", "/tmp/guide.pdf"}, {"scope", "all"}, {"status", "ready"}}));
    const qint64 fromDocument =
        skill(Json{{"name", "Guide"}, {"instructions", "Follow it"}, {"source_id", source}});
    const qint64 plain = skill(Json{{"name", "Polite"}, {"instructions", "Be polite"}});
    SkillsPageModel page;
    page.setModelObject(model.get());
    runTask(page._remove(
        platform::toVariant(rows("skills", QStringLiteral("id = %1").arg(fromDocument))[0]).toMap()));
    EXPECT_TRUE(rows("knowledge", QStringLiteral("id = %1").arg(source)).isEmpty());
    EXPECT_TRUE(rows("skills", QStringLiteral("id = %1").arg(fromDocument)).isEmpty());

    // A source that belongs to no removed skill. It must survive the removal of a skill without a
    // source_id.
    const qint64 otherSource = runTask(
        db().insert(QStringLiteral("knowledge"),
                    Json{{"name", "Other"}, {"path", "/tmp/o"}, {"scope", "all"}, {"status", "ready"}}));
    runTask(
        page._remove(platform::toVariant(rows("skills", QStringLiteral("id = %1").arg(plain))[0]).toMap()));
    EXPECT_TRUE(rows("skills", QStringLiteral("id = %1").arg(plain)).isEmpty());
    EXPECT_EQ(rows("knowledge", QStringLiteral("id = %1").arg(otherSource)).size(), 1);
}

// This skill has neither instructions nor an app, so its row shows no remove and no view button,
// but the switch still works. The column holds a number, hence the comparison with 1.
TEST_F(SkillsOnEngine, TheSwitchStoresEnabledWithoutALogLine) {
    const qint64 id = skill(Json{{"name", "Ready-made"}, {"enabled", 0}});
    const QString before = lastAudit();
    load(QStringLiteral("SkillsPage"));
    EXPECT_FALSE(view.find(QStringLiteral("skill-remove-%1").arg(id))->isVisible());
    EXPECT_FALSE(view.find(QStringLiteral("skill-view-%1").arg(id))->isVisible());
    clickItem(view.window(), view.find(QStringLiteral("skill-switch-%1").arg(id)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rows("skills", QStringLiteral("id = %1").arg(id))[0]["enabled"] == 1; }, 3000));
    EXPECT_EQ(lastAudit(), before);
}

// The dialog's text must equal the stored text, with the tags as typed characters and the line
// break kept.
TEST_F(SkillsOnEngine, ViewShowsTheInstructionsAsPlainText) {
    const qint64 id = skill(Json{{"name", "Guide"}, {"instructions", "<b>Bold?</b>\nLine two"}});
    load(QStringLiteral("SkillsPage"));
    clickItem(view.window(), view.find(QStringLiteral("skill-view-%1").arg(id)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("skill-view-title"); }, 3000));
    EXPECT_EQ(inWindow("skill-view-title")->property("text").toString(), QStringLiteral("Guide"));
    EXPECT_EQ(inWindow("skill-view-text")->property("text").toString(),
              QStringLiteral("<b>Bold?</b>\nLine two"));
    clickItem(view.window(), inWindow("skill-view-close"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("skill-view-title"); }, 3000));
}

TEST_F(SkillsOnEngine, AddSkillRunsTheDocumentActionWithThePagesPicker) {
    load(QStringLiteral("SkillsPage"));
    auto* page = root->findChild<SkillsPageModel*>();
    int runs = 0;
    // Replaces the document action with one that counts its runs and checks what the page passes
    // along: its model, and the skills-page item as the context. The lambda captures locals by
    // reference, which holds because it runs while the test does.
    page->setAddSkill(
        [&](QPointer<AppModel> given, std::shared_ptr<FilePicker>, QPointer<QQuickItem> context) {
            ++runs;
            EXPECT_EQ(given.data(), model.get());
            EXPECT_EQ(context.data(), view.find("skills-page"));
            // The inner lambda captures nothing, so the coroutine does not depend on the closure,
            // which is destroyed at the end of this statement.
            return []() -> QCoro::Task<void> { co_return; }();
        });
    page->setFilePicker(std::shared_ptr<FilePicker>());
    clickItem(view.window(), view.find("add-skill"));
    EXPECT_EQ(runs, 1);
}

// The owner closes the file dialog: the document action asks once and adds nothing.
class CancelledPicker : public FilePicker {
public:
    // Counts the requests, so the test can wait until the action has reached the picker.
    int asked = 0;
    // A closed dialog is reported as an empty list, not as an error.
    QCoro::Task<QStringList> choose(QString, QStringList, bool) override {
        ++asked;
        co_return QStringList{};
    }
};

TEST_F(SkillsOnEngine, TheDocumentActionAsksForAFileAndAddsNothingWhenCancelled) {
    load(QStringLiteral("SkillsPage"));
    // The test keeps its own share of the picker so that it can read asked after handing it to the
    // page. The page model is looked up after load(), which creates it.
    auto picker = std::make_shared<CancelledPicker>();
    root->findChild<SkillsPageModel*>()->setFilePicker(picker);
    const qsizetype before = rows("skills").size();
    clickItem(view.window(), view.find("add-skill"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->asked == 1; }, 3000));
    EXPECT_EQ(rows("skills").size(), before);
    EXPECT_TRUE(model->toasts().isEmpty());
}

// One skill of each kind, by instructions, document and app, so the pictures show every non-empty
// pill.
TEST_F(SkillsOnEngine, Shots) {
    skill(Json{{"name", "Polite"}, {"instructions", "Be polite"}});
    skill(Json{{"name", "Restaurant guide"},
               {"description", "From guide.pdf"},
               {"instructions", "Follow"},
               {"source_id", 1}});
    skill(Json{{"name", "Table booking"}, {"description", "Books a table"}, {"app_id", 1}});
    shots(QStringLiteral("SkillsPage"));
}

} // namespace
} // namespace harlune::ui::testing
