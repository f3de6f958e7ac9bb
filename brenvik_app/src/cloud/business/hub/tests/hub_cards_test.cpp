/*
 * Loads the hub's cards from QML text into an offscreen window and checks what they show, where
 * they sit and which callbacks they run. The tests build that text with board, load it through
 * showBoard and then click or press keys. The callbacks write into the root item "rec", and the
 * tests read its properties back to learn what was called, in which order and how often. A test
 * that loads a second board starts again with a folded list, so it has to unfold it before it
 * looks for rows.
 */
#include "brenvik_app/src/cloud/business/hub/tests/hub_views_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::hub_testing {
namespace {

// What the hub lays out under its dashboard: the set-up card, the tile grid and the "More" list, with a
// recorder of every action.
QString board(const QString& wording, const QString& steps, const QString& setup) {
    // The steps and setup arguments land unquoted in the QML, so they must be array literals such
    // as ["type", "menu"], while wording lands inside quotes. One arg call fills all the places
    // together, so %1 serves both the card and the list. Any wording other than "en", "faDigits"
    // included, gets the Persian titles. The recorder assigns a new array from concat because an
    // in-place push would not signal a change of the property.
    return QStringLiteral(R"(
Item {
    id: rec
    objectName: "rec"
    property var opened: []
    property int hides: 0
    property int resumes: 0
    readonly property var scopeObject: ({name: "Harbour Cafe"})
    width: parent.width
    height: column.implicitHeight
    Column {
        id: column
        width: parent.width
        spacing: 16
        HubSetupCard {
            width: parent.width
            wording: "%1"
            steps: %2
            setup: %3
            hide: () => rec.hides++
            resume: () => rec.resumes++
        }
        HubTileGrid {
            width: parent.width
            HubSectionTile {
                section: ({id: "hub-orders", icon: "receipt", title: "%4"})
                subtitle: "3 waiting"
                press: () => {}
            }
            HubSectionTile {
                section: ({id: "hub-menu", icon: "restaurant", title: "%5"})
                subtitle: "12 dishes"
                press: () => {}
            }
        }
        HubMore {
            width: parent.width
            wording: "%1"
            scope: rec.scopeObject
            sections: [
                {id: "hub-help", icon: "help", title: "%6", subtitle: "Guides and support"},
                {id: "hub-devices", icon: "devices", title: "Devices", subtitle: ""},
                {id: "hub-qr", icon: "qr_code", title: "QR codes", subtitle: "<i>Print</i> \u202Eyour codes"}
            ]
            openSection: (section, scope) => rec.opened = rec.opened.concat([section.id + "@" + scope.name])
        }
    }
}
)")
        .arg(wording, steps, setup,
             wording == u"en" ? QStringLiteral("Orders") : QStringLiteral("سفارش‌ها"),
             wording == u"en" ? QStringLiteral("Menu") : QStringLiteral("منو"),
             wording == u"en" ? QStringLiteral("Help") : QStringLiteral("راهنما"));
}

class HubCards : public HubViewsTest {
protected:
    // False means the QML did not load. Tests assert on it so that they stop before reaching for
    // items that do not exist.
    bool showBoard(const QString& wording, const QString& steps, const QString& setup, Look look = {}) {
        return load(board(wording, steps, setup), {932, 900}, look) != nullptr;
    }
    // One entry for each call of openSection, oldest first, in the form "section id@scope name",
    // which shows that both arguments arrived.
    QStringList opened() const { return valueOf(QStringLiteral("rec"), "opened").toStringList(); }
    // An empty string stands both for no focus at all and for a focused item without an object
    // name, so an unexpected Tab stop shows up as a gap in a compared list.
    QString focused() const {
        QQuickItem* current = harness->window()->activeFocusItem();
        return current ? current->objectName() : QString();
    }
    // The key goes to the window and so to whatever holds the focus; give the focus to the wanted
    // item first.
    void key(Qt::Key which) { QTest::keyClick(harness->window(), which); }
};

TEST_F(HubCards, TheMoreListStartsFoldedAndOpensASectionWithTheScope) {
    ASSERT_TRUE(showBoard(QStringLiteral("en"), QStringLiteral("[]"), QStringLiteral("[]")));
    EXPECT_EQ(textOf(QStringLiteral("fold-title")), QStringLiteral("More"));
    // Folded, its rows are not even made.
    EXPECT_EQ(item(QStringLiteral("hub-help")), nullptr);
    EXPECT_EQ(item(QStringLiteral("hub-qr")), nullptr);

    click(QStringLiteral("hub-more"));
    ASSERT_TRUE(shown(QStringLiteral("hub-help")));
    // One row per section, in list order, with its title and subtitle; an empty subtitle takes no line.
    const QStringList ids{QStringLiteral("hub-help"), QStringLiteral("hub-devices"),
                          QStringLiteral("hub-qr")};
    // Starts at 1 because each row is compared with the one before it; the strict comparison also
    // fails when two rows lie on top of each other.
    for (int i = 1; i < ids.size(); ++i)
        EXPECT_GT(at(ids[i]).y(), at(ids[i - 1]).y()) << ids[i].toStdString();
    EXPECT_EQ(textOf(QStringLiteral("hub-help-title")), QStringLiteral("Help"));
    EXPECT_EQ(textOf(QStringLiteral("hub-help-subtitle")), QStringLiteral("Guides and support"));
    EXPECT_FALSE(shown(QStringLiteral("hub-devices-subtitle")));
    // This subtitle carries italic tags and a direction override character; as plain text the tags
    // are shown as typed and not read as markup.
    EXPECT_EQ(valueOf(QStringLiteral("hub-qr-subtitle"), "textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(valueOf(QStringLiteral("hub-qr-icon"), "name").toString(), QStringLiteral("qr_code"));

    // Pressed against the list order, so the record can only match if it follows the clicks.
    click(QStringLiteral("hub-qr"));
    click(QStringLiteral("hub-help"));
    EXPECT_EQ(opened(),
              (QStringList{QStringLiteral("hub-qr@Harbour Cafe"), QStringLiteral("hub-help@Harbour Cafe")}));

    // Folded again, the rows go; a new build starts folded.
    click(QStringLiteral("hub-more"));
    EXPECT_FALSE(shown(QStringLiteral("hub-help")));
    ASSERT_TRUE(showBoard(QStringLiteral("en"), QStringLiteral("[]"), QStringLiteral("[]")));
    EXPECT_EQ(item(QStringLiteral("hub-help")), nullptr);
}

TEST_F(HubCards, TheSetUpCardCountsTheDoneStepsAndCallsItsActions) {
    // "hours" is marked done but is not among the steps, so it must not count: of type, menu and
    // website only type is done, which gives 1 of 3 and leaves two to do.
    ASSERT_TRUE(showBoard(QStringLiteral("en"), QStringLiteral(R"(["type", "menu", "website"])"),
                          QStringLiteral(R"(["type", "hours"])")));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-title")), QStringLiteral("Finish setting up"));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-count")), QStringLiteral("1 of 3"));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-todo")), QStringLiteral("To do: Menu, website"));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-hide")), QStringLiteral("Hide"));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-continue")), QStringLiteral("Continue"));
    const qreal bar = valueOf(QStringLiteral("hub-setup-progress"), "width").toReal();
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("hub-setup-progress"), "height").toReal(), 6);
    // The fill is the done share of the bar's laid-out width: a bar of 300 with 1 of 3 done is
    // filled for 100. The tolerance takes up floating-point error.
    EXPECT_NEAR(valueOf(QStringLiteral("hub-setup-progress-fill"), "width").toReal(), bar / 3, 1e-9);
    // The actions sit at the end of their row: Continue last.
    EXPECT_GT(at(QStringLiteral("hub-setup-continue")).x(), at(QStringLiteral("hub-setup-hide")).x());
    savePicture(QStringLiteral("hub-board"));

    // Both counters are read after each click, so two callbacks wired the wrong way round would
    // fail here.
    click(QStringLiteral("hub-setup-hide"));
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "hides").toInt(), 1);
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "resumes").toInt(), 0);
    click(QStringLiteral("hub-setup-continue"));
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "resumes").toInt(), 1);
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "hides").toInt(), 1);
}

