/*
 * Exercises the call flow page's model against a real database: each test writes agents, lines and
 * settings through the fixture, opens a model, makes the calls a view would make and checks the
 * model's state together with the stored columns. A link drag runs in a fixed order: start, move
 * by an offset, end. Where the release writes something, andReload waits for the reload that
 * follows, so the checks after it see the new rows. Some tests use literal ids such as 2 and 3,
 * which hold because each test begins with an empty database and inserts its agents in that order.
 */
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"

#include "harlune_ui/ui/pages/call_flow/tests/flow_fixture.h"
#include "platform/core/user_error.h"

#include <QAbstractItemModelTester>

namespace harlune::ui {
namespace {

using testing::FlowFixture;

// Turns a stored column or setting into JSON, so that a check can look at its content and not only
// at its text.
Json parsed(const QString& text) {
    return Json::parse(text.toStdString());
}

class CallFlowPageModel : public FlowFixture {};

TEST_F(CallFlowPageModel, LoadsShownAgentsLinesLayoutAndMax) {
    const qint64 main = addAgent("Sam", "incoming");
    addAgent("Caller", "outbound");
    const qint64 bookings = addAgent("Lily", "handoff", {}, "bookings");
    const qint64 owner = addAgent("Me", "human");
    addLine("+44 20 1234");
    // The layout maps an agent's id, written as text, to an [x, y] pair. Only bookings gets a
    // stored place here; id 999 belongs to no agent.
    ASSERT_NO_THROW(platform::testing::runTask(
        data->setSetting("flow.layout", QStringLiteral(R"({"%1":[40.4,50.6],"999":[5,5]})").arg(bookings))));
    // The spaces around the number are deliberate: maxCalls() below must still read 3.
    ASSERT_NO_THROW(platform::testing::runTask(data->setSetting("calls.max", " 3 ")));
    auto flow = open();
    QAbstractItemModelTester tester(flow->cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Four agents were added but three are shown: the outbound one has no place on the page, so
    // owner moves up to index 2.
    ASSERT_EQ(flow->agents().size(), 3);
    EXPECT_EQ(flow->agents()[0].id, main);
    EXPECT_EQ(flow->agents()[2].id, owner);
    EXPECT_EQ(flow->cards()->rowCount(), 3);
    // Sam and the human have no stored place and get computed ones, while bookings keeps its
    // stored fractions unrounded.
    EXPECT_EQ(flow->positions().at(QString::number(main)), QPointF(270, 160));
    EXPECT_EQ(flow->positions().at(QString::number(bookings)), QPointF(40.4, 50.6));
    EXPECT_EQ(flow->positions().at(QString::number(owner)), QPointF(600, 20));
    // A layout entry of an agent that is gone stays and is written again.
    EXPECT_EQ(flow->positions().count("999"), 1u);
    EXPECT_EQ(flow->maxCalls(), 3);
    EXPECT_EQ(flow->lineCards().size(), 1);
    EXPECT_FALSE(flow->showStart());
    const QModelIndex first = flow->cards()->index(0);
    // Sam's access column was left unset, so these are the texts of the defaults: messages as the
    // one ability, and every system because no tools list narrows it.
    EXPECT_EQ(first.data(FlowCards::whenText).toString(), QStringLiteral("Answers every call"));
    EXPECT_EQ(first.data(FlowCards::detailText).toString(), QStringLiteral("messages · all systems"));
}

TEST_F(CallFlowPageModel, DraggedAgentLinkWritesTheWholeListAndKeepsOtherKeys) {
    // The stored object has no passTo, and "extra" is a key the page knows nothing about; both
    // matter for the expected result at the end.
    const qint64 main = addAgent("Sam", "incoming", R"({"tools":[3],"abilities":["order"],"extra":{"a":1}})");
    const qint64 bookings = addAgent("Lily", "handoff", {}, "bookings");
    const qint64 quiet = addAgent("Nora", "handoff");
    auto flow = open();
    // Ten units in from the corner lies inside the card, so a release there counts as a drop on
    // it.
    const QPointF target = flow->positions().at(QString::number(quiet)) + QPointF(10, 10);
    // The link starts at the dot on the card's right edge: the card is 230 wide and 59 is half its
    // height.
    const QPointF start = flow->positions().at(QString::number(main)) + QPointF(230, 59);
    flow->startAgentLink(main);
    ASSERT_TRUE(flow->dragLink().has_value());
    // moveLink takes the offset from where the drag began and not an absolute point, hence the
    // subtraction.
    flow->moveLink(target.x() - start.x(), target.y() - start.y());
    andReload(*flow, [&] { flow->endLink(); });
    EXPECT_FALSE(flow->dragLink().has_value());
    const Json access = parsed(column("agents", main, "access"));
    // Only quiet was dropped on, yet passTo holds both ids. Without a stored list bookings was a
    // hand-over by default, and the first edit has to write that default out, or adding quiet
    // would silently cut bookings off. The other keys come through unchanged.
    EXPECT_EQ(
        access.dump(),
        (Json{{"tools", {3}}, {"abilities", {"order"}}, {"extra", {{"a", 1}}}, {"passTo", {bookings, quiet}}})
            .dump());
}

// Releases a drag in places where no link can result and checks that neither the agent's access
// nor the line's config was written.
TEST_F(CallFlowPageModel, DropsThatChangeNothing) {
    const qint64 main = addAgent("Sam", "incoming");
    const qint64 person = addAgent("Me", "human");
    addLine("+441");
    auto flow = open();
    struct Case {
        // Shown with a failing check, since all the cases share the same expectations.
        const char* name;
        // Starts the drag. It is stored as a function because the drag has to begin anew in each
        // turn of the loop.
        std::function<void()> begin;
        // The point of release in canvas coordinates, not an offset.
        QPointF to;
    };
    const QPointF mainCard = flow->positions().at(QString::number(main)) + QPointF(20, 20);
    const QPointF personCard = flow->positions().at(QString::number(person)) + QPointF(20, 20);
    // A person has no dot: a drag from it starts nothing.
    flow->startAgentLink(person);
    EXPECT_FALSE(flow->dragLink().has_value());
    const Case cases[] = {
        {"agent onto itself", [&] { flow->startAgentLink(main); }, mainCard},
        {"agent onto nothing", [&] { flow->startAgentLink(main); }, QPointF(1200, 600)},
        {"line onto a person", [&] { flow->startLineLink(0); }, personCard},
        {"line onto nothing", [&] { flow->startLineLink(0); }, QPointF(1200, 600)},
    };
    for (const Case& c : cases) {
        c.begin();
        // The drag's own starting point is read back, so one loop serves agents and lines although
        // their dots sit in different places. It exists only after begin() has run.
        const QPointF from = flow->dragLink()->first;
        flow->moveLink(c.to.x() - from.x(), c.to.y() - from.y());
        flow->endLink();
        EXPECT_TRUE(column("agents", main, "access").isEmpty()) << c.name;
        // Line id 1 is the single line added above, and "{}" is the config addLine gives it by
        // default.
        EXPECT_EQ(column("lines", 1, "config"), QStringLiteral("{}")) << c.name;
        EXPECT_FALSE(flow->dragLink().has_value()) << c.name;
    }
}

TEST_F(CallFlowPageModel, DraggedLineLinkWritesAgentIdKeepsConfigAndLogs) {
    addAgent("Sam", "incoming");
    const qint64 lily = addAgent("Lily", "handoff");
    // The line already names agent 1, so the drop has to replace a value and not just add one; sid
    // must survive it.
    const qint64 line = addLine("+44 20 1", R"({"sid":"PN1","agentId":1})");
    auto flow = open();
    const QPointF card = flow->positions().at(QString::number(lily)) + QPointF(100, 100);
    flow->startLineLink(0);
    const QPointF from = flow->dragLink()->first;
    // Pins where the first line card's dot lies on the canvas.
    EXPECT_EQ(from, QPointF(190, 66));
    flow->moveLink(card.x() - from.x(), card.y() - from.y());
    andReload(*flow, [&] { flow->endLink(); });
    // The text is compared as it is, so the order of the keys counts too: agentId changes in place
    // behind sid.
    EXPECT_EQ(column("lines", line, "config"), QStringLiteral(R"({"sid":"PN1","agentId":%1})").arg(lily));
    EXPECT_TRUE(app.calls.contains(QStringLiteral("log=Calls to +44 20 1 now answered by Lily")));
    ASSERT_EQ(flow->lines().size(), 1);
    EXPECT_EQ(flow->lines()[0].agentId, lily);
}

TEST_F(CallFlowPageModel, DamagedAccessStaysClosedWhenALinkIsAdded) {
    // This text cannot be parsed, which is a different case from a column that was never set:
    // unset access gets the defaults, damaged access gets nothing.
    const qint64 main = addAgent("Sam", "incoming", "{not json");
    const qint64 lily = addAgent("Lily", "handoff", {}, "bookings");
    auto flow = open();
    // Damaged access grants nothing: no default hand-overs are drawn.
    for (const flow::Link& link : flow->links())
        EXPECT_NE(link.source, main);
    const QPointF start = flow->positions().at(QString::number(main)) + QPointF(230, 59);
    const QPointF card = flow->positions().at(QString::number(lily)) + QPointF(5, 5);
    flow->startAgentLink(main);
    flow->moveLink(card.x() - start.x(), card.y() - start.y());
    andReload(*flow, [&] { flow->endLink(); });
    // The write replaces the damaged text with a valid object, and the three empty lists have to
    // be in it. A missing list means everything, so writing passTo alone would open all tools,
    // skills and docs to this agent.
    EXPECT_EQ(column("agents", main, "access"),
              QStringLiteral(R"({"tools":[],"skills":[],"docs":[],"passTo":[%1]})").arg(lily));
}

TEST_F(CallFlowPageModel, TappingALinkAsksAndRemovesOnlyThatTarget) {
    // Ids 2 and 3 are Lily and Nora, the next two inserts.
    const qint64 main = addAgent("Sam", "incoming", R"({"passTo":[2,3]})");
    addAgent("Lily", "handoff");
    addAgent("Nora", "handoff");
    auto flow = open();
    const flow::Link* toLily = nullptr;
    for (const flow::Link& link : flow->links())
        if (link.kind == flow::Link::Kind::agent && link.target == 2)
            toLily = &link;
    ASSERT_NE(toLily, nullptr);
    // The middle of the curve is a point that surely lies on the link.
    const QPointF onCurve = flow::curvePoint(toLily->from, toLily->to, 0.5);
    const flow::View view = flow->transform();
    // tapBackground takes screen coordinates: a canvas point is multiplied by the scale and then
    // shifted by the view's offset.
    const QPointF screen = onCurve * view.scale + QPointF(view.dx, view.dy);

    // First the answer is no: the question is still asked, but the column must stay as it was.
    removeAnswer = false;
    flow->tapBackground(screen.x(), screen.y());
    ASSERT_EQ(asked, QStringList{QStringLiteral("Sam won’t pass calls to Lily any more.")});
    EXPECT_EQ(column("agents", main, "access"), QStringLiteral(R"({"passTo":[2,3]})"));

    removeAnswer = true;
    // The same tap with the answer yes takes out 2 and leaves 3.
    andReload(*flow, [&] { flow->tapBackground(screen.x(), screen.y()); });
    EXPECT_EQ(column("agents", main, "access"), QStringLiteral(R"({"passTo":[3]})"));
    // Far from every link: nothing is asked.
    flow->tapBackground(-500, -500);
    // The two questions are those of the refused and the accepted tap; the one far away added
    // none.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(CallFlowPageModel, RemovingTheLastLinkKeepsAnEmptyList) {
    const qint64 main = addAgent("Sam", "incoming");
    addAgent("Lily", "handoff", {}, "bookings");
    auto flow = open();
    std::optional<flow::Link> found;
    for (const flow::Link& shown : flow->links())
        if (shown.kind == flow::Link::Kind::agent && shown.source == main && !found)
            found = shown;
    ASSERT_TRUE(found.has_value());
    const flow::Link link = *found;
    // A point at 0.3 shows that a link can be tapped away from its middle as well.
    const QPointF screen =
        flow::curvePoint(link.from, link.to, 0.3) * flow->scale() + QPointF(flow->dx(), flow->dy());
    andReload(*flow, [&] { flow->tapBackground(screen.x(), screen.y()); });
    // The empty list has to be stored. Without the key the default hand-overs would apply again,
    // and the link just removed would come back with the reload.
    EXPECT_EQ(column("agents", main, "access"), QStringLiteral(R"({"passTo":[]})"));
    for (const flow::Link& shown : flow->links())
        EXPECT_NE(shown.source, main);
}

TEST_F(CallFlowPageModel, CardDragStopsAtZeroAndSavesOnRelease) {
    const qint64 main = addAgent("Sam", "incoming");
    auto flow = open();
    flow->zoomOut();
    const double scale = flow->scale();
    // Card moves arrive in screen pixels and are divided by the scale. Multiplying by it here
    // makes the move exactly -100 and 10 on the canvas, from (270, 160) to (170, 170), even though
    // the page is zoomed out.
    flow->moveCard(main, -100 * scale, 10 * scale);
    EXPECT_EQ(flow->positions().at(QString::number(main)), QPointF(170, 170));
    // Far more than the way left to the edge, so both coordinates stop at 0.
    flow->moveCard(main, -1000, -1000);
    EXPECT_EQ(flow->positions().at(QString::number(main)), QPointF(0, 0));
    EXPECT_EQ(flow->cards()->index(0).data(FlowCards::cardX).toDouble(), 0);
    // Moving alone writes nothing; the layout is saved once, when the card is released.
    EXPECT_FALSE(setting("flow.layout").has_value());
    flow->endCardMove();
    // The save finishes on its own time and no reload is awaited here, so the test polls the
    // setting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return setting("flow.layout").has_value(); }, 5000));
    EXPECT_EQ(*setting("flow.layout"), QStringLiteral(R"({"%1":[0,0]})").arg(main));

    // A new page reads the same place.
    auto again = open();
    EXPECT_EQ(again->positions().at(QString::number(main)), QPointF(0, 0));
}

TEST_F(CallFlowPageModel, CallsPanelFollowsCapAndChoice) {
    struct Case {
        const char* name;
        // Empty means that the plan sets no limit.
        std::optional<int> cap;
        std::optional<QString> stored;
        int shown;
        bool minus;
        bool plus;
        QString text;
        QString tip;
    };
    // The order counts: a stored number stays in the database for the later turns, so the case
    // with nothing stored has to come first. The number shown is the stored one cut to the cap: 9
    // under a cap of 3 shows 3, with plus off and minus on. Text that is no number falls back to
    // the suggested 2.
    const Case cases[] = {
        {"no cap, nothing stored", std::nullopt, std::nullopt, 2, true, true, "1 in progress · suggested 2",
         ""},
        {"no cap, one", std::nullopt, "1", 1, false, true, "1 in progress · suggested 2", ""},
        {"under the cap", 4, "3", 3, true, true, "1 in progress · your plan allows up to 4", ""},
        {"at the cap", 4, "4", 4, true, false, "1 in progress · your plan allows up to 4",
         "Your plan allows up to 4 at once: a bigger plan takes more"},
        {"stored above the cap", 3, "9", 3, true, false, "1 in progress · your plan allows up to 3",
         "Your plan allows up to 3 at once: a bigger plan takes more"},
        {"junk stored", std::nullopt, "many", 2, true, true, "1 in progress · suggested 2", ""},
    };
    app.active = 1;
    for (const Case& c : cases) {
        app.cap = c.cap;
        if (c.stored) {
            ASSERT_NO_THROW(platform::testing::runTask(data->setSetting("calls.max", *c.stored)));
        }
        // A new model for each case, so that it reads the cap and the stored number afresh.
        auto flow = open();
        EXPECT_EQ(flow->shownMax(), c.shown) << c.name;
        EXPECT_EQ(flow->minusEnabled(), c.minus) << c.name;
        EXPECT_EQ(flow->plusEnabled(), c.plus) << c.name;
        EXPECT_EQ(flow->callsText(), c.text) << c.name;
        EXPECT_EQ(flow->plusTip(), c.tip) << c.name;
    }
}

TEST_F(CallFlowPageModel, PlusAndMinusStayWithinOneAndTheCap) {
    // Nothing is stored, so counting starts at the suggested 2 with room for one step up.
    app.cap = 3;
    auto flow = open();
    flow->plus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->shownMax() == 3; }, 5000));
    // Already at the cap of 3, so this one must do nothing; the minus after it leads to 2.
    flow->plus();
    flow->minus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->shownMax() == 2; }, 5000));
    flow->minus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->shownMax() == 1; }, 5000));
    flow->minus();
    // Five presses, three calls: the plus at 3 and the minus at 1 never reached the app model.
    EXPECT_EQ(app.maxSet, (QList<int>{3, 2, 1}));
}

