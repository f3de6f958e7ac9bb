/*
 * Loads small QML documents offscreen and checks how hub tiles are sized, placed, focused, tapped,
 * announced and mirrored. Most tests build their document with grid(), which turns a list of
 * sections into one tile each; a tap appends the tile's id to a list on the "rec" item, and taps()
 * reads that list back. Tiles and their parts are looked up by names made from the section id,
 * such as "hub-menu" and "hub-menu-title". The last test writes its own document instead, as it
 * needs tiles with differing busy and layout settings. Each test has to load a document before it
 * uses any lookup.
 */
#include "brenvik_app/src/cloud/business/hub/tests/hub_views_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::hub_testing {
namespace {

// Five section tiles in a grid, each tap noted by the recorder; the third has a subtitle long enough to make
// its row taller.
const QString kSections = QStringLiteral(R"([
    {id: "hub-orders", icon: "receipt", title: "Orders", subtitle: "Take and track orders"},
    {id: "hub-menu", icon: "restaurant", title: "Menu", subtitle: "12 dishes · 3 need fixing"},
    {id: "hub-calls", icon: "phone", title: "Calls",
     subtitle: "Duz answers your calls, takes orders and bookings, and passes the rest to you. "
             + "<b>Plain</b> text only, however long it runs on and on."},
    {id: "hub-team", icon: "group", title: "Team", subtitle: "Who works here"},
    {id: "hub-offers", icon: "sell", title: "Offers", subtitle: "Deals and loyalty"}
])");

// The same sections as a Persian hub words them.
const QString kPersianSections = QStringLiteral(R"([
    {id: "hub-orders", icon: "receipt", title: "سفارش‌ها", subtitle: "گرفتن و پیگیری سفارش‌ها"},
    {id: "hub-menu", icon: "restaurant", title: "منو", subtitle: "۱۲ غذا · ۳ نیاز به اصلاح"},
    {id: "hub-calls", icon: "phone", title: "تماس‌ها",
     subtitle: "دوز به تماس‌های شما پاسخ می‌دهد، سفارش و رزرو می‌گیرد و بقیه را به شما می‌سپارد."},
    {id: "hub-team", icon: "group", title: "تیم", subtitle: "چه کسانی اینجا کار می‌کنند"},
    {id: "hub-offers", icon: "sell", title: "پیشنهادها", subtitle: "تخفیف‌ها و باشگاه مشتریان"}
])");

// `sections` is pasted in for %1 as a QML array literal, so it must be valid JavaScript, and the
// document can hold no other numbered % marker. Widths follow the parent, so the window's size
// decides the number of columns, while the height follows what the grid asks for. A tap assigns a
// new array made by concat instead of pushing to the old one, because QML signals a change to a
// var property only on assignment.
QString grid(const QString& sections = kSections) {
    return QStringLiteral(R"(
Item {
    id: rec
    objectName: "rec"
    property var taps: []
    width: parent.width
    height: grid.implicitHeight
    HubTileGrid {
        id: grid
        objectName: "grid"
        width: parent.width
        Repeater {
            model: %1
            HubSectionTile {
                required property var modelData
                section: modelData
                subtitle: modelData.subtitle
                press: () => rec.taps = rec.taps.concat([modelData.id])
            }
        }
    }
}
)")
        .arg(sections);
}

// In the same order as both section lists, so an index here is also a tile's place in the grid: on
// four columns 0 to 3 fill the first row and 4 starts the second. The Persian list keeps the same
// ids, which lets the lookups work in either language.
const QStringList kIds{QStringLiteral("hub-orders"), QStringLiteral("hub-menu"), QStringLiteral("hub-calls"),
                       QStringLiteral("hub-team"), QStringLiteral("hub-offers")};

