/*
 * Checks which agent answers a room and what the choice leaves behind. AgentChooser weighs a
 * hand-over, the tag in a test room's name, the agent of the phone line and the main assistant, in
 * that order; the tests also read the team text, the brief and the app bindings kept per caller
 * number. The fixture stores agents and lines in a database and replaces the app lookups with
 * lists that a test fills. A Gate stands for apps that are still starting.
 */
#include "harlune_engine/engine/tests/choice_fixture.h"
#include "harlune_engine/engine/tests/test_caller.h"
#include "platform/async/wakeup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace harlune::testing {
namespace {

// Completes the task waiting on it when the test opens it.
struct Gate {
    // Returns at once when the gate is already open. The loop looks at the flag again after each
    // wake-up, so being woken is not by itself enough to pass.
    QCoro::Task<void> wait() {
        while (!isOpen)
            co_await wakeup.wait();
    }
    void open() {
        // Set before waking: a waiter resumed at once would otherwise find the gate closed and
        // wait again.
        isOpen = true;
        wakeup.wake();
    }

    platform::Wakeup wakeup;
    // Nothing closes the gate again, so later waits pass straight through.
    bool isOpen = false;
};

// The call flow of a small business: a main assistant, two AI teammates, one agent switched off and a
// person; lines that name agents well and badly; a business app with a receptionist's skills.
class AgentChooserTest : public ChoiceFixture {
protected:
    // Keeps the base dependencies and replaces those about apps. The lambdas read the members when
    // they are called, so a test may fill them after the chooser is made.
    AgentChooserDeps choiceDeps() override {
        AgentChooserDeps d = ChoiceFixture::choiceDeps();
        d.apps = [this]() -> QCoro::Task<QList<AppRef>> {
            ++appListings;
            // A copy: every listing gets the apps.
            co_return std::as_const(apps);
        };
        // SetUp() opens this gate, so apps count as started unless a test puts in its own.
        d.appsStarted = [this]() -> QCoro::Task<void> { co_await appsUp.wait(); };
        d.app = [this](qint64 id) -> QCoro::Task<std::optional<BuiltApp>> {
            // An id without a spec acts as an app that does not exist.
            if (!specs.contains(id))
                co_return std::nullopt;
            // The spec goes in as JSON text inside the value, not as a nested object.
            co_return BuiltApp::fromValue(
                Json{{"id", id}, {"name", "App"}, {"spec", platform::dumpJson(specs.value(id))}});
        };
        // Short, so that the test in which the apps never start ends quickly.
        d.appsWait = std::chrono::milliseconds(50);
        return d;
    }

    void SetUp() override {
        // The gaps between ids leave room for agents that do not exist, such as 99 and 404.
        addAgent({.id = 1, .name = QStringLiteral("Ava"), .handles = QStringLiteral("incoming")});
        addAgent({.id = 5, .name = QStringLiteral("Ben"), .when = QStringLiteral("bookings")});
        addAgent({.id = 7, .name = QStringLiteral("Cat"), .enabled = 0, .when = QStringLiteral("refunds")});
        addAgent({.id = 9, .name = QStringLiteral("Dee"), .when = QStringLiteral("orders")});
        // Has no hand-over rule, so it joins a team only when it is listed by id.
        addAgent({.id = 12, .name = QStringLiteral("Eli")});
        addAgent({.id = 14,
                  .name = QStringLiteral("Sam"),
                  .handles = QStringLiteral("human"),
                  .when = QStringLiteral("complaints")});
        addLine(0, QStringLiteral(R"({"agentId": 5})"));
        addLine(2, QStringLiteral(R"({"agentId": 5})"));
        addLine(3, QStringLiteral("not json"));
        addLine(4, QStringLiteral(R"({"agentId": "5"})"));
        addLine(6, QStringLiteral(R"({"agentId": 7})"));
        addLine(8, QStringLiteral("[5]"));
        appsUp.open();
    }

    // Each chooser starts without hand-overs, room tags or bindings; the database is shared by all
    // choosers of a test.
    std::unique_ptr<AgentChooser> makeChoice() {
        return std::make_unique<AgentChooser>(prompts, choiceDeps());
    }