TEST_F(HubCards, WithoutStepsTheCardReadsNoughtOfNoughtWithAnEmptyBar) {
    // Nought steps would make the share 0 / 0, which is not a number and equals nothing, so the
    // exact comparison with 0 below also proves that this case is handled. The stray "type" mark
    // must not raise the count.
    ASSERT_TRUE(showBoard(QStringLiteral("en"), QStringLiteral("[]"), QStringLiteral(R"(["type"])")));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-count")), QStringLiteral("0 of 0"));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-todo")), QStringLiteral("To do: "));
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("hub-setup-progress-fill"), "width").toReal(), 0);
}

TEST_F(HubCards, TheKeyboardReachesEveryActionInReadingOrder) {
    ASSERT_TRUE(showBoard(QStringLiteral("en"), QStringLiteral(R"(["type", "menu"])"), QStringLiteral("[]")));
    item(QStringLiteral("hub-setup-hide"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{focused()};
    // Four Tabs after the starting button give five stops. The list is still folded, so its header
    // is the last of them and no row comes in between.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("hub-setup-hide"), QStringLiteral("hub-setup-continue"),
                                  QStringLiteral("hub-orders"), QStringLiteral("hub-menu"),
                                  QStringLiteral("hub-more")}));
    // Space on the set-up card's buttons runs their actions.
    item(QStringLiteral("hub-setup-continue"))->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "resumes").toInt(), 1);

    // Return unfolds "More"; its rows then follow it and Return opens one.
    item(QStringLiteral("hub-more"))->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(shown(QStringLiteral("hub-help")));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("hub-help"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("hub-devices"));
    key(Qt::Key_Return);
    // Tab went over the help row on the way, and passing it must not open it; only the row that
    // got Return is recorded.
    EXPECT_EQ(opened(), QStringList{QStringLiteral("hub-devices@Harbour Cafe")});
    // Each row is named by its section's title for screen readers, the progress bar by its count.
    EXPECT_EQ(accessibleName(QStringLiteral("hub-help")), QStringLiteral("Help"));
    EXPECT_EQ(accessibleName(QStringLiteral("hub-setup-progress")), QStringLiteral("0 of 2"));
}

