/*
 * Loads the page's QML in a window, with a fake app model over a real database, and checks what
 * the items show and what clicks on them do. Items are looked up by name, and the number in a name
 * such as flow-card-2 is the agent's id, which follows from the order of the inserts in team().
 * The rows have to be written before load(), which waits until the page has at least one card.
 * Checks of geometry and of links go through the page's own model, found below the loaded root.
 */
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"
#include "harlune_ui/ui/pages/call_flow/call_flow_pages.h"
#include "harlune_ui/ui/pages/call_flow/tests/flow_fixture.h"
#include "harlune_ui/ui/shell/page_registry.h"

#include <QQuickItem>

namespace harlune::ui {
namespace {

using testing::Look;
using testing::ViewHarness;

class CallFlowView : public testing::FlowFixture {
protected:
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.CallFlow"}};
    // The page loaded last; null until load() has run.
    QQuickItem* root = nullptr;

    // The base has to run first: it opens the database and hands the data to the app model.
    void SetUp() override {
        FlowFixture::SetUp();
        // Every action that opens something outside the page is the test's.
        defaultFlowActions().openEditor = [this](QQuickItem*, AppModel*, qint64 id) -> QCoro::Task<void> {
            editorOpened << id;
            co_return;
        };
    }
    // The default actions outlive this fixture, and the function set above holds its pointer.
    // Clearing it keeps a later test from calling into a destroyed object.
    void TearDown() override { defaultFlowActions().openEditor = nullptr; }

    // Ids the page asked to edit, in the order of the requests.
    QList<qint64> editorOpened;

