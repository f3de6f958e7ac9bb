/*
 * Tests the map from its projection up to the whole picker: camera arithmetic on a bare map item,
 * gestures sent to a shown window, the tile cache, the picker popup and the small fixed map. Tiles
 * and addresses come from a local peer that logs its requests, so many tests prove their point by
 * counting what was asked for. Map services and the tile and attribution hooks are shared by the
 * whole process, so a test that changes them puts them back. In the picker tests each open() is
 * followed by closing the popup and by result(), which finishes the coroutine before the next one
 * starts.
 */
#include "harlune_ui/ui/map_picker/show_map_picker.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/map_picker/map_layers.h"
#include "harlune_ui/ui/map_picker/map_picker_model.h"
#include "harlune_ui/ui/map_picker/map_services.h"
#include "harlune_ui/ui/map_picker/tile_cache.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// Marlow Street runs east-west along this latitude in the stand-in's area.
constexpr double streetLat = 53.9594;
constexpr double streetLng = -1.0810;

// Checks that pointAt() and positionOf() undo each other. A map point travels in a QPointF with
// the latitude as x and the longitude as y, which is why x is compared with streetLat. The
// fractional zoom makes sure that the scale between whole levels is covered too.
TEST(TileMapView, pointsAndPositionsAgreeAtAnyBearing) {
    TileMap map;
    map.setSize({640, 480});
    for (const double bearing : {0.0, 30.0, 90.0, 200.0}) {
        map.moveTo(streetLat, streetLng, 16.3);
        map.setBearing(bearing);
        const QPointF middle = map.pointAt({320, 240});
        EXPECT_NEAR(middle.x(), streetLat, 1e-9) << bearing;
        EXPECT_NEAR(middle.y(), streetLng, 1e-9) << bearing;
        // A spot near a corner shows errors in turning that the middle, about which the map turns,
        // would hide.
        const QPointF corner = map.pointAt({10, 470});
        const QPointF back = map.positionOf(corner.x(), corner.y());
        EXPECT_NEAR(back.x(), 10, 1e-6) << bearing;
        EXPECT_NEAR(back.y(), 470, 1e-6) << bearing;
    }
    // North-up, a point further east lies to the right; turned a quarter clockwise, below.
    map.setBearing(0);
    EXPECT_GT(map.positionOf(streetLat, streetLng + 0.001).x(), 320);
    map.setBearing(90);
    EXPECT_GT(map.positionOf(streetLat, streetLng + 0.001).y(), 240);
}

TEST(TileMapView, ownerGesturesKeepTheirAnchorAndAreToldApart) {
    TileMap map;
    map.setSize({640, 480});
    map.moveTo(streetLat, streetLng, 15);
    // Two signals tell the moves apart: cameraChanged for moves made by code, as counted here, and
    // ownerMoved for gestures alone. The picker relies on this to move its pin only with the
    // user's hand.
    QSignalSpy owner(&map, &TileMap::ownerMoved);
    QSignalSpy camera(&map, &TileMap::cameraChanged);
    map.moveTo(streetLat, streetLng + 0.01, 16);
    map.setZoom(16.5);
    EXPECT_EQ(owner.size(), 0);
    EXPECT_EQ(camera.size(), 2);

    const QPointF anchor(100, 50);
    // The place under the anchor is noted first, because zooming and turning must leave it under
    // the same pixel. The zoom goes from 16.5 by 1.25 to 17.75.
    const QPointF held = map.pointAt(anchor);
    map.ownerZoom(1.25, anchor);
    EXPECT_DOUBLE_EQ(map.zoom(), 17.75);
    EXPECT_NEAR(map.pointAt(anchor).x(), held.x(), 1e-9);
    EXPECT_NEAR(map.pointAt(anchor).y(), held.y(), 1e-9);
    map.ownerTurn(45, anchor);
    EXPECT_DOUBLE_EQ(map.bearing(), 45);
    EXPECT_NEAR(map.pointAt(anchor).y(), held.y(), 1e-9);
    // A drag carries the map with the hand: what lay 40 px right of the middle lies in the middle.
    const QPointF before = map.pointAt({360, 240});
    map.ownerPan({-40, 0});
    EXPECT_NEAR(map.pointAt({320, 240}).x(), before.x(), 1e-9);
    EXPECT_NEAR(map.pointAt({320, 240}).y(), before.y(), 1e-9);
    // One zoom, one turn and one pan make three; the two moves by code before them added none.
    EXPECT_EQ(owner.size(), 3);

    // Far out and far in, the zoom stays within the tiles there are.
    map.ownerZoom(-40, anchor);
    EXPECT_EQ(map.zoom(), TileMap::minZoom);
    map.ownerZoom(40, anchor);
    EXPECT_EQ(map.zoom(), TileMap::maxZoom);
}

