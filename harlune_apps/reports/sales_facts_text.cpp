/*
 * Puts the facts object into words, and gathers the numbers those words may use. summary() and
 * suggestions() build fixed sentences straight from the facts, while describe() writes the facts
 * out line by line and prompt() hands that text to a model. allowedNumbers() and allowedPercents()
 * walk the same object recursively, so a new fact is picked up by them without a change here, but
 * reaches the text only when describe() is given a line for it. Nothing here changes `_facts`.
 */
#include "harlune_apps/reports/sales_facts.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <cmath>

namespace harlune {
namespace {

namespace fields = platform::fields;
using platform::toQString;

// Monday comes first because busiestDayNumber() returns the index plus one; the spelling must
// match the day names held in the facts.
const char* const dayNamesInFacts[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};

const Json& fact(const Json& object, const char* key) {
    return fields::member(object, key);
}

// A number as the facts hold it (3, 2.5); other values as their text.
QString numberText(const Json& value) {
    if (value.is_number())
        return toQString(platform::dumpJson(value));
    return fields::textForm(value);
}

// "up 5% on the week before" of a change that is a number.
QString changeWords(const Json& pct) {
    // `pct` must be a number; changeText() and summary() both test that before calling. The sign
    // moves into the word, so -12 reads "down 12%", and 0 reads "up 0%".
    const bool down = pct.get<double>() < 0;
    // An integer stays an integer, so numberText() writes it in the same form as the facts hold
    // it.
    const Json size =
        pct.is_number_integer() ? Json(std::abs(pct.get<qint64>())) : Json(std::abs(pct.get<double>()));
    return (down ? QStringLiteral("down ") : QStringLiteral("up ")) + numberText(size) +
           QStringLiteral("% on the week before");
}

// " (up 5% on the week before)"; empty when there is no change to tell.
QString changeText(const Json& pct) {
    return pct.is_number() ? QStringLiteral(" (") + changeWords(pct) + u')' : QString();
}

QString nameAndQty(const Json& item) {
    return fields::textForm(fact(item, "name")) + QStringLiteral(" (") + numberText(fact(item, "qty")) + u')';
}

bool hasNoOrdersTable(const Json& facts) {
    // Only an explicit false counts: facts without this key, or with another type under it, are
    // treated as having an orders table.
    const Json& has = fact(facts, "has_orders");
    return has.is_boolean() && !has.get<bool>();
}

// Admits a fact together with the usual ways of rounding it: 12.67 allows 12.67, 13, 12 and 12.7.
// The absolute value is there because a fall is told without its sign: -8 also allows 8, as in
// "down 8%".
void addNumber(std::set<double>& numbers, double value) {
    numbers.insert(value);
    numbers.insert(std::round(value));
    numbers.insert(std::trunc(value));
    numbers.insert(std::round(value * 10) / 10);
    numbers.insert(std::abs(value));
}

int twelveHour(int hour) {
    const int h = hour % 12;
    // Midnight and noon both read as 12, and so does 24, which addText() passes in for the end of
    // the 23:00 hour.
    return h == 0 ? 12 : h;
}

// Both patterns are anchored to the whole text, so only a bare date or a bare hour adds numbers;
// digits inside a dish name add none.
void addText(std::set<double>& numbers, const QString& text) {
    static const QRegularExpression date("^(\\d{4})-(\\d{2})-(\\d{2})$");
    static const QRegularExpression hour("^(\\d{2}):00$");
    if (const auto day = date.match(text); day.hasMatch()) {
        // "2024-05-06" allows 2024, 5 and 6, so a sentence can name the day without its leading
        // zeros.
        for (int group = 1; group <= 3; ++group)
            numbers.insert(day.captured(group).toInt());
    } else if (const auto clock = hour.match(text); clock.hasMatch()) {
        // An hour stands for the span up to the next one, in either clock: "18:00" allows 18, 6,
        // 19 and 7, so "between 6 and 7" passes.
        const int h = clock.captured(1).toInt();
        for (const int allowed : {h, twelveHour(h), h + 1, twelveHour(h + 1)})
            numbers.insert(allowed);
    }
}

// Goes down through objects and arrays to any depth. Booleans and nulls match no branch and add
// nothing.
void walkValues(const Json& value, std::set<double>& numbers) {
    if (value.is_number())
        addNumber(numbers, value.get<double>());
    else if (value.is_string())
        addText(numbers, toQString(value.get<std::string>()));
    else if (value.is_structured())
        for (const Json& item : value)
            walkValues(item, numbers);
}

void walkPercents(const Json& value, std::set<double>& percents) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The key's ending is what marks a percentage, so a new percentage fact must end in
            // "_pct" to be found. Unlike addNumber(), no rounded forms are added: 12.5 does not
            // allow 13.
            if (it.value().is_number() && QString::fromStdString(it.key()).endsWith(QLatin1String("_pct"))) {
                percents.insert(it.value().get<double>());
                percents.insert(std::abs(it.value().get<double>()));
            }
            // Runs for each member, whether or not it was a percentage, so that nested objects
            // such as "change" are reached.
            walkPercents(it.value(), percents);
        }
    } else if (value.is_array()) {
        for (const Json& item : value)
            walkPercents(item, percents);
    }
}

} // namespace

