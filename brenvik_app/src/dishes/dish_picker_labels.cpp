/*
 * Supplies default wording for the dish picker and converts the labels to and from a variant map.
 * Functions cannot travel in that map, so toVariant stores their results: the tooltip with a mark
 * in place of the name, the search label already made for one title. fromVariant wraps those texts
 * in functions again, so both sides must use the same mark.
 */
#include "brenvik_app/src/dishes/dish_picker_labels.h"

namespace brenvik {

namespace {

// Stands for the dish's name in the tooltip form sent to QML; a private-use mark no name holds.
const QString kNameMark = QStringLiteral("\uE0A0");

} // namespace

QString DishPickerLabels::removeTooltipOf(const QString& name) const {
    return removeTooltip ? removeTooltip(name) : QStringLiteral("Remove ") + name;
}

QString DishPickerLabels::searchLabelOf(const QString& title) const {
    return searchLabel ? searchLabel(title) : QStringLiteral("Search ") + title.toLower();
}

QVariantMap DishPickerLabels::toVariant(const QString& title) const {
    QString direction;
    // An empty text stands for "not given", and fromVariant reads it back as unset.
    if (priceDirection)
        direction = *priceDirection == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
    return QVariantMap{{QStringLiteral("removedDish"), removedDish},
                       {QStringLiteral("searchHint"), searchHint},
                       {QStringLiteral("empty"), empty},
                       {QStringLiteral("noMatch"), noMatch},
                       {QStringLiteral("otherCategory"), otherCategory},
                       {QStringLiteral("removeTooltip"), removeTooltipOf(kNameMark)},
                       {QStringLiteral("searchLabel"), searchLabelOf(title)},
                       {QStringLiteral("priceDirection"), direction}};
}

DishPickerLabels DishPickerLabels::fromVariant(const QVariantMap& map) {
    DishPickerLabels labels;
    labels.removedDish = map.value(QStringLiteral("removedDish")).toString();
    labels.searchHint = map.value(QStringLiteral("searchHint")).toString();
    labels.empty = map.value(QStringLiteral("empty")).toString();
    labels.noMatch = map.value(QStringLiteral("noMatch")).toString();
    labels.otherCategory = map.value(QStringLiteral("otherCategory")).toString();
    // A missing key leaves the function empty, so removeTooltipOf falls back to its default
    // wording.
    if (map.contains(QStringLiteral("removeTooltip"))) {
        const QString form = map.value(QStringLiteral("removeTooltip")).toString();
        labels.removeTooltip = [form](const QString& name) {
            // Works on a copy because replace changes the text in place and the stored form must
            // serve later calls. "Remove " plus the mark becomes "Remove Soup" for the name
            // "Soup".
            QString text = form;
            return text.replace(kNameMark, name);
        };
    }
    if (map.contains(QStringLiteral("searchLabel"))) {
        const QString label = map.value(QStringLiteral("searchLabel")).toString();
        // Ignores its argument: the title was fixed when toVariant ran, so a new title needs a new
        // map.
        labels.searchLabel = [label](const QString&) { return label; };
    }
    const QString direction = map.value(QStringLiteral("priceDirection")).toString();
    // Any other text, the empty one included, leaves the direction unset.
    if (direction == u"ltr")
        labels.priceDirection = Qt::LeftToRight;
    else if (direction == u"rtl")
        labels.priceDirection = Qt::RightToLeft;
    return labels;
}

} // namespace brenvik
