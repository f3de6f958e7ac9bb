#pragma once

#include "brenvik_app/src/dishes/dish_choice.h"
#include "brenvik_app/src/dishes/dish_picker_labels.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace brenvik {

// Whether the dish matches the search: the trimmed, lower-cased search text inside "name category tags"
// in lower case. An empty search matches every dish.
bool dishMatches(const DishChoice& dish, const QString& search);

// The selection after choosing (or dropping) `value`: several values kept when `multiple`, else at most
// the one just chosen. Order kept, the new value last.
QStringList dishSelectionAfter(const QStringList& selected, const QString& value, bool choosing,
                               bool multiple);

// "£12.50" from 1250 pence, with Persian digits in Persian wordings.
QString dishPriceText(const QString& wording, const QString& currency, qint64 pence);

// What the picker shows, in plain values for its QML.
struct DishPickerInput {
    std::vector<DishChoice> dishes{};
    DishPickerLabels labels{};
    QStringList selected{};
    bool categories = false;
    QString title{};
    QString currency = QStringLiteral("£");
    QString keyPrefix = QStringLiteral("dish");
    QString wording = QStringLiteral("en");
    QString search{};
};

// {title, searchLabel, searchHint, priceDirection, chips: [{value, name, tooltip}], message (empty, or
// the empty or no-match text), groups: [{heading, name, checkable, checked, key, rows: [{id, key, name,
// photo, price, checkable, checked}]}]}.
QVariantMap dishPickerView(const DishPickerInput& input);

} // namespace brenvik