// An amount that is not a number gives "?", so a sentence built around it still reads.
QString SalesFacts::money(const Json& amount) const {
    if (!amount.is_number())
        return QStringLiteral("?");
    const double value = amount.get<double>();
    // Whole amounts go without decimals and others get two: 1240 becomes "£1240" and 12.5 becomes
    // "£12.50" when the currency is "£".
    if (value == std::trunc(value))
        return currency() + QString::number(value, 'f', 0);
    return currency() + QString::number(std::round(value * 100) / 100, 'f', 2);
}

QString SalesFacts::currency() const {
    const Json& value = fact(_facts, "currency");
    return value.is_string() ? toQString(value.get<std::string>()) : QStringLiteral("£");
}

qint64 SalesFacts::orderCount() const {
    const Json& orders = fact(_facts, "orders");
    // A count that is missing or not a number reads as 0, which summary() and suggestions() then
    // treat as a week without orders.
    return orders.is_number() ? fields::truncatedInteger(orders) : 0;
}

int SalesFacts::busiestDayNumber() const {
    const QString day = fields::textForm(fact(fact(_facts, "busiest_day"), "day"));
    for (int i = 0; i < 7; ++i)
        if (day == QLatin1String(dayNamesInFacts[i]))
            return i + 1;
    // Reached when the day is missing or is not one of the seven names.
    return 0;
}

QString SalesFacts::summary() const {
    // Tested before the count, so a site that takes no orders gets its own sentence instead of "No
    // orders in the week of ...".
    if (hasNoOrdersTable(_facts))
        return QStringLiteral("This website takes no orders, so there are no sales to sum up.");
    const qint64 orders = orderCount();
    if (orders == 0)
        return QStringLiteral("No orders in the week of ") + fields::textForm(fact(_facts, "week_start")) +
               u'.';
    // A full result reads like "42 orders and £1240 taken, up 5% on the week before. Best seller:
    // Soup (18)."
    QString text = QString::number(orders) + QStringLiteral(" orders and ") + money(fact(_facts, "revenue")) +
                   QStringLiteral(" taken");
    const Json& pct = fact(fact(_facts, "change"), "revenue_pct");
    if (pct.is_number())
        text += QStringLiteral(", ") + changeWords(pct);
    text += u'.';
    const Json& best = fact(_facts, "best_sellers");
    // The first entry is named as the best seller, so the list has to arrive with the best first.
    // The empty test must stay, as front() needs an element.
    if (best.is_array() && !best.empty())
        text += QStringLiteral(" Best seller: ") + nameAndQty(best.front()) + u'.';
    return text;
}

