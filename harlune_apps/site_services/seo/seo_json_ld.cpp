/*
 * Describes the business as one schema.org object for search engines. The menu, the hours and the
 * pages with an order or booking form are gathered first, because together they decide the
 * business type and which later keys appear. Rows then become menu sections and a price band, and
 * the owner's free text for days and currency is turned into fixed names and codes. Most keys are
 * left out when their source is missing, so a sparse site gives a short object rather than empty
 * values.
 */
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_roles.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/site_services/seo/seo.h"
#include "harlune_apps/site_services/seo/seo_html.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json.h"
#include "platform/text/ecma_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace harlune {

namespace {

// Limits only the dishes written out; the price band and the cuisine look at every row menu()
// returned.
constexpr std::size_t kJsonLdMenuRows = 200;
// A price beyond a trillion is held there, so a sum over every dish cannot overflow.
constexpr qint64 kJsonLdLargestPence = 100'000'000'000'000;

// Indexed by the numbers jsonLdDayIndex() returns, so both lists must keep the same order.
const std::array<const char*, 7> kJsonLdWeekDays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                 "Friday", "Saturday", "Sunday"};

// Monday 0 to Sunday 6 for the three-letter start of a day name.
int jsonLdDayIndex(QStringView abbreviation) {
    // Compared in lower case only. dayNames() uses the result as an index without testing for -1,
    // so its patterns may capture nothing but these seven starts.
    static const std::array<const char*, 7> starts{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    for (int i = 0; i < 7; ++i)
        if (abbreviation == QLatin1String(starts[std::size_t(i)]))
            return i;
    return -1;
}

Json jsonLdText(const QString& text) {
    return platform::toStdString(text);
}

// The coordinate as the map link writes it: the shortest decimal that reads back the same, never an
// exponent, and a whole number with ".0".
QString jsonLdCoordinate(double value) {
    // 51.5 stays "51.5", 51 becomes "51.0", and 0.00001 is written out in full instead of as
    // "1e-05".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> jsonLdDecimal(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const Json number = readNumber(*text);
    // Text that is not a number is treated like a missing setting, so the caller has one test for
    // both.
    if (!number.is_number())
        return std::nullopt;
    return number.get<double>();
}

// The first public page with a form block for the table.
const PageSpec* jsonLdFormPage(const std::vector<const PageSpec*>& pages, const TableSpec* table) {
    // Lets the caller pass a table the site may not have without testing it first.
    if (!table)
        return nullptr;
    for (const PageSpec* page : pages)
        for (const Block& block : page->blocks)
            if (block.type() == "form" && block.table() == table->id)
                return page;
    return nullptr;
}

// Unlike the form search above, a block of any type counts as long as it uses the table.
const PageSpec* jsonLdTablePage(const std::vector<const PageSpec*>& pages, const TableSpec& table) {
    for (const PageSpec* page : pages)
        for (const Block& block : page->blocks)
            if (block.table() == table.id)
                return page;
    return nullptr;
}

QString jsonLdRowText(const Json& row, const std::string& key) {
    const auto found = row.find(key);
    return found == row.end() ? QString() : valueText(*found);
}

// Only a stored boolean true counts, so a missing flag or the text "true" makes no claim about a
// diet.
bool jsonLdIsTrue(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_boolean() && found->get<bool>();
}

// The pointer leads into the row and is valid only as long as the row is. Null covers a table
// without a price field, a missing value and a value that is not a number.
const Json* jsonLdNumberAt(const Json& row, const FieldSpec* field) {
    if (!field)
        return nullptr;
    const auto found = row.find(field->id);
    return found != row.end() && found->is_number() ? &*found : nullptr;
}

Json jsonLdMenuItem(const Json& row, const TableSpec& table, const FieldSpec* priceField,
                    const QString& currency) {
    Json item = Json::object();
    item["@type"] = "MenuItem";
    // The name is the table's first field, whatever its id, and is written even when empty; the
    // description and the offer appear only when the row has them.
    item["name"] = jsonLdText(table.fields.empty() ? QString() : jsonLdRowText(row, table.fields.front().id));
    const QString description = jsonLdRowText(row, "description");
    if (!description.isEmpty())
        item["description"] = jsonLdText(description);
    if (const Json* price = jsonLdNumberAt(row, priceField))
        item["offers"] = Json{{"@type", "Offer"},
                              {"price", jsonLdText(twoDecimals(penceOf(price->get<double>())))},
                              {"priceCurrency", jsonLdText(currency)}};
    // Vegan is tested first because the key holds a single value: a dish marked both vegan and
    // vegetarian gets the stricter diet.
    if (jsonLdIsTrue(row, "vegan"))
        item["suitableForDiet"] = "https://schema.org/VeganDiet";
    else if (jsonLdIsTrue(row, "vegetarian"))
        item["suitableForDiet"] = "https://schema.org/VegetarianDiet";
    return item;
}

// Sections in the order of their first dish, dishes in row order.
Json jsonLdSections(const SeoMenu& menu, const QString& currency) {
    const FieldSpec* priceField = OrderRoles::priceField(*menu.table);
    // A list searched from the front keeps the sections in the order they were first met, where a
    // map would sort them. Dishes in Pizza, Drinks and Pizza give two sections, Pizza with two
    // dishes and then Drinks with one. Names must match exactly, letter case included.
    std::vector<std::pair<QString, Json>> sections;
    const std::size_t listed = std::min(menu.rows.size(), kJsonLdMenuRows);
    for (std::size_t i = 0; i < listed; ++i) {
        const Json& row = menu.rows[i];
        const QString name = seo_html::dishCategory(row);
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const auto& known) { return known.first == name; });
        if (section == sections.end()) {
            sections.emplace_back(name, Json::array());
            // Adding an element can move the whole vector, so the iterator from the search is no
            // longer valid and is taken anew.
            section = sections.end() - 1;
        }
        section->second.push_back(jsonLdMenuItem(row, *menu.table, priceField, currency));
    }
    Json list = Json::array();
    for (auto& [name, items] : sections)
        list.push_back(
            Json{{"@type", "MenuSection"}, {"name", jsonLdText(name)}, {"hasMenuItem", std::move(items)}});
    return list;
}