// A map in a shown window, driven by touch and wheel as a person drives it.
class TileMapGestures : public ::testing::Test {
protected:
    // The services are process-wide, so the values found at the start are kept here and put back
    // in TearDown().
    MapServices saved = mapServices();
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.MapPicker"}};
    TileMap* map = nullptr;

    void TearDown() override { setMapServices(saved); }
    void SetUp() override {
        // Nothing listens there: the tiles stay grey and no request leaves this machine.
        MapServices services = saved;
        services.tiles = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
        // This must come before the view is loaded, or the new map could ask the usual tile
        // address first.
        setMapServices(services);
        ASSERT_TRUE(view.load("TileMap { objectName: \"map\"; width: 480; height: 360 }", {520, 400}))
            << view.errors().toStdString();
        map = view.findAs<TileMap>("map");
        ASSERT_TRUE(map);
        map->moveTo(53.959, -1.081, 15);
    }
    // Turns a position inside the map into the window position that the event functions expect,
    // rounded to whole pixels.
    QPoint at(double x, double y) const { return map->mapToScene({x, y}).toPoint(); }
};

TEST_F(TileMapGestures, pinchZoomsAndTurnsAroundTheFingers) {
    QSignalSpy owner(map, &TileMap::ownerMoved);
    // The test owns the device it makes; deleting it also takes it off the window system's list.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* touch = device.get();
    // The fingers start 120 px apart, on either side of the map's middle at (240, 180). Both later
    // moves keep that midpoint, so the place in the middle must not move.
    QTest::touchEvent(view.window(), touch).press(0, at(180, 180)).press(1, at(300, 180));
    // Fingers twice as far apart: one zoom level in.
    QTest::touchEvent(view.window(), touch).move(0, at(120, 180)).move(1, at(360, 180));
    // Touch moves reach the items with the window's next frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->zoom() > 15.5; }, 2000));
    EXPECT_NEAR(map->zoom(), 16, 1e-6);
    EXPECT_NEAR(map->bearing(), 0, 1e-6);
    // The pair turned a quarter clockwise about the middle.
    QTest::touchEvent(view.window(), touch).move(0, at(240, 60)).move(1, at(240, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->bearing() > 45; }, 2000));
    EXPECT_NEAR(map->bearing(), 90, 1e-6);
    EXPECT_NEAR(map->zoom(), 16, 1e-6);
    QTest::touchEvent(view.window(), touch).release(0, at(240, 60)).release(1, at(240, 300));
    EXPECT_GT(owner.size(), 0);
    // The middle between the fingers stayed on the same place throughout.
    EXPECT_NEAR(map->pointAt({240, 180}).x(), 53.959, 1e-6);
    EXPECT_NEAR(map->pointAt({240, 180}).y(), -1.081, 1e-6);
}

TEST_F(TileMapGestures, holdingIsALongPressNotATap) {
    QSignalSpy taps(map, &TileMap::tapped);
    QSignalSpy holds(map, &TileMap::longPressed);
    // Read before the press, as the place that both the hold and the later click must report.
    const QPointF place = map->pointAt({300, 100});
    QTest::mousePress(view.window(), Qt::LeftButton, {}, at(300, 100));
    // The button stays down while the event loop runs, so the hold is reported before the release;
    // that release must then not count as a tap.
    ASSERT_TRUE(holds.wait(3000));
    QTest::mouseRelease(view.window(), Qt::LeftButton, {}, at(300, 100));
    EXPECT_EQ(taps.size(), 0);
    ASSERT_EQ(holds.size(), 1);
    EXPECT_NEAR(holds[0][0].toDouble(), place.x(), 1e-9);
    EXPECT_NEAR(holds[0][1].toDouble(), place.y(), 1e-9);
    // A quick click is a tap at the point under it.
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, at(300, 100));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_NEAR(taps[0][0].toDouble(), place.x(), 1e-9);
    EXPECT_EQ(holds.size(), 1);
}

