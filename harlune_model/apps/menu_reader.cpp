/*
 * Parses printed prices, builds comparison keys for names, merges repeated dishes, recognises menu
 * tables and words a short summary. A price passes from text through normalAmount to a number and
 * then through inRange, which alone decides what is accepted. Merging groups dishes by nameKey and
 * lets sameOnceNamed decide inside a group, the same test that sameDish offers for a single pair.
 * The functions keep no state between calls apart from one compiled pattern.
 */
#include "harlune_model/apps/menu_reader.h"

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace harlune::MenuReader {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Rounding also absorbs binary error: 0.29 * 100 comes out just under 29, and a plain cast would
// give 28. Infinities and NaN are refused first because converting them to an integer is
// undefined.
std::optional<std::int64_t> inRange(double amount) {
    if (!std::isfinite(amount))
        return std::nullopt;
    // Rounded first, then tested, so 99999.999 (100000.00) is out of range.
    const double hundredths = std::round(amount * 100);
    // Tiny amounts go too: 0.004 rounds to 0 hundredths and counts as no price.
    if (hundredths <= 0 || hundredths >= 10000000)
        return std::nullopt;
    return static_cast<std::int64_t>(hundredths);
}

// The digits, with the decimal mark (if any) as a point, of a printed amount.
std::string normalAmount(std::string run) {
    // Marks at the end belong to the surrounding sentence, as in "8.50." or "12,", and would
    // otherwise be taken for decimal or grouping marks below.
    while (!run.empty() && (run.back() == '.' || run.back() == ','))
        run.pop_back();
    const std::size_t lastPoint = run.rfind('.');
    const std::size_t lastComma = run.rfind(',');
    const auto without = [](std::string text, char mark) {
        std::erase(text, mark);
        return text;
    };
    // With both marks present the later one is the decimal mark: "1,234.56" and "1.234,56" both
    // become 1234.56.
    if (lastPoint != std::string::npos && lastComma != std::string::npos) {
        if (lastComma < lastPoint)
            return without(run, ',');
        std::string text = without(run, '.');
        std::replace(text.begin(), text.end(), ',', '.');
        return text;
    }
    // With commas alone, a single comma followed by one or two digits is a decimal mark, so "8,50"
    // becomes 8.50. Otherwise commas group thousands, so "1,250" becomes 1250.
    if (lastComma != std::string::npos) {
        const std::size_t commas = std::count(run.begin(), run.end(), ',');
        const std::size_t decimals = run.size() - lastComma - 1;
        if (commas == 1 && decimals >= 1 && decimals <= 2) {
            std::replace(run.begin(), run.end(), ',', '.');
            return run;
        }
        return without(run, ',');
    }
    // Repeated points can only be grouping marks: "1.234.567" becomes 1234567, which inRange then
    // refuses. A lone point stays as the decimal mark.
    if (std::count(run.begin(), run.end(), '.') > 1)
        return without(run, '.');
    return run;
}

} // namespace

// Takes the first run of digits, points and commas in a text and ignores what surrounds it, so
// "from 8.50 / 12.00" gives 850. Null and booleans are turned away before textOf sees them.
std::optional<std::int64_t> price(const Json& value) {
    if (value.is_null() || value.is_boolean())
        return std::nullopt;
    if (value.is_number())
        return inRange(value.get<double>());
    const std::string text = textOf(value);
    std::size_t start = 0;
    while (start < text.size() && !(text[start] >= '0' && text[start] <= '9'))
        ++start;
    // A minus directly before the first digit means a negative amount, which must not be read as
    // its positive value.
    if (start == text.size() || (start > 0 && text[start - 1] == '-'))
        return std::nullopt;
    std::size_t end = start;
    while (end < text.size() &&
           ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == ','))
        ++end;
    const std::string amount = normalAmount(text.substr(start, end - start));
    double number = 0;
    const auto [stop, error] = std::from_chars(amount.data(), amount.data() + amount.size(), number);
    // The whole run has to parse. One that still holds two points, such as "1.2,3,4" turned into
    // "12.3.4", gives no price instead of its leading part.
    if (error != std::errc() || stop != amount.data() + amount.size())
        return std::nullopt;
    return inRange(number);
}