TEST_F(CallFlowPageModel, TidySavesTheLayoutAndFits) {
    const qint64 main = addAgent("Sam", "incoming", R"({"passTo":[2]})");
    const qint64 lily = addAgent("Lily", "handoff", R"({"passTo":[]})");
    const qint64 me = addAgent("Me", "human");
    auto flow = open();
    // Moves the view away from where it was, so that the check of the fit at the end proves
    // something.
    flow->zoomIn();
    flow->tidyUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return setting("flow.layout").has_value(); }, 5000));
    // Cards end up in columns 300 apart on one height: Sam, then Lily whom he passes to, then the
    // person, who has no link from either.
    EXPECT_EQ(
        parsed(*setting("flow.layout")),
        parsed(
            QStringLiteral(R"({"%1":[270,245],"%2":[570,245],"%3":[870,245]})").arg(main).arg(lily).arg(me)));
    // The expected view is computed from the new positions, so fitting has to come after the cards
    // were moved.
    EXPECT_EQ(flow->transform(), flow::fitView(flow::bounds(0, flow->positions()), flow->viewport()));
}

TEST_F(CallFlowPageModel, EditorCloseReloadsEvenWhenItFails) {
    const qint64 main = addAgent("Sam", "incoming");
    auto flow = open();
    FlowActions actions;
    QList<qint64> opened;
    actions.openEditor = [&](QQuickItem*, AppModel*, qint64 id) -> QCoro::Task<void> {
        opened << id;
        // What the editor saved while it was open.
        database->update(QStringLiteral("agents"), id,
                         DbRow{{QStringLiteral("name"), QStringLiteral("Samira")}});
        throw platform::UserError(QStringLiteral("That did not save."));
        // Never reached, but it makes the lambda a coroutine: the error then travels inside the
        // task and is raised where the task is awaited, not at the call.
        co_return;
    };
    flow->setActions(actions);
    // The reload has to come although the editor threw; otherwise the page would go on showing the
    // old name.
    andReload(*flow, [&] { flow->tapCard(main); });
    EXPECT_EQ(opened, QList<qint64>{main});
    EXPECT_EQ(flow->agents()[0].name, QStringLiteral("Samira"));
    EXPECT_TRUE(app.toasts.contains(QStringLiteral("That did not save.")));
}

TEST_F(CallFlowPageModel, GoToAnAgentCentresItsCard) {
    addAgent("Sam", "incoming");
    const qint64 lily = addAgent("Lily", "handoff");
    auto flow = open();
    FlowActions actions;
    QVariantList offered;
    actions.pickAgent = [&](QQuickItem*, QVariantList agents) -> QCoro::Task<std::optional<qint64>> {
        offered = agents;
        co_return lily;
    };
    flow->setActions(actions);
    flow->setViewport(800, 600);
    flow->zoomOut();
    flow->findAgent();
    // The replaced picker never suspends, so its list is there as soon as findAgent() returns.
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[1].toMap().value("name").toString(), QStringLiteral("Lily"));
    // Lily's card lies at (600, 20) and its middle is 115 and 59 further, at (715, 79). In an 800
    // by 600 viewport the middle is (400, 300), which gives offsets of -315 and 221, and the
    // zoomed out scale goes back to 1.
    EXPECT_EQ(flow->transform(), (flow::View{1, 400 - 715, 300 - 79}));
}

} // namespace
} // namespace harlune::ui
