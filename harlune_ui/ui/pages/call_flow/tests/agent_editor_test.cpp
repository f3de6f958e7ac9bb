/*
 * Drives the agent editor's model without a window: a test inserts rows, opens an editor on a
 * card, changes it and saves, then reads the card back from the database. The fixture's model
 * stands on the engine's, with a team that tests fill in or make fail before opening an editor, as
 * the team is asked for during loading. An editor starts from the row as it was when opened, so a
 * later change in the database is something only saving can take into account. The last test
 * leaves the editor aside and checks the cards that the templates create.
 */
#include "harlune_ui/ui/pages/call_flow/agent_editor_model.h"

#include "harlune_engine/engine/team_templates.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/ui/pages/call_flow/tests/editor_test_support.h"
#include "harlune_ui/ui/pages/call_flow/tests/same_json.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;
using testing::kEngineTime;
using testing::sameJson;

// The engine's model with a team whose members the person cards can ring.
class EditorTeamModel : public EngineTestModel {
public:
    QList<Json> members;
    // Set it before opening an editor. As people() is a coroutine, the exception reaches the
    // caller when the task is awaited, not at the call.
    bool failPeople = false;
    QCoro::Task<QList<Json>> people() override {
        if (failPeople)
            throw std::runtime_error("no team");
        // `co_return members;` would move out of the member: every later editor would see no team.
        QList<Json> team = members;
        co_return team;
    }
};

class AgentEditor : public ::testing::Test {
protected:
    // Held as the derived type so that tests can reach members and failPeople.
    std::unique_ptr<EditorTeamModel> model;

    void SetUp() override {
        model = std::make_unique<EditorTeamModel>();
        // If opening fails, gtest skips the test body but still runs TearDown.
        ASSERT_NO_THROW(runTask(model->open(), kEngineTime));
    }
    void TearDown() override { runTask(model->close(), kEngineTime); }

    qint64 insert(const QString& table, Json values) {
        return runTask(model->db().insert(table, std::move(values)));
    }
    // Access is passed as a Json string holding JSON text, as the column stores it: Json("{}") is
    // two characters of text, not an empty object. That also lets a test store text that is not
    // JSON. The blanks in the greeting show whether saving trims it.
    qint64 agent(const char* handles, const Json& access, const char* name = "Ava") {
        return insert(QStringLiteral("agents"), {{"name", name},
                                                 {"role", "Role"},
                                                 {"greeting", " Hi "},
                                                 {"instructions", "Help."},
                                                 {"handles", handles},
                                                 {"access", access},
                                                 {"voice", nullptr},
                                                 {"enabled", 1}});
    }
    Json row(qint64 id) {
        const QList<Json> rows = runTask(
            model->db().all(QStringLiteral("agents"), QStringLiteral("id = ?"), QList<Json>{Json(id)}));
        // A missing row gives a null Json, which the deletion test relies on.
        return rows.value(0);
    }
    // Throws, and so fails the test, when the row is gone or its access is not valid JSON.
    Json storedAccess(qint64 id) { return Json::parse(row(id).at("access").get<std::string>()); }
    // Reads the row at this moment and loads the lists before returning. The editor works on the
    // fixture's model through a bare pointer, so it must not outlive it.
    std::unique_ptr<AgentEditorModel> open(qint64 id) {
        auto editor = std::make_unique<AgentEditorModel>(model.get(), row(id), QStringLiteral("Duz"));
        runTask(editor->load(), kEngineTime);
        return editor;
    }
    qint64 app(const char* name) {
        return insert(QStringLiteral("apps"), {{"name", name},
                                               {"request", ""},
                                               {"spec", "{}"},
                                               {"port", 1},
                                               {"pin", "1"},
                                               {"created_at", 0},
                                               {"updated_at", 0}});
    }
    // A null appId makes a skill that belongs to no app; a number ties it to the app with that id.
    qint64 skill(const char* name, Json appId) {
        return insert(QStringLiteral("skills"),
                      {{"name", name}, {"description", "Does it"}, {"enabled", 1}, {"app_id", appId}});
    }
    // An unknown key gives an empty map, whose "everything" reads as false and whose chips are
    // empty.
    QVariantMap section(const AgentEditorModel& editor, const QString& key) {
        for (const QVariant& entry : editor.sections())
            if (entry.toMap().value(QStringLiteral("key")) == key)
                return entry.toMap();
        return {};
    }
};