TEST_F(TileMapGestures, wheelZoomsAboutThePointer) {
    struct Case {
        int delta;
        double zoom;
    };
    // The cases build on each other, with 120 units worth half a level: 15 + 0.5 = 15.5, then 240
    // adds 1 for 16.5, then -360 takes 1.5 away and returns to 15.
    const Case cases[] = {{120, 15.5}, {240, 16.5}, {-360, 15}};
    const QPointF pointer(100, 80);
    const QPointF held = map->pointAt(pointer);
    for (const Case& c : cases) {
        QWheelEvent wheel(at(pointer.x(), pointer.y()), at(pointer.x(), pointer.y()), {}, {0, c.delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers the event before it returns, so the zoom can be read without
        // waiting.
        QGuiApplication::sendEvent(view.window(), &wheel);
        EXPECT_NEAR(map->zoom(), c.zoom, 1e-9) << c.delta;
        EXPECT_NEAR(map->pointAt(pointer).x(), held.x(), 1e-7) << c.delta;
        EXPECT_NEAR(map->pointAt(pointer).y(), held.y(), 1e-7) << c.delta;
    }
    // A map that is not interactive keeps its view.
    map->setInteractive(false);
    QWheelEvent wheel(at(100, 80), at(100, 80), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QGuiApplication::sendEvent(view.window(), &wheel);
    EXPECT_NEAR(map->zoom(), 15, 1e-9);
}

TEST(TileMapView, tilesInViewNearestFirst) {
    MapServices saved = mapServices();
    MapServices services = saved;
    services.tiles = QStringLiteral("http://127.0.0.1:9/t/{z}/{x}/{y}.png");
    setMapServices(services);
    TileMap map;
    map.setSize({512, 256});
    map.moveTo(53.959, -1.081, 17);
    // The list starts with the tile under the middle of the view. For the column at zoom 17:
    // (-1.081 + 180) / 360 * 131072 is about 65142.4, hence 65142.
    const std::vector<QUrl> tiles = map.visibleTiles();
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles.front().toString(), "http://127.0.0.1:9/t/17/65142/42110.png");
    // A 512 by 256 view at a whole zoom touches at most 3 by 2 tiles, plus those its turning may show.
    EXPECT_GE(tiles.size(), 6u);
    EXPECT_LE(tiles.size(), 20u);
    // Across the date line the columns wrap.
    map.moveTo(0, 179.99, 2);
    bool wrapped = false;
    for (const QUrl& url : map.visibleTiles())
        wrapped = wrapped || url.path().startsWith("/t/2/0/");
    EXPECT_TRUE(wrapped);
    // Later tests in this process read the same services.
    setMapServices(saved);
}

// The scene graph may draw a map on its render thread, where a fetch would make network objects that
// belong to another thread: drawing only draws, and the shown map asks for its tiles while it is polished
// on the GUI thread.
TEST(TileMapView, drawingFetchesNothingAndTheShownMapAsksForItsTiles) {
    testing::GeoPeer geo;
    TileCache& cache = TileCache::instance();
    TileMap map;
    map.setSize({512, 256});
    map.moveTo(53.959, -1.081, 17);
    // The number of tiles this camera needs; the shown map below has the same size and camera, so
    // it must ask for exactly as many.
    const int inView = static_cast<int>(map.visibleTiles().size());
    ASSERT_GT(inView, 0);
    QImage frame(512, 256, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&frame);
        map.paint(&painter);
    }
    // Painting has queued no fetch, and all the tiles in view are still counted as missing.
    EXPECT_EQ(cache.pending(), 0);
    EXPECT_EQ(map.missingTiles(), inView);

    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.MapPicker"}};
    ASSERT_TRUE(view.load("TileMap { objectName: \"map\"; width: 512; height: 256; lat: 53.959; lng: -1.081; "
                          "zoom: 17 }",
                          {512, 256}))
        << view.errors().toStdString();
    TileMap* shown = view.findAs<TileMap>("map");
    ASSERT_TRUE(shown);
    // Once shown, the map is polished as part of its window's frames, and this is where its tiles
    // are requested. The wait runs the event loop so that the answers can come in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->missingTiles() == 0; }, 8000));
    // An equal count means that no tile was fetched twice and none was fetched from outside the
    // view.
    EXPECT_EQ(geo.requestsTo("/tiles/").size(), static_cast<std::size_t>(inView));
    // Drawn again, it draws the tiles it has and fetches nothing more.
    {
        QPainter painter(&frame);
        shown->paint(&painter);
    }
    EXPECT_EQ(cache.pending(), 0);
    // The pixel in the middle of the frame is no longer the grey used while tiles are loading.
    EXPECT_NE(frame.pixelColor(256, 128), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(geo.requestsTo("/tiles/").size(), static_cast<std::size_t>(inView));
}

TEST(TileCacheStore, keepsTheMostRecentlyUsed) {
    TileCache cache;
    cache.setCapacity(3);
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(Qt::red);
    for (const char* url : {"a", "b", "c"})
        cache.insert(QString::fromLatin1(url), tile);
    // With room for three, looking up a changes the order of use to b, c, a. Adding d then drops
    // b, not a, although a was put in first.
    EXPECT_FALSE(cache.find("a").isNull()); // a is now the most recent
    cache.insert("d", tile);
    EXPECT_EQ(cache.size(), 3);
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("d"));
    // A null image is not stored, so it cannot pass for a tile that has arrived.
    cache.insert("e", QImage());
    EXPECT_FALSE(cache.contains("e"));
}

TEST(TileCacheStore, fetchesEachTileOnceWithThePackageAsUserAgent) {
    testing::GeoPeer geo;
    TileCache cache;
    const QUrl url = mapServices().tileUrl(17, 65142, 42110);
    QSignalSpy changed(&cache, &TileCache::tilesChanged);
    cache.request(url);
    // The second request finds the first still on its way and joins it, so one fetch is pending.
    cache.request(url);
    EXPECT_EQ(cache.pending(), 1);
    ASSERT_TRUE(changed.wait(5000));
    const QImage image = cache.find(url.toString());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(256, 256));
    const std::vector<Json> sent = geo.requestsTo("/tiles/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["headers"].value("user-agent", ""), mapServices().tileUserAgent.toStdString());
    // The tile is in the cache now, so asking again starts nothing.
    cache.request(url);
    EXPECT_EQ(cache.pending(), 0);

    // A failing tile is not asked for again on the next frame.
    geo.fault({{"path", "/tiles/"}, {"status", 500}});
    const QUrl broken = mapServices().tileUrl(17, 65143, 42110);
    cache.request(broken);
    // tilesChanged comes for a failed fetch as well, which makes it usable here as the sign that
    // the fetch has ended.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(cache.contains(broken.toString()));
    cache.request(broken);
    EXPECT_EQ(cache.pending(), 0);
    // One request for the good tile and one for the broken one; the repeats added none.
    EXPECT_EQ(geo.requestsTo("/tiles/").size(), 2u);
}

TEST(TileCacheStore, aRequestFromAnotherThreadIsFetchedOnTheCachesOwn) {
    testing::GeoPeer geo;
    TileCache cache;
    const QUrl url = mapServices().tileUrl(17, 65142, 42110);
    QSignalSpy changed(&cache, &TileCache::tilesChanged);
    // The thread has ended before the event loop runs, so the fetch cannot depend on it. The wait
    // below runs the loop of the thread that owns the cache, and the fetch completes there.
    std::thread other([&] { cache.request(url); });
    other.join();
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(cache.find(url.toString()).isNull());
    EXPECT_EQ(geo.requestsTo("/tiles/").size(), 1u);
}

// The picker opened over a loaded view, as a page opens it.
class MapPickerView : public ::testing::Test {
protected:
    testing::GeoPeer geo;
    testing::FakeAppModel model;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.MapPicker"}};
    // Holds the running picker between open() and result(). It is declared last so that it is
    // destroyed before the view, model and timers it works with.
    std::optional<QCoro::Task<std::optional<PickedPlace>>> task{};

    void TearDown() override {
        // The hooks outlast a test, so they are emptied for the next one, which expects the map's
        // own tiles and label.
        setMapTilesHook({});
        setMapAttributionHook({});
    }
    // Loads an empty page, starts the picker over it and returns once the popup is visible. The
    // task runs up to its first wait when it is called and is only stored here; nothing has been
    // picked yet.
    void open(QSize size, QString address, std::optional<MapPoint> point, testing::Look look = {}) {
        ASSERT_TRUE(view.load("Item { anchors.fill: parent }", size, look)) << view.errors().toStdString();
        task.emplace(showMapPicker(view.root(), &model, std::move(address), point, {&timers}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return popupItem() && popupItem()->isVisible(); }, 5000));
    }
    // The search starts at the window's content item and not at the loaded page, because the popup
    // lives in the window's overlay, outside that page.
    QQuickItem* find(const QString& name) const {
        return testing::findItem(view.window()->contentItem(), name);
    }
    // The popup's visual item is the parent of its background.
    QQuickItem* popupItem() const {
        QQuickItem* frame = find("map-picker-frame");
        return frame ? frame->parentItem() : nullptr;
    }
    TileMap* map() const { return qobject_cast<TileMap*>(find("map-view")); }
    // The popup object holds its view model as "picker".
    MapPickerModel* picker() const {
        // Climbs the QObject parents from the visual item until one has a "picker" property of the
        // right type. An object without it gives an invalid value, which casts to null, so the
        // climb goes on.
        for (QObject* object = popupItem(); object; object = object->parent()) {
            if (auto* found = qvariant_cast<MapPickerModel*>(object->property("picker")))
                return found;
        }
        return nullptr;
    }
    // Waits up to five seconds for the picker to complete. The task is moved out and the optional
    // emptied, so one test can call open() again; there must be an open() before each call.
    std::optional<PickedPlace> result() {
        auto done = std::move(*task);
        task.reset();
        return runTask(std::move(done), 5s);
    }
    bool tilesDrawn() {
        // Each poll grabs the window to force a frame, since the map asks for its tiles while it
        // is prepared for drawing.
        return QTest::qWaitFor(
            [&] {
                view.grab();
                return map() && map()->missingTiles() == 0;
            },
            8000);
    }
};

