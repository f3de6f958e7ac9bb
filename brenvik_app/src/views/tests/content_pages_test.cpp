/*
 * Checks how stacked content pages count themselves and who gets a back request. PageObserver is
 * tested alone with plain depths; the other tests load a QML frame around a ContentPages, drive it
 * through the frame's functions and read the outcome from properties and object names. A back key
 * that the pages take closes the top page or is held by a page that refuses, while one they let
 * through raises frameBacks on the frame. The page count, the top page and frameBacks are
 * therefore read together to tell these outcomes apart.
 */
#include "brenvik_app/src/views/page_observer.h"
#include "brenvik_app/src/views/tests/small_views_fixture.h"
#include "harlune_ui/testing/window_driver.h"

#include <QSignalSpy>

using brenvik::PageObserver;
using brenvik::testing::SmallViewsFixture;
using harlune::ui::testing::pressKey;

namespace {

// A frame around the content pages: a back request the pages let through reaches the frame's handler.
const QString frame = QStringLiteral(R"(
Item {
    id: frame
    objectName: "frame"
    width: 480; height: 260
    property int frameBacks: 0
    Keys.onBackPressed: frame.frameBacks += 1
    function pushSecond() { pages.push(secondPage) }
    function pushStubborn() { pages.push(stubbornPage) }
    function pushFromInside() { pages.currentPage.openMore() }
    function replaceTop() { pages.replace(replacementPage) }
    function newHome() { pages.home = homeB }
    ContentPages {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        home: homeA
    }
    Component { id: homeA; Rectangle { objectName: "home-a"; color: "white" } }
    Component { id: homeB; Rectangle { objectName: "home-b"; color: "white" } }
    Component {
        id: secondPage
        Rectangle {
            objectName: "second"
            // A page may open the next one itself, through the navigator it is in.
            function openMore() { StackView.view.push(thirdPage) }
        }
    }
    Component { id: thirdPage; Rectangle { objectName: "third" } }
    Component { id: replacementPage; Rectangle { objectName: "replacement" } }
    Component { id: stubbornPage; Rectangle { objectName: "stubborn"; property bool allowsBack: false } }
}
)");

struct ContentPagesTest : SmallViewsFixture {
    // Looked up again by every SetUp, because show() loads a new scene; a pointer taken from an
    // earlier scene must not be used after that.
    QQuickItem* pages{nullptr};

    void SetUp() override {
        show(frame, {520, 300});
        pages = item("pages");
        ASSERT_NE(pages, nullptr);
    }
    // Calls a function of the frame item by name. The name must match one that takes no arguments,
    // or invokeMethod returns false and the check fails. The grab renders a frame, so the tests
    // read the pages after the change has been laid out.
    void run(const char* function) {
        ASSERT_TRUE(QMetaObject::invokeMethod(item("frame"), function));
        view.grab();
    }
    int count() { return pages->property("pageCount").toInt(); }
    int frameBacks() { return view.property("frame", "frameBacks").toInt(); }
    // With the home page on top, the current page is the host and its item property holds home-a
    // or home-b, so the name is read one step further in. Pushed pages are named directly, and an
    // empty string means there is no page.
    QString top() {
        auto* current = pages->property("currentPage").value<QQuickItem*>();
        // The home page sits in its host; the name that matters is the page inside.
        if (current && current->objectName() == QStringLiteral("content-pages-home"))
            current = current->property("item").value<QQuickItem*>();
        return current ? current->objectName() : QString();
    }
    // The back key, pressed where the person is: on the top page.
    void pressBack() {
        auto* current = pages->property("currentPage").value<QQuickItem*>();
        ASSERT_NE(current, nullptr);
        // A key event goes to the item with active focus and then up through its parents, so the
        // focus must be on the top page for the key to pass the pages before it can reach the
        // frame's handler.
        current->forceActiveFocus();
        pressKey(view.window(), Qt::Key_Back);
        view.grab();
    }
};

} // namespace

