/*
 * Does the text work around the model's answers: it cuts menu text into parts beforehand and
 * afterwards turns loosely shaped JSON into MenuDish records. dishesOf drives the second half: it
 * gathers the sections, cleans and filters the names, finds prices through pricesOf or a row
 * shared by the whole part, and lets applyPrices and readMarks fill in the dish. Items that can't
 * be used are skipped without a report; needsSections is the check that turns a whole answer down.
 * Amounts are whole hundredths, so 8.50 is 850.
 */
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QString>

#include <cstdio>

namespace harlune::MenuReader {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A pattern written with ECMAScript's \s (and "{sp}" for the same inside a character class), compiled
// once by its caller.
QRegularExpression withEcmaSpaces(const char* pattern, QRegularExpression::PatternOptions options = {}) {
    // The class comes with its square brackets, which are cut off for "{sp}". Inside brackets a
    // pattern has to use "{sp}", since "\s" there would put one bracketed class within another.
    const QString spaces = QString::fromUtf8(platform::ecma::kSpaceClass);
    QString source = QString::fromUtf8(pattern);
    source.replace(QStringLiteral("{sp}"), spaces.mid(1, spaces.size() - 2));
    source.replace(QStringLiteral("\\s"), spaces);
    return QRegularExpression(source, options);
}

constexpr auto kIgnoreCase = QRegularExpression::CaseInsensitiveOption;

// Where "\n\s*\n" or "\n(?=##\s)" matches at a line break: the end of the match, or npos.
std::size_t splitEnd(std::string_view text, std::size_t lineBreak) {
    // A heading is tested first and stays with the text after it: the result points at the "##",
    // so only the line break before it is lost. Without white space after the "##" it is no
    // heading.
    const std::size_t next = lineBreak + 1;
    if (text.substr(next, 2) == "##" && next + 2 < text.size() &&
        utf8::isSpace(utf8::decode(text, next + 2).code))
        return next;
    // Remembers the last line break in the run of white space, as a greedy "\s*\n" would, so
    // several blank lines make one split.
    std::size_t lastBreak = std::string_view::npos;
    for (std::size_t i = next; i < text.size();) {
        const utf8::Point p = utf8::decode(text, i);
        if (!utf8::isSpace(p.code))
            break;
        if (p.code == '\n')
            lastBreak = i;
        i += p.size;
    }
    return lastBreak == std::string_view::npos ? std::string_view::npos : lastBreak + 1;
}

} // namespace

// Cuts at blank lines and before headings, then packs neighbouring pieces into parts while they
// fit. Lengths are UTF-16 units and include a line break after each piece: with a size of 2200, a
// piece of 1500 brings the buffer to 1501, so one of 699 still joins it and one of 700 starts a
// new part. A single piece longer than the size becomes a part by itself. Blank parts are dropped,
// so empty text gives an empty list.
std::vector<std::string> splitText(std::string_view text, std::size_t size) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
        const std::size_t end = splitEnd(text, i);
        if (end == std::string_view::npos)
            continue;
        pieces.push_back(text.substr(start, i - start));
        start = end;
        // The loop's step adds one, so the search goes on exactly at the start of the new piece.
        i = end - 1;
    }
    pieces.push_back(text.substr(start));
    std::vector<std::string> result;
    std::string buffer;
    std::size_t bufferLength = 0;
    const auto flush = [&] {
        std::string part = trimText(buffer);
        if (!part.empty())
            result.push_back(std::move(part));
        buffer.clear();
        bufferLength = 0;
    };
    for (const std::string_view piece : pieces) {
        const std::size_t length = utf16Length(piece);
        if (!buffer.empty() && bufferLength + length > size)
            flush();
        buffer.append(piece);
        buffer.push_back('\n');
        bufferLength += length + 1;
    }
    flush();
    return result;
}

// No value means the answer will do. Either shape passes because dishesOf reads both, and empty
// lists pass too, so a part without dishes is no failure.
std::optional<QString> needsSections(const Json& answer) {
    if (at(answer, "categories").is_array() || at(answer, "dishes").is_array())
        return std::nullopt;
    return QStringLiteral(R"(Give "categories": a list of sections, each with its "dishes".)");
}

// The set counts the same row copied under several sub-headings once, and dishesOf relies on that:
// it uses a shared row only when exactly one is left. The words have to match those in copyPrompt,
// capitals included.
std::set<std::string> sharedPrices(std::string_view part) {
    static const QRegularExpression line = withEcmaSpaces("Prices for every item here:\\s*([^\\n]+)");
    std::set<std::string> texts;
    QRegularExpressionMatchIterator matches = line.globalMatch(qText(part));
    while (matches.hasNext())
        texts.insert(trimText(matches.next().captured(1).toStdString()));
    return texts;
}

