// The set-up gate's view offscreen over a real session: the owner frame while the overview loads, a stand-in
// flow for a business without an engine app, and after the flow's finish the owner frame again with the real
// tour over it, in light, dark and Persian right to left (pictures into PAGE_PNG_DIR).

#include "brenvik_app/src/cloud/business/setup/business_tour.h"
#include "brenvik_app/src/cloud/business/setup/tests/setup_gate_fixture.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::setup_gate_testing {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// The gate with a child like the owner frame and a flow that only offers to finish or to leave.
const char* const kGatePage = R"(
Item {
    width: parent.width
    height: 640
    property string wording: "%1"
    SetupGate {
        id: gate
        objectName: "gate"
        anchors.fill: parent
        autoOpen: false
        wording: parent.wording
        child: Component {
            Rectangle {
                objectName: "owner-frame"
                color: "#f4f1ea"
                Rectangle { objectName: "hub-menu"; x: 32; y: 32; width: 240; height: 96; radius: 12
                    color: "#e8dcc4"; Text { anchors.centerIn: parent; text: "Menu" } }
                Rectangle { objectName: "hub-more"; x: 32; y: 420; width: 480; height: 56; radius: 8
                    color: "#d4d8e8"; Text { anchors.centerIn: parent; text: "More" } }
            }
        }
        setupFlow: Component {
            Rectangle {
                id: flow
                objectName: "stub-flow"
                signal done(bool finished)
                property var session: null
                property var engine: null
                property string wording: ""
                color: "#ffffff"
                Text { x: 32; y: 32; text: "Set up your business" }
                Button { objectName: "stub-finish"; x: 32; y: 80; text: "Finish"; onClicked: flow.done(true) }
                Button { objectName: "stub-leave"; x: 160; y: 80; text: "Later"; onClicked: flow.done(false) }
            }
        }
    }
}
)";

