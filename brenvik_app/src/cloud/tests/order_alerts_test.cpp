// The order alerts record as the cloud answers and takes it, and its two requests against the stand-in.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/cloud/order_alerts.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::runTask;

namespace {

// The result is dereferenced at once, so the text handed in has to be well-formed JSON.
Json alertsJson(const char* text) {
    return *platform::parseJson(QByteArray(text));
}

TEST(OrderAlertsRecord, AnEmptyObjectReadsAsTheDefaults) {
    const OrderAlerts alerts = OrderAlerts::fromJson(Json::object());
    EXPECT_TRUE(alerts.ring);
    EXPECT_FALSE(alerts.bookingRequiresApproval);
    EXPECT_EQ(alerts.bookingApprovalMinutes, 1440);
    // Unset is different from zero here: it means no number was given, and the writer sends it as
    // null.
    EXPECT_EQ(alerts.acceptMinutes, std::nullopt);
    EXPECT_EQ(alerts.remindAfterSeconds, 60);
    EXPECT_TRUE(alerts.phoneCall);
    EXPECT_EQ(alerts.callAfterMinutes, 2);
    EXPECT_TRUE(alerts.numbers.isEmpty());
    EXPECT_FALSE(alerts.callsAvailable);
    EXPECT_EQ(alerts.platformAcceptMinutes, 5);
}

TEST(OrderAlertsRecord, FlagsAndNumbersReadLooselyAsTheServiceMeansThem) {
    // Only a real false turns ring off, so null, 0 and "no" leave it on, and only a real true
    // turns approval on, so 1 does not. Numbers are cut towards zero and keep their sign: 90.7
    // becomes 90 and -2.9 becomes -2.
    const struct {
        const char* json;
        bool ring;
        bool approval;
        qint64 remind;
        qint64 approvalMinutes;
    } cases[] = {
        {R"({"ring": null})", true, false, 60, 1440},
        {R"({"ring": 0, "booking_requires_approval": 1})", true, false, 60, 1440},
        {R"({"ring": "no", "booking_requires_approval": true})", true, true, 60, 1440},
        {R"({"ring": false})", false, false, 60, 1440},
        {R"({"remind_after_seconds": 90.7, "booking_approval_minutes": 1440.0})", true, false, 90, 1440},
        {R"({"remind_after_seconds": -2.9})", true, false, -2, 1440},
    };
    for (const auto& one : cases) {
        const OrderAlerts alerts = OrderAlerts::fromJson(alertsJson(one.json));
        EXPECT_EQ(alerts.ring, one.ring) << one.json;
        EXPECT_EQ(alerts.bookingRequiresApproval, one.approval) << one.json;
        EXPECT_EQ(alerts.remindAfterSeconds, one.remind) << one.json;
        EXPECT_EQ(alerts.bookingApprovalMinutes, one.approvalMinutes) << one.json;
    }
    EXPECT_EQ(OrderAlerts::fromJson(alertsJson(R"({"numbers": ["+44 7700", 5]})")).numbers,
              (QStringList{QStringLiteral("+44 7700"), QStringLiteral("5")}));
}

TEST(OrderAlertsRecord, WrongKindsCannotBeRead) {
    // Numbers are not read as loosely as flags: "60" as a text is refused. 1e300 is a number but
    // fits no 64-bit integer, so it has to throw instead of being converted.
    for (const char* json : {R"({"remind_after_seconds": "60"})", R"({"numbers": "0770"})",
                             R"({"accept_minutes": true})", R"({"call_after_minutes": 1e300})"})
        EXPECT_THROW(OrderAlerts::fromJson(alertsJson(json)), ApiException) << json;
}

TEST(OrderAlertsRecord, TheWriterSendsTheEightSettingsInOrderWithTrimmedNumbers) {
    // The two facts that come from the service are given values other than their defaults, and the
    // expected text below has no place for them.
    OrderAlerts alerts =
        OrderAlerts::fromJson(alertsJson(R"({"calls_available": true, "platform_accept_minutes": 9})"));
    // Of the three entries only the first survives, without its outer spaces; the empty one and
    // the blank one are dropped.
    alerts.numbers = {QStringLiteral("  +447700900123 "), QString(), QStringLiteral("   ")};
    // The comparison is made on the dumped text, so the order of the keys and the explicit null
    // count as well.
    EXPECT_EQ(alerts.toJson().dump(),
              R"({"ring":true,"booking_requires_approval":false,"booking_approval_minutes":1440,)"
              R"("accept_minutes":null,"remind_after_seconds":60,"phone_call":true,"call_after_minutes":2,)"
              R"("numbers":["+447700900123"]})");
}

TEST(OrderAlertsRecord, ACopyChangesWhatItNamesAndAlwaysKeepsTheServicesFactsAndAcceptMinutes) {
    const OrderAlerts start = OrderAlerts::fromJson(alertsJson(
        R"({"calls_available": true, "platform_accept_minutes": 9, "accept_minutes": 7, "numbers": ["1"]})"));
    // Naming nothing must give an equal record, which holds only if an unnamed setting is told
    // apart from one set to its default.
    EXPECT_EQ(start.copyWith({}), start);
    // Designated initialisers must follow the order in which the struct declares its members, so
    // moving a member there breaks this call.
    const OrderAlerts changed = start.copyWith({.ring = false,
                                                .bookingRequiresApproval = true,
                                                .bookingApprovalMinutes = 60,
                                                .remindAfterSeconds = 30,
                                                .phoneCall = false,
                                                .callAfterMinutes = 9,
                                                .numbers = QStringList{QStringLiteral("2")}});
    EXPECT_FALSE(changed.ring);
    EXPECT_TRUE(changed.bookingRequiresApproval);
    EXPECT_EQ(changed.bookingApprovalMinutes, 60);
    EXPECT_EQ(changed.remindAfterSeconds, 30);
    EXPECT_FALSE(changed.phoneCall);
    EXPECT_EQ(changed.callAfterMinutes, 9);
    EXPECT_EQ(changed.numbers, QStringList{QStringLiteral("2")});
    EXPECT_TRUE(changed.callsAvailable);
    EXPECT_EQ(changed.platformAcceptMinutes, 9);
    // acceptMinutes is carried over from the start record and is not among the settings named
    // above. The saving test further down changes it by sending its key directly.
    EXPECT_EQ(changed.acceptMinutes, 7);
    // One named setting leaves every other as it was.
    OrderAlerts onlyRemind = start;
    onlyRemind.remindAfterSeconds = 300;
    // Comparing whole records also catches a change in a field that no single check mentions.
    EXPECT_EQ(start.copyWith({.remindAfterSeconds = 300}), onlyRemind);
}

class StandinOrderAlerts : public StandinClientTest {};

TEST_F(StandinOrderAlerts, APartialSaveChangesOnlyWhatItNamesAndAStaffMemberIsRefused) {
    std::unique_ptr<ControlApi> owner = signedInApi(ownerId);
    const QString bakery = QStringLiteral("biz_bakery");
    // Just two keys are sent, not a full record, so what is left out must stay as the service had
    // it.
    const OrderAlerts saved =
        runTask(saveOrderAlerts(*owner, bakery, Json{{"ring", false}, {"accept_minutes", 8}}),
                std::chrono::seconds(20));
    EXPECT_FALSE(saved.ring);
    EXPECT_EQ(saved.acceptMinutes, 8);
    // The record is fetched again because the answer to a save could repeat what was sent without
    // it having been stored.
    const OrderAlerts read = runTask(orderAlerts(*owner, bakery), std::chrono::seconds(20));
    EXPECT_FALSE(read.ring);
    EXPECT_EQ(read.acceptMinutes, 8);
    EXPECT_EQ(read.remindAfterSeconds, 60);
    EXPECT_TRUE(read.callsAvailable);

    // A second client signs in under another account, so the same business is now addressed by
    // someone other than its owner.
    std::unique_ptr<ControlApi> kitchen = signedInApi(QStringLiteral("acct_section"));
    const ApiException refused = standinRefusal(saveOrderAlerts(*kitchen, bakery, Json{{"ring", true}}));
    // 403 says the caller is known but not permitted; a missing or expired sign-in would normally
    // be 401.
    EXPECT_EQ(refused.status(), 403);
}

} // namespace