TEST_F(MapPickerView, dialogFromSevenHundredFullPageBelow) {
    struct Case {
        QSize window;
        QSize picker;
        bool rounded;
    };
    // The dialog takes the window less 48 px each way, up to 780 by 660. So 700 gives 652 wide,
    // 600 gives 552 high, and 1200 by 900 reaches both limits. At 699 the picker fills the window
    // and has no rounded corners.
    const Case cases[] = {
        {{699, 800}, {699, 800}, false},
        {{700, 800}, {652, 660}, true},
        {{1200, 900}, {780, 660}, true},
        {{1000, 600}, {780, 552}, true},
    };
    for (const Case& c : cases) {
        open(c.window, QString(), std::nullopt);
        QQuickItem* popup = popupItem();
        ASSERT_TRUE(popup);
        // The window's new size reaches its items with the next events.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QSize(int(popup->width()), int(popup->height())) == c.picker; }, 2000))
            << c.window.width() << ": " << popup->width() << " x " << popup->height();
        EXPECT_EQ(find("map-picker-frame")->property("radius").toReal() > 0, c.rounded) << c.window.width();
        // Each case closes its picker and collects the result, so that find() does not meet two
        // popups in the next round.
        testing::pressKey(view.window(), Qt::Key_Escape);
        EXPECT_FALSE(result().has_value());
    }
}

