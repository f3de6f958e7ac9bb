/*
 * Works out what offers and loyalty points take off a basket, and what an order earns. quote()
 * drives the rest: whyNot() filters the offers, discountOf() prices those that remain, pick()
 * chooses the best one or a combination, and pointsFor() spends points on the food still to pay.
 * Card payments that would end up too small then lose their points first and their offers second.
 * Money is whole pence, with products and sums taken in 128 bits and clamped back to 64. Nothing
 * here stores anything; results depend on the arguments alone.
 */
#include "harlune_apps/offers/offer_math.h"

#include "harlune_apps/app_data/clock_minutes.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/text/iso_day.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace harlune::OfferMath {

// Only this file adds to OfferMath, so its helpers cannot meet another file's in a unity batch.
namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Baskets come from stored orders: a damaged quantity or price must clamp, never wrap.
qint64 clampedPence(__int128 value) {
    constexpr __int128 highest = std::numeric_limits<qint64>::max();
    constexpr __int128 lowest = std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::clamp(value, lowest, highest));
}

qint64 lineSum(const std::vector<OfferLine>& lines, const auto& counts) {
    __int128 sum = 0;
    for (const OfferLine& line : lines) {
        // Clamping after each line keeps the running sum within 64 bits, so adding the next
        // 128-bit product cannot overflow.
        if (counts(line))
            sum = static_cast<__int128>(clampedPence(sum + static_cast<__int128>(line.qty) * line.unit));
    }
    return clampedPence(sum);
}

int offerClockMinutes(const std::optional<QString>& text) {
    return text ? minutesOf(*text).value_or(0) : 0;
}

// The UK wall clock of an instant, read through UTC fields so the machine's zone never enters.
QDateTime ukWallClock(qint64 nowMs) {
    return QDateTime::fromMSecsSinceEpoch(UkTime::toUkTime(nowMs), QTimeZone::utc());
}

// The pointer leads into the offer list of the quote's inputs, so a candidate must not outlive
// them.
struct Candidate {
    const Offer* offer = nullptr;
    OfferDiscount discount{};

    __int128 value() const { return static_cast<__int128>(discount.food) + discount.delivery; }
};

// Chooses between the single best candidate and all combinable ones together. A combination is
// never mixed with an offer that does not allow it.
std::vector<Candidate> pick(const std::vector<Candidate>& candidates, qint64 subtotal, qint64 deliveryFee) {
    if (candidates.empty())
        return {};
    const Candidate* best = &candidates.front();
    for (const Candidate& candidate : candidates) {
        if (&candidate == best)
            continue;
        // On a tie the offer with the entered code wins wherever it stands in the list, so the
        // customer's code is not passed over for an equal discount. Between two offers without
        // codes, the later one wins.
        if (candidate.value() > best->value() ||
            (candidate.value() == best->value() && !best->offer->hasCode()))
            best = &candidate;
    }
    std::vector<Candidate> combinable;
    for (const Candidate& candidate : candidates) {
        if (candidate.offer->combine)
            combinable.push_back(candidate);
    }
    if (combinable.size() >= 2) {
        __int128 food = 0;
        __int128 delivery = 0;
        for (const Candidate& candidate : combinable) {
            food += candidate.discount.food;
            delivery += candidate.discount.delivery;
        }
        // Both sides are capped before they are compared. On a basket of 1000 pence, combinable
        // discounts of 700 and 500 count as 1000, not 1200, so a single offer worth 1000 is not
        // beaten.
        const __int128 combined =
            std::min<__int128>(subtotal, food) + std::min<__int128>(deliveryFee, delivery);
        const __int128 single = std::min<__int128>(subtotal, best->discount.food) +
                                std::min(deliveryFee, best->discount.delivery);
        if (combined > single)
            return combinable;
    }
    return {*best};
}

// `used` counts points or stamps, whichever the rules name; `pence` is the money they take off.
struct Spend {
    qint64 used = 0;
    qint64 pence = 0;
};