class HubTiles : public HubViewsTest {
protected:
    // The tapped ids, oldest first, with a repeated tap listed again.
    QStringList taps() const { return valueOf(QStringLiteral("rec"), "taps").toStringList(); }
    // A missing item reads as 0 here and in heightOf, since an invalid QVariant converts to 0.
    qreal widthOf(const QString& name) const { return valueOf(name, "width").toReal(); }
    qreal heightOf(const QString& name) const { return valueOf(name, "height").toReal(); }
    // Empty when nothing has the focus, so a lost focus shows up as an empty entry in a comparison
    // instead of a crash.
    QString focused() const {
        QQuickItem* current = harness->window()->activeFocusItem();
        return current ? current->objectName() : QString();
    }
};

TEST_F(HubTiles, FiveTilesOnFourColumnsKeepEqualWidthsAndEqualRowHeights) {
    // The grid comes out 32 narrower than the window: 932 leaves 900, which is four tiles of 216
    // and three gaps of 12.
    ASSERT_TRUE(load(grid(), {932, 600}));
    EXPECT_EQ(valueOf(QStringLiteral("grid"), "columns").toInt(), 4);
    EXPECT_EQ(valueOf(QStringLiteral("grid"), "rowCount").toInt(), 2);
    const QPointF origin = at(QStringLiteral("grid"));
    for (int i = 0; i < kIds.size(); ++i) {
        SCOPED_TRACE(kIds[i].toStdString());
        // (900 - 3 * 12) / 4 = 216. The lone fifth tile is checked too, so it must not spread over
        // its empty row.
        EXPECT_DOUBLE_EQ(widthOf(kIds[i]), 216);
        EXPECT_GE(heightOf(kIds[i]), 120);
    }
    for (int i = 0; i < 4; ++i) {
        // One step is a tile and a gap, 216 + 12 = 228, giving 0, 228, 456 and 684. at() answers
        // in scene coordinates, so the grid's own position is taken off first.
        EXPECT_DOUBLE_EQ(at(kIds[i]).x() - origin.x(), i * 228);
        EXPECT_DOUBLE_EQ(at(kIds[i]).y(), origin.y());
        // The long subtitle makes its row taller; the row's other tiles stretch to it.
        EXPECT_DOUBLE_EQ(heightOf(kIds[i]), heightOf(QStringLiteral("hub-calls")));
    }
    // Without this the equal heights above would also hold if no tile had grown past the minimum
    // of 120.
    EXPECT_GT(heightOf(QStringLiteral("hub-calls")), 120);
    // The lone fifth tile starts the second row, 12 below, in a cell as wide as the others.
    EXPECT_DOUBLE_EQ(at(QStringLiteral("hub-offers")).x(), origin.x());
    EXPECT_DOUBLE_EQ(at(QStringLiteral("hub-offers")).y(),
                     origin.y() + heightOf(QStringLiteral("hub-calls")) + 12);
    // Stretching stays within a row: the tall first row does not raise this tile above the
    // minimum.
    EXPECT_DOUBLE_EQ(heightOf(QStringLiteral("hub-offers")), 120);
    // Two rows and the one gap between them, with no gap after the last row.
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("grid"), "implicitHeight").toReal(),
                     heightOf(QStringLiteral("hub-calls")) + 12 + 120);

    // Outside text stays plain, and each tile shows its own section.
    EXPECT_EQ(valueOf(QStringLiteral("hub-calls-value"), "textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(textOf(QStringLiteral("hub-menu-title")), QStringLiteral("Menu"));
    EXPECT_EQ(textOf(QStringLiteral("hub-menu-value")), QStringLiteral("12 dishes · 3 need fixing"));
    EXPECT_EQ(valueOf(QStringLiteral("hub-menu-badge-icon"), "name").toString(),
              QStringLiteral("restaurant"));

    // Tapped out of grid order, so the expected list shows both that each tile reports its own id
    // and that the taps keep their order.
    click(QStringLiteral("hub-team"));
    click(QStringLiteral("hub-orders"));
    EXPECT_EQ(taps(), (QStringList{QStringLiteral("hub-team"), QStringLiteral("hub-orders")}));
}

TEST_F(HubTiles, ColumnsFollowTheGridsWidth) {
    // Taller than in the other tests because one column stacks all five tiles: at the minimum
    // height that is already 5 * 120 + 4 * 12 = 648.
    ASSERT_TRUE(load(grid(), {932, 1400}));
    // The widths sit on both sides of the steps at 340 and 560, and on the one at 900. A tile gets
    // the width less the gaps, split evenly: (340 - 12) / 2 = 164, (559 - 12) / 2 = 273.5 and (560
    // - 24) / 3 = 178.67.
    const struct {
        int width;
        int columns;
        qreal tileWidth;
    } cases[] = {{339, 1, 339}, {340, 2, 164}, {559, 2, 273.5}, {560, 3, 178.66666666666666}, {900, 4, 216}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.width);
        // Adds back the 32 that the window has beyond the grid, so `width` in the table is the
        // grid's own width.
        resize({item.width + 32, 1400});
        EXPECT_EQ(valueOf(QStringLiteral("grid"), "columns").toInt(), item.columns);
        // Compared with a tolerance because a third of 536 has no exact binary value.
        for (const QString& id : kIds)
            EXPECT_NEAR(widthOf(id), item.tileWidth, 1e-9) << id.toStdString();
        // The second tile is beside the first unless there is one column.
        EXPECT_EQ(at(kIds[1]).y() == at(kIds[0]).y(), item.columns > 1);
    }
}

