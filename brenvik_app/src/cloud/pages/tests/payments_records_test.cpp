/*
 * Feeds literal JSON answers to the payments record readers and checks the plain values that come
 * out. The tests share no state, so they can run in any order. Their common theme is tolerance: a
 * missing member or one of the wrong kind must end in a default or an empty optional. Several
 * tests walk a table of cases, and the others read one full answer and one sparse one. Which wrong
 * kinds are still converted differs between the readers, so the expected values here record those
 * differences.
 */
#include "brenvik_app/src/cloud/pages/payments/payments_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

// The two flags default in opposite directions: available becomes true only for a JSON true, so
// "true" and 1 leave it false, while inCountry becomes false only for a JSON false, so 0 leaves it
// true.
TEST(PaymentsRecords, TheAccountReadsLeniently) {
    // A nullptr in kind, last4 or schedule means the optional must be empty, which is a different
    // expectation from an empty string.
    struct Case {
        const char* name;
        const char* answer;
        bool available;
        bool inCountry;
        const char* state;
        bool canManage;
        bool live;
        const char* kind;
        const char* last4;
        const char* schedule;
    };
    // Text members accept numbers: state 7 reads as "7" and last4 1234 as "1234". A payoutTo that
    // is a string instead of an object leaves both of its members unset.
    const std::vector<Case> cases = {
        {"empty", "{}", false, true, "none", false, false, nullptr, nullptr, nullptr},
        {"all given",
         R"({"available":true,"inCountry":false,"state":"ready","canManage":true,"requiresLiveConnection":true,
             "payoutTo":{"kind":"card","last4":"4242"},"payoutSchedule":"daily","due":1,"fee":2})",
         true, false, "ready", true, true, "card", "4242", "daily"},
        {"flags only when exactly true",
         R"({"available":"true","canManage":1,"requiresLiveConnection":"yes"})", false, true, "none", false,
         false, nullptr, nullptr, nullptr},
        {"inCountry false only for false", R"({"inCountry":0})", false, true, "none", false, false, nullptr,
         nullptr, nullptr},
        {"state and last4 as numbers", R"({"state":7,"payoutTo":{"last4":1234}})", false, true, "7", false,
         false, nullptr, "1234", nullptr},
        {"payoutTo not an object", R"({"payoutTo":"bank"})", false, true, "none", false, false, nullptr,
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebsitePayments account = WebsitePayments::fromJson(Json::parse(c.answer));
        EXPECT_EQ(account.available, c.available);
        EXPECT_EQ(account.inCountry, c.inCountry);
        EXPECT_EQ(account.state, QLatin1String(c.state));
        EXPECT_EQ(account.canManage, c.canManage);
        EXPECT_EQ(account.requiresLiveConnection, c.live);
        // Both branches need a common type, hence the spelled-out optional. The null check keeps a
        // missing text apart from an empty one, since QLatin1String of nullptr would compare as an
        // empty string.
        EXPECT_EQ(account.payoutKind, c.kind ? std::optional<QString>(QLatin1String(c.kind)) : std::nullopt);
        EXPECT_EQ(account.payoutLast4,
                  c.last4 ? std::optional<QString>(QLatin1String(c.last4)) : std::nullopt);
        EXPECT_EQ(account.payoutSchedule,
                  c.schedule ? std::optional<QString>(QLatin1String(c.schedule)) : std::nullopt);
    }
}

TEST(PaymentsRecords, TheWebsiteModeIsTheFirstValueInTheAnswersOrder) {
    // Only an object yields a mode: an array holding "yes" and a bare "only" both give empty text.
    // Inside an object, null reads as empty but the number 1 reads as "1".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"website":"only","market":"yes"})", "only"},
        // Order kept as sent, not sorted.
        {R"({"z":"yes","a":"only"})", "yes"},
        {R"({"website":null})", ""},
        {R"({"website":1})", "1"},
        {"{}", ""},
        {R"(["yes"])", ""},
        {R"("only")", ""},
        {"null", ""},
    };
    for (const auto& [modes, mode] : cases)
        EXPECT_EQ(websitePaymentMode(Json::parse(modes)), QLatin1String(mode)) << modes;
}