// Points or stamps spent on `amount`. It does not ask whether the programme is on: a balance kept from
// before the programme was switched off can still be spent.
Spend pointsFor(const QuoteInputs& inputs, qint64 amount) {
    if (!inputs.usePoints || !inputs.shopper.points || amount <= 0)
        return {};
    const qint64 balance = *inputs.shopper.points;
    const LoyaltyRules& rules = inputs.rules;
    if (rules.stampsKind()) {
        if (rules.stamps <= 0 || balance < rules.stamps)
            return {};
        // The free dish is the cheapest stamp dish in the basket, and only one is given however
        // many stamps there are. Its price is capped at `amount`, since discounts may have left
        // less than that to pay.
        std::optional<qint64> cheapest;
        for (const OfferLine& line : inputs.lines) {
            if (rules.stampItems.contains(line.id))
                cheapest = cheapest ? std::min(*cheapest, line.unit) : line.unit;
        }
        if (!cheapest)
            return {};
        return {rules.stamps, std::min(amount, *cheapest)};
    }
    if (rules.rewardPoints <= 0 || rules.rewardPence <= 0)
        return {};
    const qint64 affordable = balance / rules.rewardPoints;
    if (affordable <= 0)
        return {};
    // With 250 points, 100 points per 500 pence and 1200 pence to pay, both the balance and the
    // amount allow 2 rewards: 200 points for 1000 pence. With only 300 pence to pay the division
    // gives 0, and the floor of 1 spends a full 100 points for 300 pence.
    const qint64 rewards = std::max<qint64>(1, std::min(amount / rules.rewardPence, affordable));
    return {clampedPence(static_cast<__int128>(rules.rewardPoints) * rewards),
            clampedPence(std::min<__int128>(amount, static_cast<__int128>(rules.rewardPence) * rewards))};
}

} // namespace

qint64 total(const std::vector<OfferLine>& lines) {
    return lineSum(lines, [](const OfferLine&) { return true; });
}

qint64 eligiblePence(const Offer& offer, const std::vector<OfferLine>& lines) {
    if (!offer.onItems())
        return total(lines);
    // Categories match in any letter case, dish ids only exactly. A line that matches both ways
    // still counts once.
    QStringList categories;
    for (const QString& category : offer.categories)
        categories.append(category.toLower());
    return lineSum(lines, [&](const OfferLine& line) {
        return offer.items.contains(line.id) || categories.contains(line.category.toLower());
    });
}

OfferDiscount discountOf(const Offer& offer, const std::vector<OfferLine>& lines, qint64 deliveryFee) {
    if (offer.kind == QLatin1String("free_delivery"))
        return {0, deliveryFee};
    const qint64 eligible = eligiblePence(offer, lines);
    // Multiplying before dividing keeps the pence: 10% of 1999 is 19990 / 100, rounded down to
    // 199.
    if (offer.kind == QLatin1String("percent"))
        return {clampedPence(static_cast<__int128>(eligible) * offer.value / 100), 0};
    // Money off stops at the price of the dishes it is for, so £5 off a £3 dish gives £3.
    if (offer.kind == QLatin1String("amount"))
        return {std::min(offer.value, eligible), 0};
    return {};
}

bool isOn(const Offer& offer, qint64 nowMs) {
    if (!offer.active)
        return false;
    const QDateTime uk = ukWallClock(nowMs);
    const int minute = uk.time().hour() * 60 + uk.time().minute();
    const bool window = offer.from && offer.until;
    // The times are padded "HH:MM", so comparing them as text compares them as times.
    const bool overnight = window && *offer.until < *offer.from;
    const int from = offerClockMinutes(offer.from);
    const int until = offerClockMinutes(offer.until);
    // Before the end of an overnight window the night began on the day before.
    const bool earlyPart = overnight && minute < until;
    // For 22:00 to 02:00 on Fridays, Saturday 01:00 is tested as Friday and is on, while Friday
    // 01:00 is tested as Thursday and is off. The start and end dates follow the same shifted day.
    const QDate day = earlyPart ? uk.date().addDays(-1) : uk.date();
    const QString dayText = platform::isoDay(day);
    if (offer.starts && dayText < *offer.starts)
        return false;
    if (offer.ends && dayText > *offer.ends)
        return false;
    if (!offer.days.empty() &&
        std::find(offer.days.begin(), offer.days.end(), day.dayOfWeek()) == offer.days.end())
        return false;
    // The early part already lies before `until`, so only the other cases still need their minutes
    // tested.
    if (!window || earlyPart)
        return true;
    if (overnight)
        return minute >= from;
    // `from` is inside the window and `until` is not: 16:00 to 18:00 ends with the minute 17:59.
    return from <= minute && minute < until;
}

