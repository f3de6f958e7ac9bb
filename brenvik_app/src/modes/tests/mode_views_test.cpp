/*
 * Loads the mode views into a test harness and drives them as a user would, by finding items by
 * name, clicking them and reading their properties. A test first makes a controller from a saved
 * mode and a device, then shows a view over it, because the view receives the controller at load
 * time. Results are read back from the controller, from the preferences, from the list of opened
 * addresses and from the counter of leave actions. Clicks take effect asynchronously, so the tests
 * wait up to five seconds for a result before checking the rest.
 */
#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_app/src/modes/tests/modes_fixture.h"

#include "harlune_ui/testing/view_tasks.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

namespace brenvik::testing {
namespace {

using namespace harlune::ui::testing;

class ModeViews : public ModeViewTest {
protected:
    // Reads a property of a shown item as text. An item that is not shown gives an empty string,
    // so a comparison fails with a message instead of crashing on a null pointer.
    QString text(const QString& name, const char* property = "text") {
        QQuickItem* item = shown(harness, name);
        return item ? item->property(property).toString() : QString();
    }
    // The titles of the panel's tiles, top to bottom.
    QStringList tileTitles() {
        QStringList titles;
        // The order of the result is the order of this list, and tiles not shown are skipped. A
        // tile with a name missing here would go unnoticed, so a new tile needs its name added.
        for (const char* name :
             {"mode-tile-local", "mode-tile-cloud", "mode-tile-pair", "mode-tile-order-food"}) {
            if (QQuickItem* tile = shown(harness, QString::fromLatin1(name)))
                titles.append(tile->property("title").toString());
        }
        return titles;
    }
};

TEST_F(ModeViews, TheChooserOffersLocalFirstAndAClickStoresTheModeAtOnce) {
    // Must come before show(), which hands the controller's pointer to the view. No saved mode
    // means the user has not chosen yet.
    controller(std::nullopt);
    ASSERT_TRUE(show(QStringLiteral("ModeChooser { anchors.fill: parent }"), {760, 640}));
    QQuickItem* local = shown(harness, QStringLiteral("mode-local"));
    QQuickItem* cloud = shown(harness, QStringLiteral("mode-cloud"));
    ASSERT_TRUE(local && cloud);
    EXPECT_FALSE(shown(harness, QStringLiteral("mode-pair")));
    // Scene coordinates make the two items comparable whatever their parents are; the smaller y is
    // the higher one.
    EXPECT_LT(local->mapToScene({0, 0}).y(), cloud->mapToScene({0, 0}).y());
    harness.savePng(QStringLiteral("mode-chooser-light"));

    harness.click(local);
    // Storing the mode runs asynchronously after the click, so the mode may still be empty when
    // click() returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return modes->mode().has_value(); }, 5000));
    EXPECT_EQ(modes->mode(), AppMode::local);
    // prefs() builds a new object over the same store, so this checks what was stored and not just
    // the controller's own state.
    EXPECT_EQ(prefs().mode(), QStringLiteral("local"));
    // No question first.
    EXPECT_FALSE(shown(harness, QStringLiteral("confirm-dialog")));
}

TEST_F(ModeViews, TheChooserInTheDark) {
    controller(std::nullopt);
    // The first value of Look selects the dark colours, the second the right-to-left layout used
    // with Persian.
    ASSERT_TRUE(show(QStringLiteral("ModeChooser { anchors.fill: parent }"), {1000, 640}, Look{true, false}));
    ASSERT_TRUE(shown(harness, QStringLiteral("mode-cloud")));
    harness.savePng(QStringLiteral("mode-chooser-dark"));
}

TEST_F(ModeViews, ThePanelAsksWithTheWordingOfTheCurrentMode) {
    struct Case {
        const char* name;
        // Every row must hold a value, because the check after the refusal dereferences it.
        std::optional<QString> saved;
        const char* wording;
        const char* target;
        QString title;
        QString text;
        QString yes;
        QString no;
        AppMode after;
    };
    // Going from local to cloud asks with "Switch and close", going from cloud to local with
    // "Switch". The Persian row repeats the closing case to show that the panel passes its wording
    // on to the dialog.
    const Case cases[] = {
        {"leaving local closes", QStringLiteral("local"), "en", "cloud",
         QStringLiteral("Switch to “Brenvik Cloud”?"),
         QStringLiteral("Brenvik stops the AI on this computer and closes. Open it again to continue with "
                        "Brenvik Cloud."),
         QStringLiteral("Switch and close"), QStringLiteral("Cancel"), AppMode::cloud},
        {"from cloud at once", QStringLiteral("cloud"), "en", "local",
         QStringLiteral("Switch to “Run on this computer”?"),
         QStringLiteral("Brenvik switches to Run on this computer now."), QStringLiteral("Switch"),
         QStringLiteral("Cancel"), AppMode::local},
        {"Persian, leaving local", QStringLiteral("local"), "fa", "cloud",
         QStringLiteral("به «فضای ابری برنویک» تغییر کند؟"),
         QStringLiteral("برنویک هوش مصنوعی را روی این رایانه متوقف می\u200Cکند و بسته می\u200Cشود. برای "
                        "ادامه با فضای ابری برنویک دوباره بازش کنید."),
         QStringLiteral("تغییر و بستن"), QStringLiteral("انصراف"), AppMode::cloud},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new controller with its own saved mode, so the switch made by the case
        // before does not carry over.
        controller(c.saved);
        // The counter is installed on the current controller, so it has to follow controller() and
        // starts at 0 in each case.
        const std::shared_ptr<int> left = countLeaves();
        ASSERT_TRUE(show(QStringLiteral("ModePanel { width: parent.width; wording: \"%1\" }")
                             .arg(QLatin1String(c.wording)),
                         {700, 560}));
        const QString target = QString::fromLatin1(c.target);

        // Refused: nothing changes.
        ASSERT_TRUE(press(harness, QStringLiteral("switch-") + target));
        // The dialog's button may appear a little after the press, and the texts below can be read
        // only once it is there.
        ASSERT_TRUE(waitShown(harness, QStringLiteral("mode-switch-yes")));
        EXPECT_EQ(text(QStringLiteral("confirm-body-text")), c.text);
        EXPECT_EQ(text(QStringLiteral("mode-switch-yes"), "label"), c.yes);
        EXPECT_EQ(text(QStringLiteral("confirm-no"), "label"), c.no);
        EXPECT_EQ(text(QStringLiteral("dialog-title-text")), c.title);
        ASSERT_TRUE(press(harness, QStringLiteral("confirm-no")));
        // The dialog has to be gone before the second round, or its old button could be taken for
        // that of the new question.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(harness, QStringLiteral("confirm-dialog")); }, 5000));
        EXPECT_EQ(modes->mode(), modeNamed(*c.saved));
        EXPECT_EQ(*left, 0);

        // Confirmed: stored, left, switched.
        ASSERT_TRUE(press(harness, QStringLiteral("switch-") + target));
        ASSERT_TRUE(press(harness, QStringLiteral("mode-switch-yes")));
        // The mode is the last thing to change, so once it has its new value the stored name and
        // the leave count can be read without more waiting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return modes->mode() == c.after; }, 5000));
        EXPECT_EQ(prefs().mode(), modeName(c.after));
        // Exactly one run over both rounds: the refusal added none and the confirmation added one.
        // This holds for cloud to local too, where the question says nothing about closing.
        EXPECT_EQ(*left, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(harness, QStringLiteral("confirm-dialog")); }, 5000));
    }
}

