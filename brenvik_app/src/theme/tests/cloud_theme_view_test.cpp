/*
 * Loads small QML pages through a view harness and checks the cloud theme by what reaches the
 * screen: focus, visibility and the colours of pixels in grabbed frames. The fixture's helpers are
 * called in order: show() loads a page and asks for the window to be activated, tab() moves the
 * focus, then ring() and edgeOf() tell where the focus ring sits and what is drawn at an item's
 * edge. The tests of the style object alone need no page. The fade tests set properties on the
 * fade and watch the theme, waiting where the change takes time.
 */
#include "brenvik_app/src/theme/cloud_style.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using brenvik::CloudStyle;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

namespace {

const QColor amber = QColor::fromRgb(0xF2, 0xA9, 0x3B);

// Two kit buttons and a plain box; the ring lives once beside them.
const QString buttonsPage = QStringLiteral(R"(
    Row {
        spacing: 12
        Btn { objectName: "save"; label: "Save"; kind: "primary"; press: function() {} }
        Btn { objectName: "cancel"; label: "Cancel"; press: function() {} }
        Rectangle { objectName: "box"; width: 60; height: 34; activeFocusOnTab: true; color: "transparent" }
    }
    KeyboardFocusRing { objectName: "ring-layer" }
)");

struct CloudThemeView : ::testing::Test {
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Theme")}};

    // Reports a failed load with EXPECT because ASSERT cannot be used in a function that returns a
    // value; the test goes on, so the QML errors printed here are the first clue. The window is
    // activated because key presses and active focus depend on it.
    QQuickItem* show(const QString& body, Look look = {}, QSize size = {520, 200}) {
        QQuickItem* root = view.load(body, size, look);
        EXPECT_NE(root, nullptr) << view.errors().toStdString();
        view.window()->requestActivate();
        return root;
    }
    // Looks the ring up afresh on each call, since its parent changes with the focus and one test
    // deletes the button it sits on. The name searched for is the drawn ring's, not the
    // "ring-layer" given in the page.
    QQuickItem* ring() { return view.find(QStringLiteral("keyboard-focus-ring")); }
    // The colour drawn in the middle of an item's top edge, `depth` pixels in.
    QColor edgeOf(const QString& name, qreal depth = 1) {
        // The item must exist, as it is used unchecked. Scene coordinates serve directly as pixel
        // coordinates of the grab: for an item 60 wide at the scene's origin, the default depth
        // reads pixel (30, 1).
        QQuickItem* item = view.find(name);
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, depth));
        return view.grab().pixelColor(at.toPoint());
    }
    void tab() {
        harlune::ui::testing::pressKey(view.window(), Qt::Key_Tab);
        // The image is dropped; grabbing is done for the frame it draws, so that checks after the
        // key press see the ring in its new place.
        view.grab();
    }
};

// Allows each channel to be off by up to 23, which absorbs blending at edges. Against amber's red
// of 242, a red of 219 passes and 218 fails. Alpha is not compared.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST_F(CloudThemeView, TabbingRingsEachButtonInsideItsEdge) {
    show(buttonsPage);
    ASSERT_NE(ring(), nullptr);
    EXPECT_FALSE(ring()->isVisible());

    tab();
    EXPECT_TRUE(view.find("save")->hasActiveFocus());
    EXPECT_TRUE(ring()->isVisible());
    // The ring is moved into the focused button and takes its size, so it follows the button
    // without position sums of its own.
    EXPECT_EQ(ring()->parentItem(), view.find("save"));
    EXPECT_EQ(ring()->size(), view.find("save")->size());
    EXPECT_TRUE(near(edgeOf("save"), amber)) << edgeOf("save").name().toStdString();

    tab();
    EXPECT_EQ(ring()->parentItem(), view.find("cancel"));
    EXPECT_TRUE(near(edgeOf("cancel"), amber));
    // The first button's own outline is back.
    EXPECT_FALSE(near(edgeOf("save"), amber));

    // Focus on something that is not a button: no ring anywhere.
    tab();
    EXPECT_TRUE(view.find("box")->hasActiveFocus());
    EXPECT_FALSE(ring()->isVisible());
    EXPECT_FALSE(near(edgeOf("cancel"), amber));
}