    // May be called several times in one test; each call puts a new page in root. A failed ASSERT
    // in here ends only this function, not the test that called it.
    void load(Look look = {}, QSize size = {1200, 1100}) {
        root = view.load(QStringLiteral("CallFlowPage { width: parent.width; model: app }"), size, look,
                         {{"app", QVariant::fromValue<QObject*>(&app)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // The model fills its cards after the page is up, so a loaded root alone is not enough.
        // With no agents in the database this would run into the timeout.
        ASSERT_TRUE(QTest::qWaitFor([this] { return flow() && flow()->cards()->rowCount() > 0; }, 5000));
        view.grab();
    }
    // Searched anew on each call, so it follows the page when load() runs again.
    CallFlowModel* flow() const { return root ? root->findChild<CallFlowModel*>() : nullptr; }
    QString text(const QString& name) { return view.property(name, "text").toString(); }
    // Dialogs open in the window's overlay, outside the page.
    QQuickItem* inWindow(const QString& name) {
        // Starts from the window's content item, so that it covers the overlay and the page alike.
        return testing::findItem(view.window()->contentItem(), name);
    }
    // Four agents with ids 1 to 4 in a new database: one that answers, one with a hostile looking
    // name, a person and one that is switched off.
    void team() {
        addAgent(QStringLiteral("Sam"), QStringLiteral("incoming"), R"({"abilities":["message","booking"]})");
        addAgent(QStringLiteral("Lily <b>bold</b> \u202Eevil"), QStringLiteral("handoff"), {},
                 QStringLiteral("the caller wants to book a table for a party of more than eight people"));
        addAgent(QStringLiteral("Me"), QStringLiteral("human"), R"({"number":"+44 7700 900123"})");
        addAgent(QStringLiteral("Off duty"), QStringLiteral("handoff"), R"({"tools":[1]})");
        // addAgent has no argument for enabled, so the fourth agent is switched off afterwards.
        database->update(QStringLiteral("agents"), 4, DbRow{{QStringLiteral("enabled"), 0}});
    }
};

TEST_F(CallFlowView, CardsShowTheirTextsAsPlainText) {
    team();
    addLine(QStringLiteral("+44 20 7946 0000"));
    load();
    EXPECT_EQ(text("page-title"), QStringLiteral("Call flow"));
    EXPECT_EQ(text("flow-card-1-when"), QStringLiteral("Answers every call"));
    // The two abilities come first, with booking shown as "appointments / tables"; "all systems"
    // follows because the access has no tools list. Card 4 below has a list with one id and
    // therefore shows "1 system".
    EXPECT_EQ(text("flow-card-1-detail"), QStringLiteral("messages · appointments / tables · all systems"));
    // Markup stays literal; the direction override is dropped so it cannot turn the name around.
    EXPECT_EQ(text("flow-card-2-name"), QStringLiteral("Lily <b>bold</b> evil"));
    EXPECT_EQ(view.property("flow-card-2-name", "textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(text("flow-card-3-detail"), QStringLiteral("Rings +44 7700 900123"));
    EXPECT_EQ(text("flow-card-4-detail"), QStringLiteral("1 system"));
    // A person cannot pass calls on, so the card has no dot to drag from.
    EXPECT_FALSE(view.find("flow-card-3-dot")->isVisible());
    EXPECT_TRUE(view.find("flow-card-2-dot")->isVisible());
    // The start node stands in for missing lines, and this test added one.
    EXPECT_FALSE(view.find("flow-start")->isVisible());
    EXPECT_EQ(text("flow-calls-text"), QStringLiteral("0 in progress · suggested 2"));
    EXPECT_EQ(text("flow-max"), QStringLiteral("2"));
}

TEST_F(CallFlowView, ToolbarZoomsAndTallCanvasToggles) {
    team();
    load();
    // The first load fits everything on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow()->scale() != 1.0; }, 5000));
    flow()->setViewport(1000, 640);
    // Multiplying by the inverse of the current scale brings the zoom to exactly 100%, whatever
    // the first fit had chosen.
    flow()->zoomAround(1.0 / flow()->scale(), 0, 0);
    EXPECT_EQ(text("flow-zoom-text"), QStringLiteral("100%"));
    // Eight steps up from 100% end at 250%, and the twelve steps down after them end at 25%.
    for (int i = 0; i < 8; ++i)
        view.click("flow-zoom-in");
    EXPECT_EQ(text("flow-zoom-text"), QStringLiteral("250%"));
    for (int i = 0; i < 12; ++i)
        view.click("flow-zoom-out");
    EXPECT_EQ(text("flow-zoom-text"), QStringLiteral("25%"));
    EXPECT_EQ(view.property("flow-tall", "tip").toString(), QStringLiteral("Taller canvas"));
    // The box's height before it is made taller; the second click on the button has to bring it
    // back.
    EXPECT_EQ(view.find("flow-canvas")->height(), 640);
    view.click("flow-tall");
    EXPECT_EQ(view.property("flow-tall", "tip").toString(), QStringLiteral("Smaller canvas"));
    // The window is 1100 high: the box takes all of it but 140.
    EXPECT_EQ(view.find("flow-canvas")->height(), 960);
    view.click("flow-tall");
    EXPECT_EQ(view.find("flow-canvas")->height(), 640);
}

TEST_F(CallFlowView, TappingACardOpensTheEditorAndStartNodeShowsWithoutLines) {
    team();
    load();
    // No line was added, so the start node takes its place.
    EXPECT_TRUE(view.find("flow-start")->isVisible());
    view.click("flow-card-2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editorOpened.isEmpty(); }, 5000));
    EXPECT_EQ(editorOpened, QList<qint64>{2});
}

TEST_F(CallFlowView, RemoveQuestionOpensInTheOverlay) {
    team();
    load();
    // The page's own question, not the fixture's.
    flow()->setActions(defaultFlowActions());
    const flow::Link* link = nullptr;
    for (const flow::Link& shown : flow()->links())
        if (shown.kind == flow::Link::Kind::agent && shown.source == 1 && shown.target == 2)
            link = &shown;
    ASSERT_NE(link, nullptr);
    // Same conversion as the view does: the middle of the curve in canvas units, then scaled and
    // shifted to where a tap would land.
    const QPointF p = flow::curvePoint(link->from, link->to, 0.5);
    const flow::View v = flow()->transform();
    flow()->tapBackground(p.x() * v.scale + v.dx, p.y() * v.scale + v.dy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inWindow("flow-remove-text") != nullptr; }, 5000));
    // The question treats the name as the cards do: the markup is shown as written and the
    // direction override is gone.
    EXPECT_EQ(inWindow("flow-remove-text")->property("text").toString(),
              QStringLiteral("Sam won’t pass calls to Lily <b>bold</b> evil any more."));
    view.savePng(QStringLiteral("call-flow-remove-link"));
    view.click(inWindow("flow-remove-yes"));
    // Sam's access starts without a passTo key, so its appearance shows that the write has
    // happened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return column("agents", 1, "access").contains("passTo"); }, 5000));
    const Json access = Json::parse(column("agents", 1, "access").toStdString());
    // Lily was Sam's only hand-over: the list stays, empty.
    EXPECT_EQ(access.at("passTo"), Json::array());
    // Removing a link must leave the abilities in the same column as they were.
    EXPECT_EQ(access.at("abilities"), Json::array({"message", "booking"}));
}

TEST_F(CallFlowView, GoToAnAgentListsEveryCardAndCentresTheChosenOne) {
    team();
    load();
    // Waits for the first fit to be over, so that it cannot move the view again after the chosen
    // card has been centred.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow()->scale() != 1.0; }, 5000));
    flow()->setActions(defaultFlowActions());
    view.click("flow-find");
    ASSERT_TRUE(QTest::qWaitFor([&] { return inWindow("flow-find-3") != nullptr; }, 5000));
    EXPECT_NE(inWindow("flow-find-1"), nullptr);
    // The agent that is switched off is offered too.
    EXPECT_NE(inWindow("flow-find-4"), nullptr);
    view.savePng(QStringLiteral("call-flow-find"));
    view.click(inWindow("flow-find-3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow()->scale() >= 1.0; }, 5000));
    const QPointF card = flow()->positions().at(QStringLiteral("3"));
    const QSizeF box = flow()->viewport();
    // 115 and 59 are half a card's width and height. The card's middle, scaled and shifted, has to
    // fall on the middle of the box; the small tolerance only covers rounding.
    EXPECT_NEAR((card.x() + 115) * flow()->scale() + flow()->dx(), box.width() / 2, 1e-6);
    EXPECT_NEAR((card.y() + 59) * flow()->scale() + flow()->dy(), box.height() / 2, 1e-6);
}

TEST_F(CallFlowView, IconButtonsAreNamedForScreenReaders) {
    team();
    addLine(QStringLiteral("+44 20 7946 0000"));
    load();
    // The list holds the buttons without a spoken name; it is printed on failure to show which
    // ones they are.
    EXPECT_TRUE(testing::unnamedIconButtons(view.window()->contentItem()).isEmpty())
        << testing::unnamedIconButtons(view.window()->contentItem()).join(", ").toStdString();
    QStringList seen;
    for (const testing::IconButton& button : testing::iconOnlyButtons(view.window()->contentItem()))
        seen << button.spoken;
    // An empty list above would also result if no button were found at all, so the expected names
    // are checked one by one.
    for (const char* tip : {"Zoom out", "Zoom in", "Fit everything on screen",
                            "Tidy up: set the cards out neatly", "Go to an agent", "Taller canvas"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(tip))) << tip;
    // The dots are checked by name on their own, one on an agent's card and one on a line's.
    EXPECT_EQ(testing::spokenNameOf(view.find("flow-card-1-dot")), QStringLiteral("Drag to connect"));
    EXPECT_EQ(testing::spokenNameOf(view.find("flow-line-0-dot")), QStringLiteral("Drag to connect"));
}

TEST_F(CallFlowView, RegisteredAsTheAgentsPage) {
    registerCallFlowPages();
    const std::optional<PageView> page = builtInPage(PageId::agents);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->source, QUrl(QStringLiteral("qrc:/Harlune/Ui/CallFlow/CallFlowPage.qml")));
    // The registry is shared by the whole process, so the entry is taken out again for the tests
    // that follow.
    unregisterBuiltInPage(PageId::agents);
}

// Saves one picture for each look, with two lines, one of them tied to Lily, and with a plan cap.
TEST_F(CallFlowView, Pictures) {
    team();
    addLine(QStringLiteral("+44 20 7946 0000"));
    addLine(QStringLiteral("+44 161 496 0000"), R"({"agentId":2})");
    app.cap = 2;
    // The first flag of Look is dark, the second right to left.
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        load(look);
        ASSERT_TRUE(QTest::qWaitFor([&] { return flow()->scale() != 1.0; }, 5000));
        // The canvas keeps its own places right to left: every name stays inside its card.
        for (const char* card : {"flow-card-1-name", "flow-card-4-name"}) {
            QQuickItem* label = view.find(QString::fromUtf8(card));
            ASSERT_NE(label, nullptr) << card;
            EXPECT_GE(label->x(), 0) << name << " " << card;
            // A card is 230 wide; the half unit allows for rounding.
            EXPECT_LE(label->x() + label->width(), 230.5) << name << " " << card;
            // A name squeezed to almost nothing would pass both checks above, so a least width is
            // asked for as well.
            EXPECT_GT(label->width(), 20) << name << " " << card;
        }
        EXPECT_FALSE(view.savePng(QStringLiteral("call-flow-") + QLatin1String(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui
