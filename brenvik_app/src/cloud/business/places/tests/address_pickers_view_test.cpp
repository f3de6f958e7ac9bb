/*
 * Loads the address picker views into a window and works them by object name, as a user would by
 * typing and clicking. show() builds a fresh view over the fixture's spot and timers,
 * addressState() reaches the C++ state behind it, and prepare() gives that state the fake finder,
 * which has to happen before a search is due. Time moves through wait(), so typing delays pass at
 * once, while changes on screen are awaited with qWaitFor. Results are checked both in the window
 * and in the shared spot.
 */
#include "brenvik_app/src/cloud/business/places/address_picker_state.h"
#include "brenvik_app/src/cloud/business/places/business_address_picker_state.h"
#include "brenvik_app/src/cloud/business/places/map_picker_state.h"
#include "brenvik_app/src/cloud/business/places/place_finder.h"
#include "brenvik_app/src/cloud/business/places/tests/fake_address_finder.h"
#include "brenvik_app/src/cloud/business/places/tests/fake_device_location.h"
#include "brenvik_app/src/place/location_permission_ask.h"
#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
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
using places_testing::FakeAddressFinder;
using places_testing::FakeDeviceLocation;

class AddressPickersViewTest : public ::testing::Test {
protected:
    // `view` ("CloudAddressPicker" or "BusinessAddressPicker") over the test's spot.
    QQuickItem* show(const QString& view, const QString& wording = QStringLiteral("en"), Look look = {},
                     QSize size = {560, 720}) {
        // Replaces the harness of an earlier call, so items and states fetched from the previous
        // view must not be used afterwards.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // %1 is the view's type and %2 its wording. theSpot and clockTimers must match the names
        // under which the objects are handed to load below.
        const QString body = QStringLiteral(R"(%1 {
    objectName: "view"
    width: parent.width
    spot: theSpot; wording: "%2"; timers: clockTimers
    hint: "Put the pin on your front door."
})")
                                 .arg(view, wording);
        QQuickItem* root =
            harness->load(body, size, look,
                          {{QStringLiteral("theSpot"), QVariant::fromValue<QObject*>(&spot)},
                           {QStringLiteral("clockTimers"), QVariant::fromValue<QObject*>(&timers)}});
        // A failed load is reported here with the QML errors. ASSERT can't be used in a function
        // that returns a value, so callers check the returned view themselves.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return harness->find(QStringLiteral("view"));
    }
    AddressPickerState* addressState(QQuickItem* view) {
        // The business picker holds the address picker in a property, while the plain one has no
        // such property and is itself the view looked for. A missing property yields a null
        // pointer, which selects the second case.
        QObject* picker = view->property("addressPicker").value<QObject*>();
        if (!picker)
            picker = view;
        return picker->property("state").value<AddressPickerState*>();
    }
    void prepare(AddressPickerState* state) {
        state->setFinder(finder);
        // Finds no address for a point, so choosing one sets the pin and brings no text with it.
        state->setPointLookup([](double, double) -> QCoro::Task<std::optional<harlune::ui::PickedPlace>> {
            co_return std::nullopt;
        });
    }
    // Popups live on the window's overlay, outside the loaded view.
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    // False both for an item that was never created and for one that is hidden; item() tells the
    // two apart.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        // Items with a label property give that, others their text. An item that does not exist
        // gives the same empty string as an empty field.
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    void wait(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
        // Firing the timers changes the state; these real milliseconds let the event loop bring
        // the view up to date.
        QTest::qWait(20);
    }
    void savePicture(const QString& name) {
        // Saving an image does not create its folder, so that is done first.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    harlune::ui::testing::GeoPeer geo;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    harlune::ui::AddressSpot spot;
    std::shared_ptr<FakeAddressFinder> finder = std::make_shared<FakeAddressFinder>();
    // Declared last and so destroyed first: the loaded view holds pointers to the spot and the
    // timers above.
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(AddressPickersViewTest, TypedCoordinatesPinTheBusinessAndAnEditTakesThePinOff) {
    QQuickItem* view = show(QStringLiteral("CloudAddressPicker"));
    ASSERT_TRUE(view);
    AddressPickerState* state = addressState(view);
    ASSERT_TRUE(state);
    prepare(state);
    // Without a pin the button offers to choose on the map; it changes to "Expand map" once a pin
    // is set.
    EXPECT_EQ(textOf(QStringLiteral("biz-map")), QStringLiteral("Choose on the map"));
    EXPECT_EQ(textOf(QStringLiteral("biz-map-note")), QStringLiteral("Put the pin on your front door."));

    harness->type(QStringLiteral("biz-address-search"), QStringLiteral("51.50, -0.12"));
    // One millisecond short of the typing delay, so no list may be open yet; the next wait
    // completes the 450 ms.
    wait(std::chrono::milliseconds(449));
    EXPECT_FALSE(shown(QStringLiteral("biz-hits")));
    wait(std::chrono::milliseconds(1));
    // Rows are named "hit-" and their title, and the title of a typed point repeats the text as
    // typed.
    const QString row = QStringLiteral("hit-Put the pin at 51.50, -0.12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(row); }, 2000));
    // Coordinates are recognised by the picker itself and never reach the finder.
    EXPECT_TRUE(finder->searched.empty());
    harness->click(row);
    ASSERT_TRUE(spot.hasPin());
    EXPECT_EQ(spot.lat(), 51.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("biz-place-map")); }, 2000));
    EXPECT_EQ(textOf(QStringLiteral("biz-map")), QStringLiteral("Expand map"));
    EXPECT_TRUE(shown(QStringLiteral("biz-pin-off")));
    EXPECT_FALSE(shown(QStringLiteral("biz-hits")));

    // A single typed letter is enough to drop the pin. The field was still empty, since the lookup
    // set in prepare() found no address, so its text is just "x" afterwards.
    harness->type(QStringLiteral("biz-address"), QStringLiteral("x"));
    EXPECT_FALSE(spot.hasPin());
    EXPECT_EQ(textOf(QStringLiteral("biz-map")), QStringLiteral("Choose on the map"));
    EXPECT_EQ(spot.address()->text(), QStringLiteral("x"));
}

