/*
 * Builds one sample page of the small views in English or Persian and uses it twice. One test
 * reads the order kind pills on it; the other renders it light, dark and right to left, checks the
 * background and saves a picture of each. The page text is a QML template, so the order of the
 * words passed in must match its numbered places.
 */
#include "brenvik_app/src/views/focus_highlight.h"
#include "brenvik_app/src/views/tests/small_views_fixture.h"
#include "harlune_ui/testing/window_driver.h"

#include <QFile>

using brenvik::testing::SmallViewsFixture;

namespace {

// One page of every small view, in the wording given, for a person to look at.
QString samplePage(bool persian) {
    // Returns the chosen wording already inside double quotes, because the template uses its
    // places as whole QML string values. A text containing a double quote or a backslash would
    // break the page.
    const auto words = [persian](const char* en, const char* fa) {
        return QStringLiteral("\"%1\"").arg(QString::fromUtf8(persian ? fa : en));
    };
    // The first arg() call fills %1 to %11 in the order of its arguments. The second fills the
    // lowest place still left, which is %12, the value beside "Orders". A new text therefore needs
    // both its number in the template and the matching position in the call.
    return QStringLiteral(R"(
Item {
    width: 720; height: 760
    PageContent {
        anchors.left: parent.left
        anchors.right: parent.right
        maxWidth: 640
        SectionLabel { text: %1 }
        Figures {
            rows: [{label: %2, value: %12}, {label: %3, value: "£1,204.50"}, {label: %4, view: pills}]
        }
        Item { implicitHeight: 12 }
        SectionLabel { text: %5 }
        EqualHeightRows {
            columns: 2
            gap: 16
            Repeater {
                model: 3
                Panel {
                    required property int index
                    Muted { text: index === 1 ? %6 : %7; size: 13 }
                }
            }
        }
        Item { implicitHeight: 12 }
        PanelFold {
            title: %8
            key: "fold-sample"
            initiallyOpen: true
            Figures { rows: [{label: %9, value: "09:00–17:00"}] }
        }
        Item { implicitHeight: 12 }
        PanelFold { title: %10; key: "fold-closed" }
        Item { implicitHeight: 12 }
        Rectangle {
            objectName: "focus-sample"
            implicitHeight: 40
            radius: 6
            color: Theme.colors.surface
            activeFocusOnTab: true
            InnerFocusRing {
                anchors.fill: parent
                radius: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    text: %11
                    color: Theme.colors.ink
                }
            }
        }
    }
    Component {
        id: pills
        Row {
            spacing: 8
            OrderKindPill { kind: OrderKinds.Table }
            OrderKindPill { kind: OrderKinds.Delivery }
            OrderKindPill { kind: OrderKinds.Collection }
        }
    }
}
)")
        .arg(words("Today", "امروز"), words("Orders", "سفارش‌ها"), words("Takings", "درآمد"),
             words("Kinds", "نوع‌ها"), words("Plan", "طرح"),
             words("A longer card whose text runs onto a second line",
                   "کارتی بلندتر که به خط دوم می‌رسد"),
             words("Short card", "کارت کوتاه"), words("Opening hours", "ساعت کاری"),
             words("Monday", "دوشنبه"), words("More settings", "تنظیمات بیشتر"),
             words("Focused with the keyboard", "با صفحه‌کلید انتخاب شده"))
        .arg(words("12", "۱۲"));
}

struct SmallViewsShots : SmallViewsFixture {};

} // namespace

TEST_F(SmallViewsShots, OrderKindsCarryTheirKeysLabelsAndIcons) {
    // Loaded once for all the cases, since the page shows the three kinds side by side. The window
    // is larger than the 720 by 760 page.
    ASSERT_TRUE(show(samplePage(false), {760, 800}));
    struct Case {
        const char* key;
        const char* label;
        const char* icon;
    };
    const Case cases[] = {
        {"order-kind-Table", "Table", "restaurant"},
        {"order-kind-Delivery", "Delivery", "local_shipping"},
        {"order-kind-Collection", "Collection", "takeout_dining"},
    };
    for (const Case& c : cases) {
        QQuickItem* pill = item(c.key);
        ASSERT_NE(pill, nullptr) << c.key;
        EXPECT_EQ(pill->property("label").toString(), c.label);
        EXPECT_EQ(pill->property("icon").toString(), c.icon);
        EXPECT_EQ(pill->property("tone").toString(), "neutral");
        // Searched for below this pill and not in the whole page, because each of the three pills
        // has an icon of the same name.
        QQuickItem* icon = harlune::ui::testing::findItem(pill, "order-kind-icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_DOUBLE_EQ(icon->width(), 16);
        // The badge takes only the room it needs.
        EXPECT_LT(pill->width(), 160) << c.key;
    }
}

TEST_F(SmallViewsShots, LightDarkAndPersian) {
    struct Case {
        const char* name;
        harlune::ui::testing::Look look;
        bool persian;
    };
    // The wording and the direction are set separately: persian picks the words in samplePage,
    // while rtl belongs to the look. The Persian case has to set both.
    const Case cases[] = {
        {"small_views_light", {}, false},
        {"small_views_dark", {.dark = true}, false},
        {"small_views_persian", {.dark = false, .rtl = true}, true},
    };
    // The mode is set on a shared instance and not on a page, so setting it once before the loop
    // covers all three pages.
    brenvik::FocusHighlight::instance()->setMode(brenvik::FocusHighlight::Mode::Traditional);
    for (const Case& c : cases) {
        // The body is 640 wide in a 720 page and so starts (720 - 640) / 2 = 40 from the page's
        // left edge. The pixel read below at (2, 2) is therefore clear of it and shows only the
        // background.
        ASSERT_TRUE(show(samplePage(c.persian), {760, 800}, c.look)) << c.name;
        // Each case loads a new page, so the focus has to be given again, and before the picture
        // is saved, or the focus sample would appear without it.
        item("focus-sample")->forceActiveFocus();
        // The page is drawn in the appearance asked for.
        EXPECT_EQ(view.grab().pixelColor(2, 2), view.theme()->colors().pageBg) << c.name;
        EXPECT_TRUE(QFile::exists(view.savePng(c.name))) << c.name;
    }
}
