/*
 * Turns loosely shaped JSON, old free text and old yes/no marks about a dish into normalised
 * allergy and diet facts, and writes those facts back as JSON. DishDietary::read chooses between
 * the current value and the older form for allergy and for diets separately. Diet lists then go
 * through dietSetOf, which fixes order, repeats and the vegan rule, while parsed allergy facts go
 * through AllergyInfo::make. A `none` that contradicts a list is kept as read, so that problem()
 * can report it.
 */
#include "harlune_model/apps/dietary.h"

#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace harlune {

namespace {

struct DietEntry {
    const char* key;
    const char* label;
    bool offered;
};

// The enum value is the row number, so the rows must keep the order of Diet and each enumerator
// needs its own. For example, Diet::glutenFree is 3 and picks the "gluten_free" row.
const DietEntry& dietEntry(Diet diet) {
    static const DietEntry entries[] = {
        {"vegetarian", "Vegetarian", true},
        {"vegan", "Vegan", true},
        {"pescatarian", "Pescatarian", false},
        {"gluten_free", "Gluten-free", true},
        {"dairy_free", "Dairy-free", true},
        {"halal", "Halal", true},
        {"kosher", "Kosher", true},
    };
    return entries[static_cast<std::size_t>(diet)];
}

bool holds(const std::vector<Diet>& diets, Diet diet) {
    return std::find(diets.begin(), diets.end(), diet) != diets.end();
}

} // namespace

const std::vector<Diet>& allDiets() {
    // Written out by hand. A diet left out here would not be offered, matched by fromList or kept
    // by dietSetOf, since all three walk this list.
    static const std::vector<Diet> all{Diet::vegetarian, Diet::vegan, Diet::pescatarian, Diet::glutenFree,
                                       Diet::dairyFree,  Diet::halal, Diet::kosher};
    return all;
}

const char* dietKey(Diet diet) {
    return dietEntry(diet).key;
}

const char* dietLabel(Diet diet) {
    return dietEntry(diet).label;
}

bool dietOffered(Diet diet) {
    return dietEntry(diet).offered;
}

const std::vector<Diet>& offeredDiets() {
    static const std::vector<Diet> offered = [] {
        std::vector<Diet> list;
        for (const Diet diet : allDiets())
            if (dietOffered(diet))
                list.push_back(diet);
        return list;
    }();
    return offered;
}

std::vector<Diet> dietSetOf(const std::vector<Diet>& diets) {
    std::vector<Diet> set;
    // Walking allDiets() rather than the input gives diet order and drops repeats in one pass:
    // {halal, vegan, vegan} becomes {vegetarian, vegan, halal}, and {pescatarian} becomes an empty
    // set.
    for (const Diet diet : allDiets())
        if (dietOffered(diet) &&
            (holds(diets, diet) || (diet == Diet::vegetarian && holds(diets, Diet::vegan))))
            set.push_back(diet);
    return set;
}

const DietInfo& DietInfo::unknown() {
    static const DietInfo value;
    return value;
}

DietInfo DietInfo::fromList(const Json& value) {
    if (!value.is_array())
        return unknown();
    DietInfo info;
    std::vector<Diet> named;
    for (const Json& entry : value) {
        const std::string text = renderedText(entry);
        // Compared before the folding below, so only this exact text counts. Once one entry has
        // set the mark, later entries cannot clear it.
        info.none = info.none || text == "none";
        // Lower case, and runs of white space and hyphens as "_" ("Gluten free", "gluten-free").
        const std::string lower = lowerAscii(trimView(text));
        std::string key;
        // A separator is only remembered here and written as one "_" before the next ordinary
        // character. So "gluten - free" gives "gluten_free" and a trailing hyphen leaves nothing,
        // but a leading one stays: "-vegan" gives "_vegan", which matches no key.
        bool gap = false;
        for (std::size_t i = 0; i < lower.size();) {
            const utf8::Point p = utf8::decode(lower, i);
            if (p.code == '-' || utf8::isSpace(p.code)) {
                gap = true;
            } else {
                if (gap)
                    key += '_';
                gap = false;
                // Copies all bytes of the code point, so a multi-byte character reaches the key
                // whole.
                key.append(lower, i, p.size);
            }
            i += p.size;
        }
        for (const Diet diet : allDiets())
            if (key == dietKey(diet))
                named.push_back(diet);
    }
    // Words that match no key have been dropped without an error. A list of only such words, or
    // only "pescatarian", therefore ends up unanswered rather than as "none".
    info.diets = dietSetOf(named);
    return info;
}