TEST_F(AddressPickersViewTest, ShowAllListsEveryHouseOfThePostcode) {
    for (int i = 1; i <= 12; ++i)
        finder->hits.push_back({QStringLiteral("house"),
                                {QString::number(i) + QStringLiteral(" Marlow Street"), 53.9, -1.0},
                                QStringLiteral("YO1 7HH"),
                                QString::number(i) + QStringLiteral(" Marlow Street")});
    // The typed text is a postcode, so the finder must know its centre before the houses near it
    // can be listed.
    finder->centre =
        harlune::ui::PostcodeCentre{QStringLiteral("York"), 53.959, -1.081, QStringLiteral("YO1 7HH")};
    QQuickItem* view = show(QStringLiteral("CloudAddressPicker"));
    ASSERT_TRUE(view);
    prepare(addressState(view));
    harness->type(QStringLiteral("biz-address-search"), QStringLiteral("yo1 7hh"));
    wait(AddressPickerState::typingDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("hits-more")); }, 2000));
    EXPECT_TRUE(shown(QStringLiteral("hit-8 Marlow Street")));
    // Row 9 must not exist at all, which is stricter than being hidden, so this asks item() and
    // not shown().
    EXPECT_FALSE(item(QStringLiteral("hit-9 Marlow Street")));
    EXPECT_EQ(item(QStringLiteral("hits-more"))->property("title").toString(), QStringLiteral("Show all 12"));
    savePicture(QStringLiteral("cloud-address-picker-hits"));
    harness->click(QStringLiteral("hits-more"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("hit-12 Marlow Street")); }, 2000));
    // With all 12 rows listed there is nothing more to show, and the row that offered it goes
    // away.
    EXPECT_FALSE(shown(QStringLiteral("hits-more")));
}