// Reads "Regular 8.50, Large 11.00" as Regular 850 and Large 1100. The number has to end its piece
// and the label takes as little as it can, so a size such as 10" in front of 8.00 stays in the
// label. Pieces without a number at the end are left out.
std::vector<PricedLabel> priceList(std::string_view text) {
    static const QRegularExpression piecePattern =
        withEcmaSpaces("^(.*?)[{sp}:\u00a3$\u20ac]*(\\d+(?:[.,]\\d{1,2})?)\\s*$");
    std::vector<PricedLabel> prices;
    const QStringList pieces = qText(text).split(QRegularExpression(QString::fromUtf8("[,;\u00b7|]")));
    for (const QString& piece : pieces) {
        const QRegularExpressionMatch match = piecePattern.match(qText(trimText(piece.toStdString())));
        if (!match.hasMatch())
            continue;
        if (const std::optional<std::int64_t> amount = price(match.captured(2).toStdString()))
            prices.emplace_back(trimText(match.captured(1).toStdString()), *amount);
    }
    return prices;
}

// "prices" may be a list of objects or bare values, an object whose keys are the labels, or one
// text. Entries that give no amount are dropped. Only if nothing is left do the separate "price"
// and "price_large" or "large" fields count, so they never add to a list that worked.
std::vector<PricedLabel> pricesOf(const Json& item) {
    std::vector<PricedLabel> prices;
    const Json& given = at(item, "prices");
    if (given.is_array()) {
        for (const Json& entry : given) {
            const bool labelled = entry.is_object();
            const std::optional<std::int64_t> amount =
                price(labelled ? firstOf(entry, {"price", "amount", "value"}) : entry);
            if (amount)
                prices.emplace_back(
                    labelled ? textOf(firstOf(entry, {"label", "size", "name"})) : std::string(), *amount);
        }
    } else if (given.is_object()) {
        for (const auto& [label, value] : given.items())
            if (const std::optional<std::int64_t> amount = price(value))
                prices.emplace_back(label, *amount);
    } else if (given.is_string() && !trimView(given.get_ref<const std::string&>()).empty()) {
        prices = priceList(given.get_ref<const std::string&>());
    }
    if (!prices.empty())
        return prices;
    if (const std::optional<std::int64_t> main = price(at(item, "price")))
        prices.emplace_back("", *main);
    std::optional<std::int64_t> large = price(at(item, "price_large"));
    if (!large)
        large = price(at(item, "large"));
    if (large)
        prices.emplace_back("Large", *large);
    return prices;
}

// No label at all counts as a size, so two unlabelled prices read as normal and large. "10 inch"
// and "Lg." match, while "Meal" and "Extra large" don't, as the whole label has to fit.
bool isSizeLabel(std::string_view label) {
    static const QRegularExpression size =
        withEcmaSpaces("^(small|sm|regular|reg|standard|medium|med|large|lg|big|family|xl|grande|half|full|"
                       "\\d+\\s*(\"|\u201d|\u2033|in|inch|inches|cm)?)\\.?$",
                       kIgnoreCase);
    const std::string_view trimmed = trimView(label);
    return trimmed.empty() || size.match(qText(label)).hasMatch();
}

// The padding keeps the zero in amounts such as 905, which becomes "9.05". No currency sign is
// added.
std::string sizesText(const std::vector<PricedLabel>& prices) {
    std::string text;
    for (const auto& [label, amount] : prices) {
        if (!text.empty())
            text += " \u00b7 ";
        if (!label.empty())
            text += label + ' ';
        char number[32];
        std::snprintf(number, sizeof number, "%lld.%02lld", static_cast<long long>(amount / 100),
                      static_cast<long long>(amount % 100));
        text += number;
    }
    return text;
}

