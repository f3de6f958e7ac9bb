/*
 * Loads a small QML scene around HubPages and drives it from C++ to check how pages, sheets and
 * dialogs open, lay out and close. The scene's recorder opens them through its functions and
 * appends each close and each sheet result to lists, which the tests read back in the order the
 * calls came. These lists grow for as long as a scene stays loaded, so later checks in a test
 * count from what earlier steps left there. Loading the host again starts with empty lists and the
 * home page alone. Sheets and dialogs are awaited after opening and closing, while page counts are
 * read directly.
 */
#include "brenvik_app/src/cloud/business/hub/tests/hub_views_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::hub_testing {
namespace {

// A page host of the given size whose home page, a body and a sheet body record what they are handed; the
// recorder's functions open pages and sheets as a hub screen does.
QString host(int width, int height) {
    // The width fills %1, the width of the pages host, and the height fills %2, the height of the
    // recorder around it. The recorder writes "none" when a sheet's callback gets undefined, so a
    // close without a result can be told from no callback at all. A body page holds a 600-high
    // block and can open a nested page through the host it was handed.
    return QStringLiteral(R"(
Item {
    id: rec
    objectName: "rec"
    property var closes: []
    property var results: []
    width: parent.width
    height: %2
    function openOrders(maxWidth) {
        return pagesHost.openHubPage("Order history", bodyPage, {note: "from the hub"}, maxWidth,
                                     () => rec.closes = rec.closes.concat(["orders"]))
    }
    function openTeam() {
        return pagesHost.openHubPage("Team", bodyPage, {note: "team"}, 0,
                                     () => rec.closes = rec.closes.concat(["team"]), true)
    }
    function openLocked() {
        return pagesHost.openHubPage("Locked", lockedPage, {}, 0, null)
    }
    function openPicker() {
        return pagesHost.openSheet(sheetBody, {question: "Which one?"},
                                   result => rec.results = rec.results.concat([result === undefined ? "none" : result]))
    }
    function openDialog() {
        return pagesHost.openHubDialog(bodyPage, {note: "dialog"}, 0, 0,
                                       () => rec.closes = rec.closes.concat(["dialog"]))
    }
    function back() { return pagesHost.back() }
    function reset() { pagesHost.reset() }
    function depth() { return pagesHost.pageCount }

    HubPages {
        id: pagesHost
        objectName: "pages"
        width: %1
        height: parent.height
        home: Item {
            objectName: "home"
            property var pages: null
            Text { objectName: "home-text"; text: "Home" }
        }
    }

    Component {
        id: bodyPage
        Column {
            objectName: "body-" + note
            property var hubPage: null
            property var pages: null
            property string note: ""
            spacing: 8
            Text { objectName: "note-" + parent.note; text: parent.note }
            Rectangle { width: parent.width; height: 600; color: "#d7e3ec" }
            function openNested() {
                return pages.openHubPage("Nested", bodyPage, {note: "nested"}, 0,
                                         () => rec.closes = rec.closes.concat(["nested"]))
            }
        }
    }
    Component {
        id: lockedPage
        Item {
            objectName: "locked"
            property bool allowsBack: false
            implicitHeight: 100
        }
    }
    Component {
        id: sheetBody
        Column {
            objectName: "sheet-body"
            property var hubSheet: null
            property string question: ""
            Text { objectName: "sheet-question"; text: parent.question; horizontalAlignment: Text.AlignLeft }
            Rectangle { width: parent.width; height: 120; color: "#f2a93b" }
        }
    }
}
)")
        .arg(width)
        .arg(height);
}

class HubPagesTest : public HubViewsTest {
protected:
    // The window is 32 wider than the host and always 640 high: the default 900 gives a window of
    // 932 by 640 around a host 600 high. The dialog test relies on these numbers.
    bool showHost(int width = 900, Look look = {}) {
        return load(host(width, 600), {width + 32, 640}, look) != nullptr;
    }
    // Names stand in the order the pages closed, and a page that reported twice would show up
    // twice.
    QStringList closes() const { return valueOf(QStringLiteral("rec"), "closes").toStringList(); }
    // The home page counts, so 1 means that nothing is open.
    int depth() { return call(QStringLiteral("rec"), "depth").toInt(); }
    QQuickItem* topPage() const {
        return qvariant_cast<QQuickItem*>(valueOf(QStringLiteral("pages"), "currentPage"));
    }
    // Null for a missing page, so the caller's ASSERT_TRUE on the body also catches a page that
    // never opened.
    QQuickItem* bodyOf(QQuickItem* page) const {
        return page ? qvariant_cast<QQuickItem*>(page->property("bodyItem")) : nullptr;
    }
    // The search stays inside one page, since each page's frame uses the same object names for its
    // title and back button.
    QQuickItem* shownIn(QQuickItem* page, const QString& name) const {
        return page ? harlune::ui::testing::findShownItem(page, name) : nullptr;
    }
};

TEST_F(HubPagesTest, APageGetsItsFrameAndHostAndReportsItsCloseOnce) {
    ASSERT_TRUE(showHost());
    QQuickItem* home = item(QStringLiteral("home"));
    ASSERT_TRUE(home);
    EXPECT_EQ(qvariant_cast<QObject*>(home->property("pages")), item(QStringLiteral("pages")));
    EXPECT_EQ(depth(), 1);
    // With only the home page left there is nothing to close, and back says so by returning false.
    EXPECT_FALSE(call(QStringLiteral("rec"), "back").toBool());

    // A width of 0 stands for none given.
    call(QStringLiteral("rec"), "openOrders", 0);
    EXPECT_EQ(depth(), 2);
    QQuickItem* page = topPage();
    ASSERT_TRUE(page);
    QQuickItem* body = bodyOf(page);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->objectName(), QStringLiteral("body-from the hub"));
    EXPECT_EQ(qvariant_cast<QObject*>(body->property("hubPage")), page);
    EXPECT_EQ(qvariant_cast<QObject*>(body->property("pages")), item(QStringLiteral("pages")));
    // No width given: 900 at most, inside the 16 insets; the body starts 12 below the bar.
    EXPECT_DOUBLE_EQ(page->property("maxWidth").toReal(), 900);
    // The page is as wide as the host, 900, and loses an inset of 16 on each side: 868 remain.
    EXPECT_DOUBLE_EQ(body->width(), 900 - 32);
    EXPECT_DOUBLE_EQ(body->mapToItem(page, QPointF(0, 0)).x(), 16);
    // The bar takes 56 and the gap below it 12, so the body starts at 68.
    EXPECT_DOUBLE_EQ(body->mapToItem(page, QPointF(0, 0)).y(), 56 + 12);
    QQuickItem* title = shownIn(page, QStringLiteral("hub-page-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Order history"));
    EXPECT_EQ(title->property("elide").toInt(), int(Qt::ElideRight));
    EXPECT_DOUBLE_EQ(title->mapToItem(page, QPointF(0, 0)).x(), 72);
    // The body scrolls, with 32 below it.
    QQuickItem* scroll = shownIn(page, QStringLiteral("hub-page-scroll"));
    ASSERT_TRUE(scroll);
    // The scrolled height is the gap above, the body and the space below: 12 + body + 32.
    EXPECT_DOUBLE_EQ(scroll->property("contentHeight").toReal(), 12 + body->height() + 32);
    // The block of 600 and the spacing of 8 alone make the body taller than the 600-high host, so
    // there is something to scroll.
    EXPECT_GT(body->height(), scroll->height());
    savePicture(QStringLiteral("hub-page"));