// Gives the first reason found, as a sentence for the customer, or none when the offer can be
// used. The order of the tests decides which sentence is seen: the offer's own state, then the
// customer, then the basket.
std::optional<QString> whyNot(const Offer& offer, const QString& currency, qint64 deliveryFee,
                              const std::vector<OfferLine>& lines, qint64 nowMs, qint64 subtotal,
                              const QString& orderType, const Shopper& shopper) {
    if (!offer.active)
        return QStringLiteral("This offer has ended.");
    if (!isOn(offer, nowMs))
        return QStringLiteral("This offer isn’t on right now.");
    if (offer.channel == QLatin1String("app"))
        return QStringLiteral("This offer is for orders in the app.");
    if (!offer.types.isEmpty() && !offer.types.contains(orderType))
        return QStringLiteral("This offer is for %1 orders.").arg(offer.types.join(QStringLiteral(" or ")));
    if (offer.firstOrder && shopper.orders >= 1)
        return QStringLiteral("This offer is for a first order here.");
    if (offer.lapsedDays > 0) {
        if (shopper.orders <= 0 || !shopper.lastOrder)
            return QStringLiteral("This offer is for customers coming back.");
        // Counts full 24-hour spans between the two UK clock times, rounded down: 29 days and 23
        // hours count as 29 and do not satisfy a limit of 30.
        const qint64 days = (UkTime::toUkTime(nowMs) - UkTime::toUkTime(*shopper.lastOrder)) / kDayMs;
        if (days < offer.lapsedDays)
            return QStringLiteral("This offer is for customers who haven’t ordered for %1 days.")
                .arg(offer.lapsedDays);
    }
    // An offer that is not in the map has not been used, so it counts as 0.
    const auto usesOf = [&offer](const std::map<QString, qint64>& uses) {
        const auto found = uses.find(offer.id);
        return found == uses.end() ? 0 : found->second;
    };
    if (offer.maxUses > 0 && usesOf(shopper.usesByEveryone) >= offer.maxUses)
        return QStringLiteral("This offer has been used up.");
    if (offer.perCustomer > 0 && usesOf(shopper.usesByCustomer) >= offer.perCustomer)
        return QStringLiteral("You’ve used this offer already.");
    // quote() recognises this reason by its first word, "Spend ", and shows it as a hint;
    // rewording the start would lose the hint. It comes after the customer tests, so nobody is
    // urged to spend more on an offer closed to them.
    if (offer.minSpendPence > 0 && subtotal < offer.minSpendPence)
        return QStringLiteral("Spend %1 more for %2.")
            .arg(penceText(offer.minSpendPence - subtotal, currency), offer.valueText(currency));
    const bool freeDelivery = offer.kind == QLatin1String("free_delivery");
    // Without a fee there is nothing to waive, so a delivery order that is already free is turned
    // down too.
    if (freeDelivery && (orderType != QLatin1String("delivery") || deliveryFee < 1))
        return QStringLiteral("Free delivery is for delivery orders.");
    if (!freeDelivery && eligiblePence(offer, lines) == 0)
        return QStringLiteral("Nothing in your basket is in this offer.");
    return std::nullopt;
}

qint64 earned(const LoyaltyRules& rules, qint64 foodPence, const std::vector<OfferLine>& lines,
              qint64 paidPence, qint64 refundedPence) {
    // An order refunded in full earns nothing. The test on paidPence also keeps the division below
    // from dividing by 0.
    if (!rules.on || paidPence < 1 || refundedPence >= paidPence)
        return 0;
    if (rules.stampsKind()) {
        __int128 stamps = 0;
        for (const OfferLine& line : lines) {
            if (rules.stampItems.contains(line.id))
                stamps += line.qty;
        }
        return clampedPence(stamps);
    }
    // A negative refund counts as none; otherwise it would raise the share that earns.
    const qint64 refunded = std::max<qint64>(0, refundedPence);
    // Food earns in proportion to the payment kept: 2000 pence of food, 2300 paid and 1150
    // refunded leaves 1000.
    const __int128 kept = static_cast<__int128>(foodPence) * (paidPence - refunded) / paidPence;
    // Only full pounds earn, because the division comes first: 1999 pence at 2 points per pound
    // gives 19 * 2 = 38.
    return clampedPence(kept / 100 * rules.earnPerPound);
}