TEST_F(MapPickerView, tapOutsideTheDialogReturnsNone) {
    open({1200, 900}, QStringLiteral("2 Marlow Street"), MapPoint{streetLat, streetLng});
    // The window leaves a margin around the dialog, so (8, 8) is outside it. An address and a
    // point were given, yet leaving this way must not return them.
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(result().has_value());
}

TEST_F(MapPickerView, fullPageClosesByItsButton) {
    // 600 is below the dialog width, so the picker is a page with no outside to tap and is left by
    // its button.
    open({600, 800}, QString(), MapPoint{streetLat, streetLng});
    view.click(find("map-close"));
    EXPECT_FALSE(result().has_value());
}

TEST_F(MapPickerView, useThisPlaceReturnsTheTrimmedAddressAndThePoint) {
    open({1200, 900}, QStringLiteral("  2 Marlow Street "), MapPoint{streetLat, streetLng});
    QQuickItem* use = find("map-use");
    ASSERT_TRUE(use);
    EXPECT_TRUE(use->isEnabled());
    // The field shows the address with its spaces; they are trimmed only in the place that is
    // returned.
    EXPECT_EQ(find("map-address")->property("text").toString(), "  2 Marlow Street ");
    view.click(use);
    const std::optional<PickedPlace> picked = result();
    ASSERT_TRUE(picked);
    // The coordinates are compared exactly: with no move, the given point comes back unchanged.
    EXPECT_EQ(*picked, (PickedPlace{"2 Marlow Street", streetLat, streetLng}));
}