// One, two or three signs for an average below 10, below 20 and above, in whole pence so no rounding of
// a double decides the band.
std::optional<QString> jsonLdPriceRange(const SeoMenu& menu, const QString& sign) {
    const FieldSpec* priceField = OrderRoles::priceField(*menu.table);
    qint64 totalPence = 0;
    qint64 priced = 0;
    for (const Json& row : menu.rows)
        if (const Json* price = jsonLdNumberAt(row, priceField)) {
            // Each price is limited before it is added. With at most 400 rows the sum stays within
            // 4 × 10^16, far below what 64 bits hold.
            totalPence +=
                std::clamp(penceOf(price->get<double>()), -kJsonLdLargestPence, kJsonLdLargestPence);
            ++priced;
        }
    // Without a single numeric price there is no average, and no band is claimed.
    if (priced == 0)
        return std::nullopt;
    // Comparing the total with the limit times the count avoids a division. Prices of 8.00 and
    // 13.00 total 2100 pence, which is not below 2000 but is below 4000, so they give two signs.
    // An average of exactly 10.00 already falls in the second band, and one of exactly 20.00 in
    // the third.
    if (totalPence < 1000 * priced)
        return sign;
    if (totalPence < 2000 * priced)
        return sign.repeated(2);
    return sign.repeated(3);
}

// The one-character sign of the currencies whose price bands read naturally; none for the rest, whose
// range would otherwise claim pounds.
std::optional<QString> jsonLdCurrencySign(const QString& code) {
    if (code == QLatin1String("GBP"))
        return QStringLiteral("£");
    if (code == QLatin1String("EUR"))
        return QStringLiteral("€");
    if (code == QLatin1String("USD"))
        return QStringLiteral("$");
    return std::nullopt;
}