TEST_F(AgentEditor, ListsWhatAnAgentMayUse) {
    const qint64 bistro = app("Bistro");
    const qint64 shop = app("Shop");
    const qint64 plain = skill("Weather", nullptr);
    const qint64 orders = skill("Bistro: Take orders", Json(bistro));
    // No app has this id, so the skill must be missing from the app groups as well as from the
    // plain skills.
    skill("Lost app: Thing", Json(9999));
    skill("Shop: Stock", Json(shop));
    // Only "Menu" may be offered as a document; the other three names are entries the editor keeps
    // out of the list.
    for (const char* name : {"Past conversations", "MCP: Files", "Skill: Weather", "Menu"})
        insert(QStringLiteral("knowledge"),
               {{"name", name}, {"path", "/x"}, {"scope", "all"}, {"status", "ok"}});
    // Only tools has a list. Skills has no key at all, which means everything, whereas the empty
    // tools list means nothing.
    const qint64 id = agent("handoff", Json(R"({"tools":[]})"));

    const auto editor = open(id);
    EXPECT_TRUE(editor->loaded());

    const QVariantMap tools = section(*editor, QStringLiteral("tools"));
    EXPECT_FALSE(tools.value(QStringLiteral("everything")).toBool()) << "an empty list allows nothing";
    EXPECT_TRUE(section(*editor, QStringLiteral("skills")).value(QStringLiteral("everything")).toBool());
    const QVariantList skills =
        section(*editor, QStringLiteral("skills")).value(QStringLiteral("chips")).toList();
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(skills.size(), 1);
    EXPECT_EQ(skills.first().toMap().value(QStringLiteral("id")).toLongLong(), plain);
    const QVariantList docs =
        section(*editor, QStringLiteral("docs")).value(QStringLiteral("chips")).toList();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs.first().toMap().value(QStringLiteral("label")), QStringLiteral("Menu"));

    const QVariantList groups = editor->appGroups();
    ASSERT_EQ(groups.size(), 2) << "the skill of a deleted app is not offered";
    const QVariantMap first = groups.first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("name")), QStringLiteral("Bistro")) << "two apps: each is named";
    const QVariantMap chip = first.value(QStringLiteral("chips")).toList().first().toMap();
    // The stored name is "Bistro: Take orders"; the group already names the app, so the chip drops
    // that prefix.
    EXPECT_EQ(chip.value(QStringLiteral("label")), QStringLiteral("Take orders"));
    EXPECT_EQ(chip.value(QStringLiteral("id")).toLongLong(), orders);
    EXPECT_FALSE(chip.value(QStringLiteral("selected")).toBool()) << "no app skill until chosen";
}