TEST_F(MapPickerView, withNothingGivenThePinIsPaleAndUseIsOff) {
    open({1200, 900}, QString(), std::nullopt);
    EXPECT_FALSE(find("map-use")->isEnabled());
    EXPECT_NEAR(find("map-pin")->opacity(), 0.45, 1e-6);
    EXPECT_EQ(find("map-hint")->property("text").toString(),
              "Search above, or tap the map where your business is.");
    testing::pressKey(view.window(), Qt::Key_Escape);
    EXPECT_FALSE(result().has_value());
}

TEST_F(MapPickerView, clickAndDragOnTheMap) {
    open({1200, 900}, QString(), std::nullopt);
    TileMap* tiles = map();
    ASSERT_TRUE(tiles);
    tiles->moveTo(streetLat, streetLng, 10);
    // 60 px right of the middle, so the tap has to move the map and cannot pass by hitting the
    // point already there.
    const QPoint middle = tiles->mapToScene({tiles->width() / 2 + 60, tiles->height() / 2}).toPoint();
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, middle);
    // Zoom 10 is far out, so the tap also zooms in to 17.
    EXPECT_EQ(tiles->zoom(), 17);
    EXPECT_TRUE(find("map-use")->isEnabled());
    EXPECT_NEAR(find("map-pin")->opacity(), 1.0, 1e-6);
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->spotLat(), tiles->lat());

    // A drag moves the map and the pin with it; the release is no tap.
    const double zoom = tiles->zoom();
    const double lngBefore = tiles->lng();
    QTest::mousePress(view.window(), Qt::LeftButton, {}, middle);
    // Ten moves of 10 px carry the map 100 px to the left, which brings places further east to the
    // middle; the longitude must therefore grow.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(view.window(), middle - QPoint(step * 10, 0));
    QTest::mouseRelease(view.window(), Qt::LeftButton, {}, middle - QPoint(100, 0));
    EXPECT_EQ(tiles->zoom(), zoom);
    EXPECT_GT(tiles->lng(), lngBefore);
    EXPECT_EQ(picker()->spotLng(), tiles->lng());
    // The manual clock has not moved since the tap, so neither the tap nor the drag has led to a
    // look-up. After 700 ms there is one for both, as the drag began the delay again.
    EXPECT_EQ(geo.requestsTo("/nominatim/reverse").size(), 0u);
    clock.advance(700ms);
    timers.fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return geo.requestsTo("/nominatim/reverse").size() == 1; }, 5000));
    testing::pressKey(view.window(), Qt::Key_Escape);
    EXPECT_FALSE(result().has_value());
}

