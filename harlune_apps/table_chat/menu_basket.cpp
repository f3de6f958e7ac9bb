// The dish card, the keyword search and the basket of TableMenu: plain computations over dish maps.
#include "harlune_apps/table_chat/table_menu.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_model/apps/allergens.h"
#include "harlune_model/apps/dish_options.h"
#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace harlune {

namespace {

// Upper limits for one basket request. Going over one never rejects the request: extra entries are
// left out, quantities are clamped and long texts are passed through shorten.
constexpr int kBasketEntriesMost = 25;
constexpr int kQtyMost = 20;
constexpr int kLineNoteMost = 120;
constexpr int kKitchenNoteMost = 300;
constexpr int kBriefDescriptionMost = 160;

// Strict on type: null, the number 1 and the text "true" all count as false, so a dish flag holds
// only when it is a real JSON true.
bool basketIsTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

QString basketLower(const Json& value) {
    return platform::stringOf(value).toLower();
}

// Control characters and angle brackets become blanks, so a note can neither break a ticket line nor
// carry markup.
QString basketCleanNote(const Json& value) {
    QString text = platform::fields::textForm(value);
    for (QChar& c : text)
        if (c.unicode() < 32 || c == u'<' || c == u'>')
            c = u' ';
    // Trimming comes after the replacement, so a line break at either end, already turned into a
    // blank, disappears as well.
    return platform::fields::trimmed(text);
}

// Reads the quantity leniently and always returns 1 to 20: null or unreadable text gives 1, "0"
// and "-3" give 1, "2.5" rounds to 3 and "50" gives 20.
int basketQty(const Json& entry) {
    const Json& given = platform::fields::member(entry, "qty");
    if (given.is_null())
        return 1;
    const QString text = platform::fields::trimmed(platform::fields::textForm(given));
    double amount = 1;
    if (const std::optional<qint64> whole = platform::fields::parseInteger(text)) {
        amount = double(*whole);
    } else {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return 1;
        amount = std::round(number);
    }
    // The clamp works on the double, before the conversion, because converting a value outside the
    // range of int would be undefined.
    return int(std::clamp(amount, 1.0, double(kQtyMost)));
}

// Filler words that say nothing about a dish. They are compared in lower case and before the
// plural ending is cut, which is why both "dish" and "dishes" are listed.
const QSet<QString>& searchStopWords() {
    static const QSet<QString> words{"the",  "and",  "with",   "some", "something", "have",  "you",
                                     "what", "any",  "for",    "want", "like",      "would", "please",
                                     "menu", "dish", "dishes", "food", "show",      "there", "are",
                                     "can",  "get",  "got",    "your", "our",       "today", "tonight"};
    return words;
}

// Turns a query into lower-case stems for substring matching. "Some gluten-free noodles, please"
// becomes "gluten", "free" and "noodl"; the shortened last stem still finds both "noodle" and
// "noodles". A query made only of stop words or of parts under three characters gives an empty
// list, which menuSearch treats as no keyword filter.
QStringList searchWordsOf(const QString& query) {
    static const QRegularExpression splitter(QStringLiteral("[^\\p{L}\\p{N}]+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression plural(QStringLiteral("(es|s)$"));
    QStringList words;
    for (const QString& part : query.toLower().split(splitter, Qt::SkipEmptyParts)) {
        if (part.size() < 3 || searchStopWords().contains(part))
            continue;
        QString word = part;
        word.remove(plural);
        words << word;
    }
    return words;
}

} // namespace

// Builds the card from the dish map, writing optional keys only when there is something to say.
// The full flag affects only the description, which is otherwise shortened.
Json TableMenu::dishCard(const Json& dish, bool full) {
    Json card = Json::object();
    card["id"] = dish["id"];
    card["name"] = dish["name"];
    const Json& category = platform::fields::member(dish, "category");
    if (category.is_string() && !category.get_ref<const std::string&>().empty())
        card["category"] = category;
    const QString price = platform::stringOf(platform::fields::member(dish, "price"));
    card["price"] = platform::toStdString(price);
    const Json& large = platform::fields::member(dish, "price_large_pence");
    if (large.is_number_integer()) {
        const qint64 pence = large.get<qint64>();
        // The currency sign is borrowed from the first character of the formatted normal price, so
        // this relies on a one-character sign in front. With a price of "£9.50", a large price of
        // 1205 pence becomes "£12.05"; the padding to two digits keeps the 5 from reading as ".5".
        card["price_large"] =
            platform::toStdString(price.left(1) + QString::number(pence / 100) + u'.' +
                                  QStringLiteral("%1").arg(pence % 100, 2, 10, QLatin1Char('0')));
    }
    const QString allergens = platform::stringOf(platform::fields::member(dish, "allergens"));
    card["allergens"] =
        allergens.isEmpty() ? std::string("not declared by the business") : platform::toStdString(allergens);
    // The view handed to parse points into this string, so it is a named local that outlives
    // facts. An empty declaration is passed as nullopt, keeping "nothing declared" distinct from a
    // declared text.
    const std::string allergenText = platform::toStdString(allergens);
    const AllergenFacts facts = AllergenFacts::parse(
        allergens.isEmpty() ? std::nullopt : std::optional<std::string_view>(allergenText));
    const Json& placeName = platform::fields::member(platform::fields::member(dish, "place"), "name");
    const std::string ask = placeName.is_string() ? placeName.get<std::string>() : std::string("the staff");
    card["allergen_answer"] = facts.answer(platform::toStdString(platform::stringOf(dish["name"])), ask);
    for (const char* flag : {"vegetarian", "vegan", "gluten_free", "spicy", "popular"})
        if (basketIsTrue(platform::fields::member(dish, flag)))
            card[flag] = true;
    // Availability must be stated: a dish without a true flag is marked as unavailable, and an
    // available one gets no key.
    if (!basketIsTrue(platform::fields::member(dish, "available")))
        card["available_today"] = false;
    if (platform::fields::has(dish, "photo"))
        card["has_photo"] = true;
    // The description sits under its own business_text key, apart from the fields computed here.
    const QString description = platform::stringOf(platform::fields::member(dish, "description"));
    if (!description.isEmpty())
        card["business_text"] =
            Json{{"description",
                  platform::toStdString(full ? description : shorten(description, kBriefDescriptionMost))}};
    return card;
}

// Filters by category and diet first, then scores the remaining dishes by keyword and returns
// copies, best first. With no usable words every dish that passes the filters is kept, available
// ones ahead.
std::vector<Json> TableMenu::menuSearch(const std::vector<Json>& dishes, const QString& query,
                                        const QString& category, bool glutenFree, bool vegan,
                                        bool vegetarian) {
    const QStringList words = searchWordsOf(query);
    const QString wantedCategory = category.trimmed().toLower();
    std::vector<std::pair<int, const Json*>> scored;
    for (const Json& dish : dishes) {
        const QString dishCategory = basketLower(platform::fields::member(dish, "category"));
        // Containment is tested both ways, so "main" finds "main courses" and the reverse. The
        // empty check matters because every string contains the empty one; without it, dishes
        // lacking a category would match any wanted category.
        if (!wantedCategory.isEmpty() && !dishCategory.contains(wantedCategory) &&
            (dishCategory.isEmpty() || !wantedCategory.contains(dishCategory)))
            continue;
        const bool isVegan = basketIsTrue(platform::fields::member(dish, "vegan"));
        // Vegan implies vegetarian, so a dish flagged only as vegan passes the vegetarian filter
        // and earns the "veg" points below.
        const bool isVegetarian = basketIsTrue(platform::fields::member(dish, "vegetarian")) || isVegan;
        if ((vegetarian && !isVegetarian) || (vegan && !isVegan) ||
            (glutenFree && !basketIsTrue(platform::fields::member(dish, "gluten_free"))))
            continue;
        const QString name = basketLower(platform::fields::member(dish, "name"));
        const QString description = basketLower(platform::fields::member(dish, "description"));
        const bool isSpicy = basketIsTrue(platform::fields::member(dish, "spicy"));
        int score = 0;
        // Points add up over words and fields. For "spicy noodles", a dish named "Noodle soup"
        // that is flagged spicy gets 5 for "noodl" in the name and 3 for the flag; being available
        // then makes it 9.
        for (const QString& word : words) {
            if (name.contains(word))
                score += 5;
            if (dishCategory.contains(word))
                score += 3;
            if (description.contains(word))
                score += 2;
            if (word.startsWith(QLatin1String("spic")) && isSpicy)
                score += 3;
            if (word.startsWith(QLatin1String("veg")) && isVegetarian)
                score += 3;
        }
        // This check has to precede the availability point, otherwise every available dish would
        // match any query.
        if (!words.isEmpty() && score == 0)
            continue;
        if (basketIsTrue(platform::fields::member(dish, "available")))
            score += 1;
        scored.emplace_back(score, &dish);
    }
    // Stability keeps dishes with equal scores in their menu order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Json> found;
    found.reserve(scored.size());
    for (const auto& [score, dish] : scored)
        found.push_back(*dish);
    return found;
}

// Prices the requested items against the given dishes. An entry that cannot be ordered becomes a
// sentence in problems and is skipped, so the rest of the basket still goes through.
Json TableMenu::basket(const std::vector<Json>& dishes, const Json& request, const QString& label,
                       const QString& number, TablePay pay) const {
    const AppSpec& spec = _data.spec();
    QHash<QString, const Json*> byId;
    for (const Json& dish : dishes) {
        // Ids are compared in text form on both sides. If two dishes share an id, the first one
        // wins.
        const QString id = platform::fields::textForm(dish["id"]);
        if (!byId.contains(id))
            byId.insert(id, &dish);
    }
    const Json& given = platform::fields::member(request, "items");
    Json lines = Json::array();
    Json problems = Json::array();
    qint64 sum = 0;
    // Entries past the limit are not looked at and add no problem. Anything but an array counts as
    // no items, giving an empty basket with a total of 0.
    const std::size_t count = given.is_array() ? std::min<std::size_t>(given.size(), kBasketEntriesMost) : 0;
    for (std::size_t n = 0; n < count; ++n) {
        // A bare value is shorthand for an object holding just an id, so it orders one of that
        // dish without note or options.
        const Json entry = given[n].is_object() ? given[n] : Json{{"id", given[n]}};
        const QString id = platform::fields::textForm(entry["id"]);
        const Json* found = byId.value(id, nullptr);
        if (!found) {
            problems.push_back(platform::toStdString(QStringLiteral("Dish id ") + id +
                                                     QStringLiteral(" isn’t on the menu.")));
            continue;
        }
        const Json& dish = *found;
        const QString name = platform::stringOf(dish["name"]);
        if (!basketIsTrue(platform::fields::member(dish, "available"))) {
            problems.push_back(platform::toStdString(name + QStringLiteral(" isn’t available today.")));
            continue;
        }
        const int qty = basketQty(entry);
        const QString note = basketCleanNote(platform::fields::member(entry, "note"));
        const Json& options = platform::fields::member(entry, "options");
        // Read without a fallback and outside the try block, so every available dish must carry a
        // numeric price_pence.
        const qint64 base = dish["price_pence"].get<qint64>();
        const Json& large = platform::fields::member(dish, "price_large_pence");
        DishOptions::PricedChoice priced;
        // The large price, when present, joins the dish's own option groups, so size and extras
        // are priced in one step. A RecordError from either call drops this entry only.
        try {
            const std::vector<DishOptionGroup> groups = DishOptions::withLargeSize(
                platform::fields::member(dish, "option_groups"), base,
                large.is_number_integer() ? std::optional<std::int64_t>(large.get<std::int64_t>())
                                          : std::nullopt);
            priced = DishOptions::rows(base, groups, options);
        } catch (const platform::RecordError&) {
            problems.push_back(platform::toStdString(QStringLiteral("Choose valid options for ") + name +
                                                     QStringLiteral(".")));
            continue;
        }
        const qint64 unit = priced.unitPence;
        Json line = Json::object();
        line["id"] = dish["id"];
        line["name"] = dish["name"];
        line["qty"] = qty;
        // This is the price of one piece with its options, not the dish's base price. At 950 pence
        // and a quantity of 2, line_pence is 1900; whole pence avoid rounding.
        line["price_pence"] = unit;
        if (options.is_array() && !options.empty())
            line["options"] = options;
        line["price"] = platform::toStdString(priceText(spec, unit));
        line["line_pence"] = unit * qty;
        // The guest's own note goes first and the option names follow, as in "no onion, Large".
        QStringList noteParts;
        if (!note.isEmpty())
            noteParts << note;
        for (const Json& row : priced.rows) {
            const QString optionName = platform::stringOf(platform::fields::member(row, "name"));
            if (!optionName.isEmpty())
                noteParts << optionName;
        }
        const QString lineNote = shorten(noteParts.join(QStringLiteral(", ")), kLineNoteMost);
        if (!lineNote.isEmpty())
            line["note"] = platform::toStdString(lineNote);
        // Added only after every check has passed, so the sum always matches the lines in items.
        sum += unit * qty;
        lines.push_back(std::move(line));
    }
    const std::optional<TableQr> q = TableQr::of(spec);
    Json basket = Json::object();
    basket["place"] = Json{{"id", std::to_string(_data.appId())}, {"name", spec.name}};
    // Falls back to a fixed wording when the spec yields no table QR settings.
    basket["type"] = q ? q->dineIn : std::string("Dine-in");
    basket["table"] = platform::toStdString(number);
    basket["table_label"] = platform::toStdString(label);
    basket["items"] = std::move(lines);
    // Nothing is added on top of the lines here, so subtotal and total are equal.
    basket["subtotal_pence"] = sum;
    basket["total_pence"] = sum;
    basket["total"] = platform::toStdString(priceText(spec, sum));
    basket["currency"] = platform::toStdString(currencyCode(spec).value_or(QStringLiteral("gbp")).toUpper());
    basket["pay"] = pay.card ? "card" : "table";
    // The basket-wide "notes" is separate from each entry's "note", but gets the same cleaning.
    const QString kitchenNote = basketCleanNote(platform::fields::member(request, "notes"));
    if (!kitchenNote.isEmpty())
        basket["notes"] = platform::toStdString(shorten(kitchenNote, kKitchenNoteMost));
    // The key is present only if an entry was refused, while items is always there, even when
    // empty.
    if (!problems.empty())
        basket["problems"] = std::move(problems);
    return basket;
}

} // namespace harlune