    // The back button closes it: the closed call comes once.
    harness->click(shownIn(page, QStringLiteral("hub-page-back")));
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(closes(), QStringList{QStringLiteral("orders")});

    // The body closes itself, as an editor does after a save.
    call(QStringLiteral("rec"), "openOrders", 0);
    // The first body went with its page, so the body of the newly opened page has to be fetched
    // again.
    body = bodyOf(topPage());
    ASSERT_TRUE(body);
    QObject* frame = qvariant_cast<QObject*>(body->property("hubPage"));
    ASSERT_TRUE(QMetaObject::invokeMethod(frame, "close"));
    harness->grab();
    EXPECT_EQ(depth(), 1);
    // Two entries for two openings: one from the back button, one from the body closing itself.
    EXPECT_EQ(closes(), (QStringList{QStringLiteral("orders"), QStringLiteral("orders")}));
}

TEST_F(HubPagesTest, NestedPagesCloseInOrderAndEachReportsOnce) {
    ASSERT_TRUE(showHost());
    call(QStringLiteral("rec"), "openOrders", 0);
    // Kept because the lower page must be reached later, when another one lies on top of it.
    QQuickItem* first = topPage();
    ASSERT_TRUE(QMetaObject::invokeMethod(bodyOf(first), "openNested"));
    harness->grab();
    // Home, the order history and the nested page.
    EXPECT_EQ(depth(), 3);
    EXPECT_EQ(topPage()->property("title").toString(), QStringLiteral("Nested"));

    // Back takes the top page only.
    EXPECT_TRUE(call(QStringLiteral("rec"), "back").toBool());
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(closes(), QStringList{QStringLiteral("nested")});

    // Closing a page under another takes both away.
    ASSERT_TRUE(QMetaObject::invokeMethod(bodyOf(topPage()), "openNested"));
    harness->grab();
    // The frame is taken from the lower page's body, so the close is asked of a page that is not
    // on top.
    QObject* lower = qvariant_cast<QObject*>(bodyOf(first)->property("hubPage"));
    ASSERT_TRUE(QMetaObject::invokeMethod(lower, "close"));
    harness->grab();
    EXPECT_EQ(depth(), 1);
    // The first entry belongs to the nested page closed by back above. The other two are sorted,
    // because the test does not fix which of them reports first.
    QStringList both = closes().mid(1);
    both.sort();
    EXPECT_EQ(both, (QStringList{QStringLiteral("nested"), QStringLiteral("orders")}));

    // Back to the home page alone: every page reports, once.
    call(QStringLiteral("rec"), "openOrders", 0);
    call(QStringLiteral("rec"), "openTeam");
    call(QStringLiteral("rec"), "reset");
    EXPECT_EQ(depth(), 1);
    // Skips the three closes so far, one from back and two from closing the lower page.
    QStringList all = closes().mid(3);
    all.sort();
    EXPECT_EQ(all, (QStringList{QStringLiteral("orders"), QStringLiteral("team")}));
    EXPECT_FALSE(call(QStringLiteral("rec"), "back").toBool());
    // One, two and two closes make five; the refused back on the home page adds none.
    EXPECT_EQ(closes().size(), 5);
}