TEST_F(MapPickerView, searchFieldSubmitsAndAHitMovesThere) {
    open({1200, 900}, QString(), std::nullopt);
    // The line break at the end submits the field as the Enter key would.
    testing::typeInto(view.window(), find("map-search"), QStringLiteral("Marlow\n"));
    // The row does not exist until the answer arrives, so its presence is tested before its
    // visibility.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("map-hit-1") && find("map-hit-1")->isVisible(); }, 5000));
    view.click(find("map-hit-1"));
    EXPECT_FALSE(find("map-results")->isVisible());
    EXPECT_EQ(map()->zoom(), 17);
    EXPECT_FALSE(find("map-address")->property("text").toString().isEmpty());
    testing::pressKey(view.window(), Qt::Key_Escape);
    EXPECT_FALSE(result().has_value());
}

TEST_F(MapPickerView, ownAttributionOpensTheLicence) {
    open({1200, 900}, QString(), MapPoint{streetLat, streetLng});
    QQuickItem* label = find("map-attribution");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    view.click(label);
    // The fake model records the call, which lets the link be checked without opening a browser.
    EXPECT_TRUE(model.calls.contains("openUrl=https://www.openstreetmap.org/copyright"));
    EXPECT_TRUE(map()->rasterTiles());
    testing::pressKey(view.window(), Qt::Key_Escape);
    (void)result();
}

TEST_F(MapPickerView, hooksReplaceTheTilesAndTheLabel) {
    // The component has the engine as its parent and so lives as long as the engine does. Its root
    // declares a "map" property, through which it receives the map it is drawn under or over.
    setMapTilesHook([](QQmlEngine& engine) {
        auto* component = new QQmlComponent(&engine);
        component->setData(
            "import QtQuick\nRectangle { objectName: \"hook-base\"; property QtObject map: null;"
            " color: \"#203040\" }",
            QUrl());
        return component;
    });
    setMapAttributionHook([](QQmlEngine& engine) {
        auto* component = new QQmlComponent(&engine);
        component->setData(
            "import QtQuick\nText { objectName: \"hook-credit\"; text: \"© OpenStreetMap contributors\" }",
            QUrl());
        return component;
    });
    open({1200, 900}, QString(), MapPoint{streetLat, streetLng});
    EXPECT_FALSE(find("map-attribution")->isVisible());
    QQuickItem* base = find("hook-base");
    ASSERT_TRUE(base);
    // The replacement is tied to the very map item of the picker and covers the same area, so it
    // can follow the camera.
    EXPECT_EQ(base->property("map").value<QObject*>(), map());
    EXPECT_EQ(base->size(), map()->size());
    EXPECT_TRUE(find("hook-credit"));
    // With the tiles replaced, the map draws none of its own: it counts nothing as missing and
    // asks for nothing, even after a frame has been drawn.
    EXPECT_FALSE(map()->rasterTiles());
    EXPECT_EQ(map()->missingTiles(), 0);
    view.grab();
    EXPECT_EQ(geo.requestsTo("/tiles/").size(), 0u);
    testing::pressKey(view.window(), Qt::Key_Escape);
    (void)result();
}

TEST_F(MapPickerView, pinStandsOnTheDrawnStreet) {
    open({1200, 900}, QStringLiteral("Marlow Street"), MapPoint{streetLat, streetLng});
    // Colours mean nothing before the tiles are in, since the loading grey would be the same on
    // and off the street.
    ASSERT_TRUE(tilesDrawn());
    const QImage frame = view.grab();
    const QPointF middle = map()->mapToScene({map()->width() / 2, map()->height() / 2});
    // East of the pin along the street: the street's light fill; well north of it: the land.
    const QColor street = frame.pixelColor((middle + QPointF(40, 0)).toPoint());
    const QColor land = frame.pixelColor((middle + QPointF(40, -60)).toPoint());
    EXPECT_GT(street.lightness(), land.lightness())
        << street.name().toStdString() << " " << land.name().toStdString();
    EXPECT_NE(land, QColor(0xE0, 0xE0, 0xE0)); // tiles, not the loading grey
    // The pin's red body is just above its point (its head has a hole).
    const QColor pin = frame.pixelColor((middle + QPointF(0, -12)).toPoint());
    EXPECT_GT(pin.red(), 180);
    EXPECT_LT(pin.green(), 120);
    view.savePng("map-picker-pin-on-street");
    testing::pressKey(view.window(), Qt::Key_Escape);
    (void)result();
}

