// The delivery map as a person sees it, over the geo stand-in's York street tiles: pins, drivers and
// controls found by their keys act on the state, the camera follows the state, and pictures in light, dark
// and Persian right to left for a person to check.

#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"

#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "platform/testing/checkout_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace brenvik {
namespace {

using harlune::ui::TileMap;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// The shop and kMarlow share a latitude, so the driver's leg between them runs due east. kKestrel
// lies to the south, between the two in longitude.
const Geo kYorkShop{53.9594, -1.0830, std::nullopt};
const Geo kMarlow{53.9594, -1.0790, std::nullopt};
const Geo kKestrel{53.9581, -1.0810, std::nullopt};

// An open delivery that still owes 1250 pence, which the map shows as "£12.50 to collect". york()
// overrides the status and payment for the delivered one.
Delivery delivery(const char* id, Geo at, const char* name) {
    Delivery made;
    made.id = id;
    made.geo = at;
    made.name = QString::fromUtf8(name);
    made.status = QStringLiteral("out_for_delivery");
    made.paymentState.state = QStringLiteral("not_paid");
    made.paymentState.leftPence = 1250;
    return made;
}

// The base, an open stop with a location check, a delivered one with a drop-off note, a driver on his way
// with his leg, and one whose position is old.
DeliveryMapInputs york() {
    Delivery delivered = delivery("d2", kKestrel, "Bo");
    delivered.status = QStringLiteral("delivered");
    delivered.paymentState.state = QStringLiteral("paid");
    delivered.dropoffs = {Json::object({{"note", "Blue door"}})};
    Delivery open = delivery("d1", kMarlow, "Ann");
    // Just the address side is given, so one marker appears, keyed compare-d1-address.
    open.locationCheck = Json::object({{"address", {{"lat", 53.9599}, {"lng", -1.0796}}},
                                       {"message", "The pin is 60 m from the postcode centre"}});
    // Sam stands on the leg from the shop to d1 and counts towards the frame. Old Tom is marked
    // stale, so he is drawn but does not affect the opening camera.
    return {
        .pins = {{open, 0xFF3A7BD5, QStringLiteral("1"), true}, {delivered, 0xFF3A7BD5, std::nullopt, true}},
        .base = kYorkShop,
        .lines = {{{{kYorkShop.lat, kYorkShop.lng}, {53.9594, -1.0810}, {kMarlow.lat, kMarlow.lng}},
                   0xFF3A7BD5}},
        .drivers = {{QStringLiteral("7"), QStringLiteral("Sam Jones"), {53.9594, -1.0812}, 0xFF3A7BD5, false},
                    {QStringLiteral("9"), QStringLiteral("Old Tom"), {53.9601, -1.0838}, 0xFFE5484D, true}}};
}

// Loads the real DeliveryMap component in a window, bound to a state the test owns. Tests then
// work from both ends: they click items by object name and look at the state, or change the state
// and look at the map.
class DeliveryMapViewTest : public ::testing::Test {
protected:
    // The map `height` high in a 720-wide window, over `inputs`.
    TileMap* show(DeliveryMapInputs inputs, int height = 420, const QString& wording = QStringLiteral("en"),
                  Look look = {}) {
        // The view goes before the state it shows.
        harness.reset();
        state = std::make_unique<DeliveryMapState>();
        // Wording and inputs are set before the view loads, so its first frame already shows them.
        state->setWording(wording);
        state->setInputs(std::move(inputs));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // The height is filled in for %1, which lets a test load a map too short for some of its
        // parts.
        const QString body = QStringLiteral(R"(DeliveryMap {
    objectName: "view"
    width: parent.width; height: %1
    state: mapState
})")
                                 .arg(height);
        // The state is handed over as a plain pointer under the name mapState; the fixture keeps
        // ownership, so it must outlive the view.
        QQuickItem* root =
            harness->load(body, {720, height + 40}, look,
                          {{QStringLiteral("mapState"), QVariant::fromValue<QObject*>(state.get())}});
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a pointer. Callers therefore check the result themselves.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        // Draws one frame, so that layout is settled and the map has reported itself ready before
        // the test looks.
        harness->grab();
        return harness->findAs<TileMap>(QStringLiteral("map-view"));
    }
    QQuickItem* item(const QString& name) { return harness->find(name); }
    // An item that does not exist counts as not shown. isVisible also takes hidden parents into
    // account.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QString textOf(const QString& name) { return harness->property(name, "text").toString(); }
    // Whether every text inside the item shows its words as they are, markup included.
    bool plainTexts(const QString& name) {
        // A missing item, or one without any text inside, fails too, so a pass means that at least
        // one text was checked.
        QQuickItem* found = item(name);
        if (!found)
            return false;
        int texts = 0;
        for (QQuickItem* child : found->findChildren<QQuickItem*>()) {
            if (qstrcmp(child->metaObject()->className(), "QQuickText") != 0)
                continue;
            ++texts;
            // Text guesses its format by default and would render markup found in a name, so plain
            // text has to be set explicitly.
            if (child->property("textFormat").toInt() != Qt::PlainText)
                return false;
        }
        return texts > 0;
    }
    bool tilesDrawn(TileMap* map) {
        // Tiles arrive over time, so this draws and checks again for up to 8 seconds. A null map
        // never passes.
        return QTest::qWaitFor(
            [&] {
                harness->grab();
                return map && map->missingTiles() == 0;
            },
            8000);
    }
    // Presses `item` in its middle and lets go once `done` holds.
    bool holdUntil(QQuickItem* target, const std::function<bool()>& done) {
        // Mouse events are sent in window coordinates, so the item's middle is converted first.
        const QPoint middle =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mousePress(harness->window(), Qt::LeftButton, {}, middle);
        const bool held = QTest::qWaitFor(done, 3000);
        // The release is sent even after a timeout, so the button is not left down.
        QTest::mouseRelease(harness->window(), Qt::LeftButton, {}, middle);
        return held;
    }
    // `at` is in the target's own coordinates.
    void clickAt(QQuickItem* target, QPointF at) {
        QTest::mouseClick(harness->window(), Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        // The pictures go to the build tree. They are not compared with anything; a failed save is
        // what fails the test.
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    // Puts the map's own position into the state's type, so that the two cameras can be compared
    // whole.
    static MapCamera cameraOf(const TileMap& map) { return {map.lat(), map.lng(), map.zoom()}; }

    harlune::ui::testing::GeoPeer geo;
    // Declared before the harness and so destroyed after it: the view goes first, as in show().
    std::unique_ptr<DeliveryMapState> state;
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(DeliveryMapViewTest, MarkersStandOnTheirPointsAndTheControlsMoveTheCamera) {
    TileMap* map = show(york());
    ASSERT_TRUE(map);
    ASSERT_TRUE(state->ready());
    // Old Tom is listed as well: a stale driver is left out of the frame, not off the map.
    for (const char* name : {"pin-base", "pin-d1", "pin-d2", "live-driver-7", "live-driver-9",
                             "compare-d1-address", "map-lines", "map-fit", "map-zoom-in", "map-zoom-out",
                             "map-attribution", "map-state-d2", "map-payment-d1", "last-delivered-d2"})
        EXPECT_TRUE(shown(QString::fromLatin1(name))) << name;
    // d1 is open, so it has no state word, and it has no drop-off. The banner needs a delivery
    // being placed.
    for (const char* name : {"map-state-d1", "last-delivered-d1", "place-banner"})
        EXPECT_FALSE(shown(QString::fromLatin1(name))) << name;
    EXPECT_EQ(textOf(QStringLiteral("map-payment-d1")), u"£12.50 to collect");
    EXPECT_EQ(textOf(QStringLiteral("map-state-d2")), u"Delivered");
    EXPECT_EQ(textOf(QStringLiteral("last-delivered-d2")), u"Last delivered here\nBlue door");
    EXPECT_EQ(harness->property(QStringLiteral("live-driver-7"), "tip").toString(), u"Sam Jones");
    EXPECT_EQ(harness->property(QStringLiteral("live-driver-9"), "tip").toString(), u"Old Tom (a while ago)");
    EXPECT_EQ(harness->property(QStringLiteral("compare-d1-address"), "tip").toString(),
              u"The pin is 60 m from the postcode centre");

    // The camera frames the focus as the state said, and the pin's tip sits on its delivery.
    EXPECT_EQ(cameraOf(*map), mapFitCamera({kYorkShop, kMarlow, kKestrel, {53.9594, -1.0812, std::nullopt}},
                                           {map->width(), map->height()}));
    QQuickItem* look = item(QStringLiteral("pin-look-d1"));
    ASSERT_TRUE(look);
    // The drawn pin points with the middle of its bottom edge, so that spot, not its centre, must
    // sit on the delivery. One pixel is allowed for rounding.
    const QPointF tip = look->mapToItem(map, QPointF(look->width() / 2, look->height()));
    const QPointF point = map->positionOf(kMarlow.lat, kMarlow.lng);
    EXPECT_NEAR(tip.x(), point.x(), 1.0);
    EXPECT_NEAR(tip.y(), point.y(), 1.0);

    QSignalSpy picked(state.get(), &DeliveryMapState::pinPicked);
    harness->click(QStringLiteral("pin-tap-d1"));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.front().front().toString(), u"d1");

    const MapCamera fitted = cameraOf(*map);
    harness->click(QStringLiteral("map-zoom-in"));
    EXPECT_DOUBLE_EQ(map->zoom(), fitted.zoom + 1);
    // The button zooms about the centre, so the latitude must not drift.
    EXPECT_DOUBLE_EQ(map->lat(), fitted.lat);
    harness->click(QStringLiteral("map-zoom-out"));
    harness->click(QStringLiteral("map-zoom-out"));
    // One step in and two out leave the zoom one below the fitted one.
    EXPECT_DOUBLE_EQ(map->zoom(), fitted.zoom - 1);

    // The user's pan is the state's camera; a rebuild with the same points leaves it.
    map->ownerPan({80, 30});
    const MapCamera panned = cameraOf(*map);
    // Compared exactly, since the state takes over the numbers the map reports rather than working
    // them out again.
    EXPECT_EQ(state->camera(), panned);
    QSignalSpy moves(state.get(), &DeliveryMapState::moveCamera);
    state->setInputs(york());
    // A refit would be queued, so it is given the chance to run before the moves are counted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(cameraOf(*map), panned);

    harness->click(QStringLiteral("map-fit"));
    EXPECT_EQ(cameraOf(*map), state->camera());
    // The pan and the zoom steps are undone by the fit button, so the camera can no longer equal
    // the panned one.
    EXPECT_NE(cameraOf(*map), panned);
}

TEST_F(DeliveryMapViewTest, LongPressAsksToFixAnOpenDelivery) {
    ASSERT_TRUE(show(york()));
    QSignalSpy pressed(state.get(), &DeliveryMapState::pinLongPressed);
    QSignalSpy picked(state.get(), &DeliveryMapState::pinPicked);
    // The button stays down until the signal comes, so the test does not depend on how long a long
    // press takes.
    ASSERT_TRUE(holdUntil(item(QStringLiteral("pin-tap-d1")), [&] { return pressed.count() == 1; }));
    EXPECT_EQ(pressed.front().front().toString(), u"d1");
    // Letting go after a long press must not count as a tap as well.
    EXPECT_EQ(picked.count(), 0);
}

TEST_F(DeliveryMapViewTest, ATapWhilePlacingChoosesThePoint) {
    DeliveryMapInputs inputs = york();
    Delivery nowhere;
    nowhere.id = 99;
    // The markup must appear letter for letter. Read as rich text, it would turn into a picture to
    // be loaded.
    nowhere.name = QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\">Ann");
    inputs.placing = nowhere;
    TileMap* map = show(inputs);
    ASSERT_TRUE(map);
    ASSERT_TRUE(shown(QStringLiteral("place-banner")));
    EXPECT_EQ(textOf(QStringLiteral("place-banner")),
              u"Tap the map where <img src=\"http://127.0.0.1:9/x.png\">Ann is.");
    EXPECT_TRUE(plainTexts(QStringLiteral("place-banner")));
    // The same must hold for the other places that show delivery notes, messages or driver names.
    for (const char* name :
         {"last-delivered-d2", "map-state-d2", "map-payment-d1", "live-driver-7", "compare-d1-address"})
        EXPECT_TRUE(plainTexts(QString::fromLatin1(name))) << name;

    QSignalSpy placed(state.get(), &DeliveryMapState::placed);
    const QPointF spot(60, 200);
    // Read before the click, while the camera is known. The point carries latitude in x and
    // longitude in y, which is why x is compared with the signal's second argument.
    const QPointF expected = map->pointAt(spot);
    clickAt(map, spot);
    ASSERT_EQ(placed.count(), 1);
    // The id was set as the number 99 and is compared here as text.
    EXPECT_EQ(placed.front().at(0).toString(), u"99");
    EXPECT_NEAR(placed.front().at(1).toDouble(), expected.x(), 1e-6);
    EXPECT_NEAR(placed.front().at(2).toDouble(), expected.y(), 1e-6);

    QSignalSpy cancelled(state.get(), &DeliveryMapState::placeCancelled);
    harness->click(QStringLiteral("place-cancel"));
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(DeliveryMapViewTest, ShortMapsPutTheControlsInARowAndDropTheLastDeliveredBox) {
    struct Case {
        int height;
        bool row;
        bool box;
    };
    // There are two separate limits: at 170 the buttons lie in a row, at 250 they form a column
    // but the box is still missing, and at 300 both have room.
    for (const Case& item_ : {Case{170, true, false}, Case{250, false, false}, Case{300, false, true}}) {
        SCOPED_TRACE(item_.height);
        ASSERT_TRUE(show(york(), item_.height));
        const QPointF fit = item(QStringLiteral("map-fit"))->mapToScene({0, 0});
        const QPointF zoomIn = item(QStringLiteral("map-zoom-in"))->mapToScene({0, 0});
        // Equal y means the buttons stand side by side, equal x means one above the other.
        EXPECT_EQ(fit.y() == zoomIn.y(), item_.row);
        EXPECT_EQ(fit.x() == zoomIn.x(), !item_.row);
        EXPECT_EQ(shown(QStringLiteral("last-delivered-d2")), item_.box);
        // The marker's height follows the box: 132 with it, 90 without, the same numbers the state
        // gives as markerHeight.
        EXPECT_EQ(harness->property(QStringLiteral("pin-d2"), "height").toInt(), item_.box ? 132 : 90);
    }
}

TEST_F(DeliveryMapViewTest, ManyPinsAndBrokenPointsStillDraw) {
    DeliveryMapInputs inputs = york();
    // Lays 500 pins on a grid of 25 latitudes by 20 longitudes around the shop, with the ids 0 to
    // 499 replacing the "x".
    for (int i = 0; i < 500; ++i) {
        Delivery extra =
            delivery("x", {53.958 + (i % 25) * 0.00009, -1.084 + (i / 25) * 0.0003, std::nullopt}, "");
        extra.id = i;
        inputs.pins.push_back({extra, 0xFF14A3B8, QString::number(i % 9 + 1), false});
    }
    // Three things that cannot be drawn: a pin at NaN, a line without points and a driver at 0, 0.
    inputs.pins.push_back(
        {delivery("nan", {std::nan(""), 0, std::nullopt}, ""), 0xFF14A3B8, std::nullopt, true});
    inputs.lines.push_back({{}, 0xFFE5484D});
    inputs.drivers.push_back({QStringLiteral("8"), QStringLiteral("Lost"), {0, 0}, 0xFFE5484D, false});
    TileMap* map = show(std::move(inputs));
    ASSERT_TRUE(map);
    EXPECT_TRUE(shown(QStringLiteral("pin-499")));
    // No item may exist at all for a point without a place; a hidden one would fail here.
    EXPECT_FALSE(item(QStringLiteral("pin-nan")));
    EXPECT_FALSE(item(QStringLiteral("live-driver-8")));
    EXPECT_TRUE(tilesDrawn(map));
}

TEST_F(DeliveryMapViewTest, PicturesLightDarkAndPersian) {
    struct Case {
        const char* name;
        const char* wording;
        Look look;
        const char16_t* payment;
    };
    // Language and direction are set separately, so the Persian case asks for both. Its amount is
    // wrapped in direction isolates (U+2066 and U+2069) to keep £12.50 reading left to right
    // inside the right-to-left words.
    const Case cases[] = {
        {"delivery-map-light", "en", {}, u"£12.50 to collect"},
        {"delivery-map-dark", "en", {.dark = true}, u"£12.50 to collect"},
        {"delivery-map-fa-rtl", "fa", {.rtl = true}, u"دریافت \u2066£12.50\u2069"},
    };
    for (const Case& item_ : cases) {
        SCOPED_TRACE(item_.name);
        DeliveryMapInputs inputs = york();
        // Selecting d1 puts the larger, bordered pin into the pictures as well.
        inputs.selectedId = QStringLiteral("d1");
        TileMap* map = show(std::move(inputs), 420, QString::fromLatin1(item_.wording), item_.look);
        ASSERT_TRUE(map);
        EXPECT_EQ(textOf(QStringLiteral("map-payment-d1")), QString::fromUtf16(item_.payment));
        // Waits for the street tiles, or the saved picture could show gaps.
        ASSERT_TRUE(tilesDrawn(map));
        savePicture(QString::fromLatin1(item_.name));
    }
}

} // namespace
} // namespace brenvik