    // Reduces the choice to an id, or to nothing when no agent answers. What the choice bound
    // stays on the chooser for the test to read.
    std::optional<qint64> chosenId(AgentChooser& choice, const QString& room,
                                   const QString& mode = QStringLiteral("caller")) {
        const std::optional<RoomAgent> found = runTask(choice.agentForRoom(room, mode));
        if (!found)
            return std::nullopt;
        return found->agent.integer(QStringLiteral("id"));
    }

    // Returns the id of the new skill row, the number that an access text lists under "appSkills".
    qint64 addAppSkill(qint64 appId, const QString& kind, int enabled = 1) {
        return db->insert(QStringLiteral("skills"),
                          DbRow{{QStringLiteral("name"), kind},
                                {QStringLiteral("description"), QStringLiteral("App skill")},
                                {QStringLiteral("enabled"), enabled},
                                {QStringLiteral("app_id"), appId},
                                {QStringLiteral("app_kind"), kind}});
    }

    // Stores the text as it is, so tests can put in broken JSON.
    void setAccess(qint64 agentId, const QString& access) {
        db->update(QStringLiteral("agents"), agentId, DbRow{{QStringLiteral("access"), access}});
    }

    QList<AppRef> apps;
    // Keyed by app id; an app may be listed in apps and still have no spec here.
    QHash<qint64, Json> specs;
    int appListings = 0;
    Gate appsUp;
};

TEST_F(AgentChooserTest, HandoverThenTestTagThenLineAgentThenMainAssistant) {
    struct Case {
        const char* room;
        const char* mode;
        std::optional<qint64> handoverTo;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"pstn-in-2-_+447700900123_x", "caller", std::nullopt, 5},
        // A line agent that is switched off, unreadable or not a number: the main assistant.
        {"pstn-in-6-_+447700900123_x", "caller", std::nullopt, 1},
        {"pstn-in-3-_+447700900123_x", "caller", std::nullopt, 1},
        {"pstn-in-4-_+447700900123_x", "caller", std::nullopt, 1},
        {"pstn-in-8-_+447700900123_x", "caller", std::nullopt, 1},
        {"pstn-in-77-_+447700900123_x", "caller", std::nullopt, 1},
        // The test tag comes before the test line's own agent.
        {"pstn-in-0-_ag12-x", "caller", std::nullopt, 12},
        {"pstn-in-0-_ag12", "caller", std::nullopt, 12},
        {"pstn-in-0-_+447700900123_x", "caller", std::nullopt, 5},
        {"pstn-in-0-_ag12x", "caller", std::nullopt, 5},
        {"pstn-in-0-_ag99-x", "caller", std::nullopt, 5},
        {"pstn-in-0-_ag7-x", "caller", std::nullopt, 5},
        {"pstn-in-0-_ag99999999999999999999-x", "caller", std::nullopt, 5},
        // Only test-line rooms are tagged.
        {"pstn-in-2-_ag12-x", "caller", std::nullopt, 5},
        // A hand-over wins while its agent is a candidate.
        {"pstn-in-0-_ag12-x", "caller", 9, 9},
        {"pstn-in-0-_ag12-x", "caller", 7, 12},
        {"pstn-in-0-_ag12-x", "caller", 404, 12},
        // Outbound calls take no fallback; the owner never gets an agent here.
        {"pstn-out-3", "outbound#3", std::nullopt, std::nullopt},
        {"pstn-in-2-_+447700900123_x", "outbound#3", std::nullopt, 5},
        {"pstn-out-3", "outbound#3", 9, 9},
        {"pstn-in-2-_+447700900123_x", "owner", 9, std::nullopt},
        {"talk-caller-web-a1_+447700900123_", "caller", std::nullopt, 1},
        // Names made to match several patterns take each rule in its turn.
        {"pstn-in-0-_+447700900123_ag12-x", "caller", std::nullopt, 12},
        {"pstn-in-0-_ag12-pstn-in-2-_+447700900123_", "caller", std::nullopt, 12},
        {"talk-caller-web-a1_+447700900123_pstn-in-2-_ag9-", "caller", std::nullopt, 1},
        {"pstn-in-2-", "caller", std::nullopt, 5},
        {"", "caller", std::nullopt, 1},
    };
    // A new chooser per row, because several rows use the same room and a stored hand-over or tag
    // would carry over.
    for (const Case& c : cases) {
        const auto choice = makeChoice();
        const QString room = QString::fromUtf8(c.room);
        if (c.handoverTo)
            choice->setHandover(
                room, Handover{*c.handoverTo, QStringLiteral("Wants a table"), QStringLiteral("Ava")});
        EXPECT_EQ(chosenId(*choice, room, QString::fromUtf8(c.mode)), c.expected) << c.room << " " << c.mode;
    }
}

