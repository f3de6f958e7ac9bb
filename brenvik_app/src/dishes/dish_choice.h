#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace brenvik {

// One dish as the pickers show it; plain values, copied freely.
struct DishChoice {
    QString id{};
    QString name{};
    QString category{};
    // A picture address, empty for none.
    QString photo{};
    std::optional<qint64> pricePence{};
    QStringList tags{};

    // One menu row read under the given column names. A price that does not read as a number gives none;
    // `priceInPounds` turns pounds into pence. The name is "Removed dish" when the row has none.
    static DishChoice fromRow(const Json& row, const QString& nameField = QStringLiteral("name"),
                              const QString& categoryField = QStringLiteral("category"),
                              const QString& photoField = QStringLiteral("photo"),
                              const QString& priceField = QStringLiteral("price"),
                              bool priceInPounds = false);

    // The form QML and the picker's state pass around ({id, name, category, photo, price?, tags}).
    QVariantMap toVariant() const;
    static DishChoice fromVariant(const QVariantMap& map);

    bool operator==(const DishChoice&) const = default;
};

// The text form of a row value: texts unchanged, numbers in their shortest decimal form, true or false,
// null as "null", lists as "[a, b]".
QString dishValueText(const Json& value);

} // namespace brenvik