TEST_F(ModeViews, ThePanelMarksTheModeInUseAndOffersTheOthers) {
    controller(QStringLiteral("local"));
    ASSERT_TRUE(show(QStringLiteral("ModePanel { width: parent.width }"), {700, 520}));
    EXPECT_EQ(harness.property(QStringLiteral("mode-panel"), "title").toString(),
              QStringLiteral("How Brenvik runs here"));
    // The fixture's default device is a computer, which is offered local and cloud but not pair.
    // The food tile comes in addition to the modes.
    EXPECT_EQ(tileTitles(), QStringList({QStringLiteral("Run on this computer"),
                                         QStringLiteral("Brenvik Cloud"), QStringLiteral("Order food")}));
    QQuickItem* inUse = shown(harness, QStringLiteral("mode-in-use"));
    ASSERT_TRUE(inUse);
    EXPECT_EQ(inUse->property("label").toString(), QStringLiteral("In use"));
    QQuickItem* localTile = shown(harness, QStringLiteral("mode-tile-local"));
    ASSERT_TRUE(localTile);
    // Finding the badge is not enough; it must sit inside the tile of the saved mode and not in
    // another one.
    EXPECT_TRUE(localTile->isAncestorOf(inUse));
    // The mode in use has no switch button, so the user cannot ask to switch to where they already
    // are.
    EXPECT_FALSE(shown(harness, QStringLiteral("switch-local")));
    // Left to right: the switch trails the tile's texts.
    QQuickItem* cloudTile = shown(harness, QStringLiteral("mode-tile-cloud"));
    QQuickItem* cloudSwitch = shown(harness, QStringLiteral("switch-cloud"));
    ASSERT_TRUE(cloudTile && cloudSwitch);
    // Compares the button's left edge with the middle of the tile, which tells the sides apart
    // without fixing pixel positions.
    EXPECT_GT(cloudSwitch->mapToScene({0, 0}).x(), cloudTile->mapToScene({cloudTile->width() / 2, 0}).x());
    harness.savePng(QStringLiteral("mode-panel-light"));
}