TEST_F(CloudThemeView, ClickedButtonHasFocusButNoRing) {
    show(buttonsPage);
    tab();
    ASSERT_TRUE(ring()->isVisible());
    // The ring is showing on "save" at this point, so the click has to both move the focus and
    // hide the ring, not merely leave it hidden.
    view.click(QStringLiteral("cancel"));
    EXPECT_TRUE(view.find("cancel")->hasActiveFocus());
    EXPECT_FALSE(ring()->isVisible());
    const QColor ownOutline = harlune::ui::HLColors::light().lineColor;
    // Depth 0 reads the outermost pixel row, where the button's own outline lies; the ring is
    // looked for one pixel further in.
    EXPECT_TRUE(near(edgeOf("cancel", 0), ownOutline)) << edgeOf("cancel", 0).name().toStdString();
}

TEST_F(CloudThemeView, FollowsTheEngineThemeBrightness) {
    show(QStringLiteral(R"(Text { objectName: "probe"; text: CloudStyle.dark ? "dark" : "light"
                                 color: CloudStyle.theme.snackBar.background })"));
    EXPECT_EQ(view.property("probe", "text").toString(), "light");
    // The page is not loaded again: the probe's bindings have to pick up the change by themselves,
    // in both directions.
    view.theme()->setDark(true);
    EXPECT_EQ(view.property("probe", "text").toString(), "dark");
    EXPECT_EQ(view.property("probe", "color").value<QColor>(), QColor::fromRgb(0xE6, 0xED, 0xF5));
    view.theme()->setDark(false);
    EXPECT_EQ(view.property("probe", "text").toString(), "light");
}

TEST(CloudStyleAlone, WithoutAThemeToFollowStaysLight) {
    CloudStyle style(nullptr);
    EXPECT_FALSE(style.dark());
    EXPECT_EQ(style.theme(), brenvik::cloudTheme(false));
}