TEST_F(HubPagesTest, APageThatRefusesBackStaysAndTheRequestIsStillTaken) {
    ASSERT_TRUE(showHost());
    // The locked body sets allowsBack to false, and the page is opened with null in place of a
    // close callback.
    call(QStringLiteral("rec"), "openLocked");
    EXPECT_EQ(depth(), 2);
    // True means that the request was taken, not that a page closed: the depth stays at 2.
    EXPECT_TRUE(call(QStringLiteral("rec"), "back").toBool());
    EXPECT_EQ(depth(), 2);
    EXPECT_TRUE(shown(QStringLiteral("locked")));
}

TEST_F(HubPagesTest, ABodyWithItsOwnHeadingShowsNoTitle) {
    ASSERT_TRUE(showHost());
    // The team page is opened with a last argument of true, which the order history leaves out;
    // this is what hides the title.
    call(QStringLiteral("rec"), "openTeam");
    QQuickItem* page = topPage();
    EXPECT_FALSE(shownIn(page, QStringLiteral("hub-page-title")));
    EXPECT_TRUE(shownIn(page, QStringLiteral("hub-page-back")));
}

TEST_F(HubPagesTest, AWideBodysTitleStartsWhereTheBodyDoes) {
    // Positions are measured inside the page. The body is centred but keeps 16 on each side: 1300
    // wide gives (1300 − 1200) / 2 = 50, while 1000 wide leaves only 1000 − 32 = 968, starting at
    // 16. With a limit of 900 in a page of 1500 it starts at (1500 − 900) / 2 = 300.
    const struct {
        int width;
        int maxWidth;
        qreal titleX;
        qreal bodyX;
        qreal bodyWidth;
    } cases[] = {
        // (1500 − 1200) / 2 = 150: the title 72 + 78 in, like the body.
        {1500, 1200, 150, 150, 1200},
        // Too narrow for the title to follow the centred body: it keeps its place after the back button.
        {1300, 1200, 72, 50, 1200},
        {1000, 1200, 72, 16, 968},
        // At 900 the title never moves, though the body is centred.
        {1500, 900, 72, 300, 900},
    };
    // Inside the loop this name hides the fixture's item(), so that helper cannot be called here
    // by its plain name.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.width);
        // Both numbers are traced, because the width 1500 occurs in two cases.
        SCOPED_TRACE(item.maxWidth);
        // Each case loads the host anew, so the page opened next is the only one above home.
        ASSERT_TRUE(showHost(item.width));
        call(QStringLiteral("rec"), "openOrders", item.maxWidth);
        QQuickItem* page = topPage();
        QQuickItem* body = bodyOf(page);
        ASSERT_TRUE(body);
        EXPECT_DOUBLE_EQ(shownIn(page, QStringLiteral("hub-page-title"))->mapToItem(page, QPointF(0, 0)).x(),
                         item.titleX);
        EXPECT_DOUBLE_EQ(body->mapToItem(page, QPointF(0, 0)).x(), item.bodyX);
        EXPECT_DOUBLE_EQ(body->width(), item.bodyWidth);
    }
}

