#pragma once

#include "brenvik_app/src/cloud/business/details/business_types.h"

#include <QList>
#include <QString>

#include <optional>

namespace brenvik {

// What the first two steps collect before the business exists: kept in the flow, saved as the draft of a
// person who chose "Continue later", and sent when the business is created.
struct SetupAnswers {
    int index = 0;
    std::optional<QString> businessType{};
    std::optional<QString> kind{};
    QString name{};
    QString brand{};
    std::optional<QString> company{};
    bool brandEdited = false;
    bool foodConnectorAllowed = true;
    bool businessConnectorAllowed = true;
    QList<BusinessFeature> features = BusinessFeature::forKind({});

    bool operator==(const SetupAnswers&) const = default;
};

// The draft as stored: one JSON object with "at", "business_type", "type", "name", "brand", "company",
// "brand_edited", the two connector flags and "features" (id to on), in that order.
QString setupDraftText(const SetupAnswers& answers);
// Applies a stored draft key by key in the order above. Text that is no JSON object, or a value of the
// wrong type, stops it at that key: what came before stays applied. The features are taken only when the
// whole draft was read. Whether it was.
bool restoreSetupDraft(const QString& text, SetupAnswers& answers);

} // namespace brenvik
