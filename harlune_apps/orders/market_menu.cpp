/*
 * Turns rows of a site's menu table, and the site's settings, into prices, availability, catalogue
 * items and ordering facts. Dish columns are found by field type and by words in their ids,
 * passing over manager-only fields, and the first match in field order wins. A row counts as a
 * dish only when it has a name and price() finds an amount; available() and item() both apply that
 * test and then ask sellableByFields() and activeDishHold(), so their answers agree. Raw values go
 * through the small readers at the end, which answer nullopt for what they cannot read. Nothing
 * but constant patterns is kept between calls.
 */
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/menu_hold.h"
#include "harlune_apps/orders/staff_access.h"

#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/dish_options.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <cmath>

namespace harlune {
namespace {

using platform::toQString;

// Matches anywhere in an option's text, so "Eat in", "eat-in" and "Table service" all count.
const QRegularExpression& dineInWords() {
    static const QRegularExpression pattern("dine|table|eat.?in", QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& deliverWords() {
    static const QRegularExpression pattern("deliver", QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Must keep returning the same object: ordering() recognises the question about collection by this
// pattern's address, and a copy would make that comparison false.
const QRegularExpression& collectWords() {
    static const QRegularExpression pattern("collect|pick.?up|take.?away",
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The search is unanchored, so a pattern that cares about position has to say so itself, as
// "^vegan" in item() does.
bool idMatches(const FieldSpec& field, const QRegularExpression& pattern) {
    return pattern.match(toQString(field.id)).hasMatch();
}

// The first public field of the type whose id matches the (case-sensitive) pattern.
const FieldSpec* publicField(const TableSpec& table, std::string_view type,
                             const QRegularExpression& pattern) {
    for (const FieldSpec& field : table.fields)
        if (!field.managerOnly && field.type == type && idMatches(field, pattern))
            return &field;
    return nullptr;
}

// Keeps an unset key apart from one set to an empty text.
std::optional<QString> siteText(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    if (!value)
        return std::nullopt;
    return toQString(*value);
}

// An unset key becomes JSON null, which pence() and cleanText() both read as no value.
Json siteJson(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? Json(*value) : Json();
}

// Whole pence of 0 to 100000 pounds, halves away from zero. Through ten-thousandths first: 1.005, which a
// double holds as 1.00499..., is the 1.005 it was written as and gives 101.
qint64 roundedPence(double pounds) {
    // Traced for 1.005: llround gives 10050, adding 50 gives 10100, and the division gives 101.
    // Adding 50 rounds correctly only for amounts that are not negative, which both callers make
    // sure of.
    const qint64 tenThousandths = std::llround(pounds * 10000);
    return (tenThousandths + 50) / 100;
}

// Expects text already trimmed and lower-cased, as pence() passes it; "80P" or a trailing blank
// would miss the pence form. "80p" gives 80, while a text without that exact form is read as
// pounds, so "£12.50" gives 1250.
std::optional<qint64> penceOfText(QString text) {
    static const QRegularExpression penceOnly("^(\\d{1,7})\\s*p$");
    static const QRegularExpression numberRun("\\d[\\d.,]*");
    if (text.isEmpty() || text.size() > 40 || text.startsWith(u'-'))
        return std::nullopt;
    // Seven digits at most keep this form below the 100000 pounds that limit the other one.
    if (const auto match = penceOnly.match(text); match.hasMatch())
        return match.captured(1).toLongLong();
    QString run = numberRun.match(text).captured(0);
    // Punctuation that ends a sentence is no separator: "8.50." becomes "8.50".
    while (run.endsWith(u'.') || run.endsWith(u','))
        run.chop(1);
    const bool point = run.contains(u'.');
    const bool comma = run.contains(u',');
    // With both signs present, the one that comes first groups thousands and the other marks the
    // decimals.
    if (point && comma) {
        if (run.indexOf(u',') < run.indexOf(u'.')) {
            // "1,250.50" becomes "1250.50".
            run.remove(u',');
        } else {
            // "1.250,50" becomes "1250.50". The points have to go before the comma turns into one,
            // or the decimal point would be removed with them.
            run.remove(u'.');
            run.replace(u',', u'.');
        }
    } else if (comma) {
        // A lone comma with at most two digits after it is a decimal comma, so "8,5" is 8.50
        // pounds; "1,250" has three digits after it and is 1250 pounds.
        if (run.count(u',') == 1 && run.size() - run.indexOf(u',') - 1 <= 2)
            run.replace(u',', u'.');
        else
            run.remove(u',');
    } else if (run.count(u'.') > 1) {
        // Several points can only be grouping. A single point is left as the decimal point, so
        // "1.250" is 1.25 pounds and gives 125.
        run.remove(u'.');
    }
    bool ok = false;
    const double number = run.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number > 100000)
        return std::nullopt;
    return roundedPence(number);
}

// A hold active on a dish at `now`: its stored "_hold", or the text a record view leaves in its place
// ("_unavailable"), which tells no end. One reader for every question, so that whether a dish may be sold
// and what its item says can never disagree.
struct ActiveDishHold {
    QString label;
    // Empty when the hold has no set end or only its text is known.
    std::optional<QDateTime> end;
};

// The stored hold is asked first because it alone can tell an end. One that has run out does not
// settle the matter: the view's text is still looked at.
std::optional<ActiveDishHold> activeDishHold(const Json& row, const QDateTime& now) {
    if (const std::optional<MenuHold> hold = MenuHold::activeFor(row, now))
        return ActiveDishHold{hold->describe(now), hold->until()};
    const QString shown = platform::fields::textForm(platform::fields::member(row, "_unavailable"));
    if (!shown.isEmpty())
        return ActiveDishHold{shown, std::nullopt};
    return std::nullopt;
}

// Returns a reference, so the null for a missing field is a static that outlives the call.
const Json& valueOf(const Json& row, const FieldSpec* field) {
    static const Json none;
    return field ? platform::fields::member(row, field->id.c_str()) : none;
}

// The menu's own flags allow selling the dish: an availability flag that is not off and a sold-out flag
// that is not on. A missing value never takes the dish off.
bool sellableByFields(const TableSpec& menu, const Json& row) {
    static const QRegularExpression availability("avail|stock");
    static const QRegularExpression soldOut("sold");
    const FieldSpec* flag = publicField(menu, "yesno", availability);
    const FieldSpec* sold = publicField(menu, "yesno", soldOut);
    // An empty optional equals neither true nor false, so a missing field or a null value passes
    // both comparisons. Testing the optionals as plain conditions would turn "unknown" into an
    // answer.
    return MarketCatalog::yesNo(valueOf(row, flag)) != false &&
           MarketCatalog::yesNo(valueOf(row, sold)) != true;
}

const FieldSpec* firstPublicOfType(const TableSpec& table, std::string_view type) {
    for (const FieldSpec& field : table.fields)
        if (!field.managerOnly && field.type == type)
            return &field;
    return nullptr;
}

// Compares the whole id, unlike publicField(), which accepts a word anywhere in it.
const FieldSpec* publicFieldWithId(const TableSpec& table, std::string_view id) {
    for (const FieldSpec& field : table.fields)
        if (!field.managerOnly && field.id == id)
            return &field;
    return nullptr;
}

// Absent text becomes null rather than a dropped key, so an item keeps the same keys for every
// dish.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(platform::toStdString(*text)) : Json();
}

} // namespace

// The result points into the spec's own tables and is valid only as long as they are.
const TableSpec* MarketCatalog::menuTable(const AppSpec& spec) {
    static const QRegularExpression menu("menu", QRegularExpression::CaseInsensitiveOption);
    for (const TableSpec& table : spec.tables) {
        // Id and title are searched as one text, so the word in either is enough.
        if (table.single || !menu.match(toQString(table.id + " " + table.title)).hasMatch())
            continue;
        // A table named like a menu but without a public price does not end the search; a later
        // one may still qualify.
        for (const FieldSpec& field : table.fields)
            if (field.type == "money" && !field.managerOnly)
                return &table;
    }
    return nullptr;
}

const TableSpec* MarketCatalog::dealsTable(const AppSpec& spec) {
    static const QRegularExpression deals("deal|offer|special|combo",
                                          QRegularExpression::CaseInsensitiveOption);
    const TableSpec* menu = menuTable(spec);
    // The menu is excluded by address, which works because both pointers come from the same spec.
    // Without this, a menu with the id "specials_menu" would be returned as the deals too. Only
    // the id is searched here, not the title.
    for (const TableSpec& table : spec.tables)
        if (!table.single && table.access.see && &table != menu &&
            deals.match(toQString(table.id)).hasMatch())
            return &table;
    return nullptr;
}

// One matching option is enough to pick the field. A choice that offers dine-in alone does not
// qualify.
const FieldSpec* MarketCatalog::orderTypeField(const TableSpec& orders) {
    for (const FieldSpec& field : orders.fields) {
        if (field.managerOnly || field.type != "choice")
            continue;
        for (const std::string& option : field.options) {
            const QString text = toQString(option);
            if (collectWords().match(text).hasMatch() || deliverWords().match(text).hasMatch())
                return &field;
        }
    }
    return nullptr;
}

Json MarketCatalog::ordering(const AppSpec& spec) {
    const TableSpec* menu = menuTable(spec);
    const TableSpec* orders = StaffAccess(spec).ordersTable();
    bool canOrder = false;
    // Ordering needs a links field with quantities in the orders table that points at this very
    // menu. Without it all three ways of ordering are false, though fees, times and the other
    // settings are still reported.
    if (menu && orders)
        for (const FieldSpec& field : orders->fields)
            canOrder = canOrder || (field.type == "links" && field.qty && field.link == menu->id);
    const FieldSpec* typeField = orders ? orderTypeField(*orders) : nullptr;
    const auto offers = [&](const QRegularExpression& pattern) {
        // With no order type field, collection is the one way that can be offered. The address
        // comparison tells which question is being asked, so callers must pass collectWords()
        // itself.
        if (!typeField)
            return &pattern == &collectWords() && SpecQueries::offersOrderType(spec, "Collection");
        // An option has to be on offer and also match the words; options that are listed but not
        // offered are passed over.
        for (const std::string& option : typeField->options)
            if (SpecQueries::offersOrderType(spec, option) && pattern.match(toQString(option)).hasMatch())
                return true;
        return false;
    };
    Json result = Json::object();
    result["collection"] = canOrder && offers(collectWords());
    result["delivery"] = canOrder && offers(deliverWords());
    // Dine-in also needs the table_qr setting to be exactly "yes"; an unset one compares unequal.
    result["dine_in"] =
        canOrder && offers(dineInWords()) && siteText(spec, "table_qr") == QStringLiteral("yes");
    // A missing or unreadable amount counts as 0, so a fee of "free" costs nothing.
    result["delivery_fee_pence"] = pence(siteJson(spec, "delivery_fee")).value_or(0);
    result["min_order_pence"] = pence(siteJson(spec, "min_order")).value_or(0);
    const auto optional = [](const auto& value) { return value ? Json(*value) : Json(); };
    result["delivery_minutes"] = optional(minutes(siteText(spec, "delivery_time")));
    result["collection_minutes"] = optional(minutes(siteText(spec, "collection_time")));
    const auto area = cleanText(siteJson(spec, "delivery_area"), 300);
    result["delivery_area"] = area ? Json(platform::toStdString(*area)) : Json();
    Json radius;
    if (const auto text = siteText(spec, "delivery_radius_km")) {
        bool ok = false;
        // The whole text has to be a number: "5" gives 5, while "5 km" fails and leaves the radius
        // null.
        const double km = text->trimmed().toDouble(&ok);
        if (ok && std::isfinite(km))
            radius = km;
    }
    result["delivery_radius_km"] = radius;
    // Passed on as the stored text, or null when unset, without being read as a yes or no.
    result["pay_online"] = siteJson(spec, "pay_online");
    if (const auto accept = autoAccept(spec); !accept.empty()) {
        Json list = Json::array();
        for (const QString& kind : accept)
            list.push_back(platform::toStdString(kind));
        result["auto_accept"] = list;
    }
    if (siteText(spec, "hide_unavailable") == QStringLiteral("yes"))
        result["hide_unavailable"] = true;
    return result;
}

// The outer loop runs over the known kinds, so the result has a fixed order and no duplicates:
// "Delivery, collection, delivery" gives collection, then delivery. Unknown words are dropped.
std::vector<QString> MarketCatalog::autoAccept(const AppSpec& spec) {
    const QStringList parts = siteText(spec, "auto_accept").value_or(QString()).toLower().split(u',');
    std::vector<QString> kinds;
    for (const char* kind : {"collection", "delivery"})
        for (const QString& part : parts)
            if (part.trimmed() == QLatin1String(kind)) {
                kinds.push_back(QString::fromLatin1(kind));
                // Stops at the first match so that a kind written twice is added once.
                break;
            }
    return kinds;
}

std::optional<qint64> MarketCatalog::price(const TableSpec& table, const Json& row) {
    // "large" appears here but not in the sale pattern: a large price is neither the base price
    // nor a reduction of it.
    static const QRegularExpression notBase("sale|offer|special|discount|large");
    static const QRegularExpression sale("sale|offer|special|discount");
    const FieldSpec* baseField = nullptr;
    const FieldSpec* saleField = nullptr;
    // One pass picks both fields. Of "price", "sale_price" and "price_large", the first becomes
    // the base, the second the sale price, and the third is left to item().
    for (const FieldSpec& field : table.fields) {
        if (field.managerOnly || field.type != "money")
            continue;
        if (!baseField && !idMatches(field, notBase))
            baseField = &field;
        if (!saleField && idMatches(field, sale))
            saleField = &field;
    }
    const auto read = [&](const FieldSpec* field) -> std::optional<qint64> {
        if (!field)
            return std::nullopt;
        const auto value = pence(platform::fields::member(row, field->id.c_str()));
        // An amount below one penny counts as no price, so a sale field left at 0 does not make
        // the dish free.
        return value && *value >= 1 ? value : std::nullopt;
    };
    const auto base = read(baseField);
    const auto onSale = read(saleField);
    // A sale price counts only when it is lower: base 1000 with sale 800 gives 800, with sale 1200
    // gives 1000. With no base price, the sale price stands alone; with neither, the result is
    // empty.
    if (!onSale || (base && *onSale >= *base))
        return base;
    return onSale;
}

std::optional<bool> MarketCatalog::available(const TableSpec& menu, const Json& row, const QDateTime& now) {
    const std::string label = SpecQueries::labelField(menu);
    // Nullopt means "not a dish" and must stay apart from false, which means a dish that is off
    // for now. item() refuses a row by the same test.
    if (!cleanText(platform::fields::member(row, label.c_str()), 200) || !price(menu, row))
        return std::nullopt;
    return sellableByFields(menu, row) && !activeDishHold(row, now);
}

// The exact id wins whatever the field's type; the looser words count only for a choice field.
const FieldSpec* MarketCatalog::categoryField(const TableSpec& menu) {
    for (const FieldSpec& field : menu.fields)
        if (!field.managerOnly && field.id == "category")
            return &field;
    static const QRegularExpression category("categ|section|course");
    return publicField(menu, "choice", category);
}

std::optional<Json> MarketCatalog::item(const TableSpec& menu, const Json& row, const QDateTime& now) {
    // The name is cut to the same length as in available(), and an empty name or price ends the
    // work before anything else of the row is read.
    const std::string label = SpecQueries::labelField(menu);
    const std::optional<QString> name = cleanText(platform::fields::member(row, label.c_str()), 200);
    const std::optional<qint64> pricePence = price(menu, row);
    if (!name || !pricePence)
        return std::nullopt;

    static const QRegularExpression large("large");
    static const QRegularExpression allergens("allerg");
    static const QRegularExpression spicy("spic|chilli|chili");
    static const QRegularExpression vegetarian("vegetarian|veggie");
    static const QRegularExpression vegan("^vegan");
    static const QRegularExpression glutenFree("gluten");
    static const QRegularExpression popular("popular|favourite|favorite|best");
    const FieldSpec* descriptionField = publicFieldWithId(menu, "description");
    // Without a field of that exact id, the first public long text serves as the description.
    if (!descriptionField)
        descriptionField = firstPublicOfType(menu, "longtext");
    const FieldSpec* allergensField = publicField(menu, "text", allergens);
    // A short text field about allergens is preferred even when a long one comes earlier in the
    // table.
    if (!allergensField)
        allergensField = publicField(menu, "longtext", allergens);
    // A missing field, a null and a no all come out as false here, since only a definite yes
    // equals true.
    const auto readsYes = [&](const QRegularExpression& pattern) {
        return yesNo(valueOf(row, publicField(menu, "yesno", pattern))) == true;
    };

    const FieldSpec* category = categoryField(menu);
    const std::optional<QString> categoryText =
        category ? cleanText(valueOf(row, category), 80) : std::nullopt;
    const std::optional<QString> description =
        descriptionField ? cleanText(valueOf(row, descriptionField), 1000) : std::nullopt;
    // Below 1 counts as no large price, so 0 stands for none.
    const qint64 largePence = pence(valueOf(row, publicField(menu, "money", large))).value_or(0);
    // Builds the choices from the stored groups and the price in force, which may be the sale
    // price. This call can throw when the stored groups do not read, so the caller gets an
    // exception and no partial item.
    const std::vector<DishOptionGroup> groups =
        DishOptions::withLargeSize(platform::fields::member(row, "_option_groups"), *pricePence,
                                   largePence >= 1 ? std::optional(largePence) : std::nullopt);
    // Only the first public image field is looked at; if it holds no picture reference, the photo
    // is null.
    const FieldSpec* photoField = firstPublicOfType(menu, "image");
    const std::optional<QString> picture = photoField ? photo(valueOf(row, photoField)) : std::nullopt;
    const bool isVegetarian = readsYes(vegetarian);
    const bool isVegan = readsYes(vegan);
    const bool isGlutenFree = readsYes(glutenFree);
    const bool spicyFlag = readsYes(spicy);
    const FieldSpec* levelField = firstPublicOfType(menu, "spice");
    // A readable level wins over the flag, and the flag alone counts as level 1. With the flag on
    // and a level of 0, "spice_level" is 0 but "spicy" below is still true.
    const int spice =
        (levelField ? spiceLevel(valueOf(row, levelField)) : std::nullopt).value_or(spicyFlag ? 1 : 0);
    const std::optional<QString> allergensText =
        allergensField ? cleanText(valueOf(row, allergensField), 300) : std::nullopt;
    // Owns the characters that the string_view passed to DishDietary::read points at, so it must
    // stay alive beside it.
    const std::optional<std::string> legacyAllergens =
        allergensText ? std::optional(platform::toStdString(*allergensText)) : std::nullopt;
    const DishDietary dietary =
        DishDietary::read(platform::fields::member(row, "_allergy"), platform::fields::member(row, "_diets"),
                          legacyAllergens ? std::optional<std::string_view>(*legacyAllergens) : std::nullopt,
                          isVegetarian, isVegan, isGlutenFree);
    // Kept apart from the hold, because the "unavailable" entry below has to know which of the two
    // keeps the dish off.
    const bool sellable = sellableByFields(menu, row);
    const std::optional<ActiveDishHold> hold = activeDishHold(row, now);

    // Keys are inserted in the order the header promises; a new key belongs in that list too.
    Json item = Json::object();
    item["id"] = platform::toStdString(platform::fields::textForm(platform::fields::member(row, "id")));
    item["name"] = platform::toStdString(*name);
    item["category"] = textOrNull(categoryText);
    item["description"] = textOrNull(description);
    item["price_pence"] = *pricePence;
    Json groupsJson = Json::array();
    for (const DishOptionGroup& group : groups)
        groupsJson.push_back(group.toJson());
    item["option_groups"] = std::move(groupsJson);
    // Null below one penny, the same limit that decides above whether a large size is offered.
    item["price_large_pence"] = largePence >= 1 ? Json(largePence) : Json();
    item["photo"] = textOrNull(picture);
    item["vegetarian"] = isVegetarian;
    item["vegan"] = isVegan;
    item["gluten_free"] = isGlutenFree;
    item["spicy"] = spicyFlag || spice >= 1;
    item["spice_level"] = spice;
    item["popular"] = readsYes(popular);
    item["allergens"] = textOrNull(allergensText);
    Json facts = dietary.toJson();
    item["allergy"] = std::move(facts["allergy"]);
    item["diets"] = std::move(facts["diets"]);
    // The same two conditions as in available(); a change to one has to be made in both.
    item["available"] = sellable && !hold;
    if (hold) {
        // The end is promised only when the hold is all that keeps the dish off.
        const bool backAt = sellable && hold->end;
        // A dish held until 18:00 whose sold-out flag is also on gets the label but a null
        // "back_at", since the end of the hold alone would not bring it back.
        item["unavailable"] = Json{
            {"label", platform::toStdString(hold->label)},
            {"back_at",
             backAt ? Json(platform::toStdString(hold->end->toUTC().toString(Qt::ISODateWithMs))) : Json()}};
    }
    return item;
}

std::optional<QString> MarketCatalog::photo(const Json& value) {
    // get_ref below throws on any other type, so this check has to come first.
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if (!isImageRef(text))
        return std::nullopt;
    return platform::toQString(trimText(text));
}

// A JSON number is always pounds, while text may state pence: 80 gives 8000, "80p" gives 80.
// Negative amounts and those above 100000 pounds are refused, not clamped.
std::optional<qint64> MarketCatalog::pence(const Json& value) {
    if (value.is_null() || value.is_boolean())
        return std::nullopt;
    if (value.is_number()) {
        const double pounds = value.get<double>();
        if (!std::isfinite(pounds) || pounds < 0 || pounds > 100000)
            return std::nullopt;
        return roundedPence(pounds);
    }
    return penceOfText(platform::fields::trimmed(platform::fields::textForm(value)).toLower());
}

// Takes the largest number, so a range promises its slower end: "30-45 min" gives 45. A bare
// number is minutes.
std::optional<int> MarketCatalog::minutes(const std::optional<QString>& text) {
    static const QRegularExpression number("\\d+(?:\\.\\d+)?");
    static const QRegularExpression hours("\\bh(ou)?rs?\\b");
    static const QRegularExpression oneHour("\\b(an|one) hour\\b");
    const QString lower = text.value_or(QString()).toLower();
    std::optional<double> largest;
    for (auto it = number.globalMatch(lower); it.hasNext();) {
        const double found = it.next().captured(0).toDouble();
        largest = std::max(largest.value_or(found), found);
    }
    if (largest) {
        double result = *largest;
        // Hours are converted only when the text does not mention minutes: "1-2 hours" gives 120
        // and "1.5 hours" gives 90.
        if (hours.match(lower).hasMatch() && !lower.contains(QLatin1String("min")))
            result *= 60;
        // More than a day, or zero, is no usable time and gives nothing. Once a number was found,
        // the worded forms below are not tried.
        if (result > 0 && result <= 1440)
            return static_cast<int>(std::round(result));
        return std::nullopt;
    }
    // Has to come before the one-hour test, because "half an hour" also contains "an hour" and
    // would give 60.
    if (lower.contains(QLatin1String("half an hour")))
        return 30;
    if (oneHour.match(lower).hasMatch())
        return 60;
    return std::nullopt;
}

// Three answers: nullopt only for null, true for the listed words or a number other than 0, and
// false for every other text, even one that is no clear no.
std::optional<bool> MarketCatalog::yesNo(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    const QString text = platform::fields::trimmed(platform::fields::textForm(value)).toLower();
    for (const char* yes : {"true", "yes", "1", "y", "on"})
        if (text == QLatin1String(yes))
            return true;
    return false;
}

std::optional<QString> MarketCatalog::cleanText(const Json& value, int max) {
    if (value.is_null() || value.is_boolean())
        return std::nullopt;
    QString text;
    // Writes a whole floating-point number without a fraction, so 12.0 becomes "12". Below 1e15
    // the conversion to qint64 is in range and exact.
    if (value.is_number_float() && std::isfinite(value.get<double>()) &&
        value.get<double>() == std::trunc(value.get<double>()) && std::abs(value.get<double>()) < 1e15)
        text = QString::number(static_cast<qint64>(value.get<double>()));
    else
        text = platform::fields::textForm(value);
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters are dropped, but tabs and line breaks stay because long texts may use
        // them.
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        kept.append(c);
    }
    // Trimmed after the filter, so blanks hidden behind a dropped control character at either end
    // go too.
    kept = platform::fields::trimmed(kept);
    if (kept.isEmpty())
        return std::nullopt;
    // Cut last, so that dropped characters and outer blanks do not use up the limit.
    return platform::ecma::leftUnits(kept, max);
}

} // namespace harlune