TEST_F(HubTiles, TabGoesThroughTheTilesInReadingOrderAndEnterOrSpaceTapsOne) {
    ASSERT_TRUE(load(grid(), {932, 600}));
    // The first tile is focused from code, so the order does not depend on what a first Tab in a
    // fresh window would reach.
    item(kIds[0])->forceActiveFocus(Qt::TabFocusReason);
    // Starts with the tile focused now; the loop then needs one Tab fewer than there are tiles.
    QStringList order{focused()};
    for (int i = 1; i < kIds.size(); ++i) {
        QTest::keyClick(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, kIds);
    // The loop leaves the focus on the last tile, so Return taps "hub-offers"; Backtab then steps
    // back to "hub-team", which Space taps.
    QTest::keyClick(harness->window(), Qt::Key_Return);
    QTest::keyClick(harness->window(), Qt::Key_Backtab);
    QTest::keyClick(harness->window(), Qt::Key_Space);
    EXPECT_EQ(taps(), (QStringList{QStringLiteral("hub-offers"), QStringLiteral("hub-team")}));
    // Screen readers hear a tile's title and its text.
    EXPECT_EQ(accessibleName(QStringLiteral("hub-menu")), QStringLiteral("Menu. 12 dishes · 3 need fixing"));
}

TEST_F(HubTiles, PicturesInTheLightTheDarkAndInPersianRightToLeft) {
    ASSERT_TRUE(load(grid(), {932, 600}));
    savePicture(QStringLiteral("hub-tiles"));
    // As used here, the first flag of Look asks for the dark colours and the second for right to
    // left.
    ASSERT_TRUE(load(grid(), {932, 600}, Look{true, false}));
    savePicture(QStringLiteral("hub-tiles-dark"));

    ASSERT_TRUE(load(grid(kPersianSections), {932, 600}, Look{false, true}));
    // Mirrored, the first tile is the rightmost, and the fifth wraps to the right edge beneath it.
    EXPECT_GT(at(kIds[0]).x(), at(kIds[1]).x());
    EXPECT_DOUBLE_EQ(at(kIds[4]).x(), at(kIds[0]).x());
    // The badge leads at the right and the chevron points to the reading direction's end: left.
    EXPECT_GT(at(QStringLiteral("hub-menu-badge")).x(), at(QStringLiteral("hub-menu-chevron")).x());
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("hub-menu-chevron"), "rotation").toReal(), 90);
    // The effective alignment is the one after mirroring; horizontalAlignment itself keeps the
    // value that was set, so it would not show the change.
    EXPECT_EQ(valueOf(QStringLiteral("hub-menu-title"), "effectiveHorizontalAlignment").toInt(),
              int(Qt::AlignRight));
    savePicture(QStringLiteral("hub-tiles-fa"));
}