// Builds the key that decides whether two names are equal: "Fish & Chips!" and "fish  chips" both
// give "fish chips". A name without letters or digits gives an empty key.
std::string nameKey(std::string_view text) {
    const QString lower = q(text).toLower();
    QString key;
    key.reserve(lower.size());
    bool gap = false;
    for (qsizetype i = 0; i < lower.size();) {
        char32_t c = lower[i].unicode();
        qsizetype width = 1;
        // Letters outside the basic plane take two UTF-16 units. They are classified as one code
        // point and copied together, since half a pair would never count as a letter.
        if (lower[i].isHighSurrogate() && i + 1 < lower.size() && lower[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(lower[i], lower[i + 1]);
            width = 2;
        }
        const QChar::Category category = QChar::category(c);
        // The range tests rely on Qt declaring the number categories next to each other, and
        // likewise the letter categories.
        const bool wordy = (category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other) ||
                           (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (!wordy) {
            gap = true;
        } else {
            // The space is written only when another word follows, so the key has none at either
            // end.
            if (gap && !key.isEmpty())
                key += QLatin1Char(' ');
            gap = false;
            key.append(lower.constData() + i, width);
        }
        i += width;
    }
    return key.toStdString();
}

namespace {

// Two dishes of the same name key: the same unless both are priced differently, or at one price in two
// named sections.
bool sameOnceNamed(const MenuDish& kept, const std::string& keptSection, const MenuDish& dish,
                   const std::string& dishSection) {
    // A copy without a price matches on name alone, whatever its section.
    if (!kept.price || !dish.price)
        return true;
    if (*kept.price != *dish.price)
        return false;
    return kept.category.empty() || dish.category.empty() || keptSection == dishSection;
}

} // namespace

// The caller passes the name key of `dish` ready made, so testing many candidates against one dish
// computes it once.
bool sameDish(const MenuDish& candidate, const MenuDish& dish, const std::string& key) {
    return nameKey(candidate.name) == key &&
           sameOnceNamed(candidate, nameKey(candidate.category), dish, nameKey(dish.category));
}

namespace {

// The first copy wins and later ones fill its gaps, except that a longer description replaces a
// shorter one and a mark set on either copy stays set. Name, photo and keep remain those of the
// first copy. No price is lost, because sameOnceNamed matches two priced copies only at an equal
// price.
void mergeInto(MenuDish& kept, const MenuDish& dish) {
    if (kept.category.empty())
        kept.category = dish.category;
    if (utf16Length(dish.description) > utf16Length(kept.description))
        kept.description = dish.description;
    if (!kept.price)
        kept.price = dish.price;
    if (!kept.priceLarge)
        kept.priceLarge = dish.priceLarge;
    if (kept.sizes.empty())
        kept.sizes = dish.sizes;
    if (kept.allergens.empty())
        kept.allergens = dish.allergens;
    kept.vegetarian = kept.vegetarian || dish.vegetarian;
    kept.vegan = kept.vegan || dish.vegan;
    kept.glutenFree = kept.glutenFree || dish.glutenFree;
    kept.spicy = kept.spicy || dish.spicy;
}

} // namespace

std::vector<MenuDish> mergeSameDishes(const std::vector<MenuDish>& dishes) {
    std::vector<MenuDish> kept;
    std::vector<std::string> keptSections; // the name key of each kept dish's category
    // Only dishes with equal name keys can be the same, so each dish is compared with its own group alone
    // and a long menu merges in time that grows with its length.
    std::unordered_map<std::string, std::vector<std::size_t>> byKey;
    byKey.reserve(dishes.size());
    kept.reserve(dishes.size());
    keptSections.reserve(dishes.size());
    for (const MenuDish& dish : dishes) {
        std::string key = nameKey(dish.name);
        if (key.empty())
            continue;
        const std::string section = nameKey(dish.category);
        // The group holds positions in `kept`, in the order the dishes were added, so the search
        // below finds the earliest match.
        std::vector<std::size_t>& group = byKey[std::move(key)];
        const auto earlier = std::find_if(group.begin(), group.end(), [&](std::size_t index) {
            return sameOnceNamed(kept[index], keptSections[index], dish, section);
        });
        if (earlier == group.end()) {
            group.push_back(kept.size());
            kept.push_back(dish);
            keptSections.push_back(section);
            continue;
        }
        // Must run before mergeInto, which fills the empty category; afterwards this test could no
        // longer tell that the stored section key is out of date.
        if (kept[*earlier].category.empty())
            keptSections[*earlier] = section;
        mergeInto(kept[*earlier], dish);
    }
    return kept;
}

// The id matches on "menu" anywhere inside it, in lower case only. Title and purpose need a whole
// word in any case, and the space between them keeps their adjoining words apart.
bool menuLike(const TableSpec& table) {
    static const QRegularExpression words(
        QStringLiteral("\\b(menu|dish|dishes|food|drinks?|takeaway|pizzas?|coffee|cakes?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return table.id.find("menu") != std::string::npos ||
           words.match(q(table.title + ' ' + table.purpose)).hasMatch();
}

bool isMenuTable(const TableSpec& table) {
    if (table.single || !table.access.see)
        return false;
    const bool priced = std::any_of(table.fields.begin(), table.fields.end(),
                                    [](const FieldSpec& field) { return field.type == "money"; });
    return priced && menuLike(table);
}

// The first match in table order wins. The pointer leads into `spec`, so it lasts only while that
// object and its table list stay unchanged; null means no table qualifies.
const TableSpec* menuTable(const AppSpec& spec) {
    for (const TableSpec& table : spec.tables)
        if (isMenuTable(table))
            return &table;
    return nullptr;
}

std::vector<std::string> distinctTrimmed(const std::vector<MenuDish>& dishes) {
    std::vector<std::string> categories;
    for (const MenuDish& dish : dishes) {
        std::string category = trimText(dish.category);
        if (std::find(categories.begin(), categories.end(), category) == categories.end())
            categories.push_back(std::move(category));
    }
    return categories;
}

// Counts only dishes marked to keep. One kept dish with a category and no price gives "1 dish in 1
// category; 1 without a price"; an empty list gives "0 dishes".
std::string summary(const std::vector<MenuDish>& dishes) {
    std::vector<MenuDish> kept;
    for (const MenuDish& dish : dishes)
        if (dish.keep)
            kept.push_back(dish);
    std::size_t categories = 0;
    // distinctTrimmed reports a blank category as an entry of its own, which must not count as a
    // section here.
    for (const std::string& category : distinctTrimmed(kept))
        categories += !category.empty();
    std::size_t unpriced = 0;
    for (const MenuDish& dish : kept)
        unpriced += !dish.price;
    std::string text = std::to_string(kept.size()) + " dish" + (kept.size() == 1 ? "" : "es");
    if (categories >= 1)
        text += " in " + std::to_string(categories) + " categor" + (categories == 1 ? "y" : "ies");
    if (unpriced > 0)
        text += "; " + std::to_string(unpriced) + " without a price";
    return text;
}

} // namespace harlune::MenuReader