TEST_F(AddressPickersViewTest, TheMapOpensAsADialogFrom700PointsAndItsPlaceBecomesThePin) {
    struct Case {
        int width;
        bool fullWindow;
    };
    // The two widths on either side of the limit: at 699 the map fills the window, at 700 it is a
    // narrower dialog.
    const Case cases[] = {{699, true}, {700, false}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.width);
        // Both rounds share the spot, so the text and the pin that the first one left are reset
        // here.
        spot.address()->setText(QStringLiteral("  As I wrote it  "));
        spot.set(std::nullopt, std::nullopt);
        QQuickItem* view =
            show(QStringLiteral("CloudAddressPicker"), QStringLiteral("en"), {}, {entry.width, 800});
        ASSERT_TRUE(view);
        harness->click(QStringLiteral("biz-map"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("map-view")); }, 2000));
        QQuickItem* chooser = item(QStringLiteral("map-picker"));
        ASSERT_TRUE(chooser);
        // True when "as wide as the window" agrees with what the case expects, so one condition
        // covers both: equal at 699, different at 700. It is awaited because the width may take a
        // moment to settle.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (int(chooser->width()) == entry.width) == entry.fullWindow; }, 2000))
            << chooser->width();
        auto* state = chooser->property("picker").value<MapPickerState*>();
        ASSERT_TRUE(state);
        // The dialog starts from the address without its outer spaces, and that text comes back
        // with the pin below.
        EXPECT_EQ(state->addressText()->text(), QStringLiteral("As I wrote it"));
        // A place can't be used before a pin is set; text alone is not enough.
        EXPECT_FALSE(item(QStringLiteral("map-use"))->isEnabled());
        // Set through the state, so the check gets exact coordinates without aiming a click at the
        // map.
        state->placePin(53.9593, -1.0808);
        harness->click(item(QStringLiteral("map-use")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return spot.hasPin(); }, 2000));
        EXPECT_EQ(spot.lat(), 53.9593);
        EXPECT_EQ(spot.address()->text(), QStringLiteral("As I wrote it"));
        // Closing removes the chooser from the window instead of hiding it, so the next round
        // finds its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !item(QStringLiteral("map-picker")); }, 2000));
        EXPECT_TRUE(shown(QStringLiteral("biz-place-map")));
    }
}

TEST_F(AddressPickersViewTest, UseMyLocationExplainsAndStartsThePickerAfresh) {
    struct Case {
        const char* wording;
        Look look;
        const char* button;
        const char* problem;
    };
    // The Persian case also turns the layout right to left. Its texts are not ASCII, hence
    // fromUtf8 below, while the wording itself is plain Latin.
    const Case cases[] = {
        {"en",
         {},
         "Use my location",
         "Location services are turned off. Please enter your postcode instead."},
        {"fa", {.rtl = true}, "استفاده از موقعیت من", "موقعیتیابی خاموش است. لطفاً کد پستی خود را وارد کنید."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.wording);
        QQuickItem* view =
            show(QStringLiteral("BusinessAddressPicker"), QString::fromLatin1(entry.wording), entry.look);
        ASSERT_TRUE(view);
        auto* state = view->property("state").value<BusinessAddressPickerState*>();
        ASSERT_TRUE(state);
        auto device = std::make_shared<FakeDeviceLocation>();
        // With the service off the location request fails, which is what brings up the explanation
        // to enter a postcode.
        device->serviceIsOn = false;
        LocationPermissionAsk ask{device};
        LocationPermissionOnce once{ask};
        // One fake fills both device roles of the finder, so a single flag decides the outcome.
        state->setPlaceFinder(std::make_shared<PlaceFinder>(device, device, once));
        prepare(addressState(view));

        // The clock does not move after this, so no search runs; the text is there to be cleared
        // by the click on the location button.
        harness->type(QStringLiteral("biz-address-search"), QStringLiteral("Marl"));
        EXPECT_EQ(textOf(QStringLiteral("biz-use-location")), QString::fromUtf8(entry.button));
        harness->click(QStringLiteral("biz-use-location"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("biz-location-problem")); }, 2000));
        EXPECT_EQ(textOf(QStringLiteral("biz-location-problem")), QString::fromUtf8(entry.problem));
        EXPECT_EQ(textOf(QStringLiteral("biz-address-search")), QString())
            << "the address picker starts afresh";
        // The wording is part of the name, so the two rounds don't overwrite each other's picture.
        savePicture(QStringLiteral("business-address-picker-") + QString::fromLatin1(entry.wording));
        // Done at the end of the round, before ask and once, which are local to it, go out of
        // scope.
        state->close();
    }
}

} // namespace
} // namespace brenvik