TEST_F(HubTiles, ABusyTileShowsItsBarAndStillTakesATap) {
    // "plain" is busy in the ordinary layout and has an action, "status" is busy in the status
    // layout without one, and "still" is the status layout at rest. Together they take 3 * 216 + 2
    // * 12 = 672. Here `taps` is a number, so it is read with valueOf and not with the fixture's
    // taps().
    ASSERT_TRUE(load(QStringLiteral(R"(
Item {
    id: rec
    objectName: "rec"
    property int taps: 0
    width: parent.width
    height: 400
    Row {
        spacing: 12
        HubStatusTile {
            objectName: "plain"
            width: 216
            iconName: "receipt"
            title: "Orders now: 3"
            value: "1 to accept"
            busy: true
            busyLabel: "Loading Orders now: 3"
            press: () => rec.taps++
        }
        HubStatusTile {
            objectName: "status"
            width: 216
            iconName: "phone"
            title: "Calls today"
            value: "2 missed"
            busy: true
            statusLayout: true
            busyLabel: "Loading Calls today"
        }
        HubStatusTile {
            objectName: "still"
            width: 216
            iconName: "phone"
            title: "Calls today"
            value: "2 missed"
            statusLayout: true
        }
    }
}
)"),
                     {740, 320}));
    // Ordinary layout: the bar 30 high across the tile in place of the text; status layout: 108.
    EXPECT_FALSE(shown(QStringLiteral("plain-value")));
    // Stops the test when the bar is absent, as the lines below measure it and use its pointer
    // unchecked.
    ASSERT_TRUE(shown(QStringLiteral("plain-loading")));
    EXPECT_DOUBLE_EQ(heightOf(QStringLiteral("plain-loading")), 30);
    // The tile's width less an inset of 14 at each side: 188.
    EXPECT_DOUBLE_EQ(widthOf(QStringLiteral("plain-loading")), 216 - 2 * 14);
    EXPECT_EQ(item(QStringLiteral("plain-loading"))->property("radius").toReal(), 4);
    EXPECT_GE(heightOf(QStringLiteral("plain")), 120);
    ASSERT_TRUE(shown(QStringLiteral("status-loading")));
    EXPECT_DOUBLE_EQ(heightOf(QStringLiteral("status-loading")), 108);
    // The status layout has no badge and no chevron; its icon sits beside the title.
    EXPECT_FALSE(shown(QStringLiteral("status-badge")));
    EXPECT_FALSE(shown(QStringLiteral("status-chevron")));
    EXPECT_TRUE(shown(QStringLiteral("status-icon")));
    // The inset of 14, then a 20 high icon centred in a row 48 high: 14 + 14 = 28 below the tile's
    // top.
    EXPECT_DOUBLE_EQ(at(QStringLiteral("status-icon")).y() - at(QStringLiteral("status")).y(),
                     14 + (48 - 20) / 2.0);
    // Its text area keeps 108 even when not busy: icon row 48 + 2 + 108 + the insets.
    EXPECT_DOUBLE_EQ(heightOf(QStringLiteral("still")), 14 + 48 + 2 + 108 + 14);
    // The status layout shows its value once it is not busy.
    EXPECT_TRUE(shown(QStringLiteral("still-value")));

    // Screen readers hear what is loading.
    EXPECT_EQ(accessibleName(QStringLiteral("plain-loading")), QStringLiteral("Loading Orders now: 3"));
    // While busy the tile itself is announced by its busy label, in place of the title and text
    // that an idle tile gives.
    EXPECT_EQ(accessibleName(QStringLiteral("plain")), QStringLiteral("Loading Orders now: 3"));
    click(QStringLiteral("plain"));
    EXPECT_EQ(valueOf(QStringLiteral("rec"), "taps").toInt(), 1);
    // Without an action the tile takes no tap and no focus.
    EXPECT_FALSE(valueOf(QStringLiteral("status"), "enabled").toBool());
    // Both tiles are busy, so the difference in `enabled` comes from `press`, which "status"
    // leaves unset.
    EXPECT_TRUE(valueOf(QStringLiteral("plain"), "enabled").toBool());
    savePicture(QStringLiteral("hub-tiles-busy"));
}

} // namespace
} // namespace brenvik::hub_testing
