#include "brenvik_app/src/cloud/pay_in_person/android_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/scripted_tap_to_pay_native.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using pay_in_person_testing::kTenant;
using tap_to_pay_testing::ScriptedTapToPayNative;

using TapToPayOnStandin = pay_in_person_testing::PayInPersonTest;

// A card part made for this phone, taken by the scripted native side, which asks for connection tokens
// twice: the first is the one fetched before the payment, the second comes fresh from the service.
TEST_F(TapToPayOnStandin, ThePhoneTakesTheCardWithTokensFetchedOnDemand) {
    const Bill sale = tillSale(1250);
    const Bill waiting = run(InPersonApi::payCard(
        api(), kTenant, sale.id, 1250, QStringLiteral("android_tap_to_pay"), newPaymentRequest(), 0));
    // These stop the test early, since the optionals are dereferenced below.
    ASSERT_TRUE(waiting.clientSecret.has_value());
    ASSERT_TRUE(waiting.reader.has_value());
    EXPECT_EQ(waiting.reader->tender, QStringLiteral("android_tap_to_pay"));
    const ConnectionToken connection =
        run(InPersonApi::connectionToken(api(), kTenant, waiting.id, QStringLiteral("android")));
    ASSERT_FALSE(connection.secret.isEmpty());

    // Declared before the phone and the scripted side, which refer to them and must be destroyed
    // first.
    platform::MethodChannels nativeSide;
    platform::MethodChannels appSide;
    const NativeAndroidTapToPay phone(PhonePlatform::android, nativeSide, appSide);
    ScriptedTapToPayNative native(NativeAndroidTapToPay::channelName(), nativeSide, appSide);
    // Must be set before pay, because the script reads it as soon as the payment starts.
    native.state().tokenAsks = 2;
    run(phone.pay(*waiting.clientSecret, connection,
                  connectionTokenRefresh(api(), kTenant, waiting.id, QStringLiteral("android"))));

    const QVariantMap& arguments = native.state().payArguments;
    EXPECT_EQ(arguments.value("client_secret"), *waiting.clientSecret);
    EXPECT_EQ(arguments.value("location"), QStringLiteral("tml_standin"));
    EXPECT_EQ(arguments.value("test"), QVariant(true));
    EXPECT_EQ(arguments.value("tos_acceptance_permitted"), QVariant(true));
    const QStringList tokens = native.state().tokens;
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens[0], connection.secret);
    EXPECT_TRUE(tokens[1].startsWith(QStringLiteral("pst_standin_"))) << tokens[1].toStdString();
    EXPECT_NE(tokens[1], tokens[0]);

    const QString path = tenantApiPath(kTenant) + QStringLiteral("/in-person/bills/") +
                         billPathSegment(waiting.id) + QStringLiteral("/connection-token");
    const std::vector<Json> fetches = sent("POST", path);
    // Two asks cost two fetches in all: the explicit one above and the refresh for the second ask.
    // A third would mean that the first token was not used.
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[1].value("body", Json()), (Json{{"platform", "android"}}));

    expectNowhere({*waiting.clientSecret, tokens[0], tokens[1]});
}

} // namespace
} // namespace brenvik