// The first price becomes the main one, so the order of the list matters. Regular 850 and Large
// 1100 fill price and priceLarge and need no sizes text. Three sizes in inches at 800, 900 and
// 1000 set price to 800 and priceLarge to 1000, and are also spelled out in sizes. If a label is
// no size, as with "Single" and "Meal", priceLarge is left as it was and the whole list goes into
// sizes. An empty list changes nothing.
void applyPrices(MenuDish& dish, const std::vector<PricedLabel>& prices) {
    if (prices.empty())
        return;
    dish.price = prices.front().second;
    if (prices.size() == 1)
        return;
    const bool allSizes =
        std::all_of(prices.begin(), prices.end(), [](const PricedLabel& p) { return isSizeLabel(p.first); });
    if (allSizes) {
        static const QRegularExpression large(QStringLiteral("\\b(large|lg|big|family|grande|xl|full)\\b"),
                                              kIgnoreCase);
        dish.priceLarge = prices.back().second;
        // The first entry named as large replaces the last one: of Small, Large and Family, Large
        // gives the large price. The search starts at 1 because the first entry is already the
        // main price.
        for (std::size_t i = 1; i < prices.size(); ++i)
            if (large.match(qText(prices[i].first)).hasMatch()) {
                dish.priceLarge = prices[i].second;
                break;
            }
        if (prices.size() < 3)
            return;
    }
    dish.sizes = sizesText(prices);
}

// "(V)" and "G.F." become "v" and "gf", the spelling in which hasMark's words are written.
std::string markKey(std::string_view mark) {
    std::string kept;
    for (const char c : mark)
        if (c != '(' && c != ')' && c != '[' && c != ']' && c != '.')
            kept.push_back(c);
    return qText(trimText(kept)).toLower().toStdString();
}

// Expects a key from markKey, as the words match in lower case only. The chilli sign is looked for
// anywhere in the mark, so it still counts with other characters around it.
bool isSpicyMark(std::string_view mark) {
    static const QRegularExpression words(
        QStringLiteral("^(spicy|hot|chilli|chili|very hot|medium hot|\\(?s\\)?)$"));
    return mark.find("\U0001F336") != std::string_view::npos || words.match(qText(mark)).hasMatch();
}

// Collects the keys from "marks" and "dietary" into one list before setting a flag, so each flag
// can come from a mark or from its own true field.
void readMarks(MenuDish& dish, const Json& item) {
    std::vector<std::string> marks;
    const auto add = [&](std::string_view text) {
        std::string key = markKey(text);
        if (!key.empty())
            marks.push_back(std::move(key));
    };
    const Json& given = at(item, "marks");
    if (given.is_array()) {
        for (const Json& mark : given)
            add(renderedText(mark));
    } else if (given.is_string()) {
        static const QRegularExpression separators = withEcmaSpaces("[,{sp}/]+");
        for (const QString& piece : qText(given.get_ref<const std::string&>()).split(separators))
            add(piece.toStdString());
    }
    if (const Json& dietary = at(item, "dietary"); dietary.is_array())
        for (const Json& mark : dietary)
            add(renderedText(mark));
    const auto hasMark = [&](std::initializer_list<std::string_view> words) {
        for (const std::string& mark : marks)
            for (const std::string_view word : words)
                if (mark == word)
                    return true;
        return false;
    };
    // "VG" is taken as vegan here. Vegan is settled first because it makes the dish vegetarian as
    // well.
    dish.vegan =
        isTrue(at(item, "vegan")) || hasMark({"vg", "ve", "vegan", "plant based", "plant-based", "pb"});
    dish.vegetarian = dish.vegan || isTrue(at(item, "vegetarian")) || hasMark({"v", "veg", "vegetarian"});
    dish.glutenFree =
        isTrue(at(item, "gluten_free")) || hasMark({"gf", "gluten free", "gluten-free", "glutenfree"});
    dish.spicy =
        isTrue(at(item, "spicy")) ||
        std::any_of(marks.begin(), marks.end(), [](const std::string& mark) { return isSpicyMark(mark); });
}

// Only a single text is checked for words that mean none, so "N/A" or "-" gives an empty text.
// List entries are joined as they are, leaving out the empty ones.
std::string allergensText(const Json& value) {
    if (value.is_array()) {
        std::string text;
        for (const Json& entry : value) {
            const std::string allergen = textOf(entry);
            if (allergen.empty())
                continue;
            if (!text.empty())
                text += ", ";
            text += allergen;
        }
        return text;
    }
    static const QRegularExpression nothing(QStringLiteral("^(none|no|n/?a|-|null)$"), kIgnoreCase);
    const std::string text = textOf(value);
    return nothing.match(qText(text)).hasMatch() ? std::string() : text;
}