// The marks cannot express "suits none": three false values give an unanswered result.
DietInfo DietInfo::fromFlags(bool vegetarian, bool vegan, bool glutenFree) {
    std::vector<Diet> named;
    if (vegetarian)
        named.push_back(Diet::vegetarian);
    if (vegan)
        named.push_back(Diet::vegan);
    if (glutenFree)
        named.push_back(Diet::glutenFree);
    return DietInfo{dietSetOf(named), false};
}

Json DietInfo::toJson() const {
    Json list = Json::array();
    // "none" is written only when no diet is set, so if both are held the diets win in the JSON.
    // Unanswered facts give an empty list here.
    if (none && diets.empty()) {
        list.push_back("none");
        return list;
    }
    for (const Diet diet : diets)
        list.push_back(dietKey(diet));
    return list;
}

// Replaces the three marked diets and leaves the others alone. {vegetarian, vegan, halal} with
// only "gluten_free" true becomes {glutenFree, halal}. Vegetarian is removed too, so one that was
// there only because of vegan goes away with it.
std::optional<DietInfo> DietInfo::withFlags(const Json& values) const {
    std::vector<Diet> kept;
    for (const Diet diet : diets)
        if (diet != Diet::vegetarian && diet != Diet::vegan && diet != Diet::glutenFree)
            kept.push_back(diet);
    if (isTrue(at(values, "vegetarian")))
        kept.push_back(Diet::vegetarian);
    if (isTrue(at(values, "vegan")))
        kept.push_back(Diet::vegan);
    if (isTrue(at(values, "gluten_free")))
        kept.push_back(Diet::glutenFree);
    // `none` is carried over unchanged, so facts that had it and now gain a mark hold both, which
    // problem() reports.
    DietInfo result{dietSetOf(kept), none};
    if (!result.isAnswered())
        return std::nullopt;
    return result;
}

std::optional<std::string> DietInfo::problem() const {
    // Must come before the isAnswered() test, which is also true for this contradiction.
    if (none && !diets.empty())
        return "Choose the diets it suits, or \u201cNone of these\u201d: not both.";
    if (isAnswered())
        return std::nullopt;
    return "Diets: choose those it suits, or \u201cNone of these\u201d.";
}

const char* allergyStateName(AllergyState state) {
    switch (state) {
    case AllergyState::given:
        return "given";
    case AllergyState::confirm:
        return "confirm";
    case AllergyState::missing:
        break;
    }
    return "missing";
}

const AllergyInfo& AllergyInfo::missing() {
    static const AllergyInfo value;
    return value;
}

AllergyInfo AllergyInfo::make(std::vector<Allergen> contains, bool none, std::string_view other,
                              bool confirmed) {
    // std::unique removes only neighbouring repeats, so the sort has to come first.
    std::sort(contains.begin(), contains.end());
    contains.erase(std::unique(contains.begin(), contains.end()), contains.end());
    return AllergyInfo{std::move(contains), none, cleanOther(other), confirmed};
}

std::string AllergyInfo::cleanOther(std::string_view text) {
    std::string plain(text);
    // The cast matters where char is signed: bytes of 0x80 and above would be negative, count as
    // control characters and break UTF-8 text. Control characters become spaces before collapsing,
    // and the cut comes last, so the limit applies to the collapsed text.
    for (char& c : plain)
        if ((static_cast<unsigned char>(c) < 0x20) || c == 0x7F)
            c = ' ';
    return cutText(collapseSpaces(plain), 200);
}

AllergyInfo AllergyInfo::fromJson(const Json& value) {
    if (!value.is_object())
        return missing();
    // Unknown allergen keys are skipped. The "state" that toJson writes is not read back, because
    // state() works it out from the other fields.
    std::vector<Allergen> contains;
    if (const Json& list = at(value, "contains"); list.is_array())
        for (const Json& entry : list)
            if (const std::optional<Allergen> allergen = allergenByKey(renderedText(entry)))
                contains.push_back(*allergen);
    const Json& other = at(value, "other");
    return make(std::move(contains), isTrue(at(value, "none")),
                other.is_string() ? other.get<std::string>() : "", isTrue(at(value, "confirmed")));
}

