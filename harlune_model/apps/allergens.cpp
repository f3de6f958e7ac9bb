/*
 * Finds allergens in free text by whole-word lookup in one fixed table, then phrases the result
 * for customers. AllergenFacts::parse trims the text, splits it at the first phrase about traces
 * and runs both halves through UkAllergens::keysIn, which relies on wordsOf; answer turns the
 * stored keys back into labels and quotes the source. The table sets the order of each key list,
 * and it is built once and then only read.
 */
#include "harlune_model/apps/allergens.h"

#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace harlune {

namespace {

struct AllergenInfo {
    Allergen allergen;
    const char* key;
    const char* label;
    // Entries must be single lower-case words of a-z, since they are compared with the output of
    // wordsOf; an entry with a space or hyphen would never match. Plurals count only when listed.
    std::vector<const char*> words;
};

// Rows must stand in the order of the Allergen enum, because infoOf uses the enum value as the row
// index. Swapping two rows would give those allergens each other's keys and labels.
const std::vector<AllergenInfo>& table() {
    static const std::vector<AllergenInfo> allergens{
        {Allergen::celery, "celery", "Celery", {"celery", "celeriac"}},
        {Allergen::gluten,
         "gluten",
         "Cereals containing gluten",
         {"gluten", "wheat", "barley", "rye", "spelt", "oats", "kamut"}},
        {Allergen::crustaceans,
         "crustaceans",
         "Crustaceans",
         {"crustacean", "crustaceans", "shellfish", "prawn", "prawns", "shrimp", "shrimps", "crab", "lobster",
          "langoustine"}},
        {Allergen::eggs, "eggs", "Eggs", {"egg", "eggs"}},
        {Allergen::fish, "fish", "Fish", {"fish", "anchovy", "anchovies"}},
        {Allergen::lupin, "lupin", "Lupin", {"lupin", "lupine"}},
        {Allergen::milk, "milk", "Milk", {"milk", "dairy", "lactose"}},
        {Allergen::molluscs,
         "molluscs",
         "Molluscs",
         {"mollusc", "molluscs", "mussel", "mussels", "squid", "oyster", "oysters", "clam", "clams",
          "scallop", "scallops", "octopus"}},
        {Allergen::mustard, "mustard", "Mustard", {"mustard"}},
        {Allergen::nuts,
         "nuts",
         "Tree nuts",
         {"nut", "nuts", "almond", "almonds", "cashew", "cashews", "walnut", "walnuts", "hazelnut",
          "hazelnuts", "pistachio", "pistachios", "pecan", "pecans", "macadamia"}},
        {Allergen::peanuts, "peanuts", "Peanuts", {"peanut", "peanuts", "groundnut", "groundnuts"}},
        {Allergen::sesame, "sesame", "Sesame", {"sesame"}},
        {Allergen::soya, "soya", "Soya", {"soya", "soy", "soybean", "soybeans"}},
        {Allergen::sulphites,
         "sulphites",
         "Sulphites (sulphur dioxide)",
         {"sulphite", "sulphites", "sulfite", "sulfites", "sulphur", "sulfur"}},
    };
    return allergens;
}

const AllergenInfo& infoOf(Allergen allergen) {
    return table()[static_cast<std::size_t>(allergen)];
}

std::string toLower(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

} // namespace

// Built from the table on the first call, so a new row shows up here without a second list to
// edit.
const std::vector<Allergen>& allAllergens() {
    static const std::vector<Allergen> all = [] {
        std::vector<Allergen> list;
        for (const AllergenInfo& info : table())
            list.push_back(info.allergen);
        return list;
    }();
    return all;
}

const char* allergenKey(Allergen allergen) {
    return infoOf(allergen).key;
}

const char* allergenLabel(Allergen allergen) {
    return infoOf(allergen).label;
}

const std::vector<const char*>& allergenWords(Allergen allergen) {
    return infoOf(allergen).words;
}

std::optional<Allergen> allergenByKey(std::string_view text) {
    const std::string key = toLower(trimView(text));
    for (const AllergenInfo& info : table())
        if (key == info.key)
            return info.allergen;
    return std::nullopt;
}

std::vector<std::string> UkAllergens::wordsOf(std::string_view text) {
    const std::string lower = toLower(text);
    std::vector<std::string> words;
    std::string word;
    // Works on UTF-8 bytes: those of a non-ASCII letter fall outside a-z, so such a letter splits
    // a word just as a digit or hyphen does, and "purée" gives "pur" and "e".
    for (const char c : lower) {
        if (c >= 'a' && c <= 'z') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // starts.
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

std::vector<std::string> UkAllergens::keysIn(std::string_view text) {
    const std::vector<std::string> words = wordsOf(text);
    std::vector<std::string> keys;
    for (const AllergenInfo& info : table()) {
        // Whole words are compared, so "peanuts" doesn't also report nuts and "eggplant" doesn't
        // report eggs.
        const bool named = std::any_of(info.words.begin(), info.words.end(), [&](const char* w) {
            return std::find(words.begin(), words.end(), w) != words.end();
        });
        if (named)
            keys.emplace_back(info.key);
    }
    return keys;
}

std::string UkAllergens::label(std::string_view text) {
    if (const std::optional<Allergen> allergen = allergenByKey(text))
        return toLower(allergenLabel(*allergen));
    return std::string(text);
}

AllergenFacts AllergenFacts::parse(std::optional<std::string_view> text) {
    // Anchored at both ends, so it applies only when the whole text says nothing is known; "milk,
    // others unknown" is still read for allergens.
    static const QRegularExpression unknown(QStringLiteral("^(n/?a|-|\\?|unknown|not listed|not declared)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression traces(
        QStringLiteral("may contain|traces? of|trace|made in a kitchen|produced in"));
    const std::string source = text ? trimText(*text) : std::string();
    const QString sourceText = QString::fromStdString(source);
    if (source.empty() || unknown.match(sourceText).hasMatch())
        return AllergenFacts{};
    AllergenFacts facts;
    facts.declared = true;
    facts.source = source;
    const QString lower = sourceText.toLower();
    // Only the first phrase matters: everything from its start to the end of the text counts as
    // may contain.
    const QRegularExpressionMatch match = traces.match(lower);
    if (!match.hasMatch()) {
        facts.contains = UkAllergens::keysIn(lower.toStdString());
        return facts;
    }
    // The match position belongs to the lower-cased text, so both halves are cut from that. "Milk,
    // eggs. May contain nuts and milk" gives contains eggs and milk, and mayContain nuts alone,
    // because milk is already in contains.
    facts.contains = UkAllergens::keysIn(lower.left(match.capturedStart()).toStdString());
    for (std::string& key : UkAllergens::keysIn(lower.mid(match.capturedStart()).toStdString()))
        if (std::find(facts.contains.begin(), facts.contains.end(), key) == facts.contains.end())
            facts.mayContain.push_back(std::move(key));
    return facts;
}

Json AllergenFacts::toJson() const {
    Json json = Json::object();
    json["declared"] = declared;
    json["contains"] = contains;
    json["may_contain"] = mayContain;
    return json;
}

std::string AllergenFacts::answer(std::string_view dish, std::string_view ask,
                                  std::optional<std::string_view> phone) const {
    std::string askPart = "please ask " + std::string(ask);
    if (phone && !phone->empty())
        askPart += " on " + std::string(*phone);
    askPart += " before ordering if you have an allergy";
    // Without a declaration the reply stops here, so the empty lists are never presented as a dish
    // without allergens.
    if (!declared)
        return std::string(ask) + " hasn\u2019t declared allergens for " + std::string(dish) + ": " +
               askPart + ".";
    const auto labelsOf = [](const std::vector<std::string>& keys) {
        std::string labels;
        for (const std::string& key : keys)
            labels += (labels.empty() ? "" : ", ") + UkAllergens::label(key);
        return labels;
    };
    std::vector<std::string> parts;
    if (!contains.empty())
        parts.push_back("contains " + labelsOf(contains));
    if (!mayContain.empty())
        parts.push_back("may contain " + labelsOf(mayContain));
    std::string facts;
    // A declared text may name no known allergen, as "ask our staff" does; then the source is
    // quoted by itself instead of an empty list.
    if (parts.empty()) {
        facts = "the business lists: \u201c" + source + "\u201d";
    } else {
        for (const std::string& part : parts)
            facts += (facts.empty() ? "" : "; ") + part;
        facts += " (as the business lists it: \u201c" + source + "\u201d)";
    }
    return std::string(dish) + ": " + facts +
           ". This is the business\u2019s own information, not a guarantee: " + askPart + ".";
}

} // namespace harlune