// Gives between none and four suggestions, each resting on its own fact and in a fixed order, so
// callers cannot count on a set number.
QStringList SalesFacts::suggestions() const {
    if (hasNoOrdersTable(_facts) || orderCount() == 0)
        return {};
    QStringList list;
    const Json& least = fact(_facts, "least_sold");
    if (least.is_array() && !least.empty())
        list << QStringLiteral("Give ") + fields::textForm(fact(least.front(), "name")) +
                    QStringLiteral(
                        " a push this week (a photo, a mention in a message), or think about whether "
                        "it earns its place on the menu.");
    const Json& customers = fact(_facts, "customers");
    const Json& known = fact(customers, "known");
    const Json& returningPct = fact(customers, "returning_pct");
    // Needs at least one known customer, so that a percentage of nobody says nothing. A returning
    // share of exactly 50 gives no suggestion.
    if (known.is_number() && known.get<double>() > 0 && returningPct.is_number() &&
        returningPct.get<double>() < 50)
        list << QStringLiteral(
            "Most known customers were new: a message to past customers could bring more of "
            "them back.");
    const Json& offerOrders = fact(fact(_facts, "offers"), "orders");
    // Only a count that is present and zero leads to this; a missing figure is not taken as "no
    // offers used".
    if (offerOrders.is_number() && offerOrders.get<double>() == 0)
        list << QStringLiteral(
            "No orders used an offer: a simple deal on a quieter day could be worth a try (you "
            "choose the price).");
    const Json& day = fact(_facts, "busiest_day");
    if (day.is_object())
        list << QStringLiteral("Your busiest day was ") + fields::textForm(fact(day, "day")) +
                    QStringLiteral(": make sure you are well staffed and stocked then.");
    return list;
}

// Writes one fact per line. The lines for orders, takings, average order, customers and offers are
// written even when figures are missing, while the others appear only when there is something to
// list.
QString SalesFacts::describe() const {
    if (hasNoOrdersTable(_facts))
        return QStringLiteral("This business takes no orders on its website.");
    const Json& change = fact(_facts, "change");
    const Json& previous = fact(_facts, "previous");
    QStringList lines;
    lines << QStringLiteral("Week: %1 to %2.")
                 .arg(fields::textForm(fact(_facts, "week_start")),
                      fields::textForm(fact(_facts, "week_end")));
    lines << QStringLiteral("Orders: ") + numberText(fact(_facts, "orders")) +
                 changeText(fact(change, "orders_pct")) + QStringLiteral(". The week before: ") +
                 numberText(fact(previous, "orders")) + QStringLiteral(" orders.");
    lines << QStringLiteral("Takings: ") + money(fact(_facts, "revenue")) +
                 changeText(fact(change, "revenue_pct")) + QStringLiteral(". The week before: ") +
                 money(fact(previous, "revenue")) + u'.';
    lines << QStringLiteral("Average order: ") + money(fact(_facts, "average_order")) + u'.';
    // Turns each entry of a list into text with `write`. A missing or non-array list gives no
    // parts, so the isEmpty() tests below cover that case as well as an empty list.
    const auto listed = [](const Json& list, auto write) {
        QStringList parts;
        if (list.is_array())
            for (const Json& item : list)
                parts << write(item);
        return parts;
    };
    if (const QStringList best = listed(fact(_facts, "best_sellers"), nameAndQty); !best.isEmpty())
        lines << QStringLiteral("Best sellers: ") + best.join(QStringLiteral(", ")) + u'.';
    const QStringList least = listed(fact(_facts, "least_sold"), [](const Json& item) {
        const Json& qty = fact(item, "qty");
        // A dish that sold none is put in words here, where nameAndQty() would write "(0)".
        if (qty.is_number() && qty.get<double>() == 0)
            return fields::textForm(fact(item, "name")) + QStringLiteral(" (none this week)");
        return nameAndQty(item);
    });
    if (!least.isEmpty())
        lines << QStringLiteral("Sold least this week (of the dishes that sold in the last 4 weeks): ") +
                     least.join(QStringLiteral(", ")) + u'.';
    const Json& notSold = fact(_facts, "not_sold");
    // Zero is left out, so the line appears only when some dish went unsold.
    if (notSold.is_number() && notSold.get<double>() > 0)
        lines << QStringLiteral("Dishes on the menu not sold at all this week: ") + numberText(notSold) +
                     u'.';
    const QStringList hours = listed(fact(_facts, "busiest_hours"), [](const Json& item) {
        return fields::textForm(fact(item, "hour")) + QStringLiteral(" (") +
               numberText(fact(item, "orders")) + QStringLiteral(" orders)");
    });
    if (!hours.isEmpty())
        lines << QStringLiteral("Busiest hours: ") + hours.join(QStringLiteral(", ")) + u'.';
    const Json& day = fact(_facts, "busiest_day");
    if (day.is_object())
        lines << QStringLiteral("Busiest day: ") + fields::textForm(fact(day, "day")) + QStringLiteral(" (") +
                     numberText(fact(day, "orders")) + QStringLiteral(" orders).");
    const Json& customers = fact(_facts, "customers");
    lines << QStringLiteral("Customers we know (signed in or by phone): ") +
                 numberText(fact(customers, "known")) + QStringLiteral("; returning: ") +
                 numberText(fact(customers, "returning")) + QStringLiteral(" (") +
                 numberText(fact(customers, "returning_pct")) + QStringLiteral("%); new: ") +
                 numberText(fact(customers, "new")) + u'.';
    // Captures `this` because money() needs the currency from the facts. Each entry holds a comma
    // itself ("Phone 12 orders, £310"), which is why they are joined with semicolons.
    const QStringList channels = listed(fact(_facts, "channels"), [this](const Json& item) {
        return fields::textForm(fact(item, "channel")) + u' ' + numberText(fact(item, "orders")) +
               QStringLiteral(" orders, ") + money(fact(item, "revenue"));
    });
    if (!channels.isEmpty())
        lines << QStringLiteral("How people ordered: ") + channels.join(QStringLiteral("; ")) + u'.';
    const Json& offers = fact(_facts, "offers");
    lines << QStringLiteral("Orders with an offer or deal: ") + numberText(fact(offers, "orders")) +
                 QStringLiteral(" (") + numberText(fact(offers, "share_pct")) +
                 QStringLiteral("% of orders), ") + money(fact(offers, "revenue")) + u'.';
    return lines.join(u'\n');
}