OfferQuote quote(const QuoteInputs& inputs) {
    OfferQuote result;
    result.subtotal = total(inputs.lines);
    result.deliveryFee = inputs.deliveryFee;
    result.rules = inputs.rules;
    result.pointsBalance = inputs.shopper.points;
    // Stored codes are upper case, so the entered one is trimmed and raised to match.
    const QString entered = inputs.code ? inputs.code->trimmed().toUpper() : QString();

    std::vector<Candidate> candidates;
    for (const Offer& offer : inputs.offers) {
        // With no code entered, offers that need one are passed over without a message.
        if (offer.hasCode() && offer.code != entered)
            continue;
        const std::optional<QString> why =
            whyNot(offer, inputs.currency, inputs.deliveryFee, inputs.lines, inputs.nowMs, result.subtotal,
                   inputs.orderType, inputs.shopper);
        if (!why) {
            const OfferDiscount discount = discountOf(offer, inputs.lines, inputs.deliveryFee);
            // A discount can round down to nothing, as 1% of 99 pence does; such an offer must not
            // be listed as applied.
            if (discount.food + discount.delivery == 0)
                continue;
            candidates.push_back({&offer, discount});
            if (offer.hasCode())
                result.codeAccepted = true;
        } else if (offer.hasCode()) {
            result.codeMessage = why;
        } else if (why->startsWith(QLatin1String("Spend "))) {
            result.notes.append(*why);
        }
    }
    if (!entered.isEmpty() && !result.codeAccepted && !result.codeMessage)
        result.codeMessage = QStringLiteral("That code isn’t right.");

    std::vector<Candidate> applied = pick(candidates, result.subtotal, inputs.deliveryFee);
    // A valid code can still lose to a better offer in pick(), and then the customer is told why
    // it had no effect.
    if (result.codeAccepted &&
        std::none_of(applied.begin(), applied.end(), [](const Candidate& c) { return c.offer->hasCode(); })) {
        result.codeAccepted = false;
        result.codeMessage = QStringLiteral("A better offer is applied instead of your code.");
    }
    __int128 food = 0;
    __int128 delivery = 0;
    for (const Candidate& candidate : applied) {
        food += candidate.discount.food;
        delivery += candidate.discount.delivery;
    }
    result.foodDiscount = clampedPence(std::min<__int128>(result.subtotal, food));
    result.deliveryDiscount = clampedPence(std::min<__int128>(inputs.deliveryFee, delivery));

    // Points are worked out after the offers and on food only: a basket of 1200 with 200 off
    // leaves 1000 to spend them on, and the delivery fee is never part of it.
    const Spend spend = pointsFor(inputs, result.subtotal - result.foodDiscount);
    result.pointsUsed = spend.used;
    result.pointsPence = spend.pence;
    const bool hasBalance = inputs.shopper.points && *inputs.shopper.points > 0;
    if (inputs.usePoints && (inputs.rules.on || hasBalance) && result.pointsUsed == 0) {
        if (!inputs.shopper.points)
            result.notes.append(QStringLiteral("Points are kept for customers with an account here."));
        else if (inputs.rules.stampsKind())
            result.notes.append(QStringLiteral("Not enough stamps for a free one yet."));
        else
            result.notes.append(QStringLiteral("Not enough points for a reward yet."));
    }

    // A card payment under 50p costs more to take than it brings; exactly 0 needs no payment at all.
    const auto underCardFloor = [&] {
        // The total is taken afresh at each call, so the second test below sees the figures
        // without the points.
        const qint64 due = result.total();
        return inputs.card && due > 0 && due < 50;
    };
    // Points go first, which may be enough to save the offers. Their balance is untouched, as
    // `pointsUsed` returns to 0.
    if (underCardFloor() && result.pointsUsed > 0) {
        result.pointsUsed = 0;
        result.pointsPence = 0;
        result.notes.append(QStringLiteral("Points can’t bring a card payment under 50p."));
    }
    if (underCardFloor() && !applied.empty()) {
        applied.clear();
        result.foodDiscount = 0;
        result.deliveryDiscount = 0;
        result.notes.append(QStringLiteral("Offers can’t bring a card payment under 50p."));
        if (result.codeAccepted) {
            result.codeAccepted = false;
            result.codeMessage = QStringLiteral("This code can’t bring a card payment under 50p.");
        }
    }

    // Shares out the capped discount in list order, so the entries add up to what was really taken
    // off: offers of 700 and 500 on a basket of 1000 are listed as 700 and 300.
    qint64 foodLeft = result.foodDiscount;
    qint64 deliveryLeft = result.deliveryDiscount;
    for (const Candidate& candidate : applied) {
        const qint64 foodTaken = std::min(candidate.discount.food, foodLeft);
        const qint64 deliveryTaken = std::min(candidate.discount.delivery, deliveryLeft);
        foodLeft -= foodTaken;
        deliveryLeft -= deliveryTaken;
        const Offer& offer = *candidate.offer;
        Json entry = Json::object();
        entry["id"] = platform::toStdString(offer.id);
        entry["title"] =
            platform::toStdString(offer.title.isEmpty() ? offer.valueText(inputs.currency) : offer.title);
        entry["pence"] = foodTaken + deliveryTaken;
        if (offer.hasCode())
            entry["code"] = platform::toStdString(offer.code);
        result.applied.push_back(std::move(entry));
    }

    // The entered code is returned even when it was refused, next to the message that says why.
    if (!entered.isEmpty())
        result.code = entered;
    if (result.codeAccepted)
        result.codeMessage.reset();
    return result;
}

} // namespace harlune::OfferMath