TEST_F(HubCards, PicturesInTheDarkAndInPersianRightToLeft) {
    ASSERT_TRUE(showBoard(QStringLiteral("en"), QStringLiteral(R"(["type", "menu", "photos", "payouts"])"),
                          QStringLiteral(R"(["type", "photos"])"), Look{true, false}));
    click(QStringLiteral("hub-more"));
    savePicture(QStringLiteral("hub-board-dark"));

    // "faDigits" picks Persian words with Persian digits, and the second Look flag turns the
    // layout right to left.
    ASSERT_TRUE(showBoard(QStringLiteral("faDigits"),
                          QStringLiteral(R"(["type", "menu", "photos", "payouts"])"),
                          QStringLiteral(R"(["type", "photos"])"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("fold-title")), QStringLiteral("بیشتر"));
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-count")), QStringLiteral("۲ از ۴"));
    // Type and photos are done, so menu and payouts remain, in the order of the steps.
    EXPECT_EQ(textOf(QStringLiteral("hub-setup-todo")), QStringLiteral("مانده: منو، تنظیم پرداخت"));
    // Right to left the card's actions are at the left, Continue last; the bar fills from the right.
    EXPECT_LT(at(QStringLiteral("hub-setup-continue")).x(), at(QStringLiteral("hub-setup-hide")).x());
    const QPointF barAt = at(QStringLiteral("hub-setup-progress"));
    const qreal barWidth = valueOf(QStringLiteral("hub-setup-progress"), "width").toReal();
    // With 2 of 4 done the fill is half the bar and ends at its right edge, so its left edge is in
    // the middle: a bar at 100 that is 400 wide has its fill at 300.
    EXPECT_NEAR(at(QStringLiteral("hub-setup-progress-fill")).x(), barAt.x() + barWidth / 2, 1e-9);
    EXPECT_GT(at(QStringLiteral("hub-orders")).x(), at(QStringLiteral("hub-menu")).x());
    click(QStringLiteral("hub-more"));
    ASSERT_TRUE(shown(QStringLiteral("hub-help")));
    // The row's icon leads at the right.
    EXPECT_GT(at(QStringLiteral("hub-help-icon")).x(), at(QStringLiteral("hub-help-title")).x());
    savePicture(QStringLiteral("hub-board-fa"));
}

} // namespace
} // namespace brenvik::hub_testing
