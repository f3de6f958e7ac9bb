/*
 * Checks the arithmetic and the customer-facing sentences of OfferMath: when an offer is on, why
 * it does not apply, what it takes off, how a whole basket is quoted and how many points or stamps
 * an order earns. Small builders make offers, baskets and loyalty rules with neutral defaults, so
 * a case states just what it changes. Most tests are tables of named cases run through one loop,
 * with the case name printed on failure. Prices are whole pence and instants are milliseconds
 * since the epoch, passed in rather than read from the clock. Tests that depend on the UK clock
 * run once per zone in kZones and expect the same answers in both.
 */
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_apps/offers/offer_math.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace harlune::testing::offer_math_test {
namespace {

// Both a zone that follows the UK clock and one far from it: schedules must not care which.
constexpr const char* kZones[] = {"Europe/London", "Asia/Tehran"};

// The fields are read as UTC, so an instant means the same whatever zone the process is in. A UK
// summer time has to be given an hour earlier: 16:00 BST on 12 July is utcMs(2024, 7, 12, 15, 0).
qint64 utcMs(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

// A Friday noon in winter, when the UK clock is UTC.
const qint64 kWinterNoon = utcMs(2024, 1, 5, 12, 0);

// An offer on the whole order, for both channels, with no schedule, minimum or limit set here. The
// default id "of1" matters: the use counts in the whyNot cases are keyed by it, so changing it
// would make those counts belong to some other offer.
Offer offerOf(const QString& kind, qint64 value, const QString& id = QStringLiteral("of1")) {
    Offer offer;
    offer.id = id;
    offer.kind = kind;
    offer.value = value;
    offer.on = QStringLiteral("order");
    offer.channel = QStringLiteral("both");
    return offer;
}

// The two flags let a case set a spend threshold and decide whether the offer may join a set. With
// the defaults there is no minimum and the offer stands alone.
Offer amountOff(qint64 pence, const QString& id, qint64 minSpend = 0, bool combine = false) {
    Offer offer = offerOf(QStringLiteral("amount"), pence, id);
    offer.minSpendPence = minSpend;
    offer.combine = combine;
    return offer;
}

// The offer is taken by value, so the caller's one stays uncoded and can be used again in the same
// table.
Offer coded(Offer offer, const QString& code) {
    offer.code = code;
    return offer;
}

// The arguments come in another order than the fields of OfferLine, which start with the category.
// The braces fill the fields by position, and since category and id are both strings, swapping
// them would still compile.
OfferLine lineOf(const QString& id, qint64 qty, qint64 unit, const QString& category = {}) {
    return OfferLine{category, id, qty, unit};
}

// The clock is fixed at kWinterNoon, so offers without a schedule behave the same on whatever day
// the tests run. Currency, order type, code, card and points keep the defaults of QuoteInputs
// until a test sets them.
QuoteInputs basketOf(std::vector<OfferLine> lines, std::vector<Offer> offers = {}) {
    QuoteInputs inputs;
    inputs.lines = std::move(lines);
    inputs.offers = std::move(offers);
    inputs.nowMs = kWinterNoon;
    return inputs;
}

// By default 100 points buy £5 off. The kind of reward is left at its default, which the JSON test
// sees as "points".
LoyaltyRules pointsRules(bool on, qint64 rewardPoints = 100, qint64 rewardPence = 500) {
    LoyaltyRules rules;
    rules.on = on;
    rules.rewardPoints = rewardPoints;
    rules.rewardPence = rewardPence;
    return rules;
}

// Ten stamps fill a card, and the dishes that count are listed by id, not by category.
LoyaltyRules stampRules() {
    LoyaltyRules rules;
    rules.on = true;
    rules.reward = QStringLiteral("stamps");
    rules.stamps = 10;
    rules.stampItems = {QStringLiteral("coffee"), QStringLiteral("cake")};
    return rules;
}

// Two coffees, a cake and a bun: the coffee is the cheapest stamp dish, the bun no stamp dish.
std::vector<OfferLine> cafeBasket() {
    return {lineOf("coffee", 2, 250), lineOf("bun", 1, 150), lineOf("cake", 1, 300)};
}

// The ids keep the order of quote.applied, so comparing the result with a list checks the order of
// the offers as well as the choice.
std::vector<QString> appliedIds(const OfferQuote& quote) {
    std::vector<QString> ids;
    for (const Json& entry : quote.applied)
        ids.push_back(platform::toQString(entry.at("id").get<std::string>()));
    return ids;
}

// Runs parallel to appliedIds: the amount at an index belongs to the id at the same index.
std::vector<qint64> appliedPence(const OfferQuote& quote) {
    std::vector<qint64> pence;
    for (const Json& entry : quote.applied)
        pence.push_back(entry.at("pence").get<qint64>());
    return pence;
}

TEST(OfferSchedule, JudgesDatesDaysAndHoursOnTheUkClockWhateverTheMachineZone) {
    // A schedule is a function that edits a plain offer, so one table can mix hours, weekdays,
    // dates and the active switch.
    struct Case {
        const char* name;
        std::function<void(Offer&)> schedule;
        qint64 at;
        bool on;
    };
    // The returned function outlives this call, so it captures by copy. The two pointers may be
    // copied as they are because the cases pass string literals. An empty day list means no limit
    // on weekdays; days count from Monday as 1, so 5 is Friday and 7 is Sunday.
    const auto window = [](const char* from, const char* until, std::vector<int> days = {}) {
        return [=](Offer& offer) {
            offer.from = QString::fromLatin1(from);
            offer.until = QString::fromLatin1(until);
            offer.days = days;
        };
    };
    // A missing start or end leaves that side open. The extra step runs last and adds hours to the
    // dates; it is tested first because calling an empty std::function throws.
    const auto dates = [](std::optional<QString> starts, std::optional<QString> ends,
                          std::function<void(Offer&)> more = {}) {
        return [=](Offer& offer) {
            offer.starts = starts;
            offer.ends = ends;
            if (more)
                more(offer);
        };
    };
    // The start of a window counts and its end does not: 16:00 is on, 18:00 is off. Local clock
    // readings are compared, not elapsed time, so on the October night the 01:30 window is on from
    // 00:30 UTC, off again at 01:00 UTC when the clock returns to 01:00, and on once more at 01:30
    // UTC. A window past midnight belongs to the day it began: 01:00 on 6 January counts as 5
    // January, so it passes an end date of the 5th and fails a start date of the 6th.
    const Case cases[] = {
        {"always on", [](Offer&) {}, kWinterNoon, true},
        {"switched off", [](Offer& offer) { offer.active = false; }, kWinterNoon, false},
        // Happy hour, winter (UK = UTC) and summer (UK = UTC + 1).
        {"happy hour, a minute early", window("16:00", "18:00"), utcMs(2024, 1, 5, 15, 59), false},
        {"happy hour starts", window("16:00", "18:00"), utcMs(2024, 1, 5, 16, 0), true},
        {"happy hour, last minute", window("16:00", "18:00"), utcMs(2024, 1, 5, 17, 59), true},
        {"happy hour ends", window("16:00", "18:00"), utcMs(2024, 1, 5, 18, 0), false},
        {"summer happy hour, 15:59 BST", window("16:00", "18:00"), utcMs(2024, 7, 12, 14, 59), false},
        {"summer happy hour, 16:00 BST", window("16:00", "18:00"), utcMs(2024, 7, 12, 15, 0), true},
        {"summer happy hour, 18:00 BST", window("16:00", "18:00"), utcMs(2024, 7, 12, 17, 0), false},
        // Friday nights 22:00 to 02:00: the small hours belong to the night before.
        {"Friday 21:59", window("22:00", "02:00", {5}), utcMs(2024, 7, 12, 20, 59), false},
        {"Friday 23:00", window("22:00", "02:00", {5}), utcMs(2024, 7, 12, 22, 0), true},
        {"Saturday 01:00", window("22:00", "02:00", {5}), utcMs(2024, 7, 13, 0, 0), true},
        {"Saturday 02:00", window("22:00", "02:00", {5}), utcMs(2024, 7, 13, 1, 0), false},
        {"Friday 01:00 is Thursday night", window("22:00", "02:00", {5}), utcMs(2024, 7, 12, 0, 0), false},
        // Clocks go forward at 01:00 UTC on 31 March 2024: 00:59 GMT is followed by 02:00 BST.
        {"March, Saturday night at 00:59 GMT", window("22:00", "02:00", {6}), utcMs(2024, 3, 31, 0, 59),
         true},
        {"March, 02:00 BST ends the night", window("22:00", "02:00", {6}), utcMs(2024, 3, 31, 1, 0), false},
        {"March, 00:59 GMT before 02:00", window("02:00", "03:00"), utcMs(2024, 3, 31, 0, 59), false},
        {"March, 02:00 BST", window("02:00", "03:00"), utcMs(2024, 3, 31, 1, 0), true},
        {"March, 02:59 BST", window("02:00", "03:00"), utcMs(2024, 3, 31, 1, 59), true},
        {"March, 03:00 BST", window("02:00", "03:00"), utcMs(2024, 3, 31, 2, 0), false},
        // Clocks go back at 01:00 UTC on 27 October 2024: 01:59 BST is followed by 01:00 GMT.
        {"October, 01:29 BST", window("01:30", "03:00"), utcMs(2024, 10, 27, 0, 29), false},
        {"October, 01:30 BST", window("01:30", "03:00"), utcMs(2024, 10, 27, 0, 30), true},
        {"October, 01:59 BST", window("01:30", "03:00"), utcMs(2024, 10, 27, 0, 59), true},
        {"October, 01:00 GMT", window("01:30", "03:00"), utcMs(2024, 10, 27, 1, 0), false},
        {"October, 01:30 GMT", window("01:30", "03:00"), utcMs(2024, 10, 27, 1, 30), true},
        {"October, 03:00 GMT", window("01:30", "03:00"), utcMs(2024, 10, 27, 3, 0), false},
        {"October, Saturday night at 01:00 GMT", window("22:00", "02:00", {6}), utcMs(2024, 10, 27, 1, 0),
         true},
        {"October, 02:00 GMT ends the night", window("22:00", "02:00", {6}), utcMs(2024, 10, 27, 2, 0),
         false},
        // Weekdays and dates are the UK day's.
        {"Sunday only, Saturday 23:30 GMT", [](Offer& offer) { offer.days = {7}; },
         utcMs(2024, 3, 30, 23, 30), false},
        {"Sunday only, Sunday 00:30 GMT", [](Offer& offer) { offer.days = {7}; }, utcMs(2024, 3, 31, 0, 30),
         true},
        {"one day, 23:59 BST the day before", dates("2024-06-01", "2024-06-01"), utcMs(2024, 5, 31, 22, 59),
         false},
        {"one day, 00:00 BST", dates("2024-06-01", "2024-06-01"), utcMs(2024, 5, 31, 23, 0), true},
        {"one day, 23:59 BST", dates("2024-06-01", "2024-06-01"), utcMs(2024, 6, 1, 22, 59), true},
        {"one day, 00:00 BST the day after", dates("2024-06-01", "2024-06-01"), utcMs(2024, 6, 1, 23, 0),
         false},
        {"last night's small hours count for the last day", dates({}, "2024-01-05", window("22:00", "02:00")),
         utcMs(2024, 1, 6, 1, 0), true},
        {"the night after the last day", dates({}, "2024-01-05", window("22:00", "02:00")),
         utcMs(2024, 1, 6, 22, 0), false},
        {"small hours before the first day", dates("2024-01-06", {}, window("22:00", "02:00")),
         utcMs(2024, 1, 6, 1, 0), false},
    };
    // The zone object is a named local, so it lasts until this pass over the cases is done. As an
    // unnamed temporary it would be destroyed before the first check.
    for (const char* zone : kZones) {
        ProcessZone machine(zone);
        for (const Case& c : cases) {
            // Built anew for each case, because the schedule edits it and a weekday or date left
            // over from the case before would change the next answer.
            Offer offer = offerOf(QStringLiteral("percent"), 10);
            c.schedule(offer);
            EXPECT_EQ(OfferMath::isOn(offer, c.at), c.on) << zone << ": " << c.name;
        }
    }
}

TEST(OfferWhyNot, GivesTheFirstFailingChecksSentence) {
    // With these defaults a plain 10% offer applies: a 1000p basket, a collection order, winter
    // noon and a shopper nothing is known about. A case that expects a sentence therefore fails
    // for what it changed and for nothing else.
    struct Context {
        QString currency = QStringLiteral("£");
        qint64 deliveryFee = 0;
        std::vector<OfferLine> lines{lineOf("d1", 2, 500, "Mains")};
        qint64 nowMs = kWinterNoon;
        QString orderType = QStringLiteral("collection");
        Shopper shopper{};
    };
    // The change may touch the offer, its surroundings or both. An empty sentence means that the
    // offer applies.
    struct Case {
        const char* name;
        std::function<void(Offer&, Context&)> change;
        std::optional<QString> sentence;
    };
    // Kept in 64 bits because the cases multiply it: 30 days are 2,592,000,000 ms, more than a
    // 32-bit int can hold.
    const qint64 day = 24LL * 60 * 60 * 1000;
    // Where two checks fail, the earlier one speaks: an offer that is switched off and also
    // limited to the app says that it has ended. The sentences are compared in full, so a change
    // of wording, even of the apostrophe, has to be made here too.
    const Case cases[] = {
        {"applies", [](Offer&, Context&) {}, std::nullopt},
        {"switched off", [](Offer& o, Context&) { o.active = false; }, "This offer has ended."},
        {"switched off wins over the channel",
         [](Offer& o, Context&) {
             o.active = false;
             o.channel = "app";
         },
         "This offer has ended."},
        {"ended yesterday", [](Offer& o, Context&) { o.ends = "2024-01-04"; },
         "This offer isn’t on right now."},
        {"outside its hours",
         [](Offer& o, Context&) {
             o.from = "16:00";
             // Noon lies before 16:00, so the offer is merely not on now. This gets another
             // sentence than an offer that is switched off.
             o.until = "18:00";
         },
         "This offer isn’t on right now."},
        {"app only", [](Offer& o, Context&) { o.channel = "app"; }, "This offer is for orders in the app."},
        {"website", [](Offer& o, Context&) { o.channel = "website"; }, std::nullopt},
        {"other order types",
         [](Offer& o, Context&) {
             o.types = {"delivery", "table"};
         },
         "This offer is for delivery or table orders."},
        {"its order type",
         [](Offer& o, Context& c) {
             o.types = {"delivery", "table"};
             c.orderType = "table";
         },
         std::nullopt},
        {"first order, second visit",
         [](Offer& o, Context& c) {
             o.firstOrder = true;
             // One earlier order is enough to rule a first-order offer out. An unknown customer
             // gets the benefit of the doubt here, while the lapsed check below refuses them,
             // since coming back needs a known last order.
             c.shopper.orders = 1;
         },
         "This offer is for a first order here."},
        {"first order, unknown customer", [](Offer& o, Context&) { o.firstOrder = true; }, std::nullopt},
        {"lapsed, unknown customer", [](Offer& o, Context&) { o.lapsedDays = 30; },
         "This offer is for customers coming back."},
        {"lapsed, orders without a time",
         [](Offer& o, Context& c) {
             o.lapsedDays = 30;
             c.shopper.orders = 3;
         },
         "This offer is for customers coming back."},
        {"lapsed, a minute short",
         [&](Offer& o, Context& c) {
             o.lapsedDays = 30;
             c.shopper.orders = 3;
             // The last order is 29 days, 23 hours and 59 minutes old, one minute short. The next
             // case drops the minute and passes, so exactly 30 days is long enough.
             c.shopper.lastOrder = kWinterNoon - 30 * day + 60'000;
         },
         "This offer is for customers who haven’t ordered for 30 days."},
        {"lapsed, to the minute",
         [&](Offer& o, Context& c) {
             o.lapsedDays = 30;
             c.shopper.orders = 3;
             c.shopper.lastOrder = kWinterNoon - 30 * day;
         },
         std::nullopt},
        // Noon GMT on 1 March to noon BST on 31 March is 30 days on the UK clock, an hour less in UTC.
        {"lapsed, across the clocks going forward",
         [](Offer& o, Context& c) {
             o.lapsedDays = 30;
             c.shopper.orders = 1;
             c.shopper.lastOrder = utcMs(2024, 3, 1, 12, 0);
             c.nowMs = utcMs(2024, 3, 31, 11, 0);
         },
         std::nullopt},
        {"used up",
         [](Offer& o, Context& c) {
             o.maxUses = 5;
             // Uses are counted by offer id, and reaching the limit already blocks: five uses of
             // five are refused. In the next case four uses pass, and the 50 of another offer are
             // not added.
             c.shopper.usesByEveryone = {{"of1", 5}};
         },
         "This offer has been used up."},
        {"one use left",
         [](Offer& o, Context& c) {
             o.maxUses = 5;
             c.shopper.usesByEveryone = {{"of1", 4}, {"of2", 50}};
         },
         std::nullopt},
        {"used by this customer",
         [](Offer& o, Context& c) {
             o.perCustomer = 1;
             c.shopper.usesByCustomer = {{"of1", 1}};
         },
         "You’ve used this offer already."},
        {"others' uses are not this customer's",
         [](Offer& o, Context& c) {
             o.perCustomer = 1;
             // Nine uses by everyone do not touch a limit of one per customer, because the two
             // tables are read for different limits.
             c.shopper.usesByEveryone = {{"of1", 9}};
         },
         std::nullopt},
        {"minimum spend, money off",
         [](Offer& o, Context&) {
             o.kind = "amount";
             o.value = 500;
             // The basket holds 1000p, so 1450 - 1000 = 450p are missing. The sentence writes that
             // with pence, but whole pounds without: £4.50 and £5. The discount in the sentence
             // comes from the offer's kind and value, which is why both are set here.
             o.minSpendPence = 1450;
         },
         "Spend £4.50 more for £5 off."},
        {"minimum spend, percent off", [](Offer& o, Context&) { o.minSpendPence = 1500; },
         "Spend £5 more for 10% off."},
        {"minimum spend in the site's currency",
         [](Offer& o, Context& c) {
             o.kind = "amount";
             o.value = 500;
             o.minSpendPence = 1450;
             // The symbol is passed in and has to appear in both amounts of the sentence.
             c.currency = "€";
         },
         "Spend €4.50 more for €5 off."},
        {"minimum spend met exactly", [](Offer& o, Context&) { o.minSpendPence = 1000; }, std::nullopt},
        {"free delivery on a collection",
         [](Offer& o, Context& c) {
             o.kind = "free_delivery";
             o.value = 0;
             // There is a fee, yet the order is a collection, so the order type alone is enough to
             // refuse. The next case has the right type and no fee, and gets the same sentence.
             c.deliveryFee = 250;
         },
         "Free delivery is for delivery orders."},
        {"free delivery without a fee",
         [](Offer& o, Context& c) {
             o.kind = "free_delivery";
             o.value = 0;
             c.orderType = "delivery";
         },
         "Free delivery is for delivery orders."},
        {"free delivery of an empty basket",
         [](Offer& o, Context& c) {
             o.kind = "free_delivery";
             o.value = 0;
             c.orderType = "delivery";
             c.deliveryFee = 250;
             // Free delivery takes nothing off the food, so an empty basket does not stop it. For
             // the plain percent offer in the last case the same empty basket does.
             c.lines.clear();
         },
         std::nullopt},
        {"none of its dishes",
         [](Offer& o, Context&) {
             o.on = "items";
             o.items = {"d9"};
         },
         "Nothing in your basket is in this offer."},
        {"its category in another case",
         [](Offer& o, Context&) {
             o.on = "items";
             // The line's category is "Mains": categories match whatever their case.
             o.categories = {"MAINS"};
         },
         std::nullopt},
        {"an empty basket", [](Offer&, Context& c) { c.lines.clear(); },
         "Nothing in your basket is in this offer."},
    };
    for (const char* zone : kZones) {
        ProcessZone machine(zone);
        for (const Case& c : cases) {
            // Both start fresh for each case, so no change leaks into the next one.
            Offer offer = offerOf(QStringLiteral("percent"), 10);
            Context context;
            c.change(offer, context);
            // Worked out after the change, so that it fits the basket the case has left: 1000p as
            // a rule, 0 once the lines are cleared.
            const qint64 subtotal = OfferMath::total(context.lines);
            EXPECT_EQ(OfferMath::whyNot(offer, context.currency, context.deliveryFee, context.lines,
                                        context.nowMs, subtotal, context.orderType, context.shopper),
                      c.sentence)
                << zone << ": " << c.name;
        }
    }
}

TEST(OfferDiscounts, CountTheirDishesAndRoundPercentsDown) {
    const std::vector<OfferLine> lines = {lineOf("d1", 2, 150, "Drinks"), lineOf("d2", 1, 900, "Mains"),
                                          lineOf("d3", 1, 400)};
    // Dishes and categories add up rather than narrow each other. d3 counts by its id for 400p,
    // and d1 by its category, in another case, for 2 × 150 = 300p. That makes 700p; the 900p main
    // is in neither list and stays out.
    Offer items = offerOf(QStringLiteral("percent"), 10);
    items.on = QStringLiteral("items");
    items.items = {QStringLiteral("d3")};
    items.categories = {QStringLiteral("DRINKS")};
    EXPECT_EQ(OfferMath::eligiblePence(items, lines), 700);
    EXPECT_EQ(OfferMath::eligiblePence(offerOf(QStringLiteral("percent"), 10), lines), 1600);
    EXPECT_EQ(OfferMath::total(lines), 1600);
    // An empty basket is worth 0, with no special case needed by the caller.
    EXPECT_EQ(OfferMath::total({}), 0);

    // The discount is a pair: pence off the food, then pence off the delivery.
    struct Case {
        const char* name;
        Offer offer;
        std::vector<OfferLine> lines;
        OfferDiscount discount;
    };
    // Percents drop the fraction: 10% of 199p is 19.9p and gives 19p, and 10% of 5p gives nothing.
    // A fixed amount stops at the value of the dishes it counts, so £5 off 300p gives 300p. The
    // 275p fee is passed for every case but shows up in the free delivery one alone, where it is
    // the whole discount.
    const Case cases[] = {
        {"10% of 199p", offerOf("percent", 10), {lineOf("d1", 1, 199)}, {19, 0}},
        {"10% of 5p", offerOf("percent", 10), {lineOf("d1", 1, 5)}, {0, 0}},
        {"100% of 199p", offerOf("percent", 100), {lineOf("d1", 1, 199)}, {199, 0}},
        {"10% of the dishes only", items, lines, {70, 0}},
        {"£5 off 300p", offerOf("amount", 500), {lineOf("d1", 3, 100)}, {300, 0}},
        {"£5 off 1600p", offerOf("amount", 500), lines, {500, 0}},
        {"free delivery", offerOf("free_delivery", 0), lines, {0, 275}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfferMath::discountOf(c.offer, c.lines, 275), c.discount) << c.name;

    // A damaged quantity clamps instead of wrapping round to a negative basket.
    const qint64 huge = qint64(1) << 40;
    // The first line is worth 2^40 × 2^40 = 2^80 pence, far beyond 64 bits. Both steps have to
    // clamp: the product stops at the maximum, and the 100p of the second line must not push it
    // over.
    EXPECT_EQ(OfferMath::total({lineOf("d1", huge, huge), lineOf("d2", 1, 100)}),
              std::numeric_limits<qint64>::max());
}

TEST(OfferQuoteMath, WithoutOffersOrPointsChargesTheBasketAndTheFee) {
    QuoteInputs inputs = basketOf({lineOf("d1", 2, 500), lineOf("d2", 1, 250)});
    inputs.deliveryFee = 300;
    inputs.orderType = QStringLiteral("delivery");
    const OfferQuote quote = OfferMath::quote(inputs);
    EXPECT_TRUE(quote.applied.empty());
    EXPECT_TRUE(quote.notes.isEmpty());
    // 2 × 500 + 250 = 1250p of food, plus the 300p fee.
    EXPECT_EQ(quote.total(), 1550);
    EXPECT_FALSE(quote.code.has_value());
    EXPECT_FALSE(quote.codeMessage.has_value());
    // The whole text is compared, so this also shows which keys are left out: no "code" when none
    // was entered, and no balance or reward text when the shopper has no points account.
    EXPECT_EQ(platform::dumpJson(quote.toJson()),
              R"({"subtotal_pence":1250,"delivery_fee_pence":300,"offers":[],"food_discount_pence":0,)"
              R"("delivery_discount_pence":0,"discount_pence":0,"total_pence":1550,"free":false,"notes":[],)"
              R"("points":{"on":false,"linked":false,"used":0,"pence":0}})");
}

TEST(OfferQuoteMath, WritesItsJsonInTheFixedKeyOrder) {
    Offer tenOff = coded(offerOf(QStringLiteral("percent"), 10), QStringLiteral("SAVE10"));
    tenOff.title = QStringLiteral("Ten off");
    QuoteInputs inputs = basketOf({lineOf("d1", 1, 1200)}, {tenOff});
    // Entered in small letters to show that the JSON carries the code in capitals.
    inputs.code = QStringLiteral("save10");
    inputs.rules = pointsRules(true);
    inputs.rules.earnPerPound = 2;
    inputs.shopper.points = 250;
    // 10% of 1200p is 120p, which leaves 1080p. The balance of 250 holds two rewards of 100
    // points, worth 1000p, so 80p are left to pay. In the JSON the food discount is the two
    // together, 120 + 1000 = 1120, though OfferQuote keeps the points in a field of their own.
    inputs.usePoints = true;
    // 1080p after the offer buys two rewards of £5.
    EXPECT_EQ(
        platform::dumpJson(OfferMath::quote(inputs).toJson()),
        R"({"subtotal_pence":1200,"delivery_fee_pence":0,)"
        R"("offers":[{"id":"of1","title":"Ten off","pence":120,"code":"SAVE10"}],)"
        R"("food_discount_pence":1120,"delivery_discount_pence":0,"discount_pence":1120,"total_pence":80,)"
        R"("free":false,"notes":[],"code":{"code":"SAVE10","ok":true},)"
        R"("points":{"on":true,"linked":true,"balance":250,"used":200,"pence":1000,"kind":"points",)"
        R"("reward_text":"100 points = £5 off","earn":"2 points for every £1"}})");

    // The same basket with a wrong code: the offer needs its code, so it drops out and 1200p stay
    // due. With the programme off, the reward kind and texts vanish from "points", but the
    // shopper's balance is still shown.
    inputs.code = QStringLiteral("nope");
    inputs.usePoints = false;
    inputs.rules.on = false;
    EXPECT_EQ(platform::dumpJson(OfferMath::quote(inputs).toJson()),
              R"({"subtotal_pence":1200,"delivery_fee_pence":0,"offers":[],"food_discount_pence":0,)"
              R"("delivery_discount_pence":0,"discount_pence":0,"total_pence":1200,"free":false,"notes":[],)"
              R"("code":{"code":"NOPE","ok":false,"message":"That code isn’t right."},)"
              R"("points":{"on":false,"linked":true,"balance":250,"used":0,"pence":0}})");
}

TEST(OfferQuoteMath, CombinesOnlyWhenTheSetIsWorthMoreThanTheBestSingle) {
    // The last two columns run in parallel and list what is applied in order, with the amount that
    // each offer really gets.
    struct Case {
        const char* name;
        std::vector<Offer> offers;
        qint64 basket;
        std::vector<QString> applied;
        std::vector<qint64> pence;
    };
    // Both minimums lie below the 400p basket, so these two offers apply and the cases decide
    // purely on how offers are chosen.
    const Offer three = amountOff(300, "of3", 350, true);
    const Offer two = amountOff(200, "of2", 250, true);
    // The set has to beat the best single, not just match it: on 300p, £3 and £2 together give
    // 300p, the same as £3 alone, so the single stays. The single may be outside the set: "of9"
    // gives 350p but the other two give 400p, so it is passed over. Between equal singles without
    // a code the later one in the list is taken.
    const Case cases[] = {
        // £3 + £2 on £4: the set is worth 400, the best single 300; the second offer gets what is left.
        {"£3 and £2 on £4", {three, two}, 400, {"of3", "of2"}, {300, 100}},
        {"not combinable", {amountOff(300, "of3", 350), amountOff(200, "of2", 250)}, 400, {"of3"}, {300}},
        {"one combinable is no set", {three, amountOff(200, "of2", 250)}, 400, {"of3"}, {300}},
        {"a set worth the same as the single",
         {amountOff(300, "of3", 0, true), amountOff(200, "of2", 0, true)},
         300,
         {"of3"},
         {300}},
        {"the set need not hold the best single",
         {amountOff(350, "of9", 400), three, two},
         400,
         {"of3", "of2"},
         {300, 100}},
        {"equal singles: the later one",
         {amountOff(200, "ofA", 250), amountOff(200, "ofB", 250)},
         400,
         {"ofB"},
         {200}},
        {"a bigger earlier single",
         {amountOff(250, "ofA", 300), amountOff(200, "ofB", 250)},
         400,
         {"ofA"},
         {250}},
    };
    for (const Case& c : cases) {
        const OfferQuote quote = OfferMath::quote(basketOf({lineOf("d1", 1, c.basket)}, c.offers));
        EXPECT_EQ(appliedIds(quote), c.applied) << c.name;
        EXPECT_EQ(appliedPence(quote), c.pence) << c.name;
        // The expected shares are added up here, which ties the separate entries to the quote's
        // total food discount.
        qint64 sum = 0;
        for (qint64 pence : c.pence)
            sum += pence;
        EXPECT_EQ(quote.foodDiscount, sum) << c.name;
        EXPECT_EQ(quote.total(), c.basket - sum) << c.name;
    }
}

TEST(OfferQuoteMath, SharesTheDiscountsOutInTheSitesOrderWithTitlesInItsCurrency) {
    // The offers are listed in the order in which the applied ones should come out, which also
    // decides who gets a full share. All four may combine; one that may not would stay out of the
    // set.
    Offer freeDelivery = offerOf(QStringLiteral("free_delivery"), 0, QStringLiteral("ofD"));
    freeDelivery.combine = true;
    Offer fifth = offerOf(QStringLiteral("percent"), 20, QStringLiteral("ofP"));
    fifth.combine = true;
    Offer big = amountOff(900, QStringLiteral("ofA"), 0, true);
    Offer named = amountOff(100, QStringLiteral("ofN"), 0, true);
    // A title of its own is kept as it is. The others have none, so theirs are made from the kind,
    // the value and the currency.
    named.title = QStringLiteral("Thank you");
    QuoteInputs inputs = basketOf({lineOf("d1", 2, 500)}, {freeDelivery, fifth, big, named});
    inputs.currency = QStringLiteral("€");
    inputs.orderType = QStringLiteral("delivery");
    inputs.deliveryFee = 300;
    const OfferQuote quote = OfferMath::quote(inputs);
    // Food offers of 200 + 900 + 100 meet a 1000p basket: the later ones get what is left.
    EXPECT_EQ(
        platform::dumpJson(quote.applied),
        R"([{"id":"ofD","title":"Free delivery","pence":300},{"id":"ofP","title":"20% off","pence":200},)"
        R"({"id":"ofA","title":"€9 off","pence":800},{"id":"ofN","title":"Thank you","pence":0}])");
    // The 20% is taken from the full 1000p, giving 200p, so 800p are left for the 900p offer and
    // nothing for the last one. That one is still listed, with 0. The delivery discount is counted
    // apart and uses up none of the food.
    EXPECT_EQ(quote.foodDiscount, 1000);
    EXPECT_EQ(quote.deliveryDiscount, 300);
    EXPECT_EQ(quote.total(), 0);
    EXPECT_TRUE(quote.free());
}

TEST(OfferQuoteMath, TakesCodesTrimmedInCapitalsAndSaysWhyOneGivesNothing) {
    const std::vector<OfferLine> basket = {lineOf("d1", 1, 1000)};
    const Offer treat = coded(amountOff(200, "ofC", 250), "TREAT");
    // "entered" is what the customer typed, and "code" is the trimmed form in capitals that the
    // quote gives back. It is given back even when no offer has it, but stays empty for blank
    // input.
    struct Case {
        const char* name;
        std::vector<Offer> offers;
        std::optional<QString> entered;
        std::optional<QString> code;
        bool accepted;
        std::optional<QString> message;
        std::vector<QString> applied;
        QStringList notes;
    };
    // An accepted code has no message, and a refused one says why. Two offers may share a code: if
    // one of them applies, the reason of the other is not shown. On a tie the coded offer beats an
    // uncoded one wherever it stands in the list, unlike two uncoded offers, where the later wins.
    // An uncoded offer that is worth more wins, 300p against 200p, and the code is reported as not
    // accepted.
    const Case cases[] = {
        {"entered in lower case with spaces", {treat}, "  treat ", "TREAT", true, std::nullopt, {"ofC"}, {}},
        {"a coded offer is invisible without its code",
         {treat},
         std::nullopt,
         std::nullopt,
         false,
         std::nullopt,
         {},
         {}},
        {"blank is no code", {treat}, "   ", std::nullopt, false, std::nullopt, {}, {}},
        {"a code no offer has", {treat}, "treats", "TREATS", false, "That code isn’t right.", {}, {}},
        {"a code in another script", {treat}, " скидка ", "СКИДКА", false, "That code isn’t right.", {}, {}},
        {"the code's offer wants a bigger basket",
         {coded(amountOff(500, "ofC", 1450), "TREAT")},
         "TREAT",
         "TREAT",
         false,
         "Spend £4.50 more for £5 off.",
         {},
         {}},
        {"a code offer that fails, then one that applies",
         {coded(amountOff(500, "ofX", 5000), "TREAT"), treat},
         "TREAT",
         "TREAT",
         true,
         std::nullopt,
         {"ofC"},
         {}},
        {"equal to an uncoded offer listed first",
         {amountOff(200, "ofU", 250), treat},
         "treat",
         "TREAT",
         true,
         std::nullopt,
         {"ofC"},
         {}},
        {"equal to an uncoded offer listed later",
         {treat, amountOff(200, "ofU", 250)},
         "treat",
         "TREAT",
         true,
         std::nullopt,
         {"ofC"},
         {}},
        {"beaten by an uncoded offer",
         {treat, amountOff(300, "ofU", 350)},
         "treat",
         "TREAT",
         false,
         "A better offer is applied instead of your code.",
         {"ofU"},
         {}},
        // Uncoded offers speak only of the spend that would unlock them.
        {"an uncoded offer short of its minimum",
         {amountOff(500, "ofU", 1450)},
         std::nullopt,
         std::nullopt,
         false,
         std::nullopt,
         {},
         {"Spend £4.50 more for £5 off."}},
        {"an uncoded offer for the app says nothing",
         {[] {
             // Built in a function called on the spot, since amountOff has no argument for the
             // channel. Its minimum of 150p is met by the 1000p basket, so the channel is what
             // stops it.
             Offer app = amountOff(100, "ofU", 150);
             app.channel = "app";
             return app;
         }()},
         std::nullopt,
         std::nullopt,
         false,
         std::nullopt,
         {},
         {}},
    };
    for (const Case& c : cases) {
        QuoteInputs inputs = basketOf(basket, c.offers);
        inputs.code = c.entered;
        // The code, its message, the offers and the notes come from one quote, so a case also
        // catches a refused code whose offer was applied all the same.
        const OfferQuote quote = OfferMath::quote(inputs);
        EXPECT_EQ(quote.code, c.code) << c.name;
        EXPECT_EQ(quote.codeAccepted, c.accepted) << c.name;
        EXPECT_EQ(quote.codeMessage, c.message) << c.name;
        EXPECT_EQ(appliedIds(quote), c.applied) << c.name;
        EXPECT_EQ(quote.notes, c.notes) << c.name;
    }
    // An offer worth 0p is passed over: for its code, as if no offer had it.
    QuoteInputs nothing = basketOf({lineOf("d1", 1, 5)}, {coded(offerOf("percent", 10, "ofC"), "TREAT")});
    // 10% of 5p rounds down to 0p, so the code finds an offer that gives nothing.
    nothing.code = QStringLiteral("TREAT");
    const OfferQuote worthless = OfferMath::quote(nothing);
    EXPECT_TRUE(worthless.applied.empty());
    EXPECT_EQ(worthless.codeMessage, QStringLiteral("That code isn’t right."));
    // The same worthless offer without a code must not turn up in the list either.
    nothing.code.reset();
    nothing.offers = {offerOf("percent", 10)};
    EXPECT_TRUE(OfferMath::quote(nothing).applied.empty());

    // An applied offer that was reached by its code names the code in its entry; the uncoded
    // entries in the currency test have no such key.
    QuoteInputs accepted = basketOf(basket, {treat});
    accepted.code = QStringLiteral("treat");
    EXPECT_EQ(platform::dumpJson(OfferMath::quote(accepted).applied),
              R"([{"id":"ofC","title":"£2 off","pence":200,"code":"TREAT"}])");
}

TEST(OfferQuoteMath, SpendsWholeRewardsOfPointsAfterTheOffers) {
    // "used" is in points and "pence" in money. They differ in scale: 100 points are worth up to
    // 500p.
    struct Case {
        const char* name;
        qint64 balance;
        qint64 basket;
        qint64 used;
        qint64 pence;
        QStringList notes;
    };
    // A reward is spent whole, even when the basket cannot use its full worth: a 300p basket takes
    // 100 points and gets 300p, not 500p. With 5000p to pay, the balance is the limit: 250 points
    // hold two rewards, and the odd 50 stay. At 99 points nothing is spent and a note says so.
    const Case cases[] = {
        {"two rewards of three affordable", 250, 1200, 200, 1000, {}},
        {"a small basket still spends one reward", 250, 300, 100, 300, {}},
        {"no more than the balance buys", 250, 5000, 200, 1000, {}},
        {"exactly one reward", 100, 500, 100, 500, {}},
        {"short of a reward", 99, 1200, 0, 0, {"Not enough points for a reward yet."}},
    };
    for (const Case& c : cases) {
        QuoteInputs inputs = basketOf({lineOf("d1", 1, c.basket)});
        inputs.rules = pointsRules(true);
        inputs.shopper.points = c.balance;
        inputs.usePoints = true;
        const OfferQuote quote = OfferMath::quote(inputs);
        EXPECT_EQ(quote.pointsUsed, c.used) << c.name;
        EXPECT_EQ(quote.pointsPence, c.pence) << c.name;
        EXPECT_EQ(quote.notes, c.notes) << c.name;
        // The balance shown is the one before this order: 250 stays 250 even when 200 are used.
        // Whoever shows what is left has to subtract.
        EXPECT_EQ(quote.pointsBalance, c.balance) << c.name;
        EXPECT_EQ(quote.total(), c.basket - c.pence) << c.name;
    }

    // Points are spent on what the offers leave: 1200 - 800 = 400p is less than a reward.
    QuoteInputs afterOffers = basketOf({lineOf("d1", 1, 1200)}, {amountOff(800, "of1", 850)});
    afterOffers.rules = pointsRules(true);
    afterOffers.shopper.points = 250;
    afterOffers.usePoints = true;
    const OfferQuote quote = OfferMath::quote(afterOffers);
    // One reward of £5 meets 400p, so it costs the full 100 points and gives 400p. A second would
    // have nothing left to pay for.
    EXPECT_EQ(quote.pointsUsed, 100);
    EXPECT_EQ(quote.pointsPence, 400);
    EXPECT_EQ(quote.total(), 0);

    // Unasked, the points stay where they are, and no note mentions them although a reward was
    // within reach.
    afterOffers.usePoints = false;
    const OfferQuote kept = OfferMath::quote(afterOffers);
    EXPECT_EQ(kept.pointsUsed, 0);
    EXPECT_TRUE(kept.notes.isEmpty());
}

TEST(OfferQuoteMath, GivesTheCheapestStampDishForAFullCard) {
    struct Case {
        const char* name;
        qint64 balance;
        std::vector<OfferLine> lines;
        qint64 used;
        qint64 pence;
        QStringList notes;
    };
    // A full card gives one portion of the cheapest stamp dish: 250p for one coffee, not 500p for
    // the line of two. The 150p bun is cheaper but no stamp dish. 23 stamps still give one free
    // dish and use 10. Without a stamp dish in the basket nothing is spent, and the note is the
    // same as for a card that is not full.
    const Case cases[] = {
        {"a full card", 10, cafeBasket(), 10, 250, {}},
        {"more than a full card", 23, cafeBasket(), 10, 250, {}},
        {"one stamp short", 9, cafeBasket(), 0, 0, {"Not enough stamps for a free one yet."}},
        {"no stamp dish in the basket",
         10,
         {lineOf("bun", 3, 150)},
         0,
         0,
         {"Not enough stamps for a free one yet."}},
    };
    for (const Case& c : cases) {
        QuoteInputs inputs = basketOf(c.lines);
        inputs.rules = stampRules();
        inputs.shopper.points = c.balance;
        inputs.usePoints = true;
        const OfferQuote quote = OfferMath::quote(inputs);
        EXPECT_EQ(quote.pointsUsed, c.used) << c.name;
        EXPECT_EQ(quote.pointsPence, c.pence) << c.name;
        EXPECT_EQ(quote.notes, c.notes) << c.name;
    }
}

TEST(OfferQuoteMath, SaysWhyNoPointsWereSpent) {
    // An empty balance means that the shopper has no account here, while 0 is an account with no
    // points. The two lead to different notes.
    struct Case {
        const char* name;
        bool rulesOn;
        std::optional<qint64> balance;
        bool usePoints;
        qint64 used;
        QStringList notes;
    };
    // Notes appear when points were asked for and the programme is on. With it off, a balance that
    // buys nothing stays silent, yet 300 points still pay for the 500p basket with one reward of
    // 100.
    const Case cases[] = {
        {"no account", true, std::nullopt, true, 0, {"Points are kept for customers with an account here."}},
        {"not asked", true, std::nullopt, false, 0, {}},
        // A balance from before the programme was switched off can still be spent.
        {"programme off, balance left", false, 300, true, 100, {}},
        {"programme off, nothing left", false, 0, true, 0, {}},
        {"programme off, no account", false, std::nullopt, true, 0, {}},
        {"programme on, empty balance", true, 0, true, 0, {"Not enough points for a reward yet."}},
    };
    for (const Case& c : cases) {
        QuoteInputs inputs = basketOf({lineOf("d1", 1, 500)});
        inputs.rules = pointsRules(c.rulesOn);
        inputs.shopper.points = c.balance;
        inputs.usePoints = c.usePoints;
        const OfferQuote quote = OfferMath::quote(inputs);
        EXPECT_EQ(quote.pointsUsed, c.used) << c.name;
        EXPECT_EQ(quote.notes, c.notes) << c.name;
    }
}

TEST(OfferQuoteMath, KeepsACardPaymentAtFiftyPenceOrNothing) {
    // The total and the points used are given in full rather than worked out in the loop, because
    // a discount that is taken back changes both.
    struct Case {
        const char* name;
        bool card;
        qint64 basket;
        qint64 offerPence; // 0: no offer
        std::optional<QString> code;
        qint64 rewardPence; // 0: no points
        qint64 total;
        qint64 used;
        std::vector<QString> applied;
        QStringList notes;
        std::optional<QString> codeMessage;
    };
    const QString pointsNote = QStringLiteral("Points can’t bring a card payment under 50p.");
    const QString offersNote = QStringLiteral("Offers can’t bring a card payment under 50p.");
    // The limit concerns totals above 0 and below 50p: 50p exactly passes, and so does nothing at
    // all. Points go first and the total is looked at again. With 540p, £5 off and a 30p reward,
    // 10p would be left; without the points it is 40p, still too little, so the offer goes as well
    // and 540p are due. In the case that ends at nothing, 560 - 500 leaves 60p and the reward
    // covers just that.
    const Case cases[] = {
        {"points to 30p", true, 530, 0, std::nullopt, 500, 530, 0, {}, {pointsNote}, std::nullopt},
        {"points to 30p in cash", false, 530, 0, std::nullopt, 500, 30, 100, {}, {}, std::nullopt},
        {"an offer to 40p", true, 540, 500, std::nullopt, 0, 540, 0, {}, {offersNote}, std::nullopt},
        {"an offer to 40p in cash", false, 540, 500, std::nullopt, 0, 40, 0, {"of1"}, {}, std::nullopt},
        {"a code to 40p",
         true,
         540,
         500,
         "DEAL",
         0,
         540,
         0,
         {},
         {offersNote},
         "This code can’t bring a card payment under 50p."},
        // Points dropped leave 40p, so the offer goes too; the points stay dropped.
        {"points then an offer",
         true,
         540,
         500,
         std::nullopt,
         30,
         540,
         0,
         {},
         {pointsNote, offersNote},
         std::nullopt},
        {"points leave 50p", true, 580, 500, std::nullopt, 30, 50, 100, {"of1"}, {}, std::nullopt},
        {"exactly nothing to pay", true, 560, 500, std::nullopt, 500, 0, 100, {"of1"}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<Offer> offers;
        // The offer gets a code when the case enters one, so in this table the code entered
        // matches the offer and a refusal comes from the 50p limit.
        if (c.offerPence > 0)
            offers.push_back(c.code ? coded(amountOff(c.offerPence, "of1"), *c.code)
                                    : amountOff(c.offerPence, "of1"));
        QuoteInputs inputs = basketOf({lineOf("d1", 1, c.basket)}, offers);
        inputs.card = c.card;
        inputs.code = c.code;
        if (c.rewardPence > 0) {
            inputs.rules = pointsRules(true, 100, c.rewardPence);
            // Exactly one reward, so the points used can be 0 or 100 and nothing between.
            inputs.shopper.points = 100;
            inputs.usePoints = true;
        }
        const OfferQuote quote = OfferMath::quote(inputs);
        EXPECT_EQ(quote.total(), c.total) << c.name;
        EXPECT_EQ(quote.free(), c.total == 0) << c.name;
        EXPECT_EQ(quote.pointsUsed, c.used) << c.name;
        EXPECT_EQ(appliedIds(quote), c.applied) << c.name;
        EXPECT_EQ(quote.notes, c.notes) << c.name;
        EXPECT_EQ(quote.codeMessage, c.codeMessage) << c.name;
        // Both the note and the code's own message are expected here: an offer that was taken back
        // must not leave its code marked as accepted.
        if (c.code) {
            EXPECT_FALSE(quote.codeAccepted) << c.name;
        }
        // Taking the offers back has to clear the amounts along with the list. The cash case with
        // points also passes through here with 100 points used, which shows that points are not
        // counted in foodDiscount.
        if (c.applied.empty()) {
            EXPECT_EQ(quote.foodDiscount, 0) << c.name;
            EXPECT_EQ(quote.deliveryDiscount, 0) << c.name;
        }
    }
}

TEST(OfferQuoteMath, AppliesTheHappyHourByTheUkClock) {
    Offer happyHour = offerOf(QStringLiteral("percent"), 50);
    happyHour.from = QStringLiteral("16:00");
    happyHour.until = QStringLiteral("18:00");
    for (const char* zone : kZones) {
        ProcessZone machine(zone);
        QuoteInputs inputs = basketOf({lineOf("d1", 1, 1000)}, {happyHour});
        // Runs the schedule through a full quote: the instant in the inputs has to reach the check
        // of the offer's hours. Half of 1000p is off at the start of the window, and the full
        // price is back at its end.
        inputs.nowMs = utcMs(2024, 7, 12, 15, 0); // 16:00 BST
        EXPECT_EQ(OfferMath::quote(inputs).total(), 500) << zone;
        inputs.nowMs = utcMs(2024, 7, 12, 17, 0); // 18:00 BST
        EXPECT_EQ(OfferMath::quote(inputs).total(), 1000) << zone;
    }
}

TEST(OfferQuoteMath, TotalIsNeverNegative) {
    // Filled by hand, because the case needs more points than there is money left to pay.
    OfferQuote quote;
    quote.subtotal = 100;
    quote.deliveryFee = 50;
    quote.foodDiscount = 100;
    quote.deliveryDiscount = 20;
    // 100 + 50 - 100 - 20 = 30p. The 60p of points set next would make it -30p, which total()
    // raises to 0, and free() then holds.
    EXPECT_EQ(quote.total(), 30);
    quote.pointsPence = 60;
    EXPECT_EQ(quote.total(), 0);
    EXPECT_TRUE(quote.free());
}

TEST(OfferEarned, GivesPointsForWholePoundsOfThePartNotRefunded) {
    // "food" is the part of the order that earns, and "paid" may be larger. The refund is taken
    // from the amount paid, so it lowers the food by its share and not pence for pence.
    struct Case {
        const char* name;
        bool on;
        qint64 earnPerPound;
        qint64 food;
        qint64 paid;
        qint64 refunded;
        qint64 points;
    };
    // A refund of 500 out of 2000 leaves three quarters, and 1800 × 1500 / 2000 = 1350p. That is
    // 13 whole pounds, so 13 points, or 39 at three a pound; multiplying before rounding would
    // give 40. A refund above the payment earns 0 instead of a negative number, and with nothing
    // paid there is no share to work out and no points.
    const Case cases[] = {
        {"£18.40 in cash", true, 2, 1840, 1840, 0, 36},
        {"part refunded", true, 1, 1800, 2000, 500, 13},
        // Whole pounds first, then the points per pound.
        {"part refunded, 3 a pound", true, 3, 1800, 2000, 500, 39},
        {"refunded in full", true, 1, 1800, 2000, 2000, 0},
        {"refunded more than paid", true, 1, 1800, 2000, 2500, 0},
        {"nothing paid", true, 1, 1800, 0, 0, 0},
        {"a negative refund counts as none", true, 1, 1800, 2000, -300, 18},
        {"under a pound", true, 5, 99, 99, 0, 0},
        {"programme off", false, 1, 1840, 1840, 0, 0},
    };
    for (const Case& c : cases) {
        LoyaltyRules rules = pointsRules(c.on);
        rules.earnPerPound = c.earnPerPound;
        // The line is given the same worth as the food total, so the two inputs agree.
        EXPECT_EQ(OfferMath::earned(rules, c.food, {lineOf("d1", 1, c.food)}, c.paid, c.refunded), c.points)
            << c.name;
    }

    // Stamps: one per stamp dish bought, whatever the food total.
    const LoyaltyRules stamps = stampRules();
    // Two coffees and a cake make three stamps; the bun gives none. Unlike points, stamps do not
    // shrink with a part refund of 100p, but an order with nothing paid earns none.
    EXPECT_EQ(OfferMath::earned(stamps, 1150, cafeBasket(), 1150, 0), 3);
    EXPECT_EQ(OfferMath::earned(stamps, 1150, cafeBasket(), 1150, 100), 3);
    EXPECT_EQ(OfferMath::earned(stamps, 450, {lineOf("bun", 3, 150)}, 450, 0), 0);
    EXPECT_EQ(OfferMath::earned(stamps, 1150, cafeBasket(), 0, 0), 0);
    // Copied because the shared rules are const. The basket and payment are the ones that earned
    // three stamps above, so the switch alone accounts for the 0.
    LoyaltyRules stampsOff = stamps;
    stampsOff.on = false;
    EXPECT_EQ(OfferMath::earned(stampsOff, 1150, cafeBasket(), 1150, 0), 0);
}

} // namespace
} // namespace harlune::testing::offer_math_test