TEST(PaymentsRecords, APaymentTakesItsDefaultsAndTruncatesNumbers) {
    // The fraction is cut, not rounded, so order 42.9 gives 42. The rest is what remains after
    // refunds: 1250 - 400 = 850, and this partly refunded payment still counts as refundable.
    const SitePayment full = SitePayment::fromJson(Json::parse(
        R"({"id":"py_1","order":42.9,"amount":1250,"refunded":400,"currency":"eur","status":"part_refunded",
            "paidAt":"2026-03-07T09:05:00Z","description":"x"})"));
    EXPECT_EQ(full.id, "py_1");
    EXPECT_EQ(full.order, 42);
    EXPECT_EQ(full.amount, 1250);
    EXPECT_EQ(full.refunded, 400);
    EXPECT_EQ(full.rest(), 850);
    EXPECT_EQ(full.currency, "eur");
    EXPECT_TRUE(full.refundable());
    // An ASSERT ends the test here on failure, so the dereference below never touches an empty
    // optional.
    ASSERT_TRUE(full.paidAt.has_value());
    EXPECT_EQ(full.paidAt->toUTC(), QDateTime(QDate(2026, 3, 7), QTime(9, 5), Qt::UTC));

    // Numeric text is not accepted for order: "42" gives 0, although the number 7 is accepted as
    // an id. Unreadable date text leaves paidAt empty instead of holding an invalid date.
    const SitePayment bare = SitePayment::fromJson(Json::parse(R"({"id":7,"order":"42","paidAt":"soon"})"));
    EXPECT_EQ(bare.id, "7");
    EXPECT_EQ(bare.order, 0);
    EXPECT_EQ(bare.amount, 0);
    EXPECT_EQ(bare.currency, "gbp");
    EXPECT_EQ(bare.status, "");
    EXPECT_FALSE(bare.refundable());
    EXPECT_FALSE(bare.paidAt.has_value());
}

TEST(PaymentsRecords, NumbersComeFromNumbersOrNumericTexts) {
    // Spaces around numeric text are ignored, so " 7 " gives 7. A JSON true counts as 0, not 1.
    const std::vector<std::pair<const char*, double>> cases = {
        {"2.5", 2.5}, {R"("2.5")", 2.5}, {R"(" 7 ")", 7}, {R"("many")", 0},
        {"true", 0},  {"null", 0},       {"[]", 0},
    };
    for (const auto& [value, number] : cases)
        EXPECT_DOUBLE_EQ(numberOrNumericText(Json::parse(value)), number) << value;
}

