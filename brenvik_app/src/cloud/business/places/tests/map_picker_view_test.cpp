/*
 * Loads the CloudMapPicker view in a test harness and checks that what it shows follows its
 * MapPickerState, and that clicks and typing reach that state. Items are found by object name. A
 * manual clock given to the view drives the look-up delay, while a local peer serves the map data
 * in real time. The last test also saves a picture for each look.
 */
#include "brenvik_app/src/cloud/business/places/map_picker_state.h"

#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "platform/async/clock.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Latitude in x and longitude in y, the order in which the picker takes them.
const QPointF kYorkDoor{53.9593, -1.0808};

// The harness is declared last and so destroyed first, taking the view down while the timers and
// clock it uses still exist.
class CloudMapPickerViewTest : public ::testing::Test {
protected:
    // The picker in `wording`, 720 x 660, opened at `point` (none: with nothing chosen).
    MapPickerState* show(const QString& wording, Look look, std::optional<QPointF> point,
                         const QString& address = {}) {
        // Replaces the harness of an earlier call, so a picker or item from a previous show() must
        // not be used after this.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        const QString body = QStringLiteral(R"(CloudMapPicker {
    objectName: "view"
    width: parent.width; height: 620
    wording: "%1"; timers: clockTimers
})")
                                 .arg(wording);
        QQuickItem* root =
            harness->load(body, {720, 660}, look,
                          {{QStringLiteral("clockTimers"), QVariant::fromValue<QObject*>(&timers)}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        // Null when the view did not load or has no picker; the tests assert the result before
        // using it.
        auto* picker = view ? view->property("picker").value<MapPickerState*>() : nullptr;
        if (picker) {
            picker->configure(address, point ? std::optional<double>(point->x()) : std::nullopt,
                              point ? std::optional<double>(point->y()) : std::nullopt);
            picker->start();
        }
        return picker;
    }
    QQuickItem* item(const char* name) { return harness->find(QString::fromLatin1(name)); }
    // A missing item reads as empty text here, while item() hands back the bare pointer.
    QString text(const char* name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    bool tilesDrawn() {
        auto* map = qobject_cast<harlune::ui::TileMap*>(item("map-view"));
        return QTest::qWaitFor(
            [&] {
                // Drawing on each poll brings the view up to date before the count of missing
                // tiles is read. If the map item is not found, the wait runs out after eight
                // seconds and gives false.
                harness->grab();
                return map && map->missingTiles() == 0;
            },
            8000);
    }
    void savePicture(const QString& name) {
        // Saving an image does not create its folder, so the folder is made first.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    harlune::ui::testing::GeoPeer geo;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::unique_ptr<ViewHarness> harness;
};

// Before a choice the button is disabled and the pin faint; one tap on the map enables the button,
// makes the pin solid and changes the hint.
TEST_F(CloudMapPickerViewTest, NothingChosenUntilTheMapIsTapped) {
    MapPickerState* picker = show(QStringLiteral("en"), {}, std::nullopt);
    ASSERT_TRUE(picker);
    EXPECT_FALSE(item("map-use")->isEnabled());
    EXPECT_DOUBLE_EQ(item("map-pin")->opacity(), 0.45);
    EXPECT_EQ(item("map-hint")->property("text").toString(),
              QStringLiteral("Search above, or tap the map where your business is."));

    harness->click(QStringLiteral("map-view"));
    // The click is followed by a wait, since the choice may reach the state after the call
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->chosen(); }, 3000));
    EXPECT_TRUE(item("map-use")->isEnabled());
    EXPECT_DOUBLE_EQ(item("map-pin")->opacity(), 1.0);
    EXPECT_EQ(
        item("map-hint")->property("text").toString(),
        QStringLiteral("Move the pin onto your door. This only changes the map location; edit your business "
                       "address below."));
}

TEST_F(CloudMapPickerViewTest, TheLookedUpAddressIsOfferedAndTaken) {
    // 0.004 degrees of latitude is about 445 m, more than the 300 m a pin may move without a
    // look-up, so placing it on the door sets one going.
    MapPickerState* picker = show(QStringLiteral("en"), {}, QPointF(kYorkDoor.x() - 0.004, kYorkDoor.y()),
                                  QStringLiteral("Somewhere I wrote"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(text("map-address"), QStringLiteral("Somewhere I wrote"));
    EXPECT_FALSE(item("map-suggestion")->isVisible());
    picker->placePin(kYorkDoor.x(), kYorkDoor.y());
    // The delay passes on the manual clock, and the real wait that follows is just for the peer's
    // reply and the view's update.
    clock.advance(MapPickerState::lookUpDelay);
    timers.fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("map-suggestion")->isVisible(); }, 5000));
    const QString suggested = text("map-suggested-address");
    EXPECT_FALSE(suggested.isEmpty());
    harness->click(QStringLiteral("map-update-address"));
    EXPECT_EQ(text("map-address"), suggested);
    EXPECT_FALSE(item("map-suggestion")->isVisible());

    // The owner's typing is an edit: the address now belongs to the pin where it is.
    harness->type(QStringLiteral("map-address"), QStringLiteral("!"));
    // Checks that the mark is present, not where in the address the typing put it.
    EXPECT_TRUE(picker->addressText()->text().contains(u'!')) << picker->addressText()->text().toStdString();
    ASSERT_TRUE(picker->anchor());
    EXPECT_EQ(*picker->anchor(), kYorkDoor);
}

TEST_F(CloudMapPickerViewTest, PicturesLightDarkAndPersian) {
    struct Case {
        const char* name;
        const char* wording;
        Look look;
        const char* title;
    };
    const Case cases[] = {
        {"cloud-map-picker-light", "en", {}, "Choose on the map"},
        {"cloud-map-picker-dark", "en", {.dark = true}, "Choose on the map"},
        {"cloud-map-picker-fa-rtl", "fa", {.rtl = true}, "انتخاب روی نقشه"},
    };
    // The trailing underscore keeps the loop variable from hiding the fixture's item(), which is
    // called inside the loop.
    for (const Case& item_ : cases) {
        SCOPED_TRACE(item_.name);
        MapPickerState* picker = show(QString::fromLatin1(item_.wording), item_.look, kYorkDoor,
                                      QStringLiteral("2 Marlow Street, York"));
        ASSERT_TRUE(picker);
        EXPECT_EQ(text("map-title"), QString::fromUtf8(item_.title));
        const bool rtl = item_.look.rtl;
        // The search row reads from the right in Persian: its button is on the left of its field.
        const QPointF field = item("map-search")->mapToScene({0, 0});
        const QPointF go = item("map-search-go")->mapToScene({0, 0});
        // One check covers both directions: in Persian the button must lie left of the field, and
        // in English it must not.
        EXPECT_EQ(go.x() < field.x(), rtl);
        // The picture is taken after the tiles are in, or it could be saved with gaps in the map.
        ASSERT_TRUE(tilesDrawn());
        savePicture(QString::fromLatin1(item_.name));
    }
}

} // namespace
} // namespace brenvik