// Long runs of digits or underscores are where matching a pattern could become slow or give up.
// The first name has no tag and must still yield the line's agent; the second has its tag at the
// very end.
TEST_F(AgentChooserTest, AHugeRoomNameIsReadLikeAnyOther) {
    const auto choice = makeChoice();
    EXPECT_EQ(chosenId(*choice, QStringLiteral("pstn-in-0-_") + QString(200000, u'9')), 5);
    EXPECT_EQ(
        chosenId(*choice, QStringLiteral("pstn-in-0-") + QString(100000, u'_') + QStringLiteral("ag12")), 12);
}

TEST_F(AgentChooserTest, ATestRoomKeepsTheAgentItWasFirstTaggedWith) {
    const auto choice = makeChoice();
    const QString room = QStringLiteral("pstn-in-0-_ag12-x");
    // Stored before the choice, so the tag in the name, 12, must not replace it.
    choice->setRoomAgent(room, 9);
    EXPECT_EQ(chosenId(*choice, room), 9);
    EXPECT_EQ(choice->roomAgent(room), 9);
}

// By default the team leaves out the answering agent itself, agent 7 because it is off, and agent
// 12 because it has no hand-over rule.
TEST_F(AgentChooserTest, TheTeamListsWhoTheAgentMayPassTo) {
    const auto choice = makeChoice();
    const std::optional<RoomAgent> main =
        runTask(choice->agentForRoom(QStringLiteral("pstn-in-2-_ag1-x"), QStringLiteral("caller")));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->agent.integer(QStringLiteral("id")), 5);
    // Without a pass list: everyone with a hand-over rule, and the main assistant.
    EXPECT_EQ(
        main->team,
        QStringLiteral(" Your team on this call:\n- Ava: the main assistant (anything else)\n- Dee: orders\n"
                       "- Sam (a person): complaints\nWhen what the caller wants is a teammate’s job, do not "
                       "handle it yourself and do not ask them questions: reply with ONLY one short sentence "
                       "saying you are passing them to that teammate, followed by [transfer:Name|one-line "
                       "brief: who the caller is, what they want, details so far]. People marked (a person) "
                       "are real people: pass to them only when the caller asks for a person or it’s beyond "
                       "you."));
    // Nobody handed this call over, so there is no brief.
    EXPECT_EQ(main->brief, QString());

    struct Case {
        const char* access;
        QList<qint64> others;
    };
    // A listed agent needs no hand-over rule, so 12 is allowed, but 7 is dropped for being off.
    // 12.9 is cut to 12. One text entry voids the whole list and brings back the default team, and
    // so does broken access.
    const Case cases[] = {
        {R"({"passTo": []})", {}},
        {R"({"passTo": [12, 14, 7]})", {12, 14}},
        {R"({"passTo": [12.9]})", {12}},
        // Not a list of numbers: as if there were none.
        {R"({"passTo": [12, "9"]})", {1, 9, 14}},
        {R"({"passTo": "12"})", {1, 9, 14}},
        {"{broken", {1, 9, 14}},
    };
    for (const Case& c : cases) {
        setAccess(5, QString::fromUtf8(c.access));
        const std::optional<RoomAgent> found = runTask(makeChoice()->agentForRoom(
            QStringLiteral("pstn-in-2-_+447700900123_x"), QStringLiteral("caller")));
        ASSERT_TRUE(found);
        QList<qint64> others;
        for (const DbRow& other : found->others)
            others << other.integer(QStringLiteral("id"));
        EXPECT_EQ(others, c.others) << c.access;
        // With nobody to pass to there must be no team text, or the agent would be told to
        // transfer calls to no one.
        EXPECT_EQ(found->team.isEmpty(), c.others.isEmpty()) << c.access;
    }
    setAccess(5, QStringLiteral(R"({"passTo": [12]})"));
    const std::optional<RoomAgent> alone = runTask(
        makeChoice()->agentForRoom(QStringLiteral("pstn-in-2-_+447700900123_x"), QStringLiteral("caller")));
    ASSERT_TRUE(alone);
    // Agent 12 has no hand-over rule, so its line ends after the colon and a space, and the
    // instructions follow on the next line.
    EXPECT_TRUE(alone->team.startsWith(QStringLiteral(" Your team on this call:\n- Eli: \nWhen what")));
}

