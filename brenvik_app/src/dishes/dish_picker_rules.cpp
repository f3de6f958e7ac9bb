/*
 * Works out what the dish picker shows as plain variant data. dishPickerView builds chips from the
 * selection, then groups the dishes that pass dishMatches by category and picks a message when no
 * group results. The `categories` flag switches the meaning of `selected` from dish ids to
 * category names. Nothing is stored between calls, so a new search or selection needs a new view.
 */
#include "brenvik_app/src/dishes/dish_picker_rules.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

namespace brenvik {

bool dishMatches(const DishChoice& dish, const QString& search) {
    const QString wanted = search.trimmed().toLower();
    if (wanted.isEmpty())
        return true;
    // The fields are joined with spaces, so a search can run across them: "soup starters" finds
    // the dish "Soup" in "Starters", but "starters soup" does not.
    const QString haystack =
        (dish.name + QLatin1Char(' ') + dish.category + QLatin1Char(' ') + dish.tags.join(QLatin1Char(' ')))
            .toLower();
    return haystack.contains(wanted);
}

QStringList dishSelectionAfter(const QStringList& selected, const QString& value, bool choosing,
                               bool multiple) {
    // With one value allowed the old selection is dropped, so unchoosing leaves it empty. Removing
    // before appending prevents duplicates and moves a value chosen again to the end: [a, b]
    // choosing a gives [b, a].
    QStringList next = multiple ? selected : QStringList{};
    next.removeAll(value);
    if (choosing)
        next.append(value);
    return next;
}

QString dishPriceText(const QString& wording, const QString& currency, qint64 pence) {
    const QString text = currency + QString::number(static_cast<double>(pence) / 100.0, 'f', 2);
    // The prefix test takes in both "fa" and "faDigits".
    return wording.startsWith(QStringLiteral("fa")) ? persianDigits(text) : text;
}

QVariantMap dishPickerView(const DishPickerInput& input) {
    // Holds pointers into `input.dishes`, which stays unchanged during this call. If two dishes
    // share an id, the later one names the chip.
    QHash<QString, const DishChoice*> byId;
    for (const DishChoice& dish : input.dishes)
        byId.insert(dish.id, &dish);

    QVariantList chips;
    for (const QString& value : input.selected) {
        QString name = value;
        // In category mode the value is itself the name. Otherwise an id without a dish still gets
        // a chip, so the user can remove it.
        if (!input.categories) {
            const DishChoice* dish = byId.value(value, nullptr);
            name = dish ? dish->name : input.labels.removedDish;
        }
        chips << QVariantMap{{QStringLiteral("value"), value},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("tooltip"), input.labels.removeTooltipOf(name)}};
    }

    // Categories in the order they first appear, each with its matching dishes.
    QStringList order;
    // A hash has no useful order, so `order` keeps the sequence of categories and this map just
    // their rows.
    QHash<QString, QVariantList> rows;
    for (const DishChoice& dish : input.dishes) {
        if (!dishMatches(dish, input.search))
            continue;
        // Must run before the append below, which creates the entry and would hide a category's
        // first appearance.
        if (!rows.contains(dish.category))
            order << dish.category;
        QVariantMap row{
            {QStringLiteral("id"), dish.id},
            {QStringLiteral("key"), input.keyPrefix + QLatin1Char('-') + dish.id},
            {QStringLiteral("name"), dish.name},
            {QStringLiteral("photo"), dish.photo},
            {QStringLiteral("price"),
             dish.pricePence ? dishPriceText(input.wording, input.currency, *dish.pricePence) : QString()},
            {QStringLiteral("checkable"), !input.categories},
            {QStringLiteral("checked"), !input.categories && input.selected.contains(dish.id)}};
        rows[dish.category].append(row);
    }
    QVariantList groups;
    for (const QString& category : order) {
        // Dishes without a category share a group under the `otherCategory` heading. It cannot be
        // ticked, as there is no name to select.
        const bool checkable = input.categories && !category.isEmpty();
        groups << QVariantMap{
            {QStringLiteral("name"), category},
            {QStringLiteral("heading"), category.isEmpty() ? input.labels.otherCategory : category},
            {QStringLiteral("checkable"), checkable},
            {QStringLiteral("checked"), checkable && input.selected.contains(category)},
            {QStringLiteral("key"), input.keyPrefix + QStringLiteral("-category-") + category},
            {QStringLiteral("rows"), rows.value(category)}};
    }

    // Stays empty while there is a group to show. An empty menu is told apart from a search that
    // matched nothing.
    QString message;
    if (input.dishes.empty())
        message = input.labels.empty;
    else if (groups.isEmpty())
        message = input.labels.noMatch;

    QString direction;
    if (input.labels.priceDirection)
        direction =
            *input.labels.priceDirection == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
    return QVariantMap{{QStringLiteral("title"), input.title},
                       {QStringLiteral("searchLabel"), input.labels.searchLabelOf(input.title)},
                       {QStringLiteral("searchHint"), input.labels.searchHint},
                       {QStringLiteral("priceDirection"), direction},
                       {QStringLiteral("chips"), chips},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("groups"), groups}};
}

} // namespace brenvik