// Mixes edits in the editor with a change made behind its back, then compares the whole access
// object, so a key that is lost or added by mistake fails too.
TEST_F(AgentEditor, SavesTheEditedAccessAndKeepsTheRest) {
    const qint64 id = agent("incoming", Json(R"({"passTo":[5],"extra":1})"));
    const auto editor = open(id);
    EXPECT_EQ(editor->title(), QStringLiteral("Answers calls"));
    ASSERT_EQ(editor->abilityChips().first().toMap().value(QStringLiteral("selected")), true)
        << "the answering agent takes messages by default";

    // The stored access has no abilities, so the default "message" must be written out beside
    // "order": saving "order" alone would take message-taking away.
    editor->toggleAbility(QStringLiteral("order"), true);
    editor->setEverything(QStringLiteral("tools"), false);
    // Docs was open to everything; ticking one document narrows it to [12].
    editor->toggleItem(QStringLiteral("docs"), 12, true);
    // Off and on again must leave no trace: the expected object below has no "skills" key.
    editor->setEverything(QStringLiteral("skills"), false);
    editor->setEverything(QStringLiteral("skills"), true);
    editor->toggleAppSkill(40, true);
    editor->chooseVoice(QStringLiteral("kokoro:bf_emma"));
    // A name of blanks only is saved as "Agent", so a card is not left without a name.
    editor->nameText()->setText(QStringLiteral("   "));
    // The page links the card elsewhere while the editor is open.
    runTask(model->db().update(QStringLiteral("agents"), id, {{"access", R"({"passTo":[5,6],"extra":1})"}}));

    runTask(editor->saveTask(), kEngineTime);

    const Json saved = row(id);
    EXPECT_EQ(saved.at("name"), "Agent");
    EXPECT_EQ(saved.at("greeting"), "Hi");
    EXPECT_EQ(saved.at("voice"), "kokoro:bf_emma");
    EXPECT_TRUE(sameJson(storedAccess(id), Json{{"passTo", {5, 6}},
                                                {"extra", 1},
                                                {"abilities", {"message", "order"}},
                                                {"tools", Json::array()},
                                                {"docs", {12}},
                                                {"appSkills", {40}}}));
    EXPECT_TRUE(editor->done());
}

TEST_F(AgentEditor, DamagedAccessIsEditedAsAllowingNothing) {
    // Three kinds of damage: text that is not JSON, JSON that is not an object, and an object
    // whose tools is not a list. In the last one skills and docs close as well, though they have
    // no key of their own.
    for (const char* damaged : {"not json", "[1]", R"({"tools":"all"})"}) {
        const qint64 id = agent("handoff", Json(damaged));
        const auto editor = open(id);
        for (const char* key : {"tools", "skills", "docs"})
            EXPECT_FALSE(
                section(*editor, QString::fromLatin1(key)).value(QStringLiteral("everything")).toBool())
                << damaged << key;
        // Saved without any edit: the closed state is now written out as empty lists, so it no
        // longer depends on the text being unreadable.
        runTask(editor->saveTask(), kEngineTime);
        const Json stored = storedAccess(id);
        EXPECT_EQ(stored.at("tools"), Json::array()) << damaged;
        EXPECT_EQ(stored.at("docs"), Json::array()) << damaged;
    }
}

TEST_F(AgentEditor, APersonWithoutATeamIsRungOnADeviceOrNumber) {
    model->failPeople = true;
    const qint64 device =
        insert(QStringLiteral("devices"),
               {{"name", "Pixel"}, {"platform", "android"}, {"token_hash", "h"}, {"created_at", 0}});
    const qint64 id = agent("human", Json(R"({"number":"+1"})"), "Manager");
    const auto editor = open(id);
    ASSERT_TRUE(editor->showDevice());
    EXPECT_FALSE(editor->showWho());
    // One device is stored but two items are offered, as the list has an entry besides the
    // devices.
    EXPECT_EQ(editor->deviceItems().size(), 2);

    // Chosen as text but stored as a number, as the comparison with the qint64 id shows.
    editor->chooseDevice(QString::number(device));
    // Only the outer blanks are removed on saving; those inside the number stay.
    editor->numberText()->setText(QStringLiteral("  +44 7700 900123 "));
    runTask(editor->saveTask(), kEngineTime);
    EXPECT_TRUE(sameJson(storedAccess(id), Json{{"number", "+44 7700 900123"}, {"device", device}}));

    const auto again = open(id);
    EXPECT_EQ(again->deviceValue(), QString::number(device));
    // An empty choice removes the key instead of storing an empty value.
    again->chooseDevice(QString());
    runTask(again->saveTask(), kEngineTime);
    EXPECT_FALSE(storedAccess(id).contains("device"));
}