TEST_F(MapPickerView, shots) {
    struct Case {
        const char* name;
        testing::Look look;
        QSize size;
    };
    // The first flag of a look makes it dark and the second turns the reading direction; the width
    // of 420 is below 700 and so gives the page.
    const Case cases[] = {
        {"map-picker-light", {false, false}, {1100, 820}},
        {"map-picker-dark", {true, false}, {1100, 820}},
        {"map-picker-rtl", {false, true}, {1100, 820}},
        {"map-picker-page", {false, false}, {420, 820}},
    };
    for (const Case& c : cases) {
        open(c.size, QStringLiteral("2 Marlow Street"), MapPoint{53.9593, -1.0813}, c.look);
        // A search is run so that the pictures also show the card with its results.
        picker()->searchText()->setText(QStringLiteral("Marlow"));
        picker()->search();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker()->searching(); }, 5000));
        ASSERT_TRUE(tilesDrawn());
        // An empty path would mean that no picture was saved.
        EXPECT_FALSE(view.savePng(c.name).isEmpty());
        testing::pressKey(view.window(), Qt::Key_Escape);
        (void)result();
    }
}

TEST(PlaceMapView, fixedMapThatPassesTapsAndRemakesForANewPoint) {
    testing::GeoPeer geo;
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.MapPicker"}};
    // Serves as a counter that QML can write to: each tap adds one "x" to its text.
    TextController taps;
    ASSERT_TRUE(
        view.load("PlaceMap { objectName: \"small\"; width: 400; height: 200; lat: 53.9594; lng: -1.081;"
                  " tap: () => taps.text = taps.text + \"x\" }",
                  {520, 260}, {}, {{"taps", QVariant::fromValue<QObject*>(&taps)}}))
        << view.errors().toStdString();
    QQuickItem* small = view.find("small");
    ASSERT_TRUE(small);
    // The key is the point written with six decimals. A new point gives a new key, which goes with
    // a new map.
    EXPECT_EQ(small->property("key").toString(), "53.959400,-1.081000");
    auto* first = qobject_cast<TileMap*>(view.find("place-map-view"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->interactive());
    EXPECT_EQ(first->zoom(), 17);
    EXPECT_TRUE(view.find("place-map-attribution")->isVisible());

    // A tap reaches the handler; a drag does not move the map.
    view.click(view.find("place-map-tap"));
    EXPECT_EQ(taps.text(), "x");
    // The middle of the 400 by 200 map, in window coordinates; the drag from here is 60 px long,
    // and the position must stay exactly as it was.
    const QPointF middle = first->mapToScene({200, 100});
    QTest::mousePress(view.window(), Qt::LeftButton, {}, middle.toPoint());
    QTest::mouseMove(view.window(), (middle + QPointF(60, 0)).toPoint());
    QTest::mouseRelease(view.window(), Qt::LeftButton, {}, (middle + QPointF(60, 0)).toPoint());
    EXPECT_EQ(first->lat(), 53.9594);
    EXPECT_EQ(first->lng(), -1.081);

    // The guarded pointer turns null when the first map is destroyed, which shows that the map is
    // made anew and not just moved.
    QPointer<TileMap> before(first);
    small->setProperty("lat", 53.9600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !before; }, 2000));
    // Looked up only after the first map is gone, because both go by the same object name.
    auto* second = qobject_cast<TileMap*>(view.find("place-map-view"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->lat(), 53.96);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // As in the picker, drawing a frame on each poll keeps the tile requests going until
            // none is missing.
            view.grab();
            return second->missingTiles() == 0;
        },
        8000));
    view.savePng("place-map");
}

} // namespace
} // namespace harlune::ui
