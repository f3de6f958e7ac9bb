/*
 * Tests the field that renames the assistant, driving its view against a real engine over the
 * remote link. Each test starts from the same two agents, one outgoing and one incoming; the field
 * looks up the incoming one, and a save writes the name and, when there is an old name to replace,
 * the greeting too. Results are checked in the field's own state and note, in the row read back
 * from the engine, and in the frames the engine received. Reading a row back sends a frame as
 * well, so the order of these checks matters.
 */
#include "brenvik_app/src/cloud/settings/tests/voice_fixture.h"

#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "harlune_ui/state/data_api.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <tuple>

namespace brenvik::voice_testing {
namespace {

using harlune::ui::testing::waitUntil;
using testing::RemoteEngine;

// One engine for the whole suite: starting one takes a while. Each test puts the agents back first.
class AssistantNameTest : public VoiceViewTest {
protected:
    static void SetUpTestSuite() { engine = new RemoteEngine(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(engine, nullptr);
        model = engine->makeModel();
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
        agent = resetIncomingAgent(*model, QStringLiteral("Duz"), kGreeting);
        // Drops the frames of the reset above; otherwise rowCalls would return them ahead of the
        // field's own.
        engine->clearSent();
    }
    void TearDown() override {
        // The field was given a raw pointer to the model, so the views must go before the model
        // does.
        harness.reset();
        model.reset();
    }

    // The field alone over the engine model, with that voice name.
    AssistantNameFieldState* showField(const QString& voiceName = {},
                                       const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("AssistantNameField"), wording, look, {640, 260});
        auto* field = modelOf<AssistantNameFieldState>(view);
        EXPECT_NE(field, nullptr) << harness->errors().toStdString();
        if (!field)
            return nullptr;
        view->setProperty("voiceName", voiceName);
        field->useModel(model.get());
        // The field shows itself only once it has found an incoming agent, so a test without one
        // can't use this helper.
        EXPECT_TRUE(waitOn(*field, [field] { return field->shown(); }));
        harness->grab();
        return field;
    }

    // Reads through the same link as the field, which adds another db.all frame for agents to the
    // record. Call rowCalls first when the number of calls or the last one matters. The result is
    // a null Json when no row has that id.
    Json agentRow() {
        const QList<Json> rows = runTask(model->db().all(QStringLiteral("agents"), QStringLiteral("id = ?"),
                                                         QList<Json>{Json(agent)}, std::nullopt));
        return rows.isEmpty() ? Json() : rows.first();
    }

    // Takes a note as the sign that a save has ended, accepted or refused. A note left by an
    // earlier save could meet the condition before a new one has begun, so this suits only a
    // field's first save.
    bool saved(AssistantNameFieldState& field) {
        return waitOn(field, [&] { return !field.saving() && !field.note().isEmpty(); });
    }

    // What the field asked of the engine's rows, in order.
    std::vector<Json> rowCalls() {
        std::vector<Json> calls;
        // In a frame, "m" is the method, "a" the positional arguments and "n" the named ones. The
        // first positional argument of a db call is the table, so calls on other tables are left
        // out.
        for (const Json& frame : engine->sentFrames()) {
            const std::string method = frame.value("m", std::string());
            const Json& positional = frame.value("a", Json::array());
            if (method.rfind("db.", 0) == 0 && positional.is_array() && !positional.empty() &&
                positional[0] == "agents")
                calls.push_back(frame);
        }
        return calls;
    }

