/*
 * Feeds DeliveryMapState with inputs, a view size and map events, then checks the camera it
 * settles on, the rows it gives the markers and the signals it sends. The fixture holds one state
 * and a spy on its moveCamera signal; tests that need an untouched state make their own. A refit
 * is queued rather than done at once, so refitted() flushes posted events before it judges. Many
 * expected cameras come from mapFitCamera, which has a test of its own. The last test watches how
 * the pin rows announce changes.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"

#include "brenvik_app/src/cloud/deliveries/delivery_map_rows.h"
#include "harlune_ui/ui/map_picker/tile_math.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brenvik {
namespace {

// Stands for a coordinate that cannot be drawn. NaN is unequal even to itself, so expected lists
// hold just the points that survive.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const Geo kShop{53.9594, -1.0830, std::nullopt};
const Geo kDoorA{53.9580, -1.0790, std::nullopt};
const Geo kDoorB{53.9602, -1.0840, std::nullopt};

// The id is Json because ids come both as text ("d1") and as numbers (42). The status leaves the
// delivery open; a null geo serves for one that is still to be placed.
Delivery delivery(Json id, std::optional<Geo> geo) {
    Delivery made;
    made.id = std::move(id);
    made.geo = geo;
    made.status = QStringLiteral("out_for_delivery");
    return made;
}

// Pins made here ask for their payment word; a test that wants none clears showPayment afterwards.
MapPin pin(Delivery delivery, std::optional<QString> label = std::nullopt, QRgb color = 0xFF3A7BD5) {
    return {std::move(delivery), color, std::move(label), true};
}

MapDriver driver(const char* id, const char* name, LatLng at, bool stale = false) {
    return {QString::fromLatin1(id), QString::fromUtf8(name), at, 0xFF8E5BD8, stale};
}

// Compares the role as text, so a numeric id 42 is found by "42". With no match the map is empty
// and its values read as an empty string or 0.
QVariantMap rowOf(DeliveryMapRows* rows, const QString& roleValue, const char* role = "deliveryId") {
    for (const QVariantMap& row : rows->rows()) {
        if (row.value(QString::fromLatin1(role)).toString() == roleValue)
            return row;
    }
    return {};
}

// Where a point lies in a view of `size` whose camera is `camera`.
QPointF onScreen(const Geo& point, const MapCamera& camera, QSizeF size) {
    // The camera sits in the middle of the view, so the pixel distance from it is added to the
    // centre: a point at the camera itself lands on (200, 160) in a 400 x 320 view.
    const QPointF offset = harlune::ui::worldPixel(point.lat, point.lng, camera.zoom) -
                           harlune::ui::worldPixel(camera.lat, camera.lng, camera.zoom);
    return QPointF(size.width() / 2, size.height() / 2) + offset;
}

class DeliveryMapStateTest : public ::testing::Test {
protected:
    // A shown, ready map of 400 x 320 over `inputs`.
    void showReady(DeliveryMapInputs inputs) {
        // mapReady comes last: it moves the camera to the start position, which needs the inputs
        // and the size to be known.
        state.setInputs(std::move(inputs));
        state.setViewSize(400, 320);
        state.mapReady();
    }
    // Whether the frame that follows refits (the refit is queued behind the current frame).
    bool refitted() {
        // Counts just the moves made by queued events, so moves sent earlier in the test do not
        // matter.
        const qsizetype before = moves.count();
        QCoreApplication::sendPostedEvents();
        return moves.count() > before;
    }

    DeliveryMapState state;
    // Declared after the state, because members are built in order and destroyed in reverse: the
    // spy needs a live state at both ends.
    QSignalSpy moves{&state, &DeliveryMapState::moveCamera};
};

TEST_F(DeliveryMapStateTest, FitPointsPutTheBaseFirstAndLeaveOutInvalidPoints) {
    // A point at 0, 0 counts as no location, and latitude 91 is outside the globe. Both are
    // dropped, as is NaN.
    const std::vector<Geo> drivers{{53.9, -1.1, std::nullopt}, {0, 0, std::nullopt}};
    const std::vector<Geo> deliveries{kDoorA, {kNaN, -1.0, std::nullopt}, {91, 0, std::nullopt}};
    // Drivers are the first argument but come last in the result: base, deliveries, drivers.
    EXPECT_EQ(deliveryMapFitPoints(drivers, kShop, deliveries),
              (std::vector<Geo>{kShop, kDoorA, drivers[0]}));
    EXPECT_EQ(deliveryMapFitPoints({}, Geo{0, 0, std::nullopt}, {kDoorA}), (std::vector<Geo>{kDoorA}));
}

TEST_F(DeliveryMapStateTest, FitKeyHasTheSizeAndFiveDecimalsPerPoint) {
    // The key is text so that an unusable point still compares equal to itself: NaN is written as
    // a word, 53.123456 is rounded to 53.12346, and -1.5 is padded to five decimals.
    EXPECT_EQ(mapFitKey({400, 320}, {{53.123456, -1.5, std::nullopt}, {kNaN, 2, std::nullopt}}),
              u"400x320;53.12346,-1.50000;NaN,2.00000");
    EXPECT_EQ(mapFitKey({0, 0}, {}), u"0x0");
}

TEST_F(DeliveryMapStateTest, InsetsAreClampedToTheirRanges) {
    // A large view stops at the upper limits and a tiny one at the lower limits. At 200 x 200
    // neither applies: 64, 110 and 56 are 0.32, 0.55 and 0.28 of the side.
    const MapInsets big = mapFitInsets({1000, 1000});
    EXPECT_EQ((std::vector<double>{big.left, big.right, big.top, big.bottom}),
              (std::vector<double>{104, 104, 148, 60}));
    const MapInsets small = mapFitInsets({10, 10});
    EXPECT_EQ((std::vector<double>{small.left, small.right, small.top, small.bottom}),
              (std::vector<double>{24, 24, 32, 20}));
    const MapInsets middle = mapFitInsets({200, 200});
    EXPECT_DOUBLE_EQ(middle.left, 64);
    EXPECT_DOUBLE_EQ(middle.top, 110);
    EXPECT_DOUBLE_EQ(middle.bottom, 56);
}

TEST_F(DeliveryMapStateTest, FitsFollowTheNumberOfPoints) {
    struct Case {
        const char* name;
        DeliveryMapInputs inputs;
        // Empty when fitNow has nothing to frame and must leave the camera alone.
        std::optional<MapCamera> camera;
    };
    // The second case also shows that a focus replaces the base: kShop is valid, yet the camera
    // goes to kDoorA alone. In the third, the focus, the pin and the driver (latitude 200) are all
    // unusable and there is no base.
    const Case cases[] = {
        {"only the base: on it at zoom 13", {.base = kShop}, MapCamera{kShop.lat, kShop.lng, 13}},
        {"a focus point at 0, 0 is ignored",
         {.focus = {Geo{0, 0, std::nullopt}, kDoorA}, .base = kShop},
         MapCamera{kDoorA.lat, kDoorA.lng, 13}},
        {"nothing valid: the camera stays",
         {.focus = {Geo{0, 0, std::nullopt}},
          .pins = {pin(delivery("d1", Geo{kNaN, 1, std::nullopt}))},
          .drivers = {driver("7", "Sam", {200, 0})}},
         std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A fresh state for each case, so no camera carries over from the one before.
        DeliveryMapState map;
        map.setViewSize(400, 320);
        map.setInputs(item.inputs);
        // Read after the size and inputs are set, so the comparison below concerns fitNow alone.
        const MapCamera before = map.camera();
        const std::optional<MapCamera> camera = map.fitNow(false);
        EXPECT_EQ(camera, item.camera);
        EXPECT_EQ(map.camera(), camera.value_or(before));
    }
}

TEST_F(DeliveryMapStateTest, TwoPointsAreFramedInsideTheInsets) {
    const QSizeF size(400, 320);
    const std::vector<Geo> points{kShop, kDoorA};
    const MapCamera camera = mapFitCamera(points, size);
    // Framing stays within zoom 5 to 16, a tighter upper limit than the 18 that the zoom buttons
    // reach.
    EXPECT_GE(camera.zoom, 5);
    EXPECT_LE(camera.zoom, 16);
    const MapInsets insets = mapFitInsets(size);
    for (const Geo& point : points) {
        // Projects the point back into the view, which checks the camera without repeating how it
        // was worked out. The half pixel allows for rounding of a point that lies right on an
        // inset edge.
        const QPointF at = onScreen(point, camera, size);
        EXPECT_GE(at.x(), insets.left - 0.5);
        EXPECT_LE(at.x(), size.width() - insets.right + 0.5);
        EXPECT_GE(at.y(), insets.top - 0.5);
        EXPECT_LE(at.y(), size.height() - insets.bottom + 0.5);
    }
    // Points a few metres apart stop at zoom 16; a country apart at zoom 5.
    EXPECT_EQ(mapFitCamera({kShop, {kShop.lat + 0.00001, kShop.lng, std::nullopt}}, size).zoom, 16);
    EXPECT_EQ(mapFitCamera({{50.1, -5.5, std::nullopt}, {58.6, 1.7, std::nullopt}}, size).zoom, 5);
}

TEST_F(DeliveryMapStateTest, TheCameraStartsOnTheFocus) {
    DeliveryMapState map;
    // Without inputs there is a fixed fallback camera at zoom 6. One focus point gives zoom 13 and
    // needs no view size; two points are framed, so the size is set before them.
    EXPECT_EQ(map.startCamera(), (MapCamera{53.8, -1.55, 6}));
    map.setInputs({.focus = {kDoorA}});
    EXPECT_EQ(map.startCamera(), (MapCamera{kDoorA.lat, kDoorA.lng, 13}));
    map.setViewSize(400, 320);
    map.setInputs({.focus = {kDoorA, kDoorB}});
    EXPECT_EQ(map.startCamera(), mapFitCamera({kDoorA, kDoorB}, {400, 320}));

    // Attached this late so that it counts the move from mapReady and nothing earlier.
    QSignalSpy moved(&map, &DeliveryMapState::moveCamera);
    map.mapReady();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_TRUE(map.ready());
    EXPECT_EQ(map.camera(), map.startCamera());
    // The first placement also stores its fit key, so the same points and size do not call for
    // another fit later.
    EXPECT_EQ(map.storedFitKey(), map.fitKey());
}

TEST_F(DeliveryMapStateTest, ARebuildWithTheSameFocusLeavesThePannedCamera) {
    showReady({.pins = {pin(delivery("d1", kDoorA))}, .base = kShop});
    // Drops the opening move made by mapReady.
    moves.clear();
    state.cameraMoved(53.95, -1.09, 15); // the user's pan
    // These inputs are built anew but name the same points, so the fit key is unchanged and the
    // pan survives.
    state.setInputs({.pins = {pin(delivery("d1", kDoorA))}, .base = kShop});
    EXPECT_FALSE(refitted());
    EXPECT_EQ(state.camera(), (MapCamera{53.95, -1.09, 15}));

    // A new delivery location changes what is framed.
    state.setInputs({.pins = {pin(delivery("d1", kDoorB))}, .base = kShop});
    ASSERT_TRUE(refitted());
    EXPECT_EQ(state.camera(), mapFitCamera({kShop, kDoorB}, {400, 320}));
}

TEST_F(DeliveryMapStateTest, RefitsWaitForTheMapAndNeverHappenWhilePlacing) {
    state.setViewSize(400, 320);
    // Before mapReady there is no view to move, so the change of inputs must not lead to a camera
    // move.
    state.setInputs({.base = kShop});
    EXPECT_FALSE(refitted()) << "not ready yet";

    state.mapReady();
    moves.clear();
    // The first call starts placing. The second adds a pin, which would change the frame, but the
    // map must not slide away while the user is aiming at a point.
    state.setInputs({.base = kShop, .placing = delivery("d1", std::nullopt)});
    state.setInputs(
        {.pins = {pin(delivery("d2", kDoorA))}, .base = kShop, .placing = delivery("d1", std::nullopt)});
    EXPECT_FALSE(refitted()) << "placing";

    // A size change refits even while placing; several in one frame fit once.
    state.setViewSize(500, 320);
    state.setViewSize(600, 320);
    ASSERT_TRUE(refitted());
    // Two sizes were set but the queued refit ran once, with the last of them, 600 wide.
    EXPECT_EQ(moves.count(), 1);
    // The pin that arrived during placing is now in the frame. The delivery being placed has no
    // location and adds nothing.
    EXPECT_EQ(state.camera(), mapFitCamera({kShop, kDoorA}, {600, 320}));

    // A removed view is not refitted.
    moves.clear();
    // The removal comes before the size change, so the new size finds no view to refit.
    state.mapRemoved();
    state.setViewSize(700, 320);
    EXPECT_FALSE(refitted());
}

TEST_F(DeliveryMapStateTest, ZoomButtonsKeepTheCentreWithinFiveToEighteen) {
    showReady({.base = kShop});
    // Half a step below the upper limit: 17.5 + 1 would be 18.5 and is held at 18. Further down, 6
    // goes to 5 and the second press stays there.
    state.cameraMoved(53.96, -1.08, 17.5);
    state.zoomIn();
    EXPECT_EQ(state.camera(), (MapCamera{53.96, -1.08, 18}));
    state.zoomIn();
    EXPECT_EQ(state.camera().zoom, 18);
    state.cameraMoved(53.96, -1.08, 6);
    state.zoomOut();
    state.zoomOut();
    EXPECT_EQ(state.camera(), (MapCamera{53.96, -1.08, 5}));

    // A gesture past the limits is brought back.
    moves.clear();
    state.cameraMoved(89, -1.08, 3);
    // The view has already moved itself past the limits, so the state must send a move to pull it
    // back: latitude 89 becomes 85 and zoom 3 becomes 5.
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(state.camera(), (MapCamera{85, -1.08, 5}));
}

TEST_F(DeliveryMapStateTest, PinsShowTheDeliveriesState) {
    Delivery delivered = delivery("done", kDoorA);
    delivered.status = QStringLiteral("delivered");
    Delivery arrived = delivery("here", kDoorB);
    // An arrival message is enough to mark the delivery as arrived; its status is still
    // out_for_delivery.
    arrived.arrival = Json::object({{"message", "Driver is outside"}});
    Delivery numbered = delivery(42, kShop);
    Delivery parcel = delivery("loose", Geo{53.959, -1.080, std::nullopt});
    // The delivered and arrived pins are given labels too, so that the cases below can show the
    // glyph taking their place.
    state.setInputs({.pins = {pin(delivered, QStringLiteral("1")), pin(arrived, QStringLiteral("2")),
                              pin(numbered, QStringLiteral("3")), pin(parcel)},
                     .selectedId = QStringLiteral("42")});

    struct Case {
        const char* id;
        QRgb color;
        const char* glyph;
        const char* label;
        const char* stateWord;
    };
    // Delivered and arrived replace the pin's own colour, 0xFF3A7BD5, which the other two keep. An
    // open pin shows its label, or the takeout glyph when it has none.
    const Case cases[] = {
        {"done", 0xFF2BB673, "check", "", "Delivered"},
        {"here", 0xFFF2A93B, "place", "", "Arrived"},
        {"42", 0xFF3A7BD5, "", "3", ""},
        {"loose", 0xFF3A7BD5, "takeout_dining", "", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.id);
        const QVariantMap row = rowOf(state.pins(), QString::fromLatin1(item.id));
        // Stops here on a missing row, since an empty one would satisfy the checks for empty text.
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row.value("color").value<QColor>().rgba(), item.color);
        EXPECT_EQ(row.value("glyph").toString(), QString::fromLatin1(item.glyph));
        EXPECT_EQ(row.value("label").toString(), QString::fromLatin1(item.label));
        EXPECT_EQ(row.value("stateWord").toString(), QString::fromLatin1(item.stateWord));
    }
    // The selected pin (its id compared as text) is drawn last, larger and with the navy border.
    const QVariantMap last = state.pins()->rows().back();
    // Pin 42 was third of four in the inputs, so being last here shows that selection changes the
    // row order.
    EXPECT_EQ(last.value("deliveryId").toString(), u"42");
    EXPECT_EQ(last.value("diameter").toInt(), 38);
    EXPECT_EQ(last.value("borderWidth").toInt(), 3);
    EXPECT_EQ(last.value("borderColor").value<QColor>().rgba(), 0xFF10233Au);
    EXPECT_EQ(rowOf(state.pins(), QStringLiteral("loose")).value("diameter").toInt(), 32);

    // No new inputs are given: changing the wording alone must renew the rows, digits in labels
    // included.
    state.setWording(QStringLiteral("fa"));
    EXPECT_EQ(rowOf(state.pins(), QStringLiteral("42")).value("label").toString(), u"۳");
    EXPECT_EQ(rowOf(state.pins(), QStringLiteral("done")).value("stateWord").toString(),
              u"تحویل‌شده");
}

TEST_F(DeliveryMapStateTest, PaymentWordsShowOnlyWhereAsked) {
    Delivery owed = delivery("owed", kDoorA);
    owed.paymentState.state = QStringLiteral("not_paid");
    // Amounts are whole pence, so 1250 reads as £12.50.
    owed.paymentState.leftPence = 1250;
    Delivery paid = delivery("paid", kDoorB);
    paid.paymentState.state = QStringLiteral("paid");
    MapPin quiet = pin(delivery("quiet", kShop));
    // Whether payment is shown is decided pin by pin, not for the map as a whole.
    quiet.showPayment = false;
    state.setInputs({.pins = {pin(owed), pin(paid), quiet}});
    EXPECT_EQ(rowOf(state.pins(), QStringLiteral("owed")).value("paymentWord").toString(),
              u"£12.50 to collect");
    EXPECT_EQ(rowOf(state.pins(), QStringLiteral("owed")).value("paymentColor").value<QColor>().rgba(),
              0xFFB71C1Cu);
    EXPECT_EQ(rowOf(state.pins(), QStringLiteral("paid")).value("paymentColor").value<QColor>().rgba(),
              0xFF1B5E20u);
    EXPECT_EQ(rowOf(state.pins(), QStringLiteral("quiet")).value("paymentWord").toString(), QString());
}

TEST_F(DeliveryMapStateTest, LastDeliveredBoxesNeedATallMapAndADropOff) {
    Delivery known = delivery("known", kDoorA);
    // The first entry is the one shown; the older note must not appear.
    known.dropoffs = {Json::object({{"note", "Leave by the blue door"}}), Json::object({{"note", "older"}})};
    Delivery noNote = delivery("no-note", kDoorB);
    // A drop-off without a note still counts: the box keeps its heading and the line below is
    // empty.
    noNote.dropoffs = {Json::object()};
    state.setInputs({.pins = {pin(known), pin(noNote), pin(delivery("new", kShop))}});
    struct Case {
        double height;
        const char* id;
        const char16_t* box;
        int markerHeight;
    };
    // At height 250 the box is left out, at 300 it appears and the marker grows from 90 to 132 to
    // hold it. Without a drop-off the height makes no difference.
    const Case cases[] = {
        {250, "known", u"", 90},
        {300, "known", u"Last delivered here\nLeave by the blue door", 132},
        {300, "no-note", u"Last delivered here\n", 132},
        {300, "new", u"", 90},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.id) + " at " + std::to_string(item.height));
        // The size alone changes between cases, so the rows must follow it without new inputs.
        state.setViewSize(400, item.height);
        const QVariantMap row = rowOf(state.pins(), QString::fromLatin1(item.id));
        EXPECT_EQ(row.value("lastDelivered").toString(), QString::fromUtf16(item.box));
        EXPECT_EQ(row.value("markerHeight").toInt(), item.markerHeight);
    }
}

TEST_F(DeliveryMapStateTest, LongPressOnAClosedDeliveryDoesNothingButTapsStillPick) {
    Delivery closed = delivery(7, kDoorA);
    closed.status = QStringLiteral("cancelled");
    state.setInputs({.pins = {pin(closed), pin(delivery("open", kDoorB))}});
    QSignalSpy picked(&state, &DeliveryMapState::pinPicked);
    QSignalSpy pressed(&state, &DeliveryMapState::pinLongPressed);
    state.longPressPin(QStringLiteral("7"));
    state.pickPin(QStringLiteral("7"));
    state.longPressPin(QStringLiteral("open"));
    state.pickPin(QStringLiteral("nobody"));
    // One pick from two calls: the cancelled delivery can still be opened, and the unknown id
    // sends nothing. Of the two long presses, the open delivery's is the one reported.
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.front().front().toString(), u"7");
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.front().front().toString(), u"open");
}

TEST_F(DeliveryMapStateTest, AStaleDriverIsGreyAndOnlyInShowAll) {
    const LatLng away{53.99, -1.20};
    showReady(
        {.base = kShop,
         .drivers = {driver("5", "Sam  Jones", away, true), driver("6", "Kit", {kDoorA.lat, kDoorA.lng})}});
    const QVariantMap stale = rowOf(state.drivers(), QStringLiteral("5"), "driverId");
    // Grey replaces the driver's own colour.
    EXPECT_EQ(stale.value("color").value<QColor>().rgba(), 0xFF8FA1B5u);
    // The tip keeps the name as given, double space included, while the short name ends at the
    // first space.
    EXPECT_EQ(stale.value("tip").toString(), u"Sam  Jones (a while ago)");
    EXPECT_EQ(stale.value("shortName").toString(), u"Sam");
    EXPECT_EQ(rowOf(state.drivers(), QStringLiteral("6"), "driverId").value("tip").toString(), u"Kit");

    const Geo staleAt{away.lat, away.lng, std::nullopt};
    const std::vector<Geo> frame = state.defaultFramePoints();
    // The everyday frame leaves the old position out so that it cannot stretch the map; showAll
    // below brings it in.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), staleAt), 0);
    state.showAll();
    // The repeated kDoorA does no harm, as a point already inside the area does not widen it.
    EXPECT_EQ(state.camera(), mapFitCamera({kShop, kDoorA, staleAt, kDoorA}, {400, 320}));
}

TEST_F(DeliveryMapStateTest, ShowAllTakesLocationChecksAndLinePoints) {
    Delivery checked = delivery("c1", kDoorA);
    // Two places to compare are given, but the address at 0, 0 is no location, so one check row is
    // left.
    checked.locationCheck = Json::object({{"pin", {{"lat", 53.97}, {"lng", -1.07}}},
                                          {"address", {{"lat", 0}, {"lng", 0}}},
                                          {"message", "Pin is 1.2 km from the postcode"}});
    showReady(
        {.pins = {pin(checked)}, .lines = {{{{53.95, -1.10}, {kNaN, 0}, {53.951, -1.101}}, 0xFF3A7BD5}}});
    ASSERT_EQ(state.checks()->rowCount(), 1);
    const QVariantMap check = state.checks()->rows().front();
    // The key joins the delivery id and the side it marks, which keeps two checks of one delivery
    // apart.
    EXPECT_EQ(check.value("key").toString(), u"compare-c1-pin");
    EXPECT_EQ(check.value("text").toString(), u"Customer pin");
    EXPECT_EQ(check.value("tip").toString(), u"Pin is 1.2 km from the postcode");
    state.showAll();
    // With no base, the frame is the delivery, its check and the line's two usable points.
    EXPECT_EQ(state.camera(), mapFitCamera({kDoorA,
                                            {53.97, -1.07, std::nullopt},
                                            {53.95, -1.10, std::nullopt},
                                            {53.951, -1.101, std::nullopt}},
                                           {400, 320}));
}

TEST_F(DeliveryMapStateTest, LinesKeepOnlyTheirValidPointsAndNeedTwo) {
    // The first line is empty, the second has one usable point left, and the third keeps two of
    // four. Validity is checked before the count, so the second is dropped as well.
    state.setInputs({.lines = {{{}, 0xFF3A7BD5},
                               {{{53.95, -1.10}, {kNaN, -1.1}}, 0xFF3A7BD5},
                               {{{53.95, -1.10}, {0, 0}, {91, 1}, {53.96, -1.09}}, 0xFFE5484D}}});
    ASSERT_EQ(state.lines().size(), 1u);
    // The remaining ends are joined directly across the dropped points.
    EXPECT_EQ(state.lines().front().points, (std::vector<LatLng>{{53.95, -1.10}, {53.96, -1.09}}));
    EXPECT_EQ(state.lines().front().color, 0xFFE5484Du);
    EXPECT_TRUE(state.hasLines());
    state.setInputs({.lines = {{{{53.95, -1.10}}, 0xFF3A7BD5}}});
    EXPECT_FALSE(state.hasLines());
}

TEST_F(DeliveryMapStateTest, TapsPlaceOnlyWhilePlacing) {
    QSignalSpy placed(&state, &DeliveryMapState::placed);
    QSignalSpy cancelled(&state, &DeliveryMapState::placeCancelled);
    // Outside placing, a tap on the map sends no placed signal.
    state.tapMap(53.96, -1.08);
    EXPECT_EQ(placed.count(), 0);
    EXPECT_FALSE(state.placing());

    state.setInputs({.placing = delivery(12, std::nullopt)});
    // This delivery has no name, so the banner uses general words.
    EXPECT_EQ(state.placingText(), u"Tap the map where this delivery is.");
    state.tapMap(53.96, -1.08);
    ASSERT_EQ(placed.count(), 1);
    // The signal carries the id, then latitude, then longitude; the numeric id reads as text.
    EXPECT_EQ(placed.front().at(0).toString(), u"12");
    EXPECT_DOUBLE_EQ(placed.front().at(1).toDouble(), 53.96);
    EXPECT_DOUBLE_EQ(placed.front().at(2).toDouble(), -1.08);
    state.cancelPlace();
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(DeliveryMapStateTest, ManyPinsAndBadPointsAreHandledQuickly) {
    std::vector<MapPin> pins;
    for (int i = 0; i < 5000; ++i) {
        // Every tenth latitude is NaN, so 500 of the 5000 pins have no place and 4500 rows remain.
        // Integer division puts each hundred pins on a longitude of its own.
        const double lat = i % 10 == 0 ? kNaN : 53.9 + (i % 100) * 0.001;
        pins.push_back(
            pin(delivery(i, Geo{lat, -1.08 - (i / 100) * 0.001, std::nullopt}), QString::number(i % 9 + 1)));
    }
    // Attached before the rows are filled, so it also checks the model's signals during that
    // change and aborts on the first inconsistency.
    QAbstractItemModelTester tester(state.pins(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QElapsedTimer clock;
    clock.start();
    showReady({.pins = std::move(pins), .selectedId = QStringLiteral("4999")});
    state.showAll();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(state.pins()->rowCount(), 4500);
    EXPECT_EQ(state.pins()->rows().back().value("deliveryId").toString(), u"4999");
    EXPECT_GE(state.camera().zoom, 5);
}

} // namespace
} // namespace brenvik

namespace brenvik {
namespace {

TEST(DeliveryMapRowsRefresh, AChangedDeliveryChangesItsPinInPlaceAndANewOneResets) {
    // Builds equal inputs on each call except for the status of d1, so any signal comes from that
    // one difference.
    const auto withState = [](const char* status) {
        Delivery one = Delivery::fromJson(Json{{"id", "d1"}, {"status", status}});
        one.geo = Geo{53.9580, -1.0790, std::nullopt};
        Delivery two = Delivery::fromJson(Json{{"id", "d2"}, {"status", "Preparing"}});
        two.geo = Geo{53.9602, -1.0840, std::nullopt};
        DeliveryMapInputs inputs;
        inputs.pins = {MapPin{one}, MapPin{two}};
        return inputs;
    };
    DeliveryMapState state;
    // Filled before the spies exist, so the first reset is not counted.
    state.setInputs(withState("Preparing"));
    QAbstractItemModelTester tester(state.pins(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets{state.pins(), &QAbstractItemModel::modelReset};
    QSignalSpy changes{state.pins(), &QAbstractItemModel::dataChanged};
    state.setInputs(withState("Delivered"));
    // The same ids in the same order let the rows be updated in place. A reset would make a view
    // build its markers again.
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    // d2 did not change, so row 0 is the single one announced.
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 0);
    // The same inputs again tell nothing; a third delivery is a new set of markers.
    state.setInputs(withState("Delivered"));
    EXPECT_EQ(changes.count(), 1);
    DeliveryMapInputs more = withState("Delivered");
    Delivery three = Delivery::fromJson(Json{{"id", "d3"}, {"status", "Preparing"}});
    three.geo = Geo{53.9590, -1.0800, std::nullopt};
    more.pins.push_back(MapPin{three});
    state.setInputs(std::move(more));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(state.pins()->rowCount(), 3);
}

} // namespace
} // namespace brenvik