QList<ChatMessage> SalesFacts::prompt(const QString& businessName, const QString& language) const {
    // The rules and the reply's shape go in the system message and the facts in the user message.
    // Names are joined with + rather than arg(), so a "%1" in a business name stays as typed. The
    // keys "summary" and "suggestions" fix the form of the reply, so code that reads it depends on
    // this wording.
    const QString system =
        QStringLiteral("You help the owner of ") + businessName +
        QStringLiteral(
            " understand last week's sales. You are given facts worked out from their own orders. Write "
            "in ") +
        language +
        QStringLiteral(
            ", in short plain sentences, as a friendly business adviser. Rules: use ONLY numbers that "
            "appear in the facts, exactly as given (never work out new numbers, percentages or totals, "
            "never guess). Name a day of the week in the summary only if the facts name it. A dish that "
            "sold none this week is still on the menu. Don't invent dishes, customers, events or reasons. "
            "If something isn't in the facts, don't mention it. Answer with JSON only: {\"summary\": \"3 "
            "to 5 sentences on how the week went\", \"suggestions\": [\"three short, practical, honest "
            "suggestions the owner could try this week, each one sentence\"]}.");
    const QString user = QStringLiteral("Facts for ") + businessName + QStringLiteral(":\n") + describe();
    return {ChatMessage(QStringLiteral("system"), system), ChatMessage(QStringLiteral("user"), user)};
}

// The set holds exact doubles, with the rounded forms from addNumber() and the date and hour parts
// from addText().
std::set<double> SalesFacts::allowedNumbers() const {
    std::set<double> numbers;
    walkValues(_facts, numbers);
    return numbers;
}

// Every value here is also in allowedNumbers(); this is the narrower set, for figures given as
// percentages. With a "revenue_pct" of -8 it holds -8 and 8, but not an order count of 42.
std::set<double> SalesFacts::allowedPercents() const {
    std::set<double> percents;
    walkPercents(_facts, percents);
    return percents;
}

} // namespace harlune
