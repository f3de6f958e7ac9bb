/*
 * Checks the small helpers around a call: turning typed digits into an international number,
 * wording a failure for the user, listing usable local addresses and finding the voice engine that
 * hosts the rooms. The first two are plain functions tested by tables of input and expected text.
 * The other two take a function that supplies their data, so the tests pass canned interfaces or
 * an engine of their own and don't depend on the machine.
 */
#include "harlune_core/services/phone/error_text.h"
#include "harlune_core/services/phone/local_addresses.h"
#include "harlune_core/services/phone/local_rooms.h"
#include "harlune_core/services/phone/phone_number.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

struct NumberCase {
    const char* name;
    const char* number;
    const char* lineNumber;
    const char* expected;
};

TEST(NormalisePhoneNumber, Table) {
    // The line's own number supplies the country. On +442079460000, "020 7946 0958" loses its
    // leading 0 and gains 44, giving +442079460958. A leading 00 or + means that the country is
    // already there, so the line is ignored. Ten digits without a leading 0 get a 1 on a +1 line;
    // elsewhere they just get a plus sign. A "(0)" after a + is kept as a digit. Input without
    // digits gives a bare "+", which callers must refuse themselves.
    const NumberCase cases[] = {
        {"national 0 takes the UK code", " 020 7946 0958 ", "+442079460000", "+442079460958"},
        {"00 prefix whatever the line", "0049 30 1234567", "+15551230000", "+49301234567"},
        {"00 prefix on a national line", "0033 1 23", "+441234", "+33123"},
        {"ten digits on a +1 line", "(555) 123-4567", "+15551230000", "+15551234567"},
        {"ten digits on a +44 line", "(555) 123-4567", "+442079460000", "+5551234567"},
        {"one-digit code 7", "8 495 1234567", "+74951234567", "+84951234567"},
        {"national 0 on a +7 line", "0495 1234567", "+74951234567", "+74951234567"},
        {"national 0 on a +1 line", "0555 1234", "+15551230000", "+15551234"},
        {"two-digit code 98", "0912 345 6789", "+989121111111", "+989123456789"},
        {"leading + keeps digits only", "+44 (0)20-7946", "+15551230000", "+440207946"},
        {"no country on the line", "0123", "", "+0123"},
        {"zero code is not a country", "0123", "+0123", "+0123"},
        {"empty", "", "+441234", "+"},
        {"letters only", "call me", "+441234", "+"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(normalisePhoneNumber(QString::fromUtf8(c.number), QString::fromUtf8(c.lineNumber)),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

struct WordingCase {
    const char* failure;
    const char* expected;
};

TEST(ErrorText, FirstMatchingRowDecides) {
    // Upper and lower case don't matter, and the order of the rules does: "404 then busy" is busy
    // because that rule is tried before the one for 404. Text that no rule matches is passed on
    // after a general opening, so an empty failure leaves just that opening.
    const WordingCase cases[] = {
        {"Call to +98 blacklisted",
         "Your Twilio account blocked this number (calls to that country or number aren’t allowed — Twilio "
         "console → Voice → Geographic permissions)."},
        {"error 32203", "Your Twilio account blocked this number (calls to that country or number aren’t "
                        "allowed — Twilio console → Voice → Geographic permissions)."},
        {"sip status: 486 Busy Here", "The line was busy."},
        {"USER BUSY", "The line was busy."},
        {"404 then busy", "The line was busy."},
        {"No Answer", "No one answered."},
        {"480 Temporarily Unavailable", "No one answered."},
        {"408 Request Timeout", "No one answered."},
        {"603 Decline", "They declined the call."},
        {"call declined", "They declined the call."},
        {"404 Not Found", "That number doesn’t exist."},
        {"Unauthorized", "Your phone provider refused the call: Unauthorized"},
        {"403 Forbidden", "Your phone provider refused the call: 403 Forbidden"},
        {"401", "Your phone provider refused the call: 401"},
        {"Conflicting inbound SIP Trunks", "The call didn’t go through: Conflicting inbound SIP Trunks"},
        {"", "The call didn’t go through: "},
    };
    for (const WordingCase& c : cases)
        EXPECT_EQ(errorText(QString::fromUtf8(c.failure)), QString::fromUtf8(c.expected)) << c.failure;
}

TEST(LocalAddresses, LoopbackAndLinkLocalLeftOutInListedOrder) {
    const QList<InterfaceAddresses> interfaces{
        {"lo", {"127.0.0.1"}},
        {"eth0", {"192.168.1.20", "169.254.3.4", "10.0.0.7"}},
        {"wlan0", {"127.0.1.1", "172.16.5.5"}},
        {"tun0", {}},
    };
    EXPECT_EQ(localAddressesOf(interfaces), (QStringList{"192.168.1.20", "10.0.0.7", "172.16.5.5"}));
    EXPECT_TRUE(localAddressesOf({}).isEmpty());
    // The asynchronous form applies the same filter to whatever the supplied function lists.
    const QStringList viaList = platform::testing::runTask(localAddresses([] {
        return QList<InterfaceAddresses>{{"en0", {"169.254.1.1", "192.168.0.9"}}};
    }));
    EXPECT_EQ(viaList, QStringList{"192.168.0.9"});
}

TEST(LocalRooms, RoomOrThrowNeedsAVoiceEngine) {
    // The engine is looked up through a function, which may find none.
    LocalRooms none([]() -> VoiceEngine* { return nullptr; });
    try {
        none.roomOrThrow();
        // Reached if nothing was thrown. The try block is used instead of EXPECT_THROW so that the
        // message can be checked too.
        FAIL() << "no error";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), "Calls are joined on the main computer.");
    }

    QTemporaryDir dir;
    platform::ManualClock clock;
    // A stopped engine is still the one the rooms use.
    VoiceEngine voice("key", "http://127.0.0.1:7420", dir.path(), clock);
    LocalRooms some([&voice]() -> VoiceEngine* { return &voice; });
    // Compares addresses: the caller must get this very engine, not a copy.
    EXPECT_EQ(&some.roomOrThrow(), &voice);
}

} // namespace
} // namespace harlune