TEST_F(AgentChooserTest, APassedCallCarriesTheBriefOfWhoPassedIt) {
    const auto choice = makeChoice();
    const QString room = QStringLiteral("pstn-in-2-_+447700900123_x");
    choice->setHandover(room, Handover{9, QStringLiteral("Sam wants two pizzas"), QStringLiteral("Ava")});
    const std::optional<RoomAgent> found = runTask(choice->agentForRoom(room, QStringLiteral("caller")));
    ASSERT_TRUE(found);
    EXPECT_EQ(
        found->brief,
        QStringLiteral(" You have just been passed this call by Ava. Their brief: Sam wants two pizzas"));
    // Replaces the hand-over stored above. An empty brief gives no text at all, not even the
    // sentence about who passed the call.
    choice->setHandover(room, Handover{9, QString(), QStringLiteral("Ava")});
    EXPECT_EQ(runTask(choice->agentForRoom(room, QStringLiteral("caller")))->brief, QString());
}

TEST_F(AgentChooserTest, WithNoAgentEnabledTheNumbersAppSkillsAreCleared) {
    const auto choice = makeChoice();
    // Stands for limits left over from an earlier call by the same number.
    choice->bindings().setCallerAppSkills(kNumber, AppKinds{{1, {QStringLiteral("all")}}});
    // The main assistant is switched off as well, which leaves no fallback.
    db->execute(QStringLiteral("UPDATE agents SET enabled = 0"));
    EXPECT_EQ(chosenId(*choice, QStringLiteral("pstn-in-2-_+447700900123_x")), std::nullopt);
    EXPECT_EQ(choice->bindings().callerAppSkills(kNumber), nullptr);
}

