/*
 * Builds the text a language model reads about a business: its ordering rules, its menu, and
 * records of its tables. orderFacts takes a snapshot of the layout and the public menu rows;
 * describe then needs no further reads and joins the ordering settings, the lines from menuLines
 * and fixed instructions on how to talk about them. describeRows is a separate path: it loads
 * linked labels and price lists once, then turns each record into a line through show and the
 * pricing code. Absent values are mostly left out, but undeclared allergens are stated as unknown,
 * because the instructions in describe depend on that wording.
 */
#include "harlune_apps/app_data/order_facts.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcOrderFacts, "harlune.apps.facts")

namespace harlune {

namespace {

using platform::toQString;
namespace fields = platform::fields;

// Character limits for shorten. shortestCut must not exceed shortText, since std::clamp needs its
// lower bound to be no greater than its upper one.
constexpr qsizetype shortText = 110;
constexpr qsizetype shortestCut = 40;
// Rows read from each linked table. A link to a record outside them is shown as its bare id.
constexpr qint64 linkedRecords = 500;

// Searches the id and the label as one string, so a match in either is enough. The patterns are
// not anchored: "availab" finds both "available" and "Availability".
bool matchesRole(const FieldSpec& field, const QRegularExpression& words) {
    return words.match(toQString(field.id + " " + field.label)).hasMatch();
}

const QRegularExpression& availabilityWords() {
    static const QRegularExpression words(QStringLiteral("stock|availab"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

const QRegularExpression& descriptionWords() {
    static const QRegularExpression words(QStringLiteral("desc|ingredient"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

// The first match in field order wins. The pointer leads into the menu's own fields, so it is
// usable only while that TableSpec lives unchanged.
const FieldSpec* availabilityFlag(const TableSpec& menu) {
    for (const FieldSpec& field : menu.fields)
        if (field.type == "yesno" && matchesRole(field, availabilityWords()))
            return &field;
    return nullptr;
}

// Skips manager-only money fields, so a cost price listed before the selling price is not taken
// for it.
const FieldSpec* publicPrice(const TableSpec& menu) {
    for (const FieldSpec& field : menu.fields)
        if (field.type == "money" && !field.managerOnly)
            return &field;
    return nullptr;
}

std::optional<qint64> wholeOf(const Json& value) {
    return integerValue(value);
}

// A floating number as it is written with its point: 8 is "8.0", 2.5 is "2.5".
QString floating(double value) {
    // The shortest form writes 8 as "8", which is why the point is added below. Infinities, NaN
    // and numbers with an exponent stay as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// Writes the paragraph on how orders are taken. Times, fees and areas are mentioned only for a way
// that is switched on, so a delivery fee left in the settings is not quoted while delivery is off.
QString orderingText(const AppSpec& spec, const QString& sign) {
    const Json ordering = MarketCatalog::ordering(spec);
    const bool collection = isTrue(at(ordering, "collection"));
    const bool delivery = isTrue(at(ordering, "delivery"));
    QStringList ways;
    if (collection)
        ways << QStringLiteral("collection");
    if (delivery)
        ways << QStringLiteral("delivery");
    if (isTrue(at(ordering, "dine_in")))
        ways << QStringLiteral("orders to a table");
    const auto money = [&](qint64 pence) { return sign + twoDecimals(pence); };

    QString text =
        QStringLiteral(" How ") + toQString(spec.name) +
        QStringLiteral(" takes orders now (from its website's settings: tell customers only this, never "
                       "other times or fees): ");
    // With no way switched on the text ends here, so no time, fee or minimum follows that could
    // suggest an order is possible.
    if (ways.isEmpty())
        return text +
               QStringLiteral("it is not taking orders right now: say so kindly, and never take one. ");

    text += QStringLiteral("it takes ") + ways.join(QStringLiteral(" and ")) +
            QStringLiteral(" — offer only ") +
            (ways.size() == 1 ? QStringLiteral("that") : QStringLiteral("these")) + QStringLiteral(". ");
    text += QStringLiteral("\"Takeaway\", \"pick up\" and \"بیرون\u200cبر\" mean collection; \"delivery\", "
                           "\"دلیوری\" and \"ارسال\" mean delivery: don't ask again which they want. ");
    if (const auto minutes = wholeOf(at(ordering, "collection_minutes")); collection && minutes)
        text +=
            QStringLiteral("A collection order is ready about %1 minutes after it is placed. ").arg(*minutes);
    if (delivery) {
        if (const auto minutes = wholeOf(at(ordering, "delivery_minutes")))
            text += QStringLiteral("Delivery takes about %1 minutes. ").arg(*minutes);
        // A missing fee counts as 0, and a fee of 0 or less is not mentioned. The setting is in
        // pence: 250 is told as "£2.50" when the sign is "£".
        if (const qint64 fee = wholeOf(at(ordering, "delivery_fee_pence")).value_or(0); fee > 0)
            text += QStringLiteral("The delivery fee is ") + money(fee) +
                    QStringLiteral(
                        ", on top of the food: a delivery order's total is the food plus this fee. Say "
                        "\"including delivery\" only for that full total, never for the food alone. ");
        if (const Json& area = at(ordering, "delivery_area"); area.is_string())
            text += QStringLiteral("It delivers to: ") + fields::textForm(area) + QStringLiteral(". ");
        if (const Json& radius = at(ordering, "delivery_radius_km"); radius.is_number())
            text += QStringLiteral("It delivers up to ") + floating(radius.get<double>()) +
                    QStringLiteral(" km away: whether an address is in range is checked when the order is "
                                   "placed, so for \"do you deliver to …?\" take their full address and "
                                   "postcode instead of saying you don't know. ");
        text += QStringLiteral("For a delivery, ask for the delivery address and postcode first; read a new "
                               "address back once to confirm it. ");
    }
    if (const qint64 minimum = wholeOf(at(ordering, "min_order_pence")).value_or(0); minimum > 0)
        text += QStringLiteral("The minimum order for delivery is ") + money(minimum) +
                QStringLiteral(" (none for collection): for a delivery, add up the food as soon as they say "
                               "what they want; when it comes to less, say so at once (before asking for an "
                               "address or anything else) and ask what they would like to add. ");
    return text;
}

QString labelOf(const TableSpec& table, const Json& row) {
    return fields::textForm(fields::member(row, SpecQueries::labelField(table).c_str()));
}

// Every linked table's labels, read once for the whole listing.
QCoro::Task<OrderFacts::Labels> labelsFor(AppData& data, const TableSpec& table) {
    // Fills a map from table id to the labels of that table's records. Fields without a link, or
    // whose target is not in the spec, add nothing, and linkedLabel then falls back to the plain
    // value.
    OrderFacts::Labels labels;
    for (const FieldSpec& field : table.fields) {
        // Two fields may link to the same table; its rows are read for the first one only.
        if (!field.link || labels.count(*field.link))
            continue;
        const TableSpec* linked = data.spec().table(*field.link);
        if (!linked)
            continue;
        const QString link = toQString(linked->id);
        // Read with the manager view, unlike the public rows that orderFacts reads for the menu.
        const AppData::RowsOptions options{.limit = linkedRecords, .manager = true};
        const std::vector<Json> rows = co_await data.rows(link, options);
        // The entry is created even when the table has no rows, so a later field with the same
        // link does not read it again.
        std::map<qint64, QString>& names = labels[linked->id];
        for (const Json& row : rows) {
            const std::optional<qint64> id = integerValue(fields::member(row, "id"));
            if (!id)
                continue;
            const Json& label = fields::member(row, SpecQueries::labelField(*linked).c_str());
            // A record without a label is named by its id, so the map holds some text for every
            // row that has an id.
            names.emplace(*id, label.is_null() ? QString::number(*id) : fields::textForm(label));
        }
    }
    co_return labels;
}

// The label of the linked record an id names, else the value itself as text.
QString linkedLabel(const FieldSpec& field, const Json& value, const OrderFacts::Labels& labels) {
    // Each condition that fails ends at the same fallback below: no link, a table that was not
    // loaded, a value that is no whole number, or an unknown id. An id 12 without a label is shown
    // as "12".
    if (field.link)
        if (const auto table = labels.find(*field.link); table != labels.end())
            if (const std::optional<qint64> id = integerValue(value))
                if (const auto found = table->second.find(*id); found != table->second.end())
                    return found->second;
    return fields::textForm(value);
}

} // namespace

// The spec is held by value in the result, so describe and menuLines work without the AppData.
// Reading up to menuRecords rows, more than listedDishes, is what lets describe notice that the
// menu is longer than the part it lists.
QCoro::Task<OrderFacts> OrderFacts::orderFacts(AppData& data) {
    OrderFacts facts{data.spec(), {}};
    if (const TableSpec* menu = MarketCatalog::menuTable(data.spec())) {
        const QString table = toQString(menu->id);
        const AppData::RowsOptions options{.limit = menuRecords, .manager = false};
        facts.menu = co_await data.rows(table, options);
    }
    co_return facts;
}

// The setting is trimmed first, so one made only of spaces counts as blank and gives the default
// too.
QString OrderFacts::currencySign() const {
    const std::string* currency = spec.siteValue("currency");
    const QString sign = currency ? fields::trimmed(toQString(*currency)) : QString();
    return sign.isEmpty() ? QStringLiteral("£") : sign;
}

// Two passes, so a public long text wins over a short text even when the short one comes first. A
// short text must also have "desc" or "ingredient" in its id or label, since plain text fields
// hold many other things.
const FieldSpec* OrderFacts::descriptionField() const {
    const TableSpec* menuTable = MarketCatalog::menuTable(spec);
    if (!menuTable)
        return nullptr;
    for (const FieldSpec& field : menuTable->fields)
        if (field.type == "longtext" && !field.managerOnly)
            return &field;
    for (const FieldSpec& field : menuTable->fields)
        if (field.type == "text" && !field.managerOnly && matchesRole(field, descriptionWords()))
            return &field;
    return nullptr;
}

// The limit applies after runs of white space are collapsed, so line breaks and indents do not use
// it up.
QString OrderFacts::shorten(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString single = text;
    single.replace(space, QStringLiteral(" "));
    if (single.size() <= shortText)
        return single;
    // The search runs backwards from index 110, so a blank right after 110 characters keeps all of
    // them. A last blank at 104 leaves 104 characters and "…". Without a blank the index is -1,
    // which the clamp raises to 40; a blank before 40 is raised as well, and the cut may then fall
    // inside a word.
    const qsizetype blank = single.lastIndexOf(u' ', shortText);
    return single.left(std::clamp(blank, shortestCut, shortText)) + QStringLiteral("…");
}

// An allergen value that is not a string is handed to the parser as no text at all. The view
// passed to it points into the row's own string, so nothing is copied.
QString OrderFacts::allergenText(const Json& row) {
    const Json& stored = fields::member(row, "allergens");
    const AllergenFacts facts = AllergenFacts::parse(
        stored.is_string() ? std::optional<std::string_view>(stored.get_ref<const std::string&>())
                           : std::nullopt);
    if (!facts.declared)
        return QStringLiteral("allergens unknown");
    const auto labels = [](const std::vector<std::string>& keys) {
        std::vector<std::string> named;
        for (const std::string& key : keys)
            named.push_back(UkAllergens::label(key));
        return joinTexts(named, ", ");
    };
    std::vector<std::string> parts;
    if (!facts.contains.empty())
        parts.push_back(labels(facts.contains));
    if (!facts.mayContain.empty())
        parts.push_back("may contain " + labels(facts.mayContain));
    // When the dish declares something but both lists are empty, the business's own text is
    // quoted, so the declaration is not lost.
    return QStringLiteral("allergens: ") + toQString(parts.empty() ? facts.source : joinTexts(parts, "; "));
}

// The keys become words by swapping the underscore: "gluten_free" is written "gluten-free".
QString OrderFacts::dietText(const Json& row) {
    const Json flags = dietFlags(DishDietary::fromRow(row).diets);
    QStringList on;
    for (const char* diet : {"vegetarian", "vegan", "gluten_free"})
        if (isTrue(at(flags, diet)))
            on << QString::fromLatin1(diet).replace(u'_', u'-');
    return on.isEmpty() ? QString() : QStringLiteral("diet: ") + on.join(QStringLiteral(", "));
}

// Each line holds the name with its price, then the description, allergens and diets, as far as
// the dish has them. The fields to use are looked up once, before the loop.
std::vector<QString> OrderFacts::menuLines() const {
    std::vector<QString> lines;
    const TableSpec* menuTable = MarketCatalog::menuTable(spec);
    if (!menuTable)
        return lines;
    const FieldSpec* flag = availabilityFlag(*menuTable);
    const FieldSpec* price = publicPrice(*menuTable);
    const FieldSpec* description = descriptionField();
    const bool allergens = menuTable->fieldNamed("allergens") != nullptr;
    const QString sign = currencySign();
    // The cap counts rows, not lines. A nameless or unavailable dish among the first 80 uses up
    // its place, and the 81st is not moved up to fill it.
    for (std::size_t i = 0; i < menu.size() && i < listedDishes; ++i) {
        const Json& row = menu[i];
        const QString name = fields::trimmed(labelOf(*menuTable, row));
        if (name.isEmpty())
            continue;
        // Only a stored false hides a dish. One whose flag was never set stays on the list.
        if (flag && fields::member(row, flag->id.c_str()) == Json(false))
            continue;
        QStringList parts;
        QString first = name;
        // One arm of the conditional is a temporary, so the result is a value, which the reference
        // keeps alive through the if. Pence are written even for whole amounts, so 12 becomes
        // "£12.00" here, where formatMoney would give "£12". A price that is no number is left
        // out.
        if (const Json& amount = price ? fields::member(row, price->id.c_str()) : Json(); amount.is_number())
            first += QStringLiteral(" ") + sign + twoDecimals(penceOf(amount.get<double>()));
        parts << first;
        if (description) {
            const QString text =
                fields::trimmed(fields::textForm(fields::member(row, description->id.c_str())));
            if (!text.isEmpty())
                parts << shorten(text);
        }
        // Decided by the menu having the field, not by the dish having a value, so a dish that
        // declares nothing still says "allergens unknown".
        if (allergens)
            parts << allergenText(row);
        if (const QString diet = dietText(row); !diet.isEmpty())
            parts << diet;
        lines.push_back(parts.join(QStringLiteral(", ")));
    }
    return lines;
}

QString OrderFacts::describe() const {
    QString text = orderingText(spec, currencySign());
    const std::vector<QString> lines = menuLines();
    // No lines means no menu table, no rows, or no row that is both named and available. The menu
    // rules are then left out, since they would refer to a list that is not there.
    if (lines.empty())
        return text;
    // Compares the rows read, not the lines written: 80 rows are the whole menu even if some were
    // hidden as unavailable, while 81 are "some of" it and send the model to the list tool.
    const bool whole = menu.size() <= listedDishes;
    QStringList joined;
    for (const QString& line : lines)
        joined << line;
    text += (whole ? QStringLiteral("The whole menu") : QStringLiteral("Some of the menu")) +
            QStringLiteral(" (name, price, what it is, allergens and diets as the business lists them): ") +
            joined.join(QStringLiteral("; ")) + QStringLiteral(". ");
    text += whole ? QStringLiteral("This is all of it (no need to look it up). Nothing else is sold: when "
                                   "they ask for something not on it (e.g. a drink it doesn't list), say it "
                                   "isn't on the menu and offer the nearest that is. ")
                  : QStringLiteral("Look anything else up with its list_ tool. ");
    text += QStringLiteral(
        "Use these exact names and prices; work a total out only from them. Callers name dishes loosely or "
        "in their own language (\"کباب کوبیده\", \"koobideh\", \"a falafel\"): take the dish on the menu "
        "they mean, say its name back, and never tell them it isn't on the menu after taking it. ");
    // The quoted "allergens unknown" must stay the same as the text allergenText returns, or the
    // model no longer connects a dish's line with this rule.
    text += QStringLiteral(
        "Ingredients and allergens: answer only from this menu. When a dish's allergens are listed, say them "
        "as listed (\"the restaurant lists milk in it\"), never in other words (\"served with milk\"), and "
        "add that this is the restaurant's own information, so they should ask a member of our staff before "
        "ordering. When a dish says \"allergens unknown\", or the menu doesn't say what they ask, say only: "
        "\"I don't have that information — please ask a member of our staff.\" (never the words \"allergens "
        "unknown\" themselves). Never guess, never work allergens out from a dish's name or description, "
        "never say a dish is safe for someone's allergy, and give the same answer every time they ask on "
        "this call.");
    // The text ends with a blank, like the other pieces, so that more can be appended directly.
    text += QStringLiteral(" ");
    return text;
}

// Null and images give an empty text, which describeRows takes as a sign to leave out the field
// together with its label.
QString OrderFacts::show(const FieldSpec& field, const Json& value, const Labels& labels) {
    if (value.is_null())
        return {};
    if (field.type == "link")
        return linkedLabel(field, value, labels);
    if (field.type == "links" && value.is_array()) {
        QStringList items;
        for (const Json& item : value) {
            // An item is either an object with an id and a quantity or a bare id. With 7 labelled
            // "Korma", {"id": 7, "qty": 2} becomes "2 × Korma" and a plain 7 becomes "Korma".
            if (item.is_object())
                items << fields::textForm(fields::member(item, "qty")) + QStringLiteral(" × ") +
                             linkedLabel(field, fields::member(item, "id"), labels);
            else
                items << linkedLabel(field, item, labels);
        }
        return items.join(QStringLiteral(", "));
    }
    if (field.type == "yesno")
        return isTrue(value) ? QStringLiteral("yes") : QStringLiteral("no");
    if (field.type == "spice") {
        // The level is used directly as an index into these four texts, so it has to lie between 0
        // and 3. No level reads as "not spicy".
        static const char* const levels[] = {"not spicy", "mild", "medium", "hot"};
        return QString::fromLatin1(levels[spiceLevel(value).value_or(0)]);
    }
    if (field.type == "image")
        return {};
    if (field.type == "date" || field.type == "datetime")
        return spokenDate(fields::textForm(value));
    return fields::textForm(value);
}

// The table name and the rows are taken by value, so they live in the coroutine's frame across
// each co_await; data is a reference and must outlive the task.
QCoro::Task<QString> OrderFacts::describeRows(AppData& data, QString table, std::vector<Json> rows) {
    const TableSpec& spec = data.tableOf(table);
    // Labels and price lists are loaded before the loop, so the records share one read of them.
    const Labels labels = co_await labelsFor(data, spec);
    OrderPricing pricing(data);
    const PriceLists prices = co_await pricing.priceLists(table);
    const FieldSpec* totalField = OrderRoles::totalField(spec);
    if (rows.empty())
        co_return QStringLiteral("No %1 yet.").arg(toQString(spec.title).toLower());

    // Unlike currencySign this has no default: without a currency setting, 12.5 is written
    // "12.50".
    const std::string* currency = data.spec().siteValue("currency");
    const QString sign = currency ? toQString(*currency) : QString();
    QStringList lines;
    for (const Json& row : rows) {
        QStringList parts;
        const QString id = fields::textForm(fields::member(row, "id"));
        // A numbered order leads with its number and day, the way people refer to it, and keeps
        // its record id in brackets. Other records have the id alone.
        if (const Json& number = fields::member(row, "order_no"); number.is_number_integer())
            parts << QStringLiteral("order #%1 of %2 (id %3)")
                         .arg(fields::textForm(number), fields::textForm(fields::member(row, "order_day")),
                              id);
        else
            parts << QStringLiteral("id ") + id;
        const std::optional<PricedOrder> priced = co_await pricing.priceOrderOrNone(table, row, prices);
        for (const FieldSpec& field : spec.fields) {
            // The check must come first: row is const, so row[field.id] cannot add a missing key
            // and needs it to be there.
            if (!row.is_object() || !row.contains(field.id))
                continue;
            const Json& value = row[field.id];
            QString text;
            // Compares addresses, so totalField must point into this same spec. For a priced order
            // the stored total is skipped, as the calculated one is added after the fields and two
            // totals could disagree; otherwise a stored number is shown as money.
            if (&field == totalField) {
                if (priced)
                    continue;
                text =
                    value.is_number() ? formatMoney(value.get<double>(), sign) : show(field, value, labels);
            } else {
                text = show(field, value, labels);
            }
            if (!text.isEmpty())
                parts << toQString(field.label) + QStringLiteral(": ") + text;
        }
        if (priced) {
            QString total = QStringLiteral("Total: ") + formatMoney(priced->total, sign);
            // The breakdown appears only when a fee or a discount makes the total differ from the
            // items. With items 20, fee 2.5, discount 1, total 21.5 and the sign "£" it reads
            // "Total: £21.50 (£20 + £2.50 delivery − £1 offers/points)". The total comes from the
            // pricing and is not added up here.
            if (priced->fee > 0 || priced->discount > 0) {
                total += QStringLiteral(" (") + formatMoney(priced->items, sign);
                if (priced->fee > 0)
                    total +=
                        QStringLiteral(" + ") + formatMoney(priced->fee, sign) + QStringLiteral(" delivery");
                if (priced->discount > 0)
                    total += QStringLiteral(" − ") + formatMoney(priced->discount, sign) +
                             QStringLiteral(" offers/points");
                total += QStringLiteral(")");
            }
            parts << total;
        }
        lines << parts.join(QStringLiteral(" · "));
    }
    co_return lines.join(u'\n');
}

} // namespace harlune