// Tries three readings in turn: named allergens, a plain statement that there are none, and
// otherwise a note. None of them is marked confirmed, so old text reaches at most
// AllergyState::confirm.
AllergyInfo AllergyInfo::fromText(std::optional<std::string_view> text) {
    const AllergenFacts facts = AllergenFacts::parse(text);
    if (!facts.declared)
        return missing();
    std::vector<Allergen> named;
    // "May contain" counts as containing. The result of allergenByKey is used unchecked, so this
    // relies on AllergenFacts::parse giving only keys that function knows.
    for (const std::vector<std::string>* keys : {&facts.contains, &facts.mayContain})
        for (const std::string& key : *keys)
            named.push_back(*allergenByKey(key));
    if (!named.empty())
        return make(std::move(named), false, "", false);
    // Anchored at both ends, so only a text that says nothing else counts: "None." matches, while
    // "none known" is kept as a note below.
    static const QRegularExpression nothing(
        QStringLiteral("^(none|no allergens?|nil|none of (the|these) 14( allergens)?)\\.?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (nothing.match(QString::fromStdString(facts.source)).hasMatch())
        return make({}, true, "", false);
    return make({}, false, facts.source, false);
}

AllergyState AllergyInfo::state() const {
    // Confirmation alone is not enough. Confirmed facts with only a note give `confirm`, and with
    // nothing at all `missing`.
    if (confirmed && (!contains.empty() || none))
        return AllergyState::given;
    if (isAnswered() || !other.empty())
        return AllergyState::confirm;
    return AllergyState::missing;
}

std::optional<std::string> AllergyInfo::problem() const {
    if (none && !contains.empty())
        return "Tick the allergens it contains, or \u201cNone of these 14\u201d: not both.";
    if (isAnswered())
        return std::nullopt;
    return "Allergy info: tick the allergens this dish contains, or \u201cNone of these 14\u201d.";
}

std::string AllergyInfo::summary() const {
    std::vector<std::string> sentences;
    if (none) {
        sentences.emplace_back("None of the 14 allergens");
    } else {
        std::vector<std::string> labels;
        for (const Allergen allergen : contains)
            labels.emplace_back(allergenLabel(allergen));
        if (!labels.empty())
            sentences.push_back(joinTexts(labels, ", "));
    }
    if (!other.empty())
        sentences.push_back("Also: " + other);
    return joinTexts(sentences, ". ");
}

AllergyInfo AllergyInfo::confirmedCopy() const {
    // If allergens are listed, `none` is cleared, so a contradiction is settled in favour of the
    // allergens. The list and notes are copied as they stand, not sorted or cleaned again.
    return AllergyInfo{contains, contains.empty() && none, other, true};
}

Json AllergyInfo::toJson() const {
    Json json = Json::object();
    Json keys = Json::array();
    for (const Allergen allergen : contains)
        keys.push_back(allergenKey(allergen));
    json["contains"] = std::move(keys);
    json["none"] = none;
    json["other"] = other;
    json["confirmed"] = confirmed;
    json["state"] = allergyStateName(state());
    return json;
}

// The two halves fall back independently. Only the JSON kind decides: an empty "diets" list still
// counts as present and gives unanswered diets, even when the old marks are true.
DishDietary DishDietary::read(const Json& allergy, const Json& diets,
                              std::optional<std::string_view> legacyAllergens, bool vegetarian, bool vegan,
                              bool glutenFree) {
    DishDietary dietary;
    dietary.allergy =
        allergy.is_object() ? AllergyInfo::fromJson(allergy) : AllergyInfo::fromText(legacyAllergens);
    dietary.diets =
        diets.is_array() ? DietInfo::fromList(diets) : DietInfo::fromFlags(vegetarian, vegan, glutenFree);
    return dietary;
}

namespace {
DishDietary readUnder(const Json& object, const char* allergyKey, const char* dietsKey) {
    const Json& legacy = at(object, "allergens");
    // The view points into the string held by `object`, which outlives the call. The facts
    // returned own their strings.
    return DishDietary::read(
        at(object, allergyKey), at(object, dietsKey),
        legacy.is_string() ? std::optional<std::string_view>(legacy.get_ref<const std::string&>())
                           : std::nullopt,
        isTrue(at(object, "vegetarian")), isTrue(at(object, "vegan")), isTrue(at(object, "gluten_free")));
}
} // namespace

DishDietary DishDietary::fromJson(const Json& object) {
    return readUnder(object, "allergy", "diets");
}

DishDietary DishDietary::fromRow(const Json& values) {
    return readUnder(values, "_allergy", "_diets");
}

Json DishDietary::toJson() const {
    Json json = Json::object();
    json["allergy"] = allergy.toJson();
    // Null rather than an empty list lets a later read() fall back to the older marks, which an
    // empty list would prevent.
    json["diets"] = diets.isAnswered() ? diets.toJson() : Json(nullptr);
    return json;
}

} // namespace harlune