TEST_F(AgentChooserTest, TheAnsweringAgentsAppSkillsLimitTheCaller) {
    // Only app 3 can be built; apps 4 and 99 have skills but no spec.
    specs.insert(3, Json{{"name", "Corner Café"}, {"tables", Json::array({Json{{"id", "bookings"}}})}});
    const qint64 reception = addAppSkill(3, QStringLiteral("reception"));
    const qint64 book = addAppSkill(3, QStringLiteral("book:bookings"));
    const qint64 otherApp = addAppSkill(4, QStringLiteral("all"));
    const qint64 off = addAppSkill(3, QStringLiteral("order:orders"), 0);
    const qint64 missingApp = addAppSkill(99, QStringLiteral("all"));
    // Enabled but in no access text, so "all" must not show up among the expected kinds.
    addAppSkill(3, QStringLiteral("all"));
    const QString room = QStringLiteral("pstn-in-2-_+447700900123_x");
    struct Case {
        QString access;
        std::optional<AppKinds> expected;
    };
    // Five entries, two of which count: the text "x" is skipped, the third skill is switched off
    // and the last belongs to an app that cannot be built. Unlike in "passTo", a text entry does
    // not void the list.
    const QString listed = QStringLiteral(R"({"appSkills": [%1, %2, "x", %3, %4]})")
                               .arg(reception)
                               .arg(book)
                               .arg(off)
                               .arg(missingApp);
    // Empty AppKinds and no value are opposites: the first opens no app skill, the second sets no
    // limit and is seen as a null pointer from the bindings.
    const Case cases[] = {
        {listed, AppKinds{{3, {QStringLiteral("reception"), QStringLiteral("book:bookings")}}}},
        {QStringLiteral(R"({"appSkills": []})"), AppKinds{}},
        {QStringLiteral(R"({"appSkills": [%1]})").arg(otherApp), AppKinds{}},
        // Agents that never got app skills are not limited.
        {QStringLiteral(R"({"tools": []})"), std::nullopt},
        {QString(), std::nullopt},
        // Damaged access opens nothing.
        {QStringLiteral("{broken"), AppKinds{}},
        {QStringLiteral(R"({"appSkills": "all"})"), AppKinds{}},
    };
    for (const Case& c : cases) {
        setAccess(5, c.access);
        const auto choice = makeChoice();
        ASSERT_EQ(chosenId(*choice, room), 5);
        const AppKinds* kinds = choice->bindings().callerAppSkills(kNumber);
        // Has to stop on a mismatch, because the next check dereferences both sides.
        ASSERT_EQ(kinds != nullptr, c.expected.has_value()) << c.access.toStdString();
        if (kinds) {
            EXPECT_EQ(*kinds, *c.expected) << c.access.toStdString();
        }
        // The spec of app 3 is kept exactly when one of its skills is open to the caller.
        EXPECT_EQ(choice->bindings().appSpec(3) != nullptr, kinds && kinds->contains(3))
            << c.access.toStdString();
    }
    // Made before the access is stored, which shows that the access is read when the agent is
    // chosen.
    const auto choice = makeChoice();
    setAccess(5, listed);
    ASSERT_EQ(chosenId(*choice, room), 5);
    ASSERT_NE(choice->bindings().appSpec(3), nullptr);
    // The table from the JSON text can be found by its id.
    EXPECT_NE(choice->bindings().appSpec(3)->table("bookings"), nullptr);

    // During scenario runs the skills are not read for callers at all.
    scenarioRunning = true;
    const auto scenario = makeChoice();
    ASSERT_EQ(chosenId(*scenario, room), 5);
    // The agent and its access are the same as just above, so only the scenario flag can explain
    // the missing limits.
    EXPECT_EQ(scenario->bindings().callerAppSkills(kNumber), nullptr);
}