// Only headings wholly in capitals are recased: "FISH AND CHIPS" becomes "Fish and Chips", while
// "Our Pizzas" is kept. Headings of fewer than three characters, or without letters that have a
// case, stay as they are too.
std::string categoryTitle(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == '#')
        ++start;
    const std::string tidy = collapseSpaces(text.substr(start));
    const QString heading = qText(tidy);
    if (heading.size() < 3 || heading != heading.toUpper() || heading.toLower() == heading)
        return tidy;
    const QStringList words = heading.split(QLatin1Char(' '));
    QStringList rebuilt;
    for (const QString& word : words) {
        static const QStringList small{QStringLiteral("&"),   QStringLiteral("and"),  QStringLiteral("of"),
                                       QStringLiteral("the"), QStringLiteral("with"), QStringLiteral("a")};
        if (word.isEmpty())
            rebuilt << word;
        else if (small.contains(word, Qt::CaseInsensitive) && word != words.first())
            rebuilt << word.toLower();
        else
            rebuilt << word.left(1) + word.mid(1).toLower();
    }
    return rebuilt.join(QLatin1Char(' ')).toStdString();
}

std::vector<MenuDish> dishesOf(const Json& answer, const std::set<std::string>& shared) {
    // Takes off a bullet or list number: "1. Margherita" loses its "1. ", while "7.5oz Steak"
    // stays whole, as the dot needs white space after it.
    static const QRegularExpression bullet = withEcmaSpaces("^(?:[-\u2022*\u00b7]+\\s*|\\d{1,3}[.)]\\s+)");
    // Has to stay anchored to the start, or dishes that merely contain such words would be dropped
    // too. A name that is just a number also goes.
    static const QRegularExpression notDish = withEcmaSpaces(
        "^(page \\d+|\\d+\\s*$|www\\.|https?://|tel[:.]|phone|call us|opening (hours|times)|open "
        "(daily|every)|"
        "follow us|thank you|please (inform|tell|ask|let)|allergy|allergen (info|advice|information)|"
        "(a |an )?(discretionary |optional )?service charge|all prices|prices (include|are)|vat\\b|food "
        "allergies|"
        "we accept|find us|order online|visit us|t&c|terms)",
        kIgnoreCase);
    // Two different rows in one part leave no way to tell which section each belongs to, so
    // neither is used.
    const std::vector<PricedLabel> sharedList =
        shared.size() == 1 ? priceList(*shared.begin()) : std::vector<PricedLabel>{};
    // The pointers lead into `answer`, which outlives this call, so no list is copied.
    std::vector<std::pair<std::string, const Json*>> sections;
    if (const Json& categories = at(answer, "categories"); categories.is_array())
        for (const Json& section : categories)
            if (section.is_object()) {
                const Json& dishes = at(section, "dishes");
                sections.emplace_back(textOf(firstOf(section, {"name", "category"})),
                                      dishes.is_array() ? &dishes : &at(section, "items"));
            }
    // Dishes at the top level come after the sections and have no section name, so only their own
    // "category" can give them one.
    if (const Json& dishes = at(answer, "dishes"); dishes.is_array())
        sections.emplace_back(std::string(), &dishes);
    std::vector<MenuDish> result;
    for (const auto& [sectionName, list] : sections) {
        if (!list->is_array())
            continue;
        for (const Json& item : *list) {
            if (!item.is_object())
                continue;
            QString name = qText(collapseSpaces(textOf(at(item, "name"))));
            name.remove(bullet);
            const std::string dishName = trimText(name.toStdString());
            if (dishName.empty() || utf16Length(dishName) > 120 || notDish.match(qText(dishName)).hasMatch())
                continue;
            // An item's own category wins over the name of the section it was listed under.
            std::string category = textOf(at(item, "category"));
            if (category.empty())
                category = sectionName;
            std::vector<PricedLabel> prices = pricesOf(item);
            // The shared row steps in only for a dish that has no price of its own.
            if (prices.empty())
                prices = sharedList;
            const std::string description = textOf(at(item, "description"));
            // Drops a heading that came back as an item, such as "Pizzas" under "PIZZAS". A price
            // or a description is enough to keep a dish that shares its section's name.
            if (prices.empty() && description.empty() &&
                qText(dishName).compare(qText(category), Qt::CaseInsensitive) == 0)
                continue;
            MenuDish dish;
            dish.category = categoryTitle(category);
            dish.name = dishName;
            dish.description = description;
            dish.allergens = allergensText(at(item, "allergens"));
            applyPrices(dish, prices);
            readMarks(dish, item);
            result.push_back(std::move(dish));
        }
    }
    return result;
}

} // namespace harlune::MenuReader