TEST(CloudStyleAlone, ChangesOnlyWhenTheBrightnessDoes) {
    harlune::ui::Theme theme;
    CloudStyle style(&theme);
    QSignalSpy changed(&style, &CloudStyle::changed);
    // This alters the theme without touching its brightness, so the style must stay silent. The
    // spy is attached before either change to count from zero.
    theme.setCustomer(true);
    EXPECT_EQ(changed.count(), 0);
    theme.setDark(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(style.theme(), brenvik::cloudTheme(true));
}

TEST_F(CloudThemeView, MessagesShowInTheMessageColoursOfEachLook) {
    struct Case {
        const char* name;
        Look look;
        QColor background;
        QColor text;
        QString message;
    };
    // The last two escapes are a left-to-right isolate and its closing mark around the Latin name.
    // They have to come through unchanged, as the text is compared whole further down.
    const QString persian =
        QStringLiteral("\u0630\u062e\u06cc\u0631\u0647 \u0634\u062f \u2066Bakery & Co\u2069");
    const Case cases[] = {
        {"light",
         {false, false},
         QColor::fromRgb(0x10, 0x23, 0x3A),
         Qt::white,
         QStringLiteral("Saved <b>Bakery</b>")},
        {"dark",
         {true, false},
         QColor::fromRgb(0xE6, 0xED, 0xF5),
         QColor::fromRgb(0x10, 0x23, 0x3A),
         QStringLiteral("Saved <b>Bakery</b>")},
        {"fa", {false, true}, QColor::fromRgb(0x10, 0x23, 0x3A), Qt::white, persian},
    };
    for (const Case& c : cases) {
        show(QStringLiteral(R"(
            CloudSnackHost {
                objectName: "host"
                width: 488; height: 220
                Text { text: "Page"; color: Theme.colors.ink }
                Btn { y: 40; objectName: "save"; label: "Save"; press: function() {} }
            }
            KeyboardFocusRing {}
        )"),
             c.look, {520, 260});
        // The host is created in QML, and the cast gives C++ access to its show(). A null result
        // covers both a missing item and one of another type.
        auto* host = qobject_cast<harlune::ui::SnackMessenger*>(view.find("host"));
        ASSERT_NE(host, nullptr) << c.name;
        host->show(c.message);
        // Puts the focus on "save" while the message is up, so one frame holds both the message
        // bar and the ring.
        tab();
        QQuickItem* bar = view.find("cloud-snack-bar");
        ASSERT_TRUE(bar && bar->isVisible()) << c.name;
        // Samples 6 pixels in from the left edge at half height, to hit the bar's background and
        // not its text. The pixel is compared with a tolerance, while the text colour below is
        // read as a property and must match exactly.
        const QPointF corner = bar->mapToScene(QPointF(6, bar->height() / 2));
        EXPECT_TRUE(near(view.grab().pixelColor(corner.toPoint()), c.background)) << c.name;
        EXPECT_EQ(view.property("cloud-snack-text", "color").value<QColor>(), c.text) << c.name;
        // Markup in a message is shown as typed.
        EXPECT_EQ(view.property("cloud-snack-text", "text").toString(), c.message) << c.name;
        EXPECT_TRUE(near(edgeOf("save"), amber)) << c.name;
        view.savePng(QStringLiteral("cloud_theme_%1").arg(QString::fromLatin1(c.name)));
    }
}

TEST_F(CloudThemeView, RingSurvivesItsButtonGoing) {
    show(buttonsPage);
    tab();
    ASSERT_EQ(ring()->parentItem(), view.find("save"));
    // The ring is a visual child of this button now, so deleting the button shows whether the ring
    // gets away in time instead of going with it.
    delete view.find("save");
    view.grab();
    ASSERT_NE(ring(), nullptr);
    EXPECT_FALSE(ring()->isVisible());
    // With "save" gone, the next Tab must land on "cancel" and bring the same ring back.
    tab();
    EXPECT_EQ(ring()->parentItem(), view.find("cancel"));
    EXPECT_TRUE(ring()->isVisible());
}

// A page box under the fade; the test sets the wanted brightness through the fade's `dark`.
const QString fadingPage = QStringLiteral(R"(
    Rectangle { id: page; objectName: "page"; width: 300; height: 120; color: Theme.colors.pageBg }
    ThemeFade { width: 300; height: 120; sourceItem: page; dark: false }
)");

TEST_F(CloudThemeView, ABrightnessChangeSwitchesTheThemeBeneathAStillThatFadesOut) {
    show(fadingPage);
    QQuickItem* fade = view.find("theme-fade");
    ASSERT_NE(fade, nullptr);
    ASSERT_FALSE(view.theme()->dark());
    // The centre of the 300 by 120 page, taken before the change as the reference for the old
    // look.
    const QColor light = view.grab().pixelColor(150, 60);

    fade->setProperty("dark", true);
    EXPECT_FALSE(view.theme()->dark()) << "the old look is still drawn until its still is on the screen";
    // The switch comes later than the property write, so the test has to wait for it; checking at
    // once would still find the light theme.
    EXPECT_TRUE(harlune::ui::testing::waitUntil([&] { return view.theme()->dark(); }));
    // Under the still, the new look: the fade shows the old colour first and ends on the new one.
    EXPECT_GT(fade->opacity(), 0.0);
    EXPECT_TRUE(harlune::ui::testing::waitUntil([&] { return !fade->isVisible(); }));
    const QColor dark = view.grab().pixelColor(150, 60);
    EXPECT_FALSE(near(dark, light));
    // Exact equality is possible only once the fade is hidden; a partly faded still would mix in
    // the old colour.
    EXPECT_EQ(dark, view.property("page", "color").value<QColor>());
}

TEST_F(CloudThemeView, WithReducedMotionOrNotFollowingTheThemeChangesAtOnceOrNotAtAll) {
    show(fadingPage);
    QQuickItem* fade = view.find("theme-fade");
    view.theme()->setReducedMotion(true);
    fade->setProperty("dark", true);
    // No waiting here: with reduced motion the theme has to switch within the property write
    // itself.
    EXPECT_TRUE(view.theme()->dark());
    EXPECT_FALSE(fade->isVisible());

    fade->setProperty("follow", false);
    fade->setProperty("dark", false);
    EXPECT_TRUE(view.theme()->dark()) << "a fade that does not follow leaves the theme alone";
    // The brightness set while not following is kept, not lost: the theme stays dark after `dark`
    // becomes false and turns light as soon as `follow` is true again.
    fade->setProperty("follow", true);
    EXPECT_FALSE(view.theme()->dark());
    view.theme()->setReducedMotion(false);
}