TEST_F(AgentChooserTest, AppsThatDoNotStartInTimeDelayTheChoiceOnlyUpToTheBound) {
    // Declared before the chooser, so it is destroyed after it; the wait holds a reference to this
    // gate.
    Gate never;
    AgentChooserDeps deps = choiceDeps();
    deps.appsStarted = [&never]() -> QCoro::Task<void> { co_await never.wait(); };
    AgentChooser choice(prompts, deps);
    // Even an empty list makes the choice store limits, so the last check can tell that it carried
    // on after giving up the wait.
    setAccess(5, QStringLiteral(R"({"appSkills": []})"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(chosenId(choice, QStringLiteral("pstn-in-2-_+447700900123_x")), 5);
    // Far above the 50 ms bound, so a slow machine does not fail the test.
    EXPECT_LT(timer.elapsed(), 3000);
    ASSERT_NE(choice.bindings().callerAppSkills(kNumber), nullptr);
    // Lets the wait given up on end before the gate goes away.
    never.open();
    QCoreApplication::processEvents();
}

TEST_F(AgentChooserTest, ACallThatEndsWhileTheAppsStartKeepsNoAppSkills) {
    Gate slow;
    AgentChooserDeps deps = choiceDeps();
    // Long enough that the wait ends through the gate and not through the bound.
    deps.appsWait = std::chrono::seconds(30);
    deps.appsStarted = [&slow]() -> QCoro::Task<void> { co_await slow.wait(); };
    AgentChooser choice(prompts, deps);
    setAccess(5, QStringLiteral(R"({"appSkills": []})"));
    const QString room = QStringLiteral("pstn-in-2-_+447700900123_x");
    // Fires once the event loop runs, which is while the choice below is waiting for the apps. The
    // call is forgotten before the gate opens, so the choice resumes for a call that is already
    // over.
    QTimer::singleShot(0, [&] {
        choice.forgetCall(room, kNumber);
        slow.open();
    });
    // The agent is still returned; what must not happen is that the ended call's limits are stored
    // again.
    EXPECT_EQ(chosenId(choice, room), 5);
    EXPECT_EQ(choice.bindings().callerAppSkills(kNumber), nullptr);
    // A later call from the number is chosen as usual.
    EXPECT_EQ(chosenId(choice, room), 5);
    // The gate is open by now, and having been forgotten once does not block the room or the
    // number.
    EXPECT_NE(choice.bindings().callerAppSkills(kNumber), nullptr);
}

TEST_F(AgentChooserTest, AnAppBoundAgentBindsPhoneCallersToTheNewestAppOfThatName) {
    // The app's name is everything after the first separator and here contains a second one, so
    // splitting at the last would look for the wrong app.
    addAgent({.id = 20,
              .name = QStringLiteral("Rae"),
              .role = QStringLiteral("Receptionist · Corner Café · Soho")});
    addLine(10, QStringLiteral(R"({"agentId": 20})"));
    // Apps 8 and 6 share the name, and 8 is the one expected.
    apps = {{8, QStringLiteral("Corner Café · Soho")},
            {6, QStringLiteral("Corner Café · Soho")},
            {2, QStringLiteral("Other")}};
    struct Case {
        const char* room;
        std::optional<qint64> app;
    };
    const Case cases[] = {
        {"pstn-in-10-_+447700900123_x", 8},
        // Talk rooms have a caller number but are not phone calls.
        {"talk-caller-web-a1_+447700900123_", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto choice = makeChoice();
        // A talk room belongs to no phone line, so a hand-over is used to bring agent 20 into it.
        if (QString::fromUtf8(c.room).startsWith(QStringLiteral("talk")))
            choice->setHandover(QString::fromUtf8(c.room), Handover{20, QString(), QStringLiteral("Ava")});
        ASSERT_EQ(chosenId(*choice, QString::fromUtf8(c.room)), 20) << c.room;
        EXPECT_EQ(choice->bindings().callerApp(kNumber), c.app) << c.room;
    }
    apps = {{2, QStringLiteral("Other")}};
    const auto none = makeChoice();
    // An earlier binding, there to show whether a failed lookup by name clears it.
    none->bindings().setCallerApp(kNumber, 2);
    EXPECT_EQ(chosenId(*none, QStringLiteral("pstn-in-10-_+447700900123_x")), 20);
    // No app of that name: an earlier binding of the number stays.
    EXPECT_EQ(none->bindings().callerApp(kNumber), 2);
}

TEST_F(AgentChooserTest, CallEndForgetsTheCallsEntries) {
    // Both passes expect the same clearing except for the caller's app, so the flag is the only
    // difference.
    for (const bool scenario : {false, true}) {
        scenarioRunning = scenario;
        const auto choice = makeChoice();
        const QString room = QStringLiteral("pstn-in-0-_ag12-_+447700900123_x");
        choice->setHandover(room, Handover{9, QString(), QStringLiteral("Ava")});
        // An entry for another room, which would disappear if the end of one call cleared them
        // all.
        choice->setHandover(QStringLiteral("other-room"), Handover{9, QString(), QStringLiteral("Ava")});
        // Stores the tagged agent without choosing one.
        runTask(choice->tagTestAgent(room));
        choice->bindings().setCallerApp(kNumber, 3);
        choice->bindings().setCallerAppSkills(kNumber, AppKinds{});
        // The tag is kept apart from the hand-over: the room agent is 12 although the hand-over
        // names 9.
        ASSERT_EQ(choice->roomAgent(room), 12);

        choice->forgetCall(room, kNumber);
        EXPECT_EQ(choice->handover(room), std::nullopt);
        EXPECT_NE(choice->handover(QStringLiteral("other-room")), std::nullopt);
        EXPECT_EQ(choice->roomAgent(room), std::nullopt);
        // The limits go in both passes, even when the app binding stays.
        EXPECT_EQ(choice->bindings().callerAppSkills(kNumber), nullptr);
        // A scenario run keeps its test number bound to the app it tests.
        EXPECT_EQ(choice->bindings().callerApp(kNumber).has_value(), scenario);
    }
}

} // namespace
} // namespace harlune::testing
