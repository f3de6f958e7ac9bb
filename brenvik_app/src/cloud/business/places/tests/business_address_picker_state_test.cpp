/*
 * Presses "use my location" on a BusinessAddressPickerState and checks the address text, the pin,
 * the message and the picker key that result. A scripted device supplies permission, service and
 * position, and a scripted reverse look-up supplies the address. The press finishes on the Qt
 * event loop, so a test has to wait before it reads the outcome. The picker writes into an
 * AddressSpot that the test also reads and edits, which is how an owner's typing is played against
 * a look-up still under way.
 */
#include "brenvik_app/src/cloud/business/places/business_address_picker_state.h"

#include "brenvik_app/src/cloud/business/places/address_picker_state.h"
#include "brenvik_app/src/cloud/business/places/place_finder.h"
#include "brenvik_app/src/cloud/business/places/tests/fake_device_location.h"
#include "brenvik_app/src/cloud/business/places/tests/held_lookup.h"
#include "brenvik_app/src/place/location_permission_ask.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::PickedPlace;
using places_testing::FakeDeviceLocation;
using places_testing::HeldLookup;

class BusinessAddressPickerTest : public ::testing::Test {
protected:
    // The starting point lies away from the device's 53.9593, -1.0808, so a moved pin can be told
    // from an untouched one.
    void SetUp() override {
        spot.address()->setText(QStringLiteral("What I wrote"));
        spot.set(51.0, -1.0);
        picker.setSpot(&spot);
        picker.setPlaceFinder(places);
        picker.setReverseLookup([this](double lat, double lng) { return lookup.lookUp(lat, lng); });
    }
    // Gives false if the picker is still locating after three seconds, so callers assert it before
    // reading results.
    bool settle() {
        return QTest::qWaitFor([&] { return !picker.locating(); }, 3000);
    }

    // Members are built in this order and each initializer uses the ones above it: the device
    // feeds the ask, the ask the permission, and both go into the finder. The picker comes last,
    // so the look-up and the spot it points to outlive it.
    std::shared_ptr<FakeDeviceLocation> device = std::make_shared<FakeDeviceLocation>();
    LocationPermissionAsk ask{device};
    LocationPermissionOnce permission{ask};
    std::shared_ptr<PlaceFinder> places = std::make_shared<PlaceFinder>(device, device, permission);
    HeldLookup lookup;
    harlune::ui::AddressSpot spot;
    BusinessAddressPickerState picker;
};

// A failure before the position is known leaves the written address and the pin alone. Once a
// position is found the pin moves and the old text goes, even when no address comes back to
// replace it.
TEST_F(BusinessAddressPickerTest, EachOutcomeOfUsingTheLocation) {
    struct Case {
        const char* name;
        bool serviceOn;
        std::optional<DeviceSpot> position;
        HeldLookup::Answer answer;
        const char* address;
        bool pinMoved;
        const char* problem;
    };
    const Case cases[] = {
        {"found with its address", true, DeviceSpot{53.9593, -1.0808}, HeldLookup::Answer::address,
         "4 Marlow Street, York", true, ""},
        {"found without an address", true, DeviceSpot{53.9593, -1.0808}, HeldLookup::Answer::nothing, "",
         true, "Your pin is on the map. Enter the address or move the pin onto your door."},
        {"found, the look-up failing", true, DeviceSpot{53.9593, -1.0808}, HeldLookup::Answer::failure, "",
         true, "We couldn’t look up your location. Search or enter your address, or choose on the map."},
        {"the service off", false, DeviceSpot{53.9593, -1.0808}, HeldLookup::Answer::address, "What I wrote",
         false, "Location services are turned off. Please enter your postcode instead."},
        {"no position in time", true, std::nullopt, HeldLookup::Answer::address, "What I wrote", false,
         "We couldn’t determine your location. Please enter your postcode instead."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Run again by hand because the previous row changed the text and the pin. The picker
        // itself carries over between rows, so its key is compared with the value read just before
        // the press.
        SetUp();
        device->serviceIsOn = item.serviceOn;
        device->position = item.position;
        lookup.answer = item.answer;
        const int key = picker.pickerKey();
        picker.useMyLocation();
        ASSERT_TRUE(settle());
        EXPECT_EQ(picker.pickerKey(), key + 1);
        EXPECT_EQ(spot.address()->text(), QString::fromUtf8(item.address));
        EXPECT_EQ(spot.lat(), item.pinMoved ? 53.9593 : 51.0);
        EXPECT_EQ(picker.problem(), QString::fromUtf8(item.problem));
    }
}

// The first press opens the prompt and the second must reach the same refusal without it, so the
// count stays at 1 on both rounds.
TEST_F(BusinessAddressPickerTest, APermissionRefusedOnceIsRefusedAtTheNextPressWithoutAsking) {
    device->permission = LocationPermission::denied;
    device->promptAnswer = LocationPermission::denied;
    const QString refused = QStringLiteral("Location access isn’t allowed for Brenvik. Please enter your "
                                           "postcode instead, or allow location access in "
                                           "your settings.");
    for (int press = 0; press < 2; ++press) {
        picker.useMyLocation();
        ASSERT_TRUE(settle());
        EXPECT_EQ(picker.problem(), refused);
        EXPECT_EQ(device->prompts, 1);
    }
    // The message already showing follows the new wording without another press.
    picker.setWording(QStringLiteral("fa"));
    EXPECT_EQ(picker.problem(),
              QStringLiteral("دسترسی برنویک به موقعیت مجاز نیست. لطفاً کد پستی را وارد کنید یا "
                             "دسترسی به موقعیت را در تنظیمات فعال کنید."));
}

TEST_F(BusinessAddressPickerTest, TypingWhileTheAddressIsLookedUpKeepsTheOwnersWords) {
    // The embedded address picker on the same spot, as the view has it.
    AddressPickerState addresses;
    addresses.setSpot(&spot);
    lookup.hold = true;
    picker.useMyLocation();
    // The count reaching 1 shows that the position has arrived and the look-up is now held, which
    // is the moment the edit has to fall into.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookup.asked == 1; }, 3000));
    EXPECT_TRUE(picker.locating());
    EXPECT_EQ(spot.address()->text(), QString()) << "the address is emptied before the look-up answers";
    ASSERT_TRUE(spot.hasPin());

    spot.address()->setText(QStringLiteral("4"));
    addresses.addressEdited();
    EXPECT_FALSE(picker.locating());
    EXPECT_FALSE(spot.hasPin()) << "an edit takes the new pin off again";
    lookup.release();
    // No change is expected, so there is no condition to wait for; the pause lets the released
    // answer arrive and be ignored.
    QTest::qWait(50);
    EXPECT_EQ(spot.address()->text(), QStringLiteral("4"));
    EXPECT_EQ(picker.problem(), QString());
}

TEST_F(BusinessAddressPickerTest, NothingChangesAfterClosing) {
    lookup.hold = true;
    picker.useMyLocation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookup.asked == 1; }, 3000));
    picker.close();
    lookup.release();
    QTest::qWait(50);
    // The press had already emptied the text before closing, so empty here means the late "4
    // Marlow Street, York" was not written.
    EXPECT_EQ(spot.address()->text(), QString());
}

} // namespace
} // namespace brenvik
