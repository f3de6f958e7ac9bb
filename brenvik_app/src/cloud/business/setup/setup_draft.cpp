/*
 * Writes the answers of the first set-up steps as JSON text and reads them back. Reading runs
 * through a table that pairs a key with a small reader, and the loop stops at the first reader
 * that refuses its value. Scalar answers are written straight into the caller's object, while
 * features are collected in a copy and handed over at the end. A key added to the writer needs an
 * entry in the table too, or it is lost on reading.
 */
#include "brenvik_app/src/cloud/business/setup/setup_draft.h"

#include "platform/json/json.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// Null keeps "not answered" apart from an answer that is an empty text.
Json draftOptionalText(const std::optional<QString>& text) {
    return text ? Json(platform::toStdString(*text)) : Json(nullptr);
}

// Reads one draft key; false when its value has the wrong type. An absent key reads as null.
using SetupDraftKey = bool (*)(const Json& value, SetupAnswers& answers, QList<BusinessFeature>& features);

// Null clears an answer the caller already had; an empty string is kept as a set but empty answer.
bool readDraftText(const Json& value, std::optional<QString>& into) {
    if (value.is_null()) {
        into.reset();
        return true;
    }
    if (!value.is_string())
        return false;
    into = platform::stringOf(value);
    return true;
}

// For answers that are not optional: null becomes an empty text, so unset and empty read the same.
bool readDraftPlain(const Json& value, QString& into) {
    if (value.is_null()) {
        into.clear();
        return true;
    }
    if (!value.is_string())
        return false;
    into = platform::stringOf(value);
    return true;
}

// True only when the value is true; a value that is not a flag is refused.
bool readDraftFlag(const Json& value, bool& into, bool absent) {
    // The caller chooses what a missing flag means, as the flags don't share one default.
    if (value.is_null()) {
        into = absent;
        return true;
    }
    if (!value.is_boolean())
        return false;
    into = value.get<bool>();
    return true;
}

} // namespace

QString setupDraftText(const SetupAnswers& answers) {
    // Only id and state are stored. Titles and descriptions come from the list in use when the
    // draft is read.
    Json features = Json::object();
    for (const BusinessFeature& feature : answers.features)
        features[platform::toStdString(feature.id)] = feature.on;
    // The key "type" holds the kind, while the business type is under "business_type"; the table
    // in restoreSetupDraft() uses the same pairing.
    const Json draft{{"at", answers.index},
                     {"business_type", draftOptionalText(answers.businessType)},
                     {"type", draftOptionalText(answers.kind)},
                     {"name", platform::toStdString(answers.name)},
                     {"brand", platform::toStdString(answers.brand)},
                     {"company", draftOptionalText(answers.company)},
                     {"brand_edited", answers.brandEdited},
                     {"food_connector_allowed", answers.foodConnectorAllowed},
                     {"business_connector_allowed", answers.businessConnectorAllowed},
                     {"features", std::move(features)}};
    return platform::dumpJsonQ(draft);
}

bool restoreSetupDraft(const QString& text, SetupAnswers& answers) {
    const std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_object())
        return false;
    // The order matters: when a value is refused, the answers of the entries before it have
    // already been changed. The lambdas capture nothing because they must convert to plain
    // function pointers.
    const std::pair<const char*, SetupDraftKey> keys[] = {
        {"at",
         [](const Json& value, SetupAnswers& into, QList<BusinessFeature>&) {
             // For example 1 and 1.0 restore index 1, while 0, 2, 1.5 and null restore 0. A text
             // such as "1" is refused.
             if (!value.is_null() && !value.is_number())
                 return false;
             // Only the name step is worth coming back to; anything else starts at the type.
             into.index = value.is_number() && value.get<double>() == 1 ? 1 : 0;
             return true;
         }},
        {"business_type", [](const Json& value, SetupAnswers& into,
                             QList<BusinessFeature>&) { return readDraftText(value, into.businessType); }},
        {"type", [](const Json& value, SetupAnswers& into,
                    QList<BusinessFeature>&) { return readDraftText(value, into.kind); }},
        {"name", [](const Json& value, SetupAnswers& into,
                    QList<BusinessFeature>&) { return readDraftPlain(value, into.name); }},
        {"brand", [](const Json& value, SetupAnswers& into,
                     QList<BusinessFeature>&) { return readDraftPlain(value, into.brand); }},
        {"company", [](const Json& value, SetupAnswers& into,
                       QList<BusinessFeature>&) { return readDraftText(value, into.company); }},
        {"brand_edited",
         [](const Json& value, SetupAnswers& into, QList<BusinessFeature>&) {
             return readDraftFlag(value, into.brandEdited, false);
         }},
        {"food_connector_allowed",
         [](const Json& value, SetupAnswers& into, QList<BusinessFeature>&) {
             // Missing connector flags read as allowed, the same default as in SetupAnswers.
             return readDraftFlag(value, into.foodConnectorAllowed, true);
         }},
        {"business_connector_allowed",
         [](const Json& value, SetupAnswers& into, QList<BusinessFeature>&) {
             return readDraftFlag(value, into.businessConnectorAllowed, true);
         }},
        {"features",
         [](const Json& value, SetupAnswers&, QList<BusinessFeature>& features) {
             // A draft without features leaves the switches as they are.
             if (value.is_null())
                 return true;
             if (!value.is_object())
                 return false;
             // Walks the known features, not the stored ones: a stored id that is not in the list
             // is ignored, and a feature the draft doesn't name keeps its state. With collection
             // and delivery known, {"delivery": false, "other": true} changes delivery alone.
             for (BusinessFeature& feature : features) {
                 const Json& stored =
                     platform::fields::member(value, platform::toStdString(feature.id).c_str());
                 if (stored.is_null())
                     continue;
                 if (!stored.is_boolean())
                     return false;
                 feature.on = stored.get<bool>();
             }
             return true;
         }},
    };
    // The readers work on a copy, so a bad value at the third feature doesn't leave the first two
    // switched. The list comes from the caller's answers and is not rebuilt for the kind read
    // here.
    QList<BusinessFeature> features = answers.features;
    for (const auto& [key, read] : keys) {
        if (!read(platform::fields::member(*parsed, key), answers, features))
            return false;
    }
    answers.features = std::move(features);
    return true;
}

} // namespace brenvik