TEST_F(HubPagesTest, ASheetGivesItsResultOnceAndBackClosesItWithNone) {
    ASSERT_TRUE(showHost());
    call(QStringLiteral("rec"), "openPicker");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sheet-body")) != nullptr; }));
    QQuickItem* body = item(QStringLiteral("sheet-body"));
    EXPECT_EQ(textOf(QStringLiteral("sheet-question")), QStringLiteral("Which one?"));
    EXPECT_TRUE(shown(QStringLiteral("bottom-sheet-handle")));
    // Back is the sheet's while it is open.
    EXPECT_TRUE(valueOf(QStringLiteral("pages"), "takesBack").toBool());
    savePicture(QStringLiteral("hub-sheet"));

    // The body closes its sheet through the handle it was given, and the argument of close becomes
    // the result.
    QObject* handle = qvariant_cast<QObject*>(body->property("hubSheet"));
    ASSERT_TRUE(handle);
    // An untyped parameter of a QML function is a QVariant to the meta-object system, so the text
    // has to be passed as one.
    ASSERT_TRUE(QMetaObject::invokeMethod(handle, "close", Q_ARG(QVariant, QStringLiteral("second"))));
    // The sheet is awaited by its own object name, not by that of the body it shows.
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("hub-sheet-body")) == nullptr; }));
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "results").toStringList(),
              QStringList{QStringLiteral("second")});
    EXPECT_FALSE(valueOf(QStringLiteral("pages"), "takesBack").toBool());

    // Back closes the next one without a result; the page below stays.
    call(QStringLiteral("rec"), "openOrders", 0);
    call(QStringLiteral("rec"), "openPicker");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sheet-body")) != nullptr; }));
    // The sheet takes back before the page under it does.
    EXPECT_TRUE(call(QStringLiteral("rec"), "back").toBool());
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("hub-sheet-body")) == nullptr; }));
    // The callback still runs on back, but with undefined, which the recorder writes as "none".
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "results").toStringList(),
              (QStringList{QStringLiteral("second"), QStringLiteral("none")}));
    EXPECT_EQ(depth(), 2);
    // The order history never closed, so the sheet alone used up the request.
    EXPECT_TRUE(closes().isEmpty());
}