// Puts the gate page into an offscreen window and wires it to the session and engine of the base
// fixture. A test drives the gate through the state that showGate returns, answers its request for
// the overview with overviews.give, and judges the outcome by which named items are visible. The
// object names in kGatePage and in the tests have to match.
class SetupGateView : public SetupGateTest {
protected:
    // Loads the page with the wording in place of its %1, hands over session and engine, and only
    // then configures the gate's state. The page sets autoOpen to false, so nothing opens before
    // the test calls open(). Returns null when the gate or its state is not there, so callers
    // assert on the result.
    SetupGateState* showGate(const char* wording, Look look) {
        // Each call replaces the harness, so items and states taken from an earlier look must not
        // be used after it.
        harness = std::make_unique<ViewHarness>(QStringList{QStringLiteral("Harlune.Ui"),
                                                            QStringLiteral("QtQuick.Controls.Basic"),
                                                            QStringLiteral(PAGE_QML_MODULE)});
        QQuickItem* root =
            harness->load(QString::fromLatin1(kGatePage).arg(QString::fromLatin1(wording)), {640, 680}, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("gate"));
        if (!view)
            return nullptr;
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        view->setProperty("engine", QVariant::fromValue<QObject*>(&engine));
        auto* state = view->property("gateState").value<SetupGateState*>();
        EXPECT_TRUE(state);
        if (state)
            configure(*state);
        return state;
    }
    // Gives null both for an item that does not exist and for one that is hidden. isVisible also
    // counts hidden parents, so an item inside a hidden frame is not shown either.
    QQuickItem* shownItem(const char* name) {
        QQuickItem* found =
            harlune::ui::testing::findItem(harness->window()->contentItem(), QString::fromLatin1(name));
        return found && found->isVisible() ? found : nullptr;
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    // Looks the tour up afresh on each call and gives null until there is one, so the first use
    // has to wait for a result before reading it.
    TourOverlayState* tourState() {
        QObject* tour =
            harness->window()->contentItem()->findChild<QObject*>(QStringLiteral("business-tour"));
        return tour ? tour->property("tourState").value<TourOverlayState*>() : nullptr;
    }

    // A member of the derived class goes before those of its base, so the page is torn down while
    // the session and engine it points at still exist.
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(SetupGateView, TheFlowForABusinessWithoutAnAppThenTheTourOverTheOwnerFrame) {
    realTour = true;
    signIn(kOwner);
    struct Shown {
        const char* name;
        const char* wording;
        Look look;
    };
    const Shown looks[] = {
        {"light", "en", Look{}}, {"dark", "en", Look{.dark = true}}, {"fa_rtl", "fa", Look{.rtl = true}}};
    // Counts the finished tours over all the looks and is not reset between them: the third look
    // expects three marks.
    int marks = 0;
    for (const Shown& shown : looks) {
        SCOPED_TRACE(shown.name);
        // All looks share one session, engine and overview source. What the last round left there
        // is cleared, or the exact comparison of engine.calls below would also see the earlier
        // calls.
        overviews.reset();
        engine.calls.clear();
        SetupGateState* state = showGate(shown.wording, shown.look);
        ASSERT_TRUE(state);
        state->open();
        // While the overview is asked for, the owner frame already shows.
        EXPECT_TRUE(shownItem("owner-frame"));
        EXPECT_FALSE(shownItem("stub-flow"));

        // An overview without an app number is what brings up the flow; the other test answers
        // with 3 and keeps the owner frame.
        overviews.give(overviewWith(std::nullopt));
        ASSERT_TRUE(waitUntil([&] { return shownItem("stub-flow") != nullptr; }));
        EXPECT_FALSE(shownItem("owner-frame"));
        QQuickItem* flow = shownItem("stub-flow");
        // The stub starts with null objects and an empty wording, so these values can only have
        // come from the gate.
        EXPECT_EQ(flow->property("session").value<QObject*>(), session.get());
        EXPECT_EQ(flow->property("engine").value<QObject*>(), &engine);
        EXPECT_EQ(flow->property("wording").toString(), QString::fromLatin1(shown.wording));
        savePicture(QStringLiteral("setup_gate_flow_") + QString::fromLatin1(shown.name));

        // Set by hand so that the check after the click proves that finishing clears the request.
        session->setupRequested = true;
        harness->click(QStringLiteral("stub-finish"));
        ASSERT_TRUE(waitUntil([&] { return shownItem("owner-frame") != nullptr; }));
        EXPECT_FALSE(session->setupRequested);
        EXPECT_TRUE(state->tourStarted());
        // The whole list is compared: finishing asks the engine for the management page and for
        // nothing else.
        EXPECT_EQ(engine.calls, QStringList({"showPage=management"}));

        frameThen(400ms);
        ASSERT_TRUE(waitUntil([&] { return tourState() && tourState()->ready(); }));
        // Step 1 has no today view here; the second points at the owner frame's menu tile.
        QTest::qWait(250);
        savePicture(QStringLiteral("setup_gate_tour_") + QString::fromLatin1(shown.name));
        tourState()->next();
        // After a move the tour has to be ready again before its target can be read.
        ASSERT_TRUE(waitUntil([&] { return tourState()->ready(); }));
        EXPECT_TRUE(tourState()->hasTarget());
        QTest::qWait(50);
        savePicture(QStringLiteral("setup_gate_tour_menu_") + QString::fromLatin1(shown.name));
        // Walks to the last step whatever the number of steps; the one next() after it finishes
        // the tour.
        while (!tourState()->last())
            tourState()->next();
        tourState()->next();
        ++marks;
        // The count is compared with this round's number, so a mark from an earlier look cannot
        // end the wait.
        ASSERT_TRUE(waitUntil([&] { return tourMarks() == marks && session->workspace()->tourDone; }));
    }
}

TEST_F(SetupGateView, LeavingTheFlowShowsTheOwnerFrameWithoutATour) {
    signIn(kOwner);
    runTask(session->markTourDone());
    SetupGateState* state = showGate("en", {});
    ASSERT_TRUE(state);
    state->open();
    overviews.give(overviewWith(3));
    // hasApp() is empty until the overview has come, which sets "not known yet" apart from "no
    // app".
    ASSERT_TRUE(waitUntil([&] { return state->hasApp().has_value(); }));
    EXPECT_TRUE(shownItem("owner-frame"));

    // Asked for again from the hub: the flow at once.
    session->setupRequested = true;
    // The field is set directly, so the gate has to be told that the session changed before it
    // looks at it.
    session->notifyChanged();
    ASSERT_TRUE(waitUntil([&] { return shownItem("stub-flow") != nullptr; }));
    harness->click(QStringLiteral("stub-leave"));
    ASSERT_TRUE(waitUntil([&] { return shownItem("owner-frame") != nullptr; }));
    // Leaving clears the request just as finishing does. If it stayed set, the next change of the
    // session would ask for the flow again.
    EXPECT_FALSE(session->setupRequested);
    EXPECT_FALSE(shownItem("stub-flow"));
    EXPECT_FALSE(state->tourStarted());
}

} // namespace
} // namespace brenvik::setup_gate_testing