TEST_F(ModeViews, OnADeviceWithOneModeOnlyTheOrderFoodTileShows) {
    // A single offered mode leaves nothing to choose, so the panel drops the mode tiles and takes
    // the title that speaks of use.
    controller(std::nullopt, Device::web);
    ASSERT_TRUE(show(QStringLiteral("ModePanel { width: parent.width }"), {700, 360}));
    EXPECT_EQ(harness.property(QStringLiteral("mode-panel"), "title").toString(),
              QStringLiteral("Use Brenvik to"));
    EXPECT_EQ(tileTitles(), QStringList({QStringLiteral("Order food")}));
}

TEST_F(ModeViews, OrderFoodOpensTheCustomerWebsiteWithoutALink) {
    controller(QStringLiteral("cloud"));
    ASSERT_TRUE(show(QStringLiteral("ModePanel { width: parent.width }"), {700, 520}));
    ASSERT_TRUE(press(harness, QStringLiteral("to-customer")));
    // The fixture's opener only appends to this list, so no real browser starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->isEmpty(); }, 5000));
    // Comparing the whole list also proves that one press opens one address. Without a link it is
    // the region's food address with nothing added.
    EXPECT_EQ(*browser, QList<QUrl>({QUrl(currentRegionUrl(QStringLiteral("food")))}));
    // Ordering food is a way out to a website, not a mode, so the current mode stays.
    EXPECT_EQ(modes->mode(), AppMode::cloud);
}

TEST_F(ModeViews, TheSidebarBrandOrdersFoodOnTheCustomerWebsiteBesideTheBrand) {
    controller(QStringLiteral("cloud"));
    // As wide as the side menu's brand row leaves it beside the night switch.
    ASSERT_TRUE(show(QStringLiteral("SidebarBrand { width: 150 }"), {300, 120}));
    QQuickItem* button = shown(harness, QStringLiteral("menu-order-food"));
    QQuickItem* brand = shown(harness, QStringLiteral("brenvik-brand"));
    ASSERT_TRUE(button && brand);
    // The button's right edge minus the brand's left edge is the width both take together. It may
    // not exceed the 150 given to the view, or the row would overflow.
    EXPECT_LE(button->mapToItem(harness.root(), QPointF(button->width(), 0)).x() -
                  brand->mapToItem(harness.root(), QPointF(0, 0)).x(),
              150);
    EXPECT_GT(button->mapToScene({0, 0}).x(), brand->mapToScene({0, 0}).x());
    harness.click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->isEmpty(); }, 5000));
    EXPECT_EQ(*browser, QList<QUrl>({QUrl(currentRegionUrl(QStringLiteral("food")))}));
    EXPECT_EQ(modes->mode(), AppMode::cloud);
}

TEST_F(ModeViews, WithoutTheModesTheSidebarBrandIsTheBrandAlone) {
    // No controller is made here, so the view is handed a null one and has to leave out the food
    // button.
    ASSERT_TRUE(show(QStringLiteral("SidebarBrand { width: 224 }"), {300, 120}));
    EXPECT_TRUE(shown(harness, QStringLiteral("brenvik-brand")));
    EXPECT_FALSE(shown(harness, QStringLiteral("menu-order-food")));
}

TEST_F(ModeViews, ThePanelInPersianReadsRightToLeft) {
    struct Case {
        const char* wording;
        bool dark;
        const char* shot;
    };
    // Both Persian wordings must give the same texts here, as none of them contains a digit. The
    // second one also covers the dark colours.
    for (const Case& c :
         {Case{"fa", false, "mode-panel-persian"}, Case{"faDigits", true, "mode-panel-persian-dark"}}) {
        SCOPED_TRACE(c.wording);
        controller(QStringLiteral("cloud"));
        ASSERT_TRUE(show(QStringLiteral("ModePanel { width: parent.width; wording: \"%1\" }")
                             .arg(QLatin1String(c.wording)),
                         {700, 560}, Look{c.dark, true}));
        EXPECT_EQ(harness.property(QStringLiteral("mode-panel"), "title").toString(),
                  QStringLiteral("برنویک اینجا چطور اجرا می\u200Cشود"));
        EXPECT_EQ(tileTitles(),
                  QStringList({QStringLiteral("اجرا روی همین رایانه"), QStringLiteral("فضای ابری برنویک"),
                               QStringLiteral("سفارش غذا")}));
        EXPECT_EQ(text(QStringLiteral("mode-in-use"), "label"), QStringLiteral("در حال استفاده"));
        EXPECT_EQ(text(QStringLiteral("to-customer"), "label"), QStringLiteral("تغییر"));
        // Right to left: the switch of the cloud tile's neighbour sits on the left.
        QQuickItem* tile = shown(harness, QStringLiteral("mode-tile-local"));
        QQuickItem* button = shown(harness, QStringLiteral("switch-local"));
        ASSERT_TRUE(tile && button);
        // The mirror image of the left-to-right check: the button's left edge now lies before the
        // middle of the tile.
        EXPECT_LT(button->mapToScene({0, 0}).x(), tile->mapToScene({tile->width() / 2, 0}).x());
        harness.savePng(QString::fromLatin1(c.shot));
    }
}

} // namespace
} // namespace brenvik::testing