TEST(PaymentsRecords, FeeTermsReadTheirMembers) {
    struct Case {
        const char* name;
        const char* answer;
        const char* ownText;
        // Optional because an absent next percentage must stay distinct from 0, whereas the
        // install percentage simply falls back to 0.
        std::optional<double> next;
        double install;
        size_t labels;
        bool demo;
    };
    // The own text is chosen in order: the given text, then the percentage with a % sign, then
    // "1%". So "Free" beats 4, and "3" as text gives "3%". In the last case the own_collection
    // label does not replace the default "1%".
    const std::vector<Case> cases = {
        {"nothing", "{}", "1%", std::nullopt, 0, 0, false},
        {"fees not an object", R"({"fees":[1]})", "1%", std::nullopt, 0, 0, false},
        {"percent 2.5", R"({"fees":{"ownCollectionPercent":2.5}})", "2.5%", std::nullopt, 0, 0, false},
        {"percent as text", R"({"fees":{"ownCollectionPercent":"3"}})", "3%", std::nullopt, 0, 0, false},
        {"own text wins", R"({"fees":{"ownCollectionText":"Free","ownCollectionPercent":4}})", "Free",
         std::nullopt, 0, 0, false},
        {"everything",
         R"({"fees":{"demo":true,"nextPercent":"12.5","nextChangeAt":"2026-03-01T00:00:00Z",
             "labels":{"own_collection":"Yours: 1%","market":"Market: 15%"},"stepsText":"15%"},
             "installOffer":{"percent":"10"}})",
         "1%", 12.5, 10, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MarketFees fees = MarketFees::fromJson(Json::parse(c.answer));
        EXPECT_EQ(fees.ownCollectionText, QLatin1String(c.ownText));
        EXPECT_EQ(fees.nextPercent, c.next);
        EXPECT_DOUBLE_EQ(fees.installPercent, c.install);
        EXPECT_EQ(fees.labels.size(), c.labels);
        EXPECT_EQ(fees.demo, c.demo);
    }
    const MarketFees fees =
        MarketFees::fromJson(Json::parse(R"({"fees":{"labels":{"market":"M","own_collection":"O"},
        "nextChangeAt":"2026-03-01T00:00:00Z"}})"));
    // Guards the indexing below, which would be undefined on an empty list.
    ASSERT_EQ(fees.labels.size(), 2u);
    EXPECT_EQ(fees.labels[0].first, "market");
    EXPECT_EQ(fees.label(QStringLiteral("own_collection")), "O");
    EXPECT_FALSE(fees.label(QStringLiteral("acquired_collection")).has_value());
    ASSERT_TRUE(fees.nextChangeAt.has_value());
    // The text is sent in UTC, but the record must carry it in local time.
    EXPECT_EQ(fees.nextChangeAt->timeSpec(), Qt::LocalTime);
}

TEST(PaymentsRecords, LinksSkipWhatIsNotAnObject) {
    // The stray 3 among the links and "x" among the ended entries are dropped without leaving
    // gaps, so index 1 is the third item sent in both lists.
    const MarketLinks links = MarketLinks::fromJson(Json::parse(
        R"({"links":[{"place_name":"Bakery","site":"olivias","url":"https://food.example/r/olivias"},3,
                     {"url":"https://x.example/"}],
            "customers":{"own":3.7,"market":5},"own_customers_fee":false,
            "fees":{"market_percent":12.5,"collection_own_percent":2},
            "pitch":"Bring them","new_customers":{"counting":1,"ended":[{"day":"2026-02-01","reason":"moved"},
                                                                     "x",{"day":"2026-01-01"}]}})"));
    ASSERT_EQ(links.links.size(), 2u);
    EXPECT_EQ(links.links[0].place, "Bakery");
    // A missing place stays unset, while a missing site becomes empty text.
    EXPECT_EQ(links.links[1].place, std::nullopt);
    EXPECT_EQ(links.links[1].site, "");
    // Customer counts lose their fraction: 3.7 gives 3.
    EXPECT_EQ(links.ownCustomers, 3);
    EXPECT_EQ(links.marketCustomers, 5);
    EXPECT_FALSE(links.ownCustomersFee);
    EXPECT_DOUBLE_EQ(links.marketPercent, 12.5);
    EXPECT_EQ(links.collectionOwnText, "2%");
    EXPECT_EQ(links.pitch, "Bring them");
    ASSERT_TRUE(links.newCustomers.has_value());
    EXPECT_EQ(links.newCustomers->counting, 1);
    ASSERT_EQ(links.newCustomers->ended.size(), 2u);
    EXPECT_EQ(links.newCustomers->ended[0].reason, "moved");
    EXPECT_EQ(links.newCustomers->ended[1].reason, std::nullopt);

    // Here the percentage must be a real number: "5" as text falls back to "1%", unlike
    // ownCollectionPercent in MarketFees, which accepts text. The own customers fee defaults to
    // true, so only the earlier answer, which sends false, turns it off.
    const MarketLinks none =
        MarketLinks::fromJson(Json::parse(R"({"links":"many","fees":{"collection_own_percent":"5"}})"));
    EXPECT_TRUE(none.links.empty());
    EXPECT_TRUE(none.ownCustomersFee);
    EXPECT_EQ(none.collectionOwnText, "1%");
    EXPECT_FALSE(none.newCustomers.has_value());
}

} // namespace
} // namespace brenvik