TEST_F(HubPagesTest, ADialogIsCentredWithinItsLimitsAndReportsItsCloseOnce) {
    ASSERT_TRUE(showHost());
    call(QStringLiteral("rec"), "openOrders", 0);
    // Opens and awaits the dialog; used three times, once for each way of closing it. The recorder
    // passes 0 for both limits, so the sizes below are the dialog's defaults.
    const auto openDialog = [&] {
        call(QStringLiteral("rec"), "openDialog");
        return waitUntil([&] { return shown(QStringLiteral("body-dialog")) != nullptr; });
    };
    ASSERT_TRUE(openDialog());
    auto* dialog = qobject_cast<QQuickItem*>(item(QStringLiteral("hub-dialog-body")));
    ASSERT_TRUE(dialog);
    QQuickItem* frame = item(QStringLiteral("hub-dialog-frame"));
    ASSERT_TRUE(frame);
    // 560 wide at most, centred; the 620-high body is taller than the window allows, so the dialog keeps 16
    // free above and below and its body scrolls.
    EXPECT_DOUBLE_EQ(frame->width(), 560);
    // The window's 640 less 16 above and 16 below: 608.
    EXPECT_DOUBLE_EQ(frame->height(), 640 - 32);
    // Mapped to the scene, so the position is measured in the window and not in the page.
    const QPointF at = frame->mapToScene(QPointF(0, 0));
    // The window is 900 + 32 = 932 wide, which puts the left edge at 186.
    EXPECT_DOUBLE_EQ(at.x(), (932 - 560) / 2);
    EXPECT_DOUBLE_EQ(at.y(), 16);
    QQuickItem* scroll = item(QStringLiteral("hub-dialog-scroll"));
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height());
    EXPECT_TRUE(valueOf(QStringLiteral("pages"), "takesBack").toBool());
    savePicture(QStringLiteral("hub-dialog"));

    // The body closes the dialog through its handle, as an editor does after a save; the page below stays.
    QQuickItem* body = item(QStringLiteral("body-dialog"));
    // A dialog hands its handle over in the same hubPage property as a page does, so one body
    // component serves both.
    QObject* handle = qvariant_cast<QObject*>(body->property("hubPage"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(qvariant_cast<QObject*>(body->property("pages")), item(QStringLiteral("pages")));
    ASSERT_TRUE(QMetaObject::invokeMethod(handle, "close"));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("hub-dialog-body")) == nullptr; }));
    EXPECT_EQ(closes(), QStringList{QStringLiteral("dialog")});
    EXPECT_EQ(depth(), 2);

    // Back and Escape close it too, each reporting once.
    ASSERT_TRUE(openDialog());
    EXPECT_TRUE(call(QStringLiteral("rec"), "back").toBool());
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("hub-dialog-body")) == nullptr; }));
    ASSERT_TRUE(openDialog());
    QTest::keyClick(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("hub-dialog-body")) == nullptr; }));
    // One entry for each of the three ways to close. No "orders" among them shows that the page
    // below was never touched.
    EXPECT_EQ(closes(),
              (QStringList{QStringLiteral("dialog"), QStringLiteral("dialog"), QStringLiteral("dialog")}));
    EXPECT_EQ(depth(), 2);
}

TEST_F(HubPagesTest, PicturesInTheDarkAndInPersianRightToLeft) {
    // The first flag of the look is dark, the second right to left.
    ASSERT_TRUE(showHost(1100, Look{true, false}));
    call(QStringLiteral("rec"), "openOrders", 960);
    savePicture(QStringLiteral("hub-page-dark"));

    ASSERT_TRUE(showHost(900, Look{false, true}));
    call(QStringLiteral("rec"), "openOrders", 0);
    QQuickItem* page = topPage();
    // The back button and the title start at the right.
    QQuickItem* back = shownIn(page, QStringLiteral("hub-page-back"));
    QQuickItem* title = shownIn(page, QStringLiteral("hub-page-title"));
    ASSERT_TRUE(back && title);
    // Mirrored, the button starts within the last 56 of the page, past 844.
    EXPECT_GT(back->mapToItem(page, QPointF(0, 0)).x(), 900 - 56);
    // The icon is swapped as well: back points forward when reading from the right.
    EXPECT_EQ(back->property("iconName").toString(), QStringLiteral("arrow_forward"));
    // The title's right edge is what is measured here: 900 − 72 = 828, the mirror of the 72 from
    // the left.
    EXPECT_DOUBLE_EQ(title->mapToItem(page, QPointF(title->width(), 0)).x(), 900 - 72);
    savePicture(QStringLiteral("hub-page-fa"));
    // The sheet's question asks for left alignment, so an effective right alignment can only come
    // from mirroring that reached the sheet.
    call(QStringLiteral("rec"), "openPicker");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sheet-body")) != nullptr; }));
    // The sheet sits in the window's overlay, outside the page's mirroring, and still reads right to left.
    EXPECT_EQ(valueOf(QStringLiteral("sheet-question"), "effectiveHorizontalAlignment").toInt(),
              int(Qt::AlignRight));
}

} // namespace
} // namespace brenvik::hub_testing
