/*
 * Runs a table of links through AppLinks::decide and checks which row each link lands in, how it
 * is handed over and which values come out. A case pairs a link with the expected row and
 * hand-over, plus an optional check for the fields that matter to that link. One parameterised
 * body runs the cases, with the customer website's host passed in as context. Many cases sit in
 * pairs on either side of a limit, built by the small string helpers, so moving a limit in the
 * matching code means moving its pair here too.
 */
#include "brenvik_app/src/root/app_links.h"
#include "brenvik_app/src/root/tests/fake_link_host.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenvik;

namespace {

// Has 36 characters. The cases cut it to 35 or put a g in front to get an id that must not match,
// while its upper-case form must still match.
const QString kPlaceId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
// Its 22 characters are accepted as an s value and expected back with their capitals, although the
// site name in the same link is lowered.
const QString kSig = QStringLiteral("AbCdEfGhIjKlMnOpQrStU_");

QString repeated(char c, qsizetype count) {
    return QString(count, QLatin1Char(c));
}

// Gives 23 characters, the prefix and twenty copies of c, which is a form the parser keeps. A
// different letter per claim shows which ones survived and in what order.
QString claim(char c) {
    return QStringLiteral("tq_") + repeated(c, 20);
}

// Runs from a to k, one more than the ten that are kept, so a single claim has to fall away.
QString elevenClaims() {
    QStringList claims;
    for (char c = 'a'; c <= 'k'; ++c)
        claims.append(claim(c));
    return claims.join(QLatin1Char(','));
}

// The result has exactly the given length, head included: the head takes 16 characters, so 8192
// adds 8176 of padding and 8193 adds 8177. A length below 16 would return the bare head and miss
// the asked size.
QString paddedRewardsLink(qsizetype length) {
    const QString head = QStringLiteral("/?rewards=1&pad=");
    return head + repeated('x', length - head.size());
}

// Cases are filled in by position, so a new field belongs at the end with a default. A link that
// matches nothing then needs just its name, link and row.
struct DispatchCase {
    const char* name;
    QString link;
    LinkRow row;
    HandOver handOver = HandOver::none;
    // Left empty where row and hand-over say enough. In the payDone cases the value read here
    // tells whether cancelled=1 was in the link, so false is a real result and is compared with
    // EXPECT_EQ instead of being tested for presence.
    std::function<void(const AppLinkAction&)> check{};
};

class DispatchTable : public ::testing::TestWithParam<DispatchCase> {};

// The order of the cases carries no meaning, because each one is decided alone from its link and
// the shared context. Limits are tried from both sides: a site name of 253 characters passes and
// 254 does not, and a booking_group needs 43 characters after its prefix, so 42 fail.
std::vector<DispatchCase> dispatchCases() {
    return {
        {"RewardsBeatsBooking", "https://food.example.test/open/menu/cafe?rewards=1&booking_food=" + kPlaceId,
         LinkRow::rewards, HandOver::awaited,
         [](const AppLinkAction& a) {
             // The booking id in this link is valid by itself, so an unset booking value proves
             // that rewards is tried first and ends the search. No link is kept for this row.
             EXPECT_TRUE(a.visit.rewardsVisit);
             EXPECT_FALSE(a.visit.bookingFoodVisit);
             EXPECT_FALSE(a.lastLink);
         }},
        {"OrdersPath", "/orders", LinkRow::orders, HandOver::none,
         [](const AppLinkAction& a) { EXPECT_TRUE(a.visit.ordersVisit); }},
        {"OrdersPathWithSlash", "brenvik:/orders/", LinkRow::orders, HandOver::none},
        {"DeeperOrdersPathGoesOnDown", "/orders/123", LinkRow::none},
        {"OrdersWithEncodedSlashIsNoOrdersPath", "/orders%2F", LinkRow::none},
        {"GuestOrderPath", "/open/order/ord_1?cancelled=1", LinkRow::guestOrder, HandOver::started,
         [](const AppLinkAction& a) {
             // The id comes from the path and the flag from the query, so both parts of the link
             // have to be read.
             EXPECT_EQ(a.guestOrder, (GuestOrderLink{"ord_1", true}));
         }},
        {"GuestOrderQuery", "/?market_order=ord_2", LinkRow::guestOrder, HandOver::started,
         [](const AppLinkAction& a) {
             EXPECT_EQ(a.guestOrder, (GuestOrderLink{"ord_2", false}));
         }},
        {"GuestOrderIdWithEncodedSlashIsOneId", "/open/order/a%2Fb", LinkRow::guestOrder, HandOver::started,
         [](const AppLinkAction& a) {
             // The path is split before it is decoded, so %2F becomes part of the id and starts no
             // new segment. Decoding first would give the two segments a and b.
             EXPECT_EQ(a.guestOrder, (GuestOrderLink{"a/b", false}));
         }},
        // The id later goes into a request path, where dots would climb out of it.
        {"GuestOrderPathOfDots", "/open/order/%2E%2E", LinkRow::none},
        {"GuestOrderQueryOfDots", "/?market_order=..", LinkRow::none},
        {"GuestOrderQueryOfOneDot", "/?market_order=.&cancelled=1", LinkRow::none},
        {"GuestOrderEmptyQuery", "/?market_order=", LinkRow::none},
        {"BookingFood", "https://food.example.test/?booking_food=" + kPlaceId, LinkRow::bookingFood,
         HandOver::started,
         [](const AppLinkAction& a) {
             // The visit carries the bare id, while the kept link below is rebuilt without scheme
             // and host.
             EXPECT_EQ(a.visit.bookingFoodVisit, kPlaceId);
             EXPECT_EQ(a.lastLink, "/?booking_food=" + kPlaceId);
         }},
        {"BookingFoodUpperCaseF", "/?booking_food=" + kPlaceId.toUpper(), LinkRow::bookingFood,
         HandOver::started},
        {"BookingFood35Characters", "/?booking_food=" + kPlaceId.left(35), LinkRow::none},
        {"BookingFoodLetterG", "/?booking_food=" + QString(kPlaceId).replace(0, 1, "g"), LinkRow::none},
        {"BookingGroup", "/?booking_group=bkg_" + repeated('Z', 43), LinkRow::bookingGroup, HandOver::started,
         [](const AppLinkAction& a) { EXPECT_EQ(a.lastLink, "/?booking_group=bkg_" + repeated('Z', 43)); }},
        {"BookingGroupShort", "/?booking_group=bkg_" + repeated('Z', 42), LinkRow::none},
        {"PayDoneBarePathCancelled", "/pay/done?cancelled=1", LinkRow::payDone, HandOver::started,
         [](const AppLinkAction& a) { EXPECT_EQ(a.visit.connectorPayDoneVisit, true); }},
        {"PayDoneFromFoodSite", "https://FOOD.example.test/pay/done", LinkRow::payDone, HandOver::started,
         [](const AppLinkAction& a) { EXPECT_EQ(a.visit.connectorPayDoneVisit, false); }},
        {"PayDoneOtherHost", "https://other.example/pay/done?cancelled=1", LinkRow::none},
        {"PayDoneOwnScheme", "brenvik:/pay/done", LinkRow::none},
        // Without a scheme a link may still name a host: only the customer website's counts.
        {"PayDoneSchemeRelativeOtherHost", "//evil.example/pay/done", LinkRow::none},
        {"PayDoneSchemeRelativeFoodSite", "//food.example.test/pay/done?cancelled=1", LinkRow::payDone,
         HandOver::started, [](const AppLinkAction& a) { EXPECT_EQ(a.visit.connectorPayDoneVisit, true); }},
        {"PayDoneWithEncodedSlash", "/pay%2Fdone", LinkRow::none},
        {"Checkout19", "/pay/mcpay_" + repeated('a', 19), LinkRow::none},
        {"Checkout20", "/pay/mcpay_" + repeated('a', 20), LinkRow::checkout, HandOver::started,
         [](const AppLinkAction& a) {
             // The value keeps its prefix. The limit counts the characters after it: 20 to 100
             // match, 19 and 101 do not.
             EXPECT_EQ(a.visit.connectorCheckoutVisit, "mcpay_" + repeated('a', 20));
         }},
        {"Checkout100", "https://food.example.test/pay/mcpay_" + repeated('b', 100), LinkRow::checkout,
         HandOver::started},
        {"Checkout101", "/pay/mcpay_" + repeated('a', 101), LinkRow::none},
        {"CheckoutOtherHost", "https://other.example/pay/mcpay_" + repeated('a', 20), LinkRow::none},
        {"CheckoutSchemeRelativeOtherHost", "//evil.example/pay/mcpay_" + repeated('a', 20), LinkRow::none},
        {"CheckoutWithEncodedSlash", "/pay%2Fmcpay_" + repeated('a', 20), LinkRow::none},
        {"BasketOwnSchemeHost", "brenvik://basket?place=" + kPlaceId, LinkRow::basket, HandOver::started,
         [](const AppLinkAction& a) { EXPECT_EQ(a.visit.connectorBasketVisit, kPlaceId); }},
        {"BasketFoodSite", "https://food.example.test/basket?place=" + kPlaceId, LinkRow::basket,
         HandOver::started},
        {"BasketOtherScheme", "brenvik-business://app/basket?place=" + kPlaceId, LinkRow::none},
        {"BasketOtherHost", "https://other.example/basket?place=" + kPlaceId, LinkRow::none},
        {"BasketSchemeRelativeOtherHost", "//evil.example/basket?place=" + kPlaceId, LinkRow::none},
        {"BasketShortPlace", "/basket?place=" + kPlaceId.left(35), LinkRow::none},
        {"Sso", "/open/sso/%20My-Cafe.example?r=/menu%3Fday%3D1&staff=1&via=google", LinkRow::sso,
         HandOver::started,
         [](const AppLinkAction& a) {
             // The site is decoded, trimmed and lowered, so %20My-Cafe.example becomes
             // my-cafe.example. The return path is decoded too and may carry its own query.
             EXPECT_EQ(a.visit.ssoVisit, (SsoLink{true, "my-cafe.example", "/menu?day=1", "google"}));
             // Built from the parsed values, not copied from the input: the path /menu?day=1 is
             // encoded again, so its question mark and equals sign cannot be read as part of the
             // outer query.
             EXPECT_EQ(a.lastLink, "/open/sso/my-cafe.example?r=%2Fmenu%3Fday%3D1&staff=1&via=google");
         }},
        {"SsoDoubleSlashAndOddVia", "/open/sso/cafe?r=//elsewhere.example&via=facebook", LinkRow::sso,
         HandOver::started,
         [](const AppLinkAction& a) {
             // A path that starts with two slashes would name another host, so it falls back to
             // the root path. An unlisted via value is dropped. Neither spoils the match itself,
             // and a return path of more than 300 characters is treated the same way.
             EXPECT_EQ(a.visit.ssoVisit, (SsoLink{false, "cafe", "/", std::nullopt}));
             EXPECT_EQ(a.lastLink, "/open/sso/cafe?r=%2F");
         }},
        {"SsoReturn300Kept", "/open/sso/cafe?r=/" + repeated('m', 299), LinkRow::sso, HandOver::started,
         [](const AppLinkAction& a) { EXPECT_EQ(a.visit.ssoVisit->returnPath, "/" + repeated('m', 299)); }},
        {"SsoReturn301Dropped", "/open/sso/cafe?r=/" + repeated('m', 300), LinkRow::sso, HandOver::started,
         [](const AppLinkAction& a) { EXPECT_EQ(a.visit.ssoVisit->returnPath, "/"); }},
        {"SsoSite253", "/open/sso/" + repeated('s', 253), LinkRow::sso, HandOver::started},
        {"SsoSite254", "/open/sso/" + repeated('s', 254), LinkRow::none},
        {"PlaceSite254", "/r/" + repeated('s', 254), LinkRow::none},
        {"TableSite254", "/open/table/" + repeated('s', 254) + "/T1", LinkRow::none},
        {"WebsiteArrivalWithClaims",
         "/open/place/Cafe?s=" + kSig + "&ch=website&claim=" + claim('a') + ",%20bad%20, " + claim('b') +
             ",tq_short",
         LinkRow::place, HandOver::started,
         [](const AppLinkAction& a) {
             EXPECT_EQ(a.growthClick, (GrowthClick{"cafe", kSig}));
             // The list is split at commas and its parts are trimmed, which saves the second claim
             // despite the space before it. The parts bad and tq_short lack the right form and are
             // skipped without rejecting the link.
             EXPECT_EQ(a.tableClaims, (QStringList{claim('a'), claim('b')}));
             // The claims are left out of the kept link, while s and ch stay.
             EXPECT_EQ(a.lastLink, "/open/place/cafe?s=" + kSig + "&ch=website");
             EXPECT_EQ(a.visit.placeArrival->source, "website");
         }},
        {"ElevenClaimsKeepTen", "/r/cafe?claim=" + elevenClaims(), LinkRow::place, HandOver::started,
         [](const AppLinkAction& a) {
             // Has to stop the check on a wrong size, since first() and last() must not be called
             // on an empty list.
             ASSERT_EQ(a.tableClaims.size(), 10);
             EXPECT_EQ(a.tableClaims.first(), claim('a'));
             // Claims are kept from the front, so j is the tenth and k is the one dropped.
             EXPECT_EQ(a.tableClaims.last(), claim('j'));
         }},
        {"GoogleArrivalSendsNoGrowthEvent", "/r/cafe?s=" + kSig + "&ch=google", LinkRow::place,
         HandOver::started, [](const AppLinkAction& a) { EXPECT_FALSE(a.growthClick); }},
        {"TableArrival", "/open/table/cafe/T12?k=key%201&s=" + kSig, LinkRow::place, HandOver::started,
         [](const AppLinkAction& a) {
             // The space in the k value is encoded again here, so the kept link can be parsed once
             // more with the same result.
             EXPECT_EQ(a.lastLink, "/open/table/cafe/T12?k=key%201&s=" + kSig);
             // A valid s value is not enough for a growth click: this link has no ch, and the
             // google case above has the wrong one.
             EXPECT_FALSE(a.growthClick);
         }},
        {"ReferralNormalForm", "/open/ref/%20%20ab-12%20cd%20", LinkRow::referral, HandOver::started,
         [](const AppLinkAction& a) {
             // Spaces and the hyphen are removed and the letters raised, so "  ab-12 cd " ends as
             // six characters.
             EXPECT_EQ(a.growthCode, "AB12CD");
             EXPECT_EQ(a.visit.inviteArrival, "AB12CD");
         }},
        {"ReferralTooShort", "/open/ref/abc", LinkRow::none},
        {"BusinessReferral", "https://business.example/?business_ref=abCD23", LinkRow::businessReferral,
         HandOver::none,
         [](const AppLinkAction& a) {
             // Unlike the referral code above, this one keeps its letter case.
             EXPECT_EQ(a.businessReferral, "abCD23");
             EXPECT_TRUE(a.openAddBusiness);
         }},
        {"ShortBusinessReferralWithAddBusiness", "/?business_ref=abc&add=business", LinkRow::addBusiness,
         HandOver::none,
         [](const AppLinkAction& a) {
             // The three-letter code is dropped, but add=business matches by itself, so the link
             // falls through to the next row instead of ending at none.
             EXPECT_FALSE(a.businessReferral);
             EXPECT_TRUE(a.openAddBusiness);
         }},
        {"BusinessReferralWithOneAlone", "/?business_ref=abcde1", LinkRow::none},
        {"BrowserSignInReturn", "brenvik-business://signed-in", LinkRow::browserReturn},
        {"BrowserSignInReturnWithItsCode", "brenvik-business://signed-in?code=c-1", LinkRow::browserReturn},
        {"BrowserSignInReturnWithAFragment", "brenvik-business://signed-in#code=c-1", LinkRow::none},
        {"BrowserSignInReturnWithAPath", "brenvik-business://signed-in/x?code=c-1", LinkRow::none},
        {"SignInWithError", "https://business.brenvik.co.uk/sign-in?error=denied&transfer=done",
         LinkRow::emailLink, HandOver::none,
         [](const AppLinkAction& a) {
             // An error alone is enough for a sign-in link: the second value stays empty and the
             // third unset.
             EXPECT_EQ(a.emailLink, (EmailLink{EmailLinkKind::signIn, "", std::nullopt, "denied"}));
         }},
        {"AtTheLengthLimit", paddedRewardsLink(8192), LinkRow::rewards, HandOver::awaited},
        {"OverTheLengthLimit", paddedRewardsLink(8193), LinkRow::refused},
        {"LineBreak", "/orders\n", LinkRow::refused},
        {"EncodedNul", "/?rewards=1%00", LinkRow::refused},
        {"EncodedC1Control", "/open/sso/cafe?r=/%C2%85", LinkRow::refused},
        {"ScriptScheme", "javascript:alert(1)?rewards=1", LinkRow::refused},
        {"FileScheme", "file:///orders", LinkRow::refused},
        {"PlainHttp", "http://food.example.test/orders", LinkRow::refused},
        {"Empty", "", LinkRow::refused},
    };
}

TEST_P(DispatchTable, DecidesTheRow) {
    const DispatchCase& c = GetParam();
    const AppLinkAction action =
        AppLinks::decide(c.link, AppLinks::Context{QString::fromLatin1(links_testing::kFoodHost)});
    EXPECT_EQ(action.row, c.row);
    EXPECT_EQ(action.handOver, c.handOver);
    // Links that were refused or matched no row must leave no trace, so a half-filled visit fails
    // here even when the row is right.
    if (c.row == LinkRow::refused || c.row == LinkRow::none) {
        EXPECT_EQ(action.visit, VisitValues{});
        EXPECT_FALSE(action.lastLink);
    }
    // Calling an empty std::function throws, so cases without a check have to be skipped.
    if (c.check)
        c.check(action);
}

// The case name becomes the test name. GoogleTest accepts letters, digits and underscores there
// and needs each name to be unique, or the registration fails before a test has run.
INSTANTIATE_TEST_SUITE_P(AppLinks, DispatchTable, ::testing::ValuesIn(dispatchCases()),
                         [](const auto& named) { return std::string(named.param.name); });

} // namespace