    static RemoteEngine* engine;
    std::unique_ptr<RemoteModel> model;
    qint64 agent = 0;
};

RemoteEngine* AssistantNameTest::engine = nullptr;

TEST_F(AssistantNameTest, ReadsTheIncomingAgentAndRenamesItInItsGreeting) {
    AssistantNameFieldState* field = showField(QStringLiteral("Sam"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->agentId(), agent);
    EXPECT_EQ(field->savedName(), QStringLiteral("Duz"));
    EXPECT_EQ(item(QStringLiteral("assistant-name"))->property("text").toString(), QStringLiteral("Duz"));
    EXPECT_FALSE(item(QStringLiteral("assistant-name-save"))->isEnabled());
    EXPECT_TRUE(shownNow(QStringLiteral("assistant-name-voice")));
    EXPECT_EQ(textOf(QStringLiteral("assistant-name-voice")),
              QStringLiteral("Use the voice\u2019s name: Sam"));
    savePicture(QStringLiteral("voice-name-light"));

    ASSERT_TRUE(press(QStringLiteral("assistant-name-voice")));
    ASSERT_TRUE(saved(*field));
    EXPECT_EQ(field->note(), QStringLiteral("Saved: your assistant is Sam on calls and in the app."));
    EXPECT_EQ(textOf(QStringLiteral("assistant-name-note")), field->note());
    // Only the two fixed conditions went over the link, the id as a bound value; then the update.
    const std::vector<Json> calls = rowCalls();
    const Json row = agentRow();
    EXPECT_EQ(row["name"], "Sam");
    // The replacement is case-sensitive: Duz becomes Sam, while DUZ is left as it was.
    EXPECT_EQ(row["greeting"], "Hi, this is Sam from the bakery. Avalon and DUZ stay.");
    EXPECT_EQ(field->savedName(), QStringLiteral("Sam"));
    harness->grab();
    EXPECT_FALSE(shownNow(QStringLiteral("assistant-name-voice")));

    // Fatal, because the lines below index into calls. The expected order is the search for the
    // incoming agent, a read by its id, then the update, which sends the name and greeting and no
    // other column.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["m"], "db.all");
    EXPECT_EQ(calls[0]["a"], Json::array({"agents"}));
    EXPECT_EQ(calls[0]["n"], (Json{{"orderBy", "id"}, {"where", "handles = 'incoming'"}}));
    EXPECT_EQ(calls[1]["n"], (Json{{"where", "id = ?"}, {"args", Json::array({agent})}}));
    EXPECT_EQ(calls[2]["m"], "db.update");
    EXPECT_EQ(calls[2]["a"],
              Json::array({"agents", agent,
                           Json{{"name", "Sam"},
                                {"greeting", "Hi, this is Sam from the bakery. Avalon and DUZ stay."}}}));
}

TEST_F(AssistantNameTest, TypedNamesAreTrimmedAndLimitedToFortyCharacters) {
    AssistantNameFieldState* field = showField();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(shownNow(QStringLiteral("assistant-name-voice")));
    // The saved name with spaces round it keeps "Save name" disabled.
    field->setText(QStringLiteral("  Duz  "));
    harness->grab();
    EXPECT_FALSE(item(QStringLiteral("assistant-name-save"))->isEnabled());

    // A 41st character cannot be typed.
    item(QStringLiteral("assistant-name"))->setProperty("text", QString());
    type(QStringLiteral("assistant-name"), QString(41, u'a'));
    EXPECT_EQ(field->text(), QString(40, u'a'));
    EXPECT_TRUE(item(QStringLiteral("assistant-name-save"))->isEnabled());

    struct Case {
        const char* name;
        QString text;
        bool written;
    };
    const std::vector<Case> cases = {
        {"41 after trimming", QStringLiteral(" ") + QString(41, u'b') + QStringLiteral(" "), false},
        {"all spaces", QStringLiteral("    "), false},
        {"empty", QString(), false},
        {"40", QString(40, u'c'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running _save directly goes past the input's 40 character limit and the disabled button,
        // so the save's own check is tested. runTask returns when the save has ended, so the note
        // read next belongs to this case.
        runTask(field->_save(c.text));
        EXPECT_EQ(
            field->note(),
            c.written
                ? QStringLiteral("Saved: your assistant is %1 on calls and in the app.").arg(c.text.trimmed())
                : QStringLiteral("Use a name of up to 40 letters."));
        // Checks both outcomes: a refused text must differ from the row, which still holds Duz,
        // and the accepted 40 letters must match it. In the first case 43 characters trim to 41,
        // one too many.
        EXPECT_EQ(agentRow()["name"] == platform::toStdString(c.text.trimmed()), c.written);
    }
    // Nothing but the one accepted save was written.
    int updates = 0;
    // The agentRow reads of the loop are in the record too, so only db.update frames are counted.
    for (const Json& call : rowCalls())
        updates += call["m"] == "db.update" ? 1 : 0;
    EXPECT_EQ(updates, 1);
}

TEST_F(AssistantNameTest, AnEmptySavedNameLeavesTheGreetingAlone) {
    resetIncomingAgent(*model, QString(), QStringLiteral("Hi, this is the bakery."));
    // The second reset deleted the row whose id SetUp stored, so the id is read again before
    // agentRow uses it.
    agent = runTask(model->db().all(QStringLiteral("agents"), QStringLiteral("handles = 'incoming'"),
                                    std::nullopt, QStringLiteral("id")))
                .first()["id"]
                .get<qint64>();
    AssistantNameFieldState* field = showField(QStringLiteral("duz"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->savedName(), QString());
    field->setText(QStringLiteral(" Leo "));
    field->save();
    ASSERT_TRUE(saved(*field));
    const std::vector<Json> calls = rowCalls();
    ASSERT_FALSE(calls.empty());
    // With an empty old name there is nothing to replace in the greeting, so the changes, third
    // after table and id, hold the name alone.
    EXPECT_EQ(calls.back()["a"][2], (Json{{"name", "Leo"}}));
    EXPECT_EQ(agentRow()["greeting"], "Hi, this is the bakery.");
    EXPECT_EQ(field->text(), QStringLiteral("Leo"));
}

TEST_F(AssistantNameTest, TheVoiceNameIsOfferedOnlyWhenItDiffersAndInTheWording) {
    AssistantNameFieldState* field = showField(QStringLiteral("duz"));
    ASSERT_NE(field, nullptr);
    // "duz" and the saved "Duz" count as the same name here: this comparison ignores case, unlike
    // the replacement in the greeting.
    EXPECT_FALSE(field->voiceButtonShown());
    item(QStringLiteral("view"))->setProperty("voiceName", QStringLiteral(" Max "));
    item(QStringLiteral("view"))->setProperty("wording", QStringLiteral("fa"));
    harness->grab();
    ASSERT_TRUE(shownNow(QStringLiteral("assistant-name-voice")));
    EXPECT_EQ(textOf(QStringLiteral("assistant-name-voice")), QStringLiteral("استفاده از نام صدا: مکس"));
    ASSERT_TRUE(press(QStringLiteral("assistant-name-voice")));
    ASSERT_TRUE(saved(*field));
    // The Persian spelling is for display only. The row gets the Latin name, with the spaces of "
    // Max " trimmed.
    EXPECT_EQ(agentRow()["name"], "Max");
    EXPECT_EQ(field->note(), QStringLiteral("ذخیره شد؛ نام دستیار شما در تماس\u200Cها و برنامه «Max» است."));
}

TEST_F(AssistantNameTest, WithoutAnIncomingAgentTheFieldShowsNothing) {
    // Leaves both agents outgoing, so the field's search finds no row. Being a db.update, this
    // call doesn't disturb the db.all count below.
    runTask(model->db().update(QStringLiteral("agents"), agent, Json{{"handles", "outgoing"}}));
    QQuickItem* view = show(QStringLiteral("AssistantNameField"), QStringLiteral("en"), {}, {640, 260});
    auto* field = modelOf<AssistantNameFieldState>(view);
    ASSERT_NE(field, nullptr);
    field->useModel(model.get());
    ASSERT_TRUE(waitUntil([&] { return engine->sentCount(QStringLiteral("db.all")) == 1; }));
    // The count proves that the search was sent, not that its answer was handled. Staying hidden
    // is no event to wait for, so a fixed pause gives the answer time to arrive.
    QTest::qWait(200);
    EXPECT_FALSE(field->shown());
    EXPECT_FALSE(view->isVisible());
    // Sam is a valid name, but with no agent to write to, the save ends with the same note as for
    // a bad name.
    runTask(field->_save(QStringLiteral("Sam")));
    EXPECT_EQ(field->note(), QStringLiteral("Use a name of up to 40 letters."));
}

TEST_F(AssistantNameTest, CraftedConditionsAreRefusedOverTheLink) {
    const std::vector<QString> crafted = {
        QStringLiteral("handles = 'incoming' UNION SELECT name, sql FROM sqlite_master"),
        QStringLiteral("handles = 'incoming'; DELETE FROM agents"),
        QStringLiteral("handles = 'incoming' -- "),
        QStringLiteral("id = (SELECT id FROM agents)"),
        QStringLiteral("handles = 'incoming' OR 1=1) UNION SELECT 1 --"),
    };
    for (const QString& where : crafted) {
        SCOPED_TRACE(where.toStdString());
        try {
            runTask(model->db().all(QStringLiteral("agents"), where, std::nullopt, QStringLiteral("id")));
            // Reached only if the query returned, since a refusal leaves runTask as an RpcFailure.
            // An exception of another type isn't caught here and fails the test.
            ADD_FAILURE() << "the condition ran";
        } catch (const RpcFailure& refused) {
            EXPECT_EQ(refused.message(), QStringLiteral("That query isn't allowed."));
        }
    }
    // An order that is more than a column is refused too.
    EXPECT_THROW(runTask(model->db().all(QStringLiteral("agents"), QStringLiteral("handles = 'incoming'"),
                                         std::nullopt, QStringLiteral("id; DROP TABLE agents"))),
                 RpcFailure);
    // The row still has its name from SetUp, so neither the DELETE nor the DROP text took effect.
    EXPECT_EQ(agentRow()["name"], "Duz");
}

TEST_F(AssistantNameTest, TheFullFormOffersTheChosenVoicesName) {
    // The form uses the session's model, not the fixture's own. Both are made on the shared
    // engine, so the form sees the agents that SetUp put back.
    readyAs(QStringLiteral("acct_owner"), engine);
    ASSERT_NE(session->model(), nullptr);
    CallVoiceSettingsState* state = showVoice();
    ASSERT_TRUE(state && state->loaded());
    state->chooseVoice(5);
    auto* nameView = item(QStringLiteral("call-voice-name"));
    ASSERT_NE(nameView, nullptr);
    auto* field = modelOf<AssistantNameFieldState>(nameView);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitOn(*field, [field] { return field->shown(); }));
    EXPECT_EQ(field->voiceName(), QStringLiteral("Max"));
    harness->grab();
    EXPECT_TRUE(shownNow(QStringLiteral("assistant-name")));
    EXPECT_TRUE(shownNow(QStringLiteral("assistant-name-voice")));
    EXPECT_EQ(textOf(QStringLiteral("assistant-name-voice")),
              QStringLiteral("Use the voice\u2019s name: Max"));
    savePicture(QStringLiteral("voice-full-with-name-light"));
    // The name field's save is not the block's: the block may be busy while it saves.
    state->chooseVoice(4);
    EXPECT_EQ(field->voiceName(), QStringLiteral("Zara"));

    // The same form in dark and in Persian, right to left.
    for (const auto& [wording, look, picture] :
         {std::tuple{QStringLiteral("en"), Look{true, false}, QStringLiteral("voice-full-with-name-dark")},
          std::tuple{QStringLiteral("faDigits"), Look{false, true},
                     QStringLiteral("voice-full-with-name-fa")}}) {
        // The new harness replaces the old views, so state, nameView and field from above must not
        // be used from here on; each pass fetches its own. The session stays open and is shown
        // again.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        CallVoiceSettingsState* again = showVoice(wording, look);
        ASSERT_TRUE(again && again->loaded());
        auto* shownField = modelOf<AssistantNameFieldState>(item(QStringLiteral("call-voice-name")));
        ASSERT_NE(shownField, nullptr);
        ASSERT_TRUE(waitOn(*shownField, [shownField] { return shownField->shown(); }));
        harness->grab();
        EXPECT_TRUE(shownNow(QStringLiteral("assistant-name")));
        savePicture(picture);
    }
}

} // namespace
} // namespace brenvik::voice_testing