// The steps share one observer, so notices is a running total that grows only when the count
// differs from the step before. Going from 3 to 1 is a single change and takes it from 3 to 4;
// depth -2 is held at 0, again a change, and gives the fifth.
TEST(PageObserverCount, FollowsTheDepthAndTakesBackFromTwoPages) {
    PageObserver observer;
    QSignalSpy changes(&observer, &PageObserver::countChanged);
    EXPECT_EQ(observer.count(), 0);
    EXPECT_FALSE(observer.takesBack());
    struct Step {
        int depth;
        int count;
        bool takesBack;
        int notices;
    };
    const Step steps[] = {
        {1, 1, false, 1},                    // the home page is shown
        {2, 2, true, 2},                     // a push
        {2, 2, true, 2},                     // a replacement: the same depth, nothing to tell
        {3, 3, true, 3},   {1, 1, false, 4}, // back to the home page at once
        {-2, 0, false, 5},                   // a bad depth never counts below none
    };
    for (const Step& step : steps) {
        observer.follow(step.depth);
        EXPECT_EQ(observer.count(), step.count) << step.depth;
        EXPECT_EQ(observer.takesBack(), step.takesBack) << step.depth;
        EXPECT_EQ(changes.count(), step.notices) << step.depth;
    }
}

TEST_F(ContentPagesTest, WithOnlyTheHomePageBackGoesToTheFrame) {
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(top(), "home-a");
    EXPECT_FALSE(pages->property("takesBack").toBool());
    pressBack();
    EXPECT_EQ(frameBacks(), 1);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(top(), "home-a");
}

TEST_F(ContentPagesTest, WithASecondPageBackClosesItAndTheFrameStays) {
    run("pushSecond");
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(top(), "second");
    pressBack();
    EXPECT_EQ(frameBacks(), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(top(), "home-a");
    // Now only the home page is open: the next back is the frame's.
    pressBack();
    EXPECT_EQ(frameBacks(), 1);
}

// The second page pushes the third through StackView.view and not through pages, so a count of 3
// shows that the count follows the stack itself. Two backs then go from 3 to 1 without reaching
// the frame.
TEST_F(ContentPagesTest, APagePushedFromInsideIsCounted) {
    run("pushSecond");
    run("pushFromInside");
    EXPECT_EQ(top(), "third");
    EXPECT_EQ(count(), 3);
    pressBack();
    pressBack();
    EXPECT_EQ(top(), "home-a");
    EXPECT_EQ(frameBacks(), 0);
}

TEST_F(ContentPagesTest, ATopPageThatRefusesStaysAndTheFrameDoesNotLeave) {
    run("pushStubborn");
    pressBack();
    EXPECT_EQ(top(), "stubborn");
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(frameBacks(), 0);
    // Asked directly, the pages still answer that back was theirs.
    QVariant taken;
    // The return argument is a QVariant because that is what a QML function without a declared
    // return type hands back.
    ASSERT_TRUE(QMetaObject::invokeMethod(pages, "back", Q_RETURN_ARG(QVariant, taken)));
    EXPECT_TRUE(taken.toBool());
}

// A replacement keeps the depth, so takesBack has to keep its value too. At depth 1 the home page
// itself gives way and back still goes to the frame; at depth 2 back closes the replacement and
// frameBacks stays 0.
TEST_F(ContentPagesTest, ReplacingTheTopPageKeepsWhetherBackIsTaken) {
    struct Case {
        const char* name;
        bool secondPage;
        int count;
        int frameBacks;
    };
    const Case cases[] = {
        {"home only", false, 1, 1},
        {"two pages", true, 2, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh scene: otherwise the second would start on the first one's
        // replaced page, with frameBacks already at 1.
        SetUp();
        if (c.secondPage)
            run("pushSecond");
        const bool before = pages->property("takesBack").toBool();
        run("replaceTop");
        EXPECT_EQ(top(), "replacement") << c.name;
        EXPECT_EQ(count(), c.count) << c.name;
        EXPECT_EQ(pages->property("takesBack").toBool(), before) << c.name;
        pressBack();
        EXPECT_EQ(frameBacks(), c.frameBacks) << c.name;
    }
}

TEST_F(ContentPagesTest, ANewHomeChangesOnlyTheBottomPage) {
    run("pushSecond");
    run("newHome");
    EXPECT_EQ(top(), "second");
    EXPECT_EQ(count(), 2);
    // The second page covers the home page, so top() can't reach it and the host is looked up by
    // name. Only the host's item changes, which is why the depth stays 2.
    auto* bottom = item("content-pages-home")->property("item").value<QQuickItem*>();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->objectName(), "home-b");
    pressBack();
    EXPECT_EQ(top(), "home-b");
    EXPECT_EQ(frameBacks(), 0);
}

// Starts three pages deep, so closing just the top page would leave 2 and fail.
TEST_F(ContentPagesTest, ResetLeavesTheHomePageAlone) {
    run("pushSecond");
    run("pushFromInside");
    ASSERT_TRUE(QMetaObject::invokeMethod(pages, "reset"));
    view.grab();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(top(), "home-a");
}
