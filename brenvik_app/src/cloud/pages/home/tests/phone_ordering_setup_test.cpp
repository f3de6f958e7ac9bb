/*
 * Checks which agents still lack an app's ordering skill, and the panel that grants it with one
 * button per missing pair. The rule tests call the static functions on hand-built rows, with no
 * engine or view. The engine tests seed agents and skills, show the panel in QML, press its
 * buttons and read the stored access back from the database. They also count the frames sent over
 * the link and make it refuse calls, so reads, writes and failures can be told apart. Rows must be
 * seeded before the panel is shown, and signal spies created before the press they watch.
 */
#include "brenvik_app/src/cloud/pages/home/phone_ordering_setup.h"
#include "brenvik_app/src/cloud/pages/home/tests/today_fixture.h"
#include "platform/core/user_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::today_testing {
namespace {

using Grant = PhoneOrderingSetupState::Grant;

// Without an app the column is a JSON null, not a missing key. Each row is enabled here, so
// switched-off skills are left to the engine tests.
Json skillRow(qint64 id, const char* kind, std::optional<qint64> app = 1) {
    return Json{{"id", id},
                {"name", std::string("Skill ") + std::to_string(id)},
                {"enabled", 1},
                {"app_id", app ? Json(*app) : Json()},
                {"app_kind", kind}};
}
// The access goes in as the column's raw value: null, or a string holding JSON text. Text such as
// "{nope" therefore stays unparsed until the code under test reads it.
Json agentRow(qint64 id, Json access) {
    return Json{
        {"id", id}, {"name", std::string("Agent ") + std::to_string(id)}, {"access", std::move(access)}};
}
// Keeps the order of the grants, so comparing the result checks the sequence as well as the pairs.
QList<std::pair<qint64, qint64>> pairsOf(const QList<Grant>& grants) {
    QList<std::pair<qint64, qint64>> pairs;
    for (const Grant& grant : grants)
        pairs.append({grant.agent, grant.skill});
    return pairs;
}

TEST(PhoneOrderingRules, AGrantIsMissingUnlessTheSkillOrTheAppsAllSkillIsHeld) {
    // App 1 has order skills 10 and 11 and the all skill 12; app 2 has only order skill 20. Rows
    // 21 and 30 are neither kind and must never be offered, and 12 is not offered itself.
    const QList<Json> skills{skillRow(10, "order:orders"), skillRow(11, "order:pickups"),
                             skillRow(12, "all"),          skillRow(20, "order:orders", 2),
                             skillRow(21, "book:tables"),  skillRow(30, "faq")};
    // Null, empty text and "{}" all mean that nothing is held, so the agent gets every order skill
    // offered. Text that can't be read as an object drops the agent entirely. Ids count whether
    // written as numbers or strings: [11,"20"] holds both 11 and 20, which leaves only 10.
    const struct {
        const char* name;
        QList<Json> agents;
        QList<std::pair<qint64, qint64>> missing;
    } cases[] = {
        {"two agents, none granted: agent by agent, skills in row order",
         {agentRow(1, nullptr), agentRow(2, "")},
         {{1, 10}, {1, 11}, {1, 20}, {2, 10}, {2, 11}, {2, 20}}},
        {"a held skill is not offered", {agentRow(1, R"({"appSkills":[11,"20"]})")}, {{1, 10}}},
        {"the app's all skill covers its order skills only",
         {agentRow(1, R"({"appSkills":[12]})")},
         {{1, 20}}},
        {"an access that is not JSON leaves the agent out",
         {agentRow(1, "{nope"), agentRow(2, "{}")},
         {{2, 10}, {2, 11}, {2, 20}}},
        {"an access that is not an object leaves the agent out",
         {agentRow(1, "[10]"), agentRow(2, "\"x\"")},
         {}},
        {"appSkills of the wrong type count as none",
         {agentRow(1, R"({"appSkills":"10"})")},
         {{1, 10}, {1, 11}, {1, 20}}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(pairsOf(PhoneOrderingSetupState::missingGrants(skills, item.agents)), item.missing);
    }
    // With no order skill among the rows nothing is missing, even for an agent that holds nothing.
    EXPECT_TRUE(PhoneOrderingSetupState::missingGrants({skillRow(12, "all"), skillRow(21, "book:tables")},
                                                       {agentRow(1, nullptr)})
                    .isEmpty());
}

// The results are compared as dumped text, so the order of keys and ids matters, not just their
// values.
TEST(PhoneOrderingRules, AGrantKeepsOtherKeysAndTheOrderAndWritesEachIdOnce) {
    // The first occurrence of an id keeps its place, and a string id equals its number: adding 3
    // to [5,3,5,"3"] drops the second 5 and the "3", and appends nothing because 3 is already
    // there.
    const struct {
        const char* name;
        Json access;
        qint64 skill;
        const char* written;
    } cases[] = {
        {"adds at the end, other keys untouched", R"({"tools":[1],"appSkills":[5,3],"x":{"y":1}})", 7,
         R"({"tools":[1],"appSkills":[5,3,7],"x":{"y":1}})"},
        {"repeated ids once, the new one not again", R"({"appSkills":[5,3,5,"3"]})", 3,
         R"({"appSkills":[5,3]})"},
        {"an empty access", "", 7, R"({"appSkills":[7]})"},
        {"no access", nullptr, 7, R"({"appSkills":[7]})"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(PhoneOrderingSetupState::withSkill(agentRow(1, item.access), item.skill).dump(),
                  item.written);
    }
    // The same unreadable access that missingGrants skips is an error here, since writing a fresh
    // object would lose what the column holds. "7" is valid JSON but still not an object.
    for (const char* broken : {"[1]", "nope", "7"})
        EXPECT_THROW(PhoneOrderingSetupState::withSkill(agentRow(1, broken), 7), platform::UserError)
            << broken;
}

// Gives each engine test empty agents and skills tables, so the buttons on the panel come only
// from rows the test inserts.
class PhoneOrderingEngine : public EngineViewTest {
protected:
    void SetUp() override {
        EngineViewTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself before it uses the database.
        if (HasFatalFailure())
            return;
        // The engine's own first agents and skills make way for the test's.
        for (const char* table : {"agents", "skills"}) {
            for (const Json& row : rows(table))
                runTask(db().delete_(QString::fromLatin1(table), row["id"].get<qint64>()));
        }
    }

    // Returns the new row's id. Ids come from the engine, so tests build their expected access and
    // button keys from the returned values instead of fixed numbers.
    qint64 skill(const std::string& name, const char* kind, std::optional<qint64> app, int enabled = 1) {
        return insert("skills", Json{{"name", name},
                                     {"description", "-"},
                                     {"enabled", enabled},
                                     {"app_id", app ? Json(*app) : Json()},
                                     {"app_kind", kind}});
    }
    // The defaults make an agent that the panel considers: enabled and handling incoming calls.
    // Changing either one is how a test gets an agent that must be left out.
    qint64 agent(const std::string& name, const Json& access, const char* handles = "incoming",
                 int enabled = 1) {
        return insert("agents", Json{{"name", name},
                                     {"role", "Receptionist"},
                                     {"greeting", "Hello"},
                                     {"instructions", "Answer."},
                                     {"handles", handles},
                                     {"enabled", enabled},
                                     {"access", access}});
    }
    // Reads the stored row, not the panel's state, so it proves what was written. The column must
    // hold text: a null access would throw on the string conversion. An agent that isn't found
    // gives a null Json, which equals no expected object.
    Json accessOf(qint64 agentId) {
        const QList<Json> found = rows("agents", QStringLiteral("id = ?"), {Json(agentId)});
        return found.isEmpty() ? Json() : Json::parse(found.front()["access"].get<std::string>());
    }

    // Each call builds a new view, so a panel pointer from an earlier call should not be used
    // after it. The size matters to the layout checks: the default window is 520 high.
    PhoneOrderingSetupState* showPanel(const QString& wording = QStringLiteral("en"), Look look = {},
                                       QSize size = {760, 520}) {
        const QString element =
            QStringLiteral(
                "PhoneOrderingSetup { objectName: \"view\"; width: parent.width; engine: engineModel; "
                "wording: \"%1\" }")
                .arg(wording);
        QQuickItem* view = show(element, size, look);
        auto* panel = view ? view->property("model").value<PhoneOrderingSetupState*>() : nullptr;
        EXPECT_TRUE(panel);
        return panel;
    }
    // Must match the keys the model gives its buttons, because the same string is used to find the
    // button item: agent 3 and skill 7 give "allow-order-skill-3-7".
    static QString key(qint64 agentId, qint64 skillId) {
        return QStringLiteral("allow-order-skill-%1-%2").arg(agentId).arg(skillId);
    }
    // Waits until the model stops reserving space, which is needed before checking that nothing
    // shows; a panel still loading could pass that check too early.
    bool settled(PhoneOrderingSetupState* panel) {
        return waitUntil([panel] { return !panel->view().value(QStringLiteral("reserve")).toBool(); });
    }
    // How many "db.all" calls read the agents table.
    int agentReads() {
        // Matches the argument list exactly, so a call that carries more than the table name is
        // not counted.
        int reads = 0;
        for (const Json& frame : remote->sentFrames()) {
            if (frame.value("m", "") == "db.all" &&
                frame.value("a", Json::array()) == Json::array({"agents"}))
                ++reads;
        }
        return reads;
    }
};

// Each seeded skill fails a different condition: the wrong kind twice, no app, and switched off.
// The enabled agent without access would get a button if any of them counted.
TEST_F(PhoneOrderingEngine, WithoutAnOrderSkillTheAgentsAreNotReadAndNothingShows) {
    skill("Everything", "all", 1);
    skill("Take bookings", "book:tables", 1);
    // Not an app's: not an ordering app.
    skill("Loose order skill", "order:orders", std::nullopt);
    skill("Old ordering", "order:orders", 1, 0);
    agent("Ava", nullptr);
    // Drops the frames recorded so far, so the counts below cover the panel's own calls.
    remote->clearSent();
    PhoneOrderingSetupState* panel = showPanel();
    ASSERT_TRUE(settled(panel));
    harness->grab();
    EXPECT_FALSE(panel->view().value(QStringLiteral("shown")).toBool());
    EXPECT_FALSE(item(QStringLiteral("view"))->isVisible());
    EXPECT_DOUBLE_EQ(item(QStringLiteral("view"))->implicitHeight(), 0);
    EXPECT_EQ(agentReads(), 0);
    // Shows that the panel did read something, so the zero above is not just a panel that never
    // loaded.
    EXPECT_GE(remote->sentCount(QStringLiteral("db.all")), 1);
}

// Ava holds none of the order skills, so all three are missing. Ben holds app 2's all skill, which
// leaves app 1's two. That makes five buttons; the switched-off skill, the outgoing agent and the
// disabled agent add none.
TEST_F(PhoneOrderingEngine, OffersOneButtonPerMissingGrantAndGrantsIt) {
    const qint64 orders = skill("Take orders", "order:orders", 1);
    const qint64 pickups = skill("Take pickups", "order:pickups", 1);
    skill("Old ordering", "order:old", 1, 0);
    const qint64 disabledAll = skill("Everything (off)", "all", 1, 0);
    const qint64 secondAll = skill("Everything", "all", 2);
    const qint64 secondShop = skill("Second shop orders", "order:orders", 2);
    // The id 99 belongs to none of the order skills. It and the tools key are there to show that a
    // grant keeps what it doesn't know.
    const qint64 ava = agent("Ava", R"({"tools":["lookup"],"appSkills":[99]})");
    // Holds app 1's "all" skill, but it is switched off: it grants nothing.
    const qint64 ben =
        agent("Ben", Json::object({{"appSkills", Json::array({disabledAll, secondAll})}}).dump());
    agent("Outbound", nullptr, "outgoing");
    agent("Resting", nullptr, "incoming", 0);

    PhoneOrderingSetupState* panel = showPanel();
    ASSERT_TRUE(waitUntil([&] { return panel->view().value(QStringLiteral("shown")).toBool(); }));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("phone-ordering-title")), QStringLiteral("Phone ordering skills"));
    EXPECT_EQ(
        textOf(QStringLiteral("phone-ordering-text")),
        QStringLiteral("Online ordering and phone ordering have separate permissions. Give the answering "
                       "agent the restaurant’s ordering skill here, or choose Everything in Call flow."));
    // Agent by agent as the rows arrive (newest first), each with its missing order skills; app 2's are
    // Ben's through its "all" skill.
    QStringList keys;
    for (const QVariant& button : panel->view().value(QStringLiteral("buttons")).toList())
        keys << button.toMap().value(QStringLiteral("key")).toString();
    EXPECT_EQ(keys, (QStringList{key(ben, pickups), key(ben, orders), key(ava, secondShop), key(ava, pickups),
                                 key(ava, orders)}));
    // The names sit between Unicode isolate marks (U+2068 and U+2069), so a name's writing
    // direction can't reorder the sentence around it. The expected texts must include them.
    EXPECT_EQ(textOf(key(ava, orders)),
              QStringLiteral("Allow \u2068Ava\u2069 to use \u2068Take orders\u2069"));
    savePicture(QStringLiteral("phone-ordering"));

    // Focus moves through the buttons in order; Space presses the focused one.
    item(keys[0])->forceActiveFocus(Qt::TabFocusReason);
    // Starts with the first button, then adds one entry per Tab, so the list can be compared with
    // the model's keys directly.
    QStringList order{focused()};
    for (int i = 1; i < keys.size(); ++i) {
        QTest::keyClick(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, keys);
    QSignalSpy done(panel, &PhoneOrderingSetupState::grantDone);
    item(key(ava, orders))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(harness->window(), Qt::Key_Space);
    ASSERT_TRUE(done.wait(20'000));
    const Json written = accessOf(ava);
    EXPECT_EQ(
        written,
        Json::parse(QStringLiteral(R"({"tools":["lookup"],"appSkills":[99,%1]})").arg(orders).toStdString()));
    // The granted pair's button goes away after the write, while Ava's other button stays. A
    // successful grant shows no snack message.
    ASSERT_TRUE(waitUntil([&] { return !item(key(ava, orders)); }));
    EXPECT_TRUE(item(key(ava, pickups)));
    EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();

    ASSERT_TRUE(settled(showPanel(QStringLiteral("en"), Look{true, false})));
    // A settled model doesn't mean that the button items exist yet, so the picture waits for one
    // of them.
    ASSERT_TRUE(waitUntil([&] { return item(key(ben, orders)) != nullptr; }));
    savePicture(QStringLiteral("phone-ordering-dark"));
    ASSERT_TRUE(settled(showPanel(QStringLiteral("faDigits"), Look{false, true})));
    ASSERT_TRUE(waitUntil([&] { return item(key(ben, orders)) != nullptr; }));
    harness->grab();
    EXPECT_EQ(textOf(key(ben, orders)),
              QStringLiteral("اجازه به \u2068Ben\u2069 برای استفاده از \u2068Take orders\u2069"));
    savePicture(QStringLiteral("phone-ordering-fa"));
}

// Each grant has to start from the access left by the one before. If both started from the access
// loaded with the panel, the second write would replace the first and one skill would be lost.
TEST_F(PhoneOrderingEngine, GrantsPressedTogetherRunOneAtATimeOnTheAgentsFreshRow) {
    const qint64 orders = skill("Take orders", "order:orders", 1);
    const qint64 pickups = skill("Take pickups", "order:pickups", 1);
    const qint64 ava = agent("Ava", R"({"note":"keep","appSkills":[4,4]})");
    PhoneOrderingSetupState* panel = showPanel();
    ASSERT_TRUE(waitUntil([&] { return panel->missing().size() == 2; }));
    QSignalSpy done(panel, &PhoneOrderingSetupState::grantDone);
    // Both before either is written, and the first one twice: written in the order pressed, each once.
    ASSERT_EQ(panel->missing().at(1).skill, orders);
    // The argument is an index into missing(). Rows arrive newest first, so 0 is pickups and 1 is
    // orders. The repeated 1 is already waiting and adds nothing, hence two pending.
    panel->allow(1);
    panel->allow(0);
    panel->allow(1);
    EXPECT_EQ(panel->grantsPending(), 2);
    ASSERT_TRUE(waitUntil([&] { return done.size() == 2 && panel->grantsPending() == 0; }));
    const Json written = accessOf(ava);
    // The stored [4,4] shrinks to one 4, then orders and pickups follow in the order pressed, not
    // in list order.
    EXPECT_EQ(written, Json::parse(QStringLiteral(R"({"note":"keep","appSkills":[4,%1,%2]})")
                                       .arg(orders)
                                       .arg(pickups)
                                       .toStdString()));
    EXPECT_EQ(remote->sentCount(QStringLiteral("db.update")), 2);
    // With both skills held nothing is missing, so the panel hides itself without being shown
    // again.
    ASSERT_TRUE(waitUntil([&] { return !panel->view().value(QStringLiteral("shown")).toBool(); }));
    harness->grab();
    EXPECT_FALSE(item(QStringLiteral("view"))->isVisible());
}

TEST_F(PhoneOrderingEngine, AFailedGrantShowsTheMessageAndWritesNothing) {
    const qint64 orders = skill("Take orders", "order:orders", 1);
    const qint64 ava = agent("Ava", R"({"appSkills":[]})");
    const qint64 ben = agent("Ben", R"({"appSkills":[]})");
    PhoneOrderingSetupState* panel = showPanel();
    ASSERT_TRUE(waitUntil([&] { return item(key(ava, orders)) != nullptr; }));
    const QString message = QStringLiteral("The call-flow permission could not be saved. Please try again.");

    // The link refuses the write.
    remote->requireStepUp(QStringLiteral("db.update"), QStringLiteral("agents"), 1);
    // The signal also comes after a failed grant, so it marks the end of an attempt, not its
    // success. The message and the stored access tell which it was.
    QSignalSpy done(panel, &PhoneOrderingSetupState::grantDone);
    harness->click(item(key(ava, orders)));
    ASSERT_TRUE(done.wait(20'000));
    EXPECT_EQ(snackText(), message);
    EXPECT_EQ(accessOf(ava), Json::parse(R"({"appSkills":[]})"));
    EXPECT_TRUE(item(key(ava, orders)));

    // The link refuses the agent's fresh read: nothing is written either.
    remote->requireStepUp(QStringLiteral("db.all"), QStringLiteral("agents"), 1);
    // Both failures show the same text. Putting "-" in the snack first makes sure the message
    // checked next comes from the second one.
    QMetaObject::invokeMethod(item(QStringLiteral("snacks")), "show", Q_ARG(QString, QStringLiteral("-")));
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("-"); }));
    harness->click(item(key(ben, orders)));
    ASSERT_TRUE(done.wait(20'000));
    EXPECT_EQ(snackText(), message);
    EXPECT_EQ(accessOf(ben), Json::parse(R"({"appSkills":[]})"));
    // The one update is Ava's refused write. Ben's grant ended at its read and never sent one.
    EXPECT_EQ(remote->sentCount(QStringLiteral("db.update")), 1);

    // It can be tried again.
    harness->click(item(key(ava, orders)));
    ASSERT_TRUE(done.wait(20'000));
    EXPECT_EQ(accessOf(ava), Json::parse(QStringLiteral(R"({"appSkills":[%1]})").arg(orders).toStdString()));
}

TEST_F(PhoneOrderingEngine, OutsideTextsShowAsPlainTextAndTheButtonsStayUsable) {
    // Mixes tags, an entity and U+202E, the right-to-left override, to catch a label that
    // interprets any of them.
    const std::string markup = "<b>Max</b> <img src=x> \u202Eevil&amp;";
    const std::string longName = std::string(10'000, 'w');
    const qint64 orders = skill(longName, "order:orders", 1);
    const qint64 max = agent(markup, nullptr);
    PhoneOrderingSetupState* panel = showPanel();
    ASSERT_TRUE(waitUntil([&] { return item(key(max, orders)) != nullptr; }));
    harness->grab();
    QQuickItem* button = item(key(max, orders));
    QQuickItem* label = harlune::ui::testing::findItem(button, QStringLiteral("btn-label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    // Compares only the start of the label, up to the skill name; the tags and "&amp;" must appear
    // exactly as typed.
    EXPECT_TRUE(label->property("text").toString().startsWith(
        QStringLiteral("Allow \u2068") + QString::fromStdString(markup) + QStringLiteral("\u2069 to use ")));
    // The long name stays inside the panel and the window.
    EXPECT_LE(button->width(), item(QStringLiteral("phone-ordering-panel"))->width());
    // 520 is the window height set by showPanel, so a label that wrapped the 10,000 letters over
    // many lines would fail here.
    EXPECT_LT(item(QStringLiteral("view"))->height(), 520);
    savePicture(QStringLiteral("phone-ordering-outside-texts"));
    QSignalSpy done(panel, &PhoneOrderingSetupState::grantDone);
    // A real click shows that the button can still be reached. Max's access was null, so the grant
    // also has to create the object and its appSkills list.
    harness->click(button);
    ASSERT_TRUE(done.wait(20'000));
    EXPECT_EQ(accessOf(max), Json::parse(QStringLiteral(R"({"appSkills":[%1]})").arg(orders).toStdString()));
}

} // namespace
} // namespace brenvik::today_testing
