/*
 * Pins the geometry of the call flow picture in plain numbers: where cards stand, which links
 * exist and where they end, what a point hits, and how the view scales and moves. Agents and lines
 * are built as rows and read through fromRow, so the results also rest on how rows are parsed.
 * Positions are keyed by the agent id as text. The expected values imply a card 230 wide and 118
 * high, and changing either size shifts many of them.
 */
#include "harlune_ui/ui/pages/call_flow/flow_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace harlune::ui::flow {
namespace {

// Null access leaves the agent with the default pass targets, while {"passTo":[]} gives it none.
// Null for when keeps a non-incoming agent out of the default targets of others.
FlowAgent agent(qint64 id, const char* handles, const char* access = nullptr, const char* when = nullptr) {
    Json row = {{"id", id}, {"name", "A" + std::to_string(id)}, {"handles", handles}, {"enabled", 1}};
    row["access"] = access ? Json(access) : Json(nullptr);
    row["transfer_when"] = when ? Json(when) : Json(nullptr);
    return FlowAgent::fromRow(row);
}

FlowLine line(qint64 id, const char* config = "{}") {
    return FlowLine::fromRow(Json{{"id", id}, {"label", "L"}, {"number", "+44"}, {"config", config}});
}

void expectNear(QPointF actual, QPointF expected, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

// Agent 5 already has a place, so it keeps it and uses up no slot. Slots fill a column of four,
// 150 apart, then move 300 right: 2, 3, 6 and 7 fill the first column and 8 opens the next at 900,
// 20.
TEST(FlowPlaces, DefaultsCountOnlyPlacedNonIncomingAgents) {
    const QList<FlowAgent> agents = {agent(1, "incoming"), agent(2, "handoff"), agent(3, "human"),
                                     agent(4, "incoming"), agent(5, "handoff"), agent(6, "handoff"),
                                     agent(7, "handoff"),  agent(8, "human"),   agent(9, "handoff")};
    Positions positions{{"5", QPointF(11, 12)}};
    placeDefaults(agents, positions);
    const std::pair<const char*, QPointF> expected[] = {
        {"1", {270, 160}}, {"2", {600, 20}},  {"3", {600, 170}}, {"4", {270, 160}}, {"5", {11, 12}},
        {"6", {600, 320}}, {"7", {600, 470}}, {"8", {900, 20}},  {"9", {900, 170}}};
    for (const auto& [id, place] : expected)
        EXPECT_EQ(positions.at(id), place) << id;
}

TEST(FlowPlaces, LayoutTextRoundTripAndJunk) {
    // An entry is kept when its list begins with two numbers, so "6" only loses its third number
    // while "3", "4" and "5" vanish.
    const Positions read =
        parseLayout(QStringLiteral(R"({"2":[10.5,-0.4],"3":"x","4":[1],"5":[1,"a"],"6":[7,8,9]})"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at("2"), QPointF(10.5, -0.4));
    EXPECT_EQ(read.at("6"), QPointF(7, 8));
    // Fractions survive reading but not writing: 10.5 becomes 11 and -0.4 becomes 0.
    EXPECT_EQ(layoutText(read), QStringLiteral(R"({"2":[11,0],"6":[7,8]})"));
    for (const char* junk : {"[1,2]", "{", "null", "\"text\""})
        EXPECT_TRUE(parseLayout(QString::fromUtf8(junk)).empty()) << junk;
    EXPECT_TRUE(parseLayout(std::nullopt).empty());
}

// Running right, a link joins the facing edges 59 below the card tops; running left it uses 71, so
// links in both directions between two cards stay apart. The switch comes once the source is more
// than 115, half a card, right of the target: 385 - 270 is exactly 115 and still runs right.
TEST(FlowLinks, AgentLinksUseLowerAnchorsWhenRunningLeft) {
    struct Case {
        const char* name;
        QPointF source;
        QPointF target;
        QPointF from;
        QPointF to;
    };
    const Case cases[] = {
        {"right to left", {600, 20}, {270, 160}, {600, 91}, {500, 231}},
        {"left to right", {270, 160}, {600, 20}, {500, 219}, {600, 79}},
        {"exactly half a card right", {385, 0}, {270, 0}, {615, 59}, {270, 59}},
        {"just over half a card", {385.5, 0}, {270, 0}, {385.5, 71}, {500, 71}},
    };
    for (const Case& c : cases) {
        // Agent 2 has no list and agent 1 is neither incoming nor has a transfer text, so no link
        // goes back. Without an incoming agent the line adds none either, which leaves exactly
        // one.
        const QList<FlowAgent> agents = {agent(1, "handoff", R"({"passTo":[2]})"), agent(2, "handoff")};
        const QList<Link> all = links(agents, {line(1)}, {{"1", c.source}, {"2", c.target}});
        ASSERT_EQ(all.size(), 1) << c.name;
        EXPECT_EQ(all[0].kind, Link::Kind::agent) << c.name;
        expectNear(all[0].from, c.from, c.name);
        expectNear(all[0].to, c.to, c.name);
        EXPECT_EQ(all[0].source, 1);
        EXPECT_EQ(all[0].target, 2);
    }
}

TEST(FlowLinks, LinesStartAndMissingTargets) {
    // Id 77 has a place but no agent, so agent 1 passing to it draws no link.
    const Positions placed{{"1", {270, 160}}, {"2", {600, 20}}, {"77", {900, 900}}};
    const QList<FlowAgent> withIncoming = {agent(1, "incoming", R"({"passTo":[77]})"),
                                           agent(2, "handoff", R"({"passTo":[]})")};
    // Line 0 has no agent, line 1 names agent 2, line 2 names an agent that is gone.
    const QList<Link> lineLinks =
        links(withIncoming, {line(10), line(11, R"({"agentId":2})"), line(12, R"({"agentId":99})")}, placed);
    ASSERT_EQ(lineLinks.size(), 3);
    expectNear(lineLinks[0].from, {190, 66}, "line 0");
    expectNear(lineLinks[0].to, {270, 219}, "line 0");
    expectNear(lineLinks[1].from, {190, 176}, "line 1");
    expectNear(lineLinks[1].to, {600, 79}, "line 1");
    EXPECT_EQ(lineLinks[2].target, 1);
    expectNear(lineLinks[2].from, {190, 286}, "line 2");
    EXPECT_FALSE(showsStart(withIncoming, {line(10)}, placed));

    // No lines: the start node links to the first incoming agent.
    const QList<Link> start = links(withIncoming, {}, placed);
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(start[0].kind, Link::Kind::start);
    expectNear(start[0].from, {170, 185}, "start");
    expectNear(start[0].to, {270, 219}, "start");
    EXPECT_TRUE(showsStart(withIncoming, {}, placed));

    // No incoming agent: neither a line link nor a start node.
    const QList<FlowAgent> noIncoming = {agent(2, "handoff")};
    EXPECT_TRUE(links(noIncoming, {line(10)}, placed).isEmpty());
    EXPECT_FALSE(showsStart(noIncoming, {}, placed));
}

TEST(FlowLinks, DefaultSetLinksAndPersonsHaveNone) {
    // Agent 3 has no transfer text, so nobody passes to it by default, yet it still passes to the
    // others.
    const QList<FlowAgent> agents = {agent(1, "incoming"), agent(2, "handoff", nullptr, "bookings"),
                                     agent(3, "handoff"), agent(4, "human", nullptr, "asked for a person")};
    Positions placed;
    placeDefaults(agents, placed);
    QList<std::pair<qint64, qint64>> pairs;
    for (const Link& link : links(agents, {line(1)}, placed))
        if (link.kind == Link::Kind::agent)
            pairs.append({link.source, link.target});
    const QList<std::pair<qint64, qint64>> expected = {{1, 2}, {1, 4}, {2, 1}, {2, 4},
                                                       {3, 1}, {3, 2}, {3, 4}};
    EXPECT_EQ(pairs, expected);
}

TEST(FlowCurve, PointsPathAndArrowHead) {
    struct Case {
        const char* name;
        QPointF a;
        QPointF b;
        double t;
        QPointF expected;
    };
    // The leftwards case fits a cubic with both control points at x = -100: 0.421875 * -100 +
    // 0.140625 * -100 + 0.015625 * -200 = -59.375.
    const Case cases[] = {
        {"start", {3, 4}, {300, 90}, 0, {3, 4}},
        {"end", {3, 4}, {300, 90}, 1, {300, 90}},
        {"wide middle", {0, 0}, {200, 0}, 0.5, {100, 0}},
        {"narrow uses 60", {0, 0}, {0, 100}, 0.5, {0, 50}},
        {"leftwards quarter", {0, 0}, {-200, 0}, 0.25, {-59.375, 0}},
    };
    for (const Case& c : cases)
        expectNear(curvePoint(c.a, c.b, c.t), c.expected, c.name);

    const QList<QPointF> path = curvePath({0, 0}, {200, 40});
    ASSERT_EQ(path.size(), 51);
    expectNear(path.first(), {0, 0}, "path start");
    expectNear(path.last(), {200, 40}, "path end");
    expectNear(path[25], curvePoint({0, 0}, {200, 40}, 0.5), "path middle");

    // Both corners lie 10 from the tip, turned 0.4 radians to either side of the direction of
    // arrival.
    const QList<QPointF> head = arrowHead({0, 0}, {200, 0});
    ASSERT_EQ(head.size(), 3);
    expectNear(head[0], {200, 0}, "tip");
    expectNear(head[1], {200 - 10 * std::cos(0.4), 10 * std::sin(0.4)}, "corner 1");
    expectNear(head[2], {200 - 10 * std::cos(0.4), -10 * std::sin(0.4)}, "corner 2");
}

TEST(FlowHits, CardAtPrefersTheCardOnTop) {
    const QList<FlowAgent> agents = {agent(1, "incoming"), agent(2, "handoff")};
    // The cards overlap and the later agent in the list wins, so 150, 80 gives 2. Left and top
    // edges belong to a card, right and bottom ones do not.
    const Positions placed{{"1", {0, 0}}, {"2", {100, 50}}};
    struct Case {
        QPointF point;
        std::optional<qint64> expected;
    };
    const Case cases[] = {{{150, 80}, 2},      {{229.9, 0}, 1},          {{230, 10}, std::nullopt},
                          {{100, 50}, 2},      {{99.9, 117.9}, 1},       {{0, 118}, std::nullopt},
                          {{329.9, 167.9}, 2}, {{-0.1, 5}, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(cardAt(agents, placed, c.point), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(FlowHits, OnlyAgentLinksWithinEightAreFound) {
    // The result is an index into the whole list, not a count among agent links: the line link at
    // 0 runs along the same path as link 1 and is passed over.
    const QList<Link> all = {{Link::Kind::line, {0, 0}, {200, 0}, 1, 2},
                             {Link::Kind::agent, {0, 0}, {200, 0}, 1, 2},
                             {Link::Kind::agent, {0, 100}, {200, 100}, 3, 4}};
    struct Case {
        QPointF point;
        std::optional<int> expected;
    };
    const Case cases[] = {{{100, 7.9}, 1}, {{100, 8.1}, std::nullopt}, {{0, -7}, 1},
                          {{200, 107}, 2}, {{100, 50}, std::nullopt},  {{208.5, 0}, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(agentLinkAt(all, c.point), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(FlowView, BoundsAndCanvasSize) {
    EXPECT_EQ(bounds(0, {}), QRectF(QPointF(-20, 0), QPointF(230, 132)));
    EXPECT_EQ(bounds(3, {}), QRectF(QPointF(-20, 0), QPointF(230, 410)));
    // Cards get a margin of 40: right is 600 + 230 + 40 and bottom is 900 + 118 + 40.
    const QRectF wide = bounds(1, {{"1", {600, 20}}, {"2", {-50, 900}}});
    EXPECT_EQ(wide, QRectF(QPointF(-90, -20), QPointF(870, 1058)));
    // The canvas reaches 300 past the bounds but is at least 1300 by 640: 870 + 300 is too small
    // and gives 1300, while 1058 + 300 stands.
    EXPECT_EQ(canvasSize(wide), QSizeF(1300, 1358));
    EXPECT_EQ(canvasSize(bounds(0, {{"1", {2000, 0}}})), QSizeF(2570, 640));
}

TEST(FlowView, FitZoomGoToAndPanClamps) {
    struct FitCase {
        QRectF bounds;
        View expected;
    };
    // The smaller of the two size ratios wins, capped at 1.2, and the bounds are centred. In the
    // second case 1000 / 2000 = 0.5, so the middle at 1100, 520 needs the offsets 500 - 550 = -50
    // and 320 - 260 = 60.
    const FitCase fits[] = {{{0, 0, 100, 50}, {1.2, 440, 290}}, {{100, 200, 2000, 640}, {0.5, -50, 60}}};
    for (const FitCase& c : fits)
        EXPECT_EQ(fitView(c.bounds, {1000, 640}), c.expected) << c.bounds.width();

    struct ZoomCase {
        View from;
        double factor;
        double scale;
    };
    const ZoomCase zooms[] = {{{2.4, 0, 0}, 1.25, 2.5},
                              {{0.3, 0, 0}, 0.8, 0.25},
                              {{1, 0, 0}, 1.25, 1.25},
                              {{2.5, 0, 0}, 1.25, 2.5},
                              {{0.25, 0, 0}, 0.8, 0.25}};
    for (const ZoomCase& c : zooms)
        EXPECT_DOUBLE_EQ(zoomView(c.from, c.factor, {500, 320}).scale, c.scale) << c.from.scale;
    // The point under the centre stays under it.
    EXPECT_EQ(zoomView({1, 0, 0}, 2, {500, 320}), (View{2, -500, -320}));
    const View zoomed = zoomView({0.8, 40, -30}, 1.25, {500, 320});
    EXPECT_NEAR((500 - zoomed.dx) / zoomed.scale, (500 - 40) / 0.8, 1e-9);

    // The card's middle, 715, 79, goes to the middle of the viewport. A scale below 1 is raised to
    // 1 and a larger one kept: 500 - 715 = -215, but 500 - 2 * 715 = -930.
    EXPECT_EQ(goToView({0.5, 0, 0}, {600, 20}, {1000, 640}), (View{1, -215, 241}));
    EXPECT_EQ(goToView({2, 0, 0}, {600, 20}, {1000, 640}), (View{2, -930, 162}));

    // Panning stops while 400 of the canvas is still in view: at 1000 - 400 = 600 one way and 400
    // - 1300 = -900 the other.
    EXPECT_EQ(panView({1, 0, 0}, {700, 0}, {1300, 640}, {1000, 640}), (View{1, 600, 0}));
    EXPECT_EQ(panView({1, 0, 0}, {-2000, -10}, {1300, 640}, {1000, 640}), (View{1, -900, -10}));
}

TEST(FlowTidy, ColumnsByDepth) {
    struct Case {
        const char* name;
        QList<FlowAgent> agents;
        std::vector<std::pair<const char*, QPointF>> expected;
    };
    // Columns are 300 apart, one per step from the root, and rows are centred on 245. Persons
    // share the last column with unreachable agents, so agent 5 stands there although agent 1
    // passes to it directly.
    const Case cases[] = {
        {"persons only", {agent(1, "human"), agent(2, "human")}, {{"1", {570, 170}}, {"2", {570, 320}}}},
        {"chain, unreachable agent beside the persons",
         {agent(1, "incoming", R"({"passTo":[2,5]})"), agent(2, "handoff", R"({"passTo":[3]})"),
          agent(3, "handoff", R"({"passTo":[]})"), agent(4, "handoff", R"({"passTo":[]})"),
          agent(5, "human")},
         {{"1", {270, 245}}, {"2", {570, 245}}, {"3", {870, 245}}, {"4", {1170, 170}}, {"5", {1170, 320}}}},
        {"no incoming: the first AI agent is the root",
         {agent(1, "human"), agent(2, "handoff", nullptr, "x")},
         {{"1", {570, 245}}, {"2", {270, 245}}}},
        {"an id with no row still deepens the columns",
         {agent(1, "incoming", R"({"passTo":[99]})"), agent(2, "handoff", R"({"passTo":[]})")},
         {{"1", {270, 245}}, {"2", {870, 245}}}},
        {"a crowded column starts at 20",
         {agent(1, "human"), agent(2, "human"), agent(3, "human"), agent(4, "human"), agent(5, "human")},
         {{"1", {570, 20}}, {"5", {570, 620}}}},
    };
    for (const Case& c : cases) {
        const Positions placed = tidyPositions(c.agents);
        // The count also covers agents the table leaves out, such as 2 to 4 of the crowded column.
        // Centred, that column would start at 245 - 300 = -55, hence the limit of 20.
        EXPECT_EQ(placed.size(), std::size_t(c.agents.size())) << c.name;
        for (const auto& [id, place] : c.expected)
            EXPECT_EQ(placed.at(id), place) << c.name << " agent " << id;
    }
}

} // namespace
} // namespace harlune::ui::flow