TEST_F(AgentEditor, ChoosingAMemberRenamesOnlyAnUnnamedOrManagerCard) {
    // One id is a number and the other is text; both must work, and the editor handles them as
    // text.
    model->members.emplace_back(Json{{"id", 7}, {"name", "Rosa"}, {"hasApp", true}});
    model->members.emplace_back(Json{{"id", "8"}, {"name", "Tom"}});
    struct Case {
        const char* name;
        const char* expected;
    };
    // Only an empty name or exactly "Manager" gives way to the member's name. "Manager " with a
    // trailing blank counts as typed by the user and stays.
    for (const Case& c :
         {Case{"Manager", "Rosa"}, Case{"", "Rosa"}, Case{"Boss", "Boss"}, Case{"Manager ", "Manager "}}) {
        const auto editor = open(agent("human", Json("{}"), c.name));
        ASSERT_TRUE(editor->showWho());
        editor->chooseMember(QStringLiteral("7"));
        EXPECT_EQ(editor->nameText()->text(), QString::fromUtf8(c.expected)) << c.name;
        // Kept as the text "7" although the member's id is the number 7; a device, by contrast, is
        // stored as a number.
        EXPECT_EQ(editor->access().at("member"), "7");
    }
    const auto editor = open(agent("human", Json(R"({"member":"8"})")));
    const QVariantList items = editor->whoItems();
    // Item 0 comes before the members, so the second member is at 2. Having no hasApp, it is
    // labelled as not able to ring yet.
    EXPECT_EQ(items.at(2).toMap().value(QStringLiteral("label")),
              QStringLiteral("Tom (their phone can’t ring yet: open Duz and turn on notifications)"));
    EXPECT_EQ(editor->whoValue(), QStringLiteral("8"));
    editor->chooseMember(QString());
    EXPECT_FALSE(editor->access().contains("member"));
}

TEST_F(AgentEditor, UnknownVoiceAndDeletion) {
    // The row has no access and a voice the editor does not know. Opening and saving without a
    // choice must not swap that voice or switch the card on.
    const qint64 id = insert(QStringLiteral("agents"), {{"name", "Zed"},
                                                        {"role", "R"},
                                                        {"greeting", ""},
                                                        {"instructions", ""},
                                                        {"handles", "handoff"},
                                                        {"voice", "piper:old"},
                                                        {"enabled", 0}});
    auto editor = open(id);
    EXPECT_FALSE(editor->on());
    runTask(editor->saveTask(), kEngineTime);
    EXPECT_EQ(row(id).at("voice"), "piper:old") << "kept unless another is chosen";
    EXPECT_EQ(row(id).at("enabled"), 0);

    // A fresh editor on the saved row; the finished one is released by the assignment.
    editor = open(id);
    runTask(editor->removeTask(), kEngineTime);
    EXPECT_TRUE(row(id).is_null());
}

// The templates make their cards through the engine's own operations.
TEST_F(AgentEditor, TemplatesAddCardsThroughTheEngine) {
    // The card that already answers calls: the team must take it over instead of adding a second
    // one.
    const qint64 main = agent("incoming", Json("{}"), "Duz");
    const qint64 blank = runTask(model->addRole(blankRole()), kEngineTime);
    EXPECT_EQ(row(blank).at("instructions"), "You are New agent. Be brief, warm and accurate.");

    const BusinessTemplate restaurant = *businessTemplate(QStringLiteral("restaurant"));
    runTask(model->setUpTeam(restaurant), kEngineTime);
    // Counted between the two set-ups, so that the second can be shown to add nothing.
    const qint64 count = runTask(model->db().count(QStringLiteral("agents")));
    runTask(model->setUpTeam(restaurant), kEngineTime);
    EXPECT_EQ(runTask(model->db().count(QStringLiteral("agents"))), count) << "no second copy";
    // The incoming card, the blank card and three added by the team. The team's receptionist
    // became the incoming card's role, and its passTo holds the three added cards.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(row(main).at("role"), "Receptionist");
    EXPECT_EQ(storedAccess(main).at("passTo").size(), 3u) << "the blank card has no when: it is not linked";
}

} // namespace
} // namespace harlune::ui
