/*
 * Pairs each new field of a table with a field the table lost and gives it the lost field's id.
 * keepFieldIds collects the lost fields, then tries byName for each new field and falls back to
 * byWords, marking a match as used so that it isn't handed out twice. Both matchers compare text
 * reduced by plainWords, so case and punctuation don't matter. Renames are collected first and
 * applied in a second pass, because a show-when condition may name a field that stands later in
 * the list.
 */
#include "harlune_model/apps/core/field_ids.h"

#include <QString>

#include <algorithm>
#include <map>
#include <optional>

namespace harlune {

namespace field_matching {

// Types whose values read sensibly as one another, so a field may move between them and keep its records.
bool compatible(const std::string& a, const std::string& b) {
    // A type listed in no group is compatible only with itself, through the equality test below.
    static const std::vector<std::set<std::string>> groups{{"text", "longtext", "email", "phone", "choice"},
                                                           {"number", "money"},
                                                           {"date", "datetime"},
                                                           {"link", "links"}};
    if (a == b)
        return true;
    return std::any_of(groups.begin(), groups.end(),
                       [&](const std::set<std::string>& group) { return group.count(a) && group.count(b); });
}

std::size_t sharedWords(const std::set<std::string>& a, const std::set<std::string>& b) {
    return std::count_if(a.begin(), a.end(), [&b](const std::string& word) { return b.count(word) > 0; });
}

// Id and label count together, and a word found in both counts once: id "pickup_time" with label
// "Pickup time" gives the two words "pickup" and "time".
std::set<std::string> wordsOf(const FieldSpec& field) {
    return fieldWords(field.id + " " + field.label);
}

bool hasId(const std::vector<FieldSpec>& fields, const std::string& id) {
    return std::any_of(fields.begin(), fields.end(),
                       [&id](const FieldSpec& field) { return field.id == id; });
}

// One lost field and the plain forms it is matched by.
struct Lost {
    const FieldSpec* field;
    std::string plainId;
    std::string plainLabel;
    bool used = false;
};

// Equal plain forms name the same thing only when there is something to compare: labels written wholly
// in another script all have an empty plain form.
bool samePlain(const std::string& a, const std::string& b) {
    return !a.empty() && a == b;
}

// Takes the first unused candidate in the old table's order. Types aren't compared here, unlike in
// byWords, so an equal name is enough. The returned pointer leads into the vector, which must not
// grow while the pointer is in use.
Lost* byName(std::vector<Lost>& lost, const FieldSpec& field) {
    const std::string plainId = plainWords(field.id);
    const std::string plainLabel = plainWords(field.label);
    for (Lost& candidate : lost)
        if (!candidate.used &&
            (samePlain(candidate.plainLabel, plainLabel) || samePlain(candidate.plainId, plainLabel) ||
             samePlain(candidate.plainLabel, plainId)))
            return &candidate;
    return nullptr;
}

Lost* byWords(std::vector<Lost>& lost, const FieldSpec& field) {
    const std::set<std::string> words = wordsOf(field);
    Lost* best = nullptr;
    std::size_t bestCount = 0;
    for (Lost& candidate : lost) {
        if (candidate.used || !compatible(candidate.field->type, field.type))
            continue;
        const std::size_t count = sharedWords(wordsOf(*candidate.field), words);
        // Strictly more shared words are needed to replace the best so far, so a tie stays with
        // the earlier field and a candidate that shares none is never chosen.
        if (count > bestCount) {
            best = &candidate;
            bestCount = count;
        }
    }
    return best;
}

} // namespace field_matching

std::string plainWords(std::string_view text) {
    const QString lower = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
    std::string plain;
    bool gap = false;
    // A gap is only written once another kept character follows, so nothing is left at either end:
    // " Pick-up time?" becomes "pick up time". Lowering comes first, or capitals would be taken
    // for gaps.
    for (const QChar c : lower) {
        const char16_t unit = c.unicode();
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
            if (gap && !plain.empty())
                plain += ' ';
            gap = false;
            plain += char(unit);
        } else {
            gap = true;
        }
    }
    return plain;
}

std::set<std::string> fieldWords(std::string_view text) {
    // A text made only of fillers, such as "Customer number", gives an empty set and so can't
    // match anything by words.
    static const std::set<std::string> fillers{"your",      "the",   "a",      "an",     "of",     "customer",
                                               "customers", "guest", "guests", "client", "number", "no"};
    std::set<std::string> words;
    const std::string plain = plainWords(text);
    std::size_t start = 0;
    while (start < plain.size()) {
        std::size_t end = plain.find(' ', start);
        if (end == std::string::npos)
            end = plain.size();
        std::string word = plain.substr(start, end - start);
        if (!word.empty() && !fillers.count(word))
            words.insert(std::move(word));
        start = end + 1;
    }
    return words;
}

std::vector<FieldSpec> keepFieldIds(const TableSpec& before, std::vector<FieldSpec> fields) {
    std::vector<field_matching::Lost> lost;
    for (const FieldSpec& field : before.fields)
        if (!field_matching::hasId(fields, field.id))
            lost.push_back({&field, plainWords(field.id), plainWords(field.label)});
    if (lost.empty())
        return fields;
    std::map<std::string, std::string> renamed; // new id -> old id
    for (const FieldSpec& field : fields) {
        // A field whose id the table already had is no replacement and keeps its id.
        if (before.fieldNamed(field.id))
            continue;
        field_matching::Lost* match = field_matching::byName(lost, field);
        if (!match)
            match = field_matching::byWords(lost, field);
        if (match) {
            match->used = true;
            renamed.emplace(field.id, match->field->id);
        }
    }
    if (renamed.empty())
        return fields;
    const auto oldId = [&renamed](std::string& id) {
        if (const auto found = renamed.find(id); found != renamed.end())
            id = found->second;
    };
    // With "mobile" taking over from "phone", the field's id becomes "phone" and a condition that
    // named "mobile" follows it, so the condition still points at a field in the list.
    for (FieldSpec& field : fields) {
        oldId(field.id);
        if (field.when)
            oldId(field.when->field);
    }
    return fields;
}

} // namespace harlune
