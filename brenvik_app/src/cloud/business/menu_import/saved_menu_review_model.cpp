/*
 * Turns a menu draft into a flat list of category heads, each followed by its dishes, and answers
 * the view role by role. build() makes the rows afresh from the draft; a new draft or wording
 * swaps them in with a model reset, while draft changes and the filter go through sync(), which
 * hands the new rows to syncRows with their keys. Typed texts are held beside the rows by dish
 * key, and data() prefers them to the dish's own values. Labels and counts are worded when they
 * are read, so the rows hold no text in the wording's language.
 */
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_review_model.h"

#include "brenvik_app/src/cloud/business/menu_import/business_menu_draft.h"
#include "brenvik_app/src/cloud/business/menu_import/menu_import_words.h"
#include "brenvik_app/src/cloud/business/menu_import/menu_photo_list.h"
#include "harlune_model/apps/menu_reader.h"

#include <QSet>
#include <QVariantList>
#include <QVariantMap>

namespace brenvik {

using harlune::MenuDish;

// No price gives an empty text, while a price of 0 gives "0.00"; 1250 gives "12.50" and 5 gives
// "0.05". The decimal sign is a point in every locale.
QString menuPriceText(const std::optional<std::int64_t>& hundredths) {
    if (!hundredths)
        return {};
    return QString::number(static_cast<double>(*hundredths) / 100.0, 'f', 2);
}

namespace {

// build() compares this with the names from distinctTrimmed, so both must trim alike: a dish that
// matches no head gets no row.
QString trimmedCategory(const MenuDish& dish) {
    return QString::fromStdString(dish.category).trimmed();
}

// A stored picture as a data address, a web address as it is; anything else cannot be shown here.
QString dishPhotoSource(const std::string& photo) {
    const QString text = QString::fromStdString(photo).trimmed();
    if (text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return text;
    return text.isEmpty() ? QString() : menuPictureAddress(text);
}

} // namespace

SavedMenuReviewModel::SavedMenuReviewModel(QObject* parent)
    : KeyedListModel(parent) {}

// Null is allowed and leaves the list empty. The old draft is disconnected first, so its later
// changes can't rebuild these rows.
void SavedMenuReviewModel::setDraft(BusinessMenuDraft* draft) {
    if (draft == _draft)
        return;
    if (_watch)
        disconnect(_watch);
    beginResetModel();
    _draft = draft;
    // Typed texts are filed under the old draft's dish keys, which could name other dishes in the
    // new one.
    _typed.clear();
    _rows = build();
    endResetModel();
    if (_draft)
        _watch = connect(_draft, &platform::Notifier::changed, this, &SavedMenuReviewModel::sync);
}

void SavedMenuReviewModel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // Every label and number changes.
    beginResetModel();
    _rows = build();
    endResetModel();
}

void SavedMenuReviewModel::setOnlyPriceless(bool on) {
    if (on == _onlyPriceless)
        return;
    _onlyPriceless = on;
    // No reset here: sync() compares the rows by key, and typed texts of dishes the filter hides
    // are kept.
    sync();
}

// Sends no signal; data() returns the text at its next read. A price typed as "12." thus stays
// "12." instead of turning into "12.00" while the owner is typing.
void SavedMenuReviewModel::keepTyped(quint64 dishKey, Role field, const QString& text) {
    _typed[dishKey][field] = text;
}

QString SavedMenuReviewModel::label(const QString& category) const {
    return category.isEmpty() ? importWord(_wording, QStringLiteral("No category")) : category;
}

// Relies on dishes() and dishKeys() having the same length and order, as one index reads both.
std::vector<SavedMenuReviewModel::Row> SavedMenuReviewModel::build() const {
    std::vector<Row> rows;
    if (!_draft)
        return rows;
    const std::vector<MenuDish>& dishes = _draft->dishes();
    const std::vector<quint64>& dishKeys = _draft->dishKeys();
    QStringList categories;
    for (const std::string& category : harlune::MenuReader::distinctTrimmed(dishes))
        categories.append(QString::fromStdString(category));
    for (const QString& category : categories) {
        Row head;
        head.head = true;
        head.category = category;
        // The prefix keeps heads and dishes apart: a category named "12" gets "cat-12", the dish
        // with key 12 gets "12".
        head.key = QStringLiteral("cat-") + category;
        // An index, because later push_backs may move the rows and leave a reference dangling.
        const std::size_t headAt = rows.size();
        rows.push_back(head);
        QStringList others = categories;
        others.removeAll(category);
        for (std::size_t i = 0; i < dishes.size(); ++i) {
            const MenuDish& dish = dishes[i];
            if (trimmedCategory(dish) != category)
                continue;
            // Counted before the filter: with 5 dishes of which 1 is ticked without a price, the
            // filtered head still says 5 above a single row. A head stays even when no dish is
            // left under it.
            ++rows[headAt].count;
            if (_onlyPriceless && !(dish.keep && !dish.price))
                continue;
            Row row;
            row.category = category;
            row.dishKey = dishKeys[i];
            row.key = QString::number(dishKeys[i]);
            row.dish = dish;
            row.photoSource = dishPhotoSource(dish.photo);
            row.others = others;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Runs on each change of the draft. The wording is not compared below, which is why setWording
// resets the model instead.
void SavedMenuReviewModel::sync() {
    const auto changed = [](const Row& was, const Row& now) {
        return was.count != now.count || was.category != now.category || !(was.dish == now.dish) ||
               was.photoSource != now.photoSource || was.others != now.others;
    };
    syncRows(
        _rows, build(), [](const Row& row) { return row.key; }, changed);
    // Texts typed for dishes that are gone are dropped.
    if (_draft) {
        // Checked against the draft's keys, not the rows, since the filter may be hiding a dish
        // that still exists.
        const std::vector<quint64>& dishKeys = _draft->dishKeys();
        const QSet<quint64> present(dishKeys.begin(), dishKeys.end());
        for (auto it = _typed.begin(); it != _typed.end();)
            it = present.contains(it.key()) ? std::next(it) : _typed.erase(it);
    }
}

int SavedMenuReviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant SavedMenuReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row& row = _rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KindRole:
        return row.head ? QStringLiteral("head") : QStringLiteral("dish");
    case KeyRole:
        return row.key;
    case CategoryRole:
        return row.category;
    case LabelRole:
        return label(row.category);
    case CountRole:
        return importNumber(_wording, row.count);
    default:
        break;
    }
    // The roles below belong to dishes; a head answers them with an invalid value.
    if (row.head)
        return {};
    // The typed texts are keyed by role number, so the role asked for finds its text directly.
    const auto typed = _typed.constFind(row.dishKey);
    if (typed != _typed.constEnd() && typed->contains(role))
        return typed->value(role);
    const MenuDish& dish = row.dish;
    switch (role) {
    case NameRole:
        return QString::fromStdString(dish.name);
    case DescriptionRole:
        return QString::fromStdString(dish.description);
    case SizesRole:
        return QString::fromStdString(dish.sizes);
    case SizesLineRole:
        return dish.sizes.empty() ? QString()
                                  : importLine(_wording, QStringLiteral("Sizes as printed: {sizes}"),
                                               {QString::fromStdString(dish.sizes)});
    case PriceRole:
        return menuPriceText(dish.price);
    case LargeRole:
        return menuPriceText(dish.priceLarge);
    case AllergensRole:
        return QString::fromStdString(dish.allergens);
    case KeepRole:
        return dish.keep;
    case MissingPriceRole:
        // Looks at the dish's price, not the typed text, and matches the filter in build(). A
        // price of 0 is not missing.
        return dish.keep && !dish.price;
    case VegetarianRole:
        return dish.vegetarian;
    case VeganRole:
        return dish.vegan;
    case GlutenFreeRole:
        return dish.glutenFree;
    case SpicyRole:
        return dish.spicy;
    case HasPhotoRole:
        return !dish.photo.empty();
    case PhotoSourceRole:
        return row.photoSource;
    // One entry for each other category, none when the dish's category is the only one. "category"
    // holds the plain name, empty for no category, and "label" the worded line to show.
    case MovesRole: {
        QVariantList moves;
        for (const QString& other : row.others)
            moves.append(
                QVariantMap{{QStringLiteral("category"), other},
                            {QStringLiteral("label"),
                             importLine(_wording, QStringLiteral("Move to {category}"), {label(other)})}});
        return moves;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> SavedMenuReviewModel::roleNames() const {
    return {{KindRole, "kind"},
            {KeyRole, "rowKey"},
            {CategoryRole, "category"},
            {LabelRole, "label"},
            {CountRole, "count"},
            {NameRole, "name"},
            {DescriptionRole, "description"},
            {SizesRole, "sizes"},
            {SizesLineRole, "sizesLine"},
            {PriceRole, "price"},
            {LargeRole, "priceLarge"},
            {AllergensRole, "allergens"},
            {KeepRole, "keep"},
            {MissingPriceRole, "missingPrice"},
            {VegetarianRole, "vegetarian"},
            {VeganRole, "vegan"},
            {GlutenFreeRole, "glutenFree"},
            {SpicyRole, "spicy"},
            {HasPhotoRole, "hasPhoto"},
            {PhotoSourceRole, "photoSource"},
            {MovesRole, "moves"}};
}

// Heads and dishes in list order, without the dishes the filter hides.
QStringList SavedMenuReviewModel::keys() const {
    QStringList all;
    for (const Row& row : _rows)
        all.append(row.key);
    return all;
}

} // namespace brenvik

#include "moc_saved_menu_review_model.cpp"
