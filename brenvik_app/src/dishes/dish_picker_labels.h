#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace brenvik {

// The dish picker's wording, made by its owner in the owner's language.
struct DishPickerLabels {
    QString removedDish{};
    QString searchHint{};
    QString empty{};
    QString noMatch{};
    QString otherCategory{};
    // Tooltip of a chip's remove button from the dish's name; "Remove " and the name when not given.
    std::function<QString(const QString&)> removeTooltip{};
    // Label of the search field from the picker's title; "Search " and the title in lower case when not
    // given.
    std::function<QString(const QString&)> searchLabel{};
    // Direction of the price text; the layout's own when not given.
    std::optional<Qt::LayoutDirection> priceDirection{};

    QString removeTooltipOf(const QString& name) const;
    QString searchLabelOf(const QString& title) const;

    // The form handed to DishPicker.qml. The two functions become "removeTooltip" (with "%1" for the name)
    // and "searchLabel" (already made from the title); "priceDirection" is "ltr", "rtl" or empty.
    QVariantMap toVariant(const QString& title) const;
    static DishPickerLabels fromVariant(const QVariantMap& map);
};

} // namespace brenvik