bool jsonLdNamesPizza(const std::vector<Json>& rows) {
    for (const Json& row : rows) {
        // The space keeps the end of the category and the start of the name from forming the word
        // together.
        const QString words = jsonLdRowText(row, "category") + u' ' + jsonLdRowText(row, "name");
        if (words.contains(QLatin1String("pizza"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QCoro::Task<Json> Seo::jsonLd() {
    const std::shared_ptr<const SeoMenu> menuRecordRead = co_await menu();
    const SeoMenu& menuRecord = *menuRecordRead;
    const std::optional<SeoHours> hoursRecord = co_await hours();
    const std::vector<const PageSpec*> publicPages = pages();
    const StaffAccess access(_spec);
    // Both stay null when the site lacks the table or when its form stands only on a manager page,
    // since only public pages are searched.
    const PageSpec* orderPage = jsonLdFormPage(publicPages, access.ordersTable());
    const PageSpec* bookingPage = jsonLdFormPage(publicPages, access.bookingsTable());
    const bool hasMenuRows = !menuRecord.rows.empty() && menuRecord.table;
    // One listed dish or an order form is enough; a site with only a booking form stays a
    // LocalBusiness.
    const bool restaurant = hasMenuRows || orderPage;

    // Keys come out in the order they are first assigned, so moving a block below changes the text
    // that is written.
    Json ld = Json::object();
    ld["@context"] = "https://schema.org";
    ld["@type"] = restaurant ? "Restaurant" : "LocalBusiness";
    ld["name"] = _spec.name;
    ld["url"] = jsonLdText(_base + u'/');
    if (const std::optional<QString> description = setting("about") ? setting("about") : setting("tagline"))
        ld["description"] = jsonLdText(*description);
    if (const std::optional<QString> phone = setting("phone"))
        ld["telephone"] = jsonLdText(*phone);
    if (const std::optional<QString> email = setting("email"))
        ld["email"] = jsonLdText(*email);
    // An unset picture is passed on as empty text, which imageUrl() answers with none, so it drops
    // out the same way as a stock-photo reference.
    if (const std::optional<QString> hero = imageUrl(setting("hero").value_or(QString())))
        ld["image"] = jsonLdText(*hero);
    if (const std::optional<QString> logo = imageUrl(setting("logo").value_or(QString())))
        ld["logo"] = jsonLdText(*logo);
    if (const std::optional<QString> address = setting("address"))
        ld["address"] = Json{{"@type", "PostalAddress"}, {"streetAddress", jsonLdText(*address)}};
    const std::optional<double> lat = jsonLdDecimal(setting("lat"));
    const std::optional<double> lng = jsonLdDecimal(setting("lng"));
    // One coordinate without the other places nothing, so both are needed for the position and the
    // map link.
    if (lat && lng) {
        ld["geo"] = Json{{"@type", "GeoCoordinates"}, {"latitude", *lat}, {"longitude", *lng}};
        ld["hasMap"] = jsonLdText(QStringLiteral("https://www.google.com/maps/search/?api=1&query=") +
                                  jsonLdCoordinate(*lat) + u',' + jsonLdCoordinate(*lng));
    }
    if (jsonLdNamesPizza(menuRecord.rows))
        ld["servesCuisine"] = "Pizza";
    // The table is tested first because jsonLdPriceRange() follows its pointer. A currency without
    // a sign here, such as CHF, gives no band at all.
    if (menuRecord.table)
        if (const std::optional<QString> sign = jsonLdCurrencySign(currencyCode()))
            if (const std::optional<QString> range = jsonLdPriceRange(menuRecord, *sign))
                ld["priceRange"] = jsonLdText(*range);
    if (hoursRecord) {
        const QStringList days = dayNames(hoursRecord->days);
        // Hours whose text names no day are left out entirely, because the times alone would not
        // say when they apply.
        if (!days.isEmpty()) {
            Json dayList = Json::array();
            for (const QString& day : days)
                dayList.push_back(jsonLdText(day));
            ld["openingHoursSpecification"] = Json{{"@type", "OpeningHoursSpecification"},
                                                   {"dayOfWeek", std::move(dayList)},
                                                   {"opens", jsonLdText(hoursRecord->opens)},
                                                   {"closes", jsonLdText(hoursRecord->closes)}};
        }
    }
    if (hasMenuRows) {
        // The menu link goes to the first public page that shows the table, and otherwise to the
        // home page.
        const PageSpec* menuPage = jsonLdTablePage(publicPages, *menuRecord.table);
        if (!menuPage && !publicPages.empty())
            menuPage = publicPages.front();
        // A site with no page at all still has its origin to point at.
        const QString menuUrl = menuPage ? pageUrl(*menuPage) : _base + u'/';
        ld["hasMenu"] = Json{{"@type", "Menu"},
                             {"url", jsonLdText(menuUrl)},
                             {"hasMenuSection", jsonLdSections(menuRecord, currencyCode())}};
    }
    // The vocabulary has this flag for food places only; any other business shows its bookings through the
    // reservation action alone.
    if (bookingPage && restaurant)
        ld["acceptsReservations"] = true;
    Json actions = Json::array();
    if (orderPage) {
        Json modes = Json::array({"http://purl.org/goodrelations/v1#DeliveryModePickUp"});
        // Pick-up is offered wherever there is an order form; either delivery setting alone is
        // enough to add the site's own delivery.
        if (setting("delivery_fee") || setting("delivery_area"))
            modes.push_back("http://purl.org/goodrelations/v1#DeliveryModeOwnFleet");
        actions.push_back(Json{{"@type", "OrderAction"},
                               {"target", jsonLdText(pageUrl(*orderPage))},
                               {"deliveryMethod", std::move(modes)}});
    }
    if (bookingPage)
        actions.push_back(Json{{"@type", "ReserveAction"}, {"target", jsonLdText(pageUrl(*bookingPage))}});
    // Written even when empty, so the key is present for every site.
    ld["potentialAction"] = std::move(actions);
    co_return ld;
}

QStringList Seo::dayNames(const QString& days) {
    static const QRegularExpression everyDay(QStringLiteral("every ?day|daily|7 days|seven days"));
    // The white space of a browser's \s, which also takes no-break and other Unicode spaces.
    static const QString space = QLatin1String(platform::ecma::kSpaceClass) + u'*';
    // The first day may be written in full or shortened with a full stop, and the second needs
    // only its first three letters, so "tues. to sunday" matches as well as "tue-sun". The two
    // groups capture just the three-letter starts that jsonLdDayIndex() knows.
    static const QRegularExpression range(QStringLiteral("\\b(mon|tue|wed|thu|fri|sat|sun)[a-z]*\\.?") +
                                          space + QStringLiteral("(?:-|\\x{2013}|\\x{2014}|to|until|till)") +
                                          space + QStringLiteral("(mon|tue|wed|thu|fri|sat|sun)"));
    static const QRegularExpression single(QStringLiteral("\\b(mon|tue|wed|thu|fri|sat|sun)"));

    // All the patterns and day starts are in lower case, so the text is lowered once here instead
    // of making each match ignore case.
    const QString lower = days.toLower();
    QStringList names;
    // The wordings are tried from widest to narrowest, and the first that matches decides the
    // answer.
    if (everyDay.match(lower).hasMatch()) {
        for (const char* day : kJsonLdWeekDays)
            names << QString::fromLatin1(day);
        return names;
    }
    // Ranges come before single days, because "Tue-Sun" read as single days would name only
    // Tuesday and Sunday.
    if (const QRegularExpressionMatch found = range.match(lower); found.hasMatch()) {
        const int last = jsonLdDayIndex(found.capturedView(2));
        // The step wraps past Sunday: "Fri-Mon" runs 4, 5, 6, 0 and gives four days. The end is
        // tested after the day is added, so "Mon-Mon" gives Monday once and the loop always stops
        // within seven steps.
        for (int day = jsonLdDayIndex(found.capturedView(1));; day = (day + 1) % 7) {
            names << QString::fromLatin1(kJsonLdWeekDays[std::size_t(day)]);
            if (day == last)
                break;
        }
        return names;
    }
    QRegularExpressionMatchIterator matches = single.globalMatch(lower);
    while (matches.hasNext()) {
        const QString name =
            QString::fromLatin1(kJsonLdWeekDays[std::size_t(jsonLdDayIndex(matches.next().capturedView(1)))]);
        // Days keep the order of the text, and one named twice is listed once. When nothing
        // matches, the list comes back empty.
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// Read the way owners write it: a sign, or a code in any letter case; anything else is taken as pounds.
QString Seo::currencyCode() const {
    // An unset currency is read as pounds, and spaces around the value are ignored, so " eur "
    // gives "EUR".
    const QString value = platform::ecma::trim(setting("currency").value_or(QStringLiteral("£")));
    if (value == QStringLiteral("£"))
        return QStringLiteral("GBP");
    if (value == QStringLiteral("€"))
        return QStringLiteral("EUR");
    if (value == QStringLiteral("$"))
        return QStringLiteral("USD");
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{3}\\z"));
    // Any three letters pass as a code without being looked up in a list, while a word such as
    // "pounds" falls through to GBP.
    if (code.match(value).hasMatch())
        return value.toUpper();
    return QStringLiteral("GBP");
}

} // namespace harlune
