/*
 * Turns the draft's dishes into one flat list of category heads and dish rows, and writes the
 * user's edits back to the draft. An edit goes from a list row to a dish index and into the draft;
 * the draft's change signal then brings sync(), which builds the rows anew and applies only the
 * differences. Prices, allergens and pictures are also kept as typed, by dish key, and data()
 * prefers those to the stored values. Setters that use them must update the typed text before the
 * draft, so that the refresh already finds it.
 */
#include "harlune_ui/ui/menu_import/menu_review_model.h"

#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/menu_import_words.h"

#include <QSet>

#include <algorithm>

namespace harlune::ui {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// An unticked dish is not missing a price, as it won't be saved. A price of 0 counts as a price.
bool missingPrice(const MenuDish& dish) {
    return dish.keep && !dish.price.has_value();
}

} // namespace

MenuReviewModel::MenuReviewModel(QObject* parent)
    : KeyedListModel(parent) {}

void MenuReviewModel::setDraft(MenuDraft* draft) {
    if (_draft == draft)
        return;
    // The old draft must be let go first, or its later changes would still refresh this list.
    if (_watch)
        disconnect(_watch);
    // Another draft shares no rows with the old one, so the whole list is reset rather than
    // compared.
    beginResetModel();
    _draft = draft;
    _typed.clear();
    _rows = build();
    endResetModel();
    if (_draft)
        _watch = connect(_draft, &platform::Notifier::changed, this, &MenuReviewModel::sync);
    // The rows are already up to date; this call brings the unpriced count and the categories into
    // line with the new draft, or empties them when there is none.
    sync();
}

// Soup (Starters), Cola (Drinks) and Bread (Starters) become: head Starters with count 2, Soup,
// Bread, head Drinks with count 1, Cola. Dishes keep the draft's order within their category.
std::vector<MenuReviewModel::Row> MenuReviewModel::build() const {
    std::vector<Row> rows;
    if (!_draft)
        return rows;
    const std::vector<MenuDish>& dishes = _draft->dishes();
    const std::vector<std::string> categories = MenuReader::distinctTrimmed(dishes);
    rows.reserve(dishes.size() + categories.size());
    for (const std::string& category : categories) {
        Row head;
        head.head = true;
        head.category = q(category);
        head.key = QStringLiteral("cat-") + head.category;
        // Counts every dish of the category, ticked or not and whatever the filter, so a head can
        // say 8 above 2 visible rows, or above none.
        for (const MenuDish& dish : dishes)
            head.count += dish.category == category ? 1 : 0;
        rows.push_back(head);
        for (std::size_t i = 0; i < dishes.size(); ++i) {
            const MenuDish& dish = dishes[i];
            if (dish.category != category)
                continue;
            if (_onlyUnpriced && !missingPrice(dish))
                continue;
            Row row;
            row.category = head.category;
            row.dish = static_cast<int>(i);
            row.dishKey = _draft->dishKey(static_cast<int>(i));
            row.revision = _draft->dishRevision(static_cast<int>(i));
            // Made of digits only, so it can't clash with a head's key, which starts with "cat-".
            row.key = QString::number(row.dishKey);
            rows.push_back(row);
        }
    }
    return rows;
}

void MenuReviewModel::sync() {
    const auto changed = [](const Row& a, const Row& b) {
        // The revision shows an edited dish and the count a changed head. The index matters too:
        // when dish 2 is removed, dish 5 becomes 4, and a row left with the old index would edit
        // the wrong dish.
        return a.revision != b.revision || a.count != b.count || a.dish != b.dish || a.category != b.category;
    };
    syncRows(
        _rows, build(), [](const Row& row) { return row.key; }, changed);

    // Typed texts of dishes that are gone are dropped.
    if (_draft) {
        QSet<quint64> keys;
        for (int i = 0; i < _draft->dishCount(); ++i)
            keys.insert(_draft->dishKey(i));
        for (auto it = _typed.begin(); it != _typed.end();)
            it = keys.contains(it.key()) ? std::next(it) : _typed.erase(it);
    }
    // Counted over the draft and not over the rows, so the filter has no effect on it.
    int unpriced = 0;
    QStringList categories;
    if (_draft) {
        for (const MenuDish& dish : _draft->dishes())
            unpriced += missingPrice(dish) ? 1 : 0;
        for (const std::string& category : MenuReader::distinctTrimmed(_draft->dishes()))
            categories << q(category);
    }
    // Raised only on a real difference, so typing a description doesn't make the views rebuild
    // what depends on the counts.
    if (unpriced != _unpriced || categories != _categories) {
        _unpriced = unpriced;
        _categories = categories;
        Q_EMIT countsChanged();
    }
}

int MenuReviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

// The pointer goes into the hash, so use it at once: adding or dropping an entry can make it
// invalid.
const MenuReviewModel::Typed* MenuReviewModel::typedOf(quint64 key) const {
    auto it = _typed.constFind(key);
    return it == _typed.constEnd() ? nullptr : &it.value();
}

QString MenuReviewModel::photoSourceOf(const std::string& photo) const {
    if (photo.empty() || isImageRef(photo))
        return QString();
    // Strict decoding refuses text with stray characters, so broken data gives no picture source.
    // The decoded bytes serve only as this test; the address is made from the original text.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(photo),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return QString();
    return QStringLiteral("data:image/png;base64,") + q(photo);
}

QVariant MenuReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || !_draft)
        return {};
    const Row& row = _rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KindRole:
        return row.head ? QStringLiteral("head") : QStringLiteral("dish");
    case CategoryRole:
        return row.category;
    case CountRole:
        return row.count;
    case KeyRole:
        return row.key;
    default:
        break;
    }
    // The four roles above work for both kinds of row; from here on a head has no value. The index
    // is checked against the draft because the draft may have changed before the rows were synced.
    if (row.head || row.dish < 0 || row.dish >= _draft->dishCount())
        return {};
    const MenuDish& dish = _draft->dishes()[static_cast<std::size_t>(row.dish)];
    const Typed* typed = typedOf(row.dishKey);
    switch (role) {
    case NameRole:
        return q(dish.name);
    case AboutRole:
        return q(dish.description);
    case SizesRole:
        return q(dish.sizes);
    case PriceRole:
        // The typed text wins, so "12,50" doesn't turn into "12.50" under the user's cursor.
        return typed ? typed->price : priceText(dish.price);
    case LargeRole:
        return typed ? typed->large : priceText(dish.priceLarge);
    case AllergensRole:
        return typed ? typed->allergens : q(dish.allergens);
    case KeepRole:
        return dish.keep;
    case VegetarianRole:
        return dish.vegetarian;
    case VeganRole:
        return dish.vegan;
    case GlutenFreeRole:
        return dish.glutenFree;
    case SpicyRole:
        return dish.spicy;
    case MissingPriceRole:
        return missingPrice(dish);
    case HasPhotoRole:
        return !dish.photo.empty();
    case PhotoSourceRole:
        return typed ? typed->photoSource : photoSourceOf(dish.photo);
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuReviewModel::roleNames() const {
    // Views bind to these strings, and some differ from the role's own name: KeyRole is "rowKey"
    // and LargeRole is "largeText".
    return {{KindRole, "kind"},         {CategoryRole, "category"},
            {CountRole, "count"},       {KeyRole, "rowKey"},
            {NameRole, "name"},         {AboutRole, "about"},
            {SizesRole, "sizes"},       {PriceRole, "priceText"},
            {LargeRole, "largeText"},   {AllergensRole, "allergens"},
            {KeepRole, "keep"},         {VegetarianRole, "vegetarian"},
            {VeganRole, "vegan"},       {GlutenFreeRole, "glutenFree"},
            {SpicyRole, "spicy"},       {MissingPriceRole, "missingPrice"},
            {HasPhotoRole, "hasPhoto"}, {PhotoSourceRole, "photoSource"}};
}

void MenuReviewModel::setOnlyUnpriced(bool on) {
    if (_onlyUnpriced == on)
        return;
    _onlyUnpriced = on;
    // Raised before the rows change, so a listener that looks at the list at this point still sees
    // the old rows.
    Q_EMIT filterChanged();
    sync();
}

int MenuReviewModel::dishIndexAt(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return _rows[static_cast<std::size_t>(row)].dish;
}

// Also -1 for a dish that the price filter hides, so the result needs a check before use.
int MenuReviewModel::rowOfDish(int dishIndex) const {
    for (std::size_t i = 0; i < _rows.size(); ++i)
        if (!_rows[i].head && _rows[i].dish == dishIndex)
            return static_cast<int>(i);
    return -1;
}

// The first edit of a dish fills every field from its stored values, because data() then takes all
// of them from here: a new price alone must not blank the large price or the picture. Needs a
// draft and a valid index, and the reference should not be kept across a draft change, since
// sync() may drop entries.
MenuReviewModel::Typed& MenuReviewModel::typed(int dishIndex) {
    const quint64 key = _draft->dishKey(dishIndex);
    auto it = _typed.find(key);
    if (it == _typed.end()) {
        const MenuDish& dish = _draft->dishes()[static_cast<std::size_t>(dishIndex)];
        it = _typed.insert(key,
                           Typed{q(dish.name), q(dish.description), priceText(dish.price),
                                 priceText(dish.priceLarge), q(dish.allergens), photoSourceOf(dish.photo)});
    }
    return it.value();
}

void MenuReviewModel::setKeep(int row, bool keep) {
    const int dish = dishIndexAt(row);
    if (dish >= 0)
        _draft->editDish(dish, [keep](MenuDish& d) { d.keep = keep; });
}

void MenuReviewModel::setName(int row, const QString& text) {
    const int dish = dishIndexAt(row);
    if (dish >= 0)
        _draft->editDish(dish, [&text](MenuDish& d) { d.name = text.toStdString(); });
}

void MenuReviewModel::setAbout(int row, const QString& text) {
    const int dish = dishIndexAt(row);
    if (dish >= 0)
        _draft->editDish(dish, [&text](MenuDish& d) { d.description = text.toStdString(); });
}

// For "£12,50" the kept text is "12,50", which goes into the typed texts and is returned for the
// field to show, while the dish gets the parsed price. Text that gives no price leaves the dish
// without one, and it then counts as unpriced if ticked.
QString MenuReviewModel::setPrice(int row, const QString& text) {
    const QString kept = moneyText(text);
    const int dish = dishIndexAt(row);
    if (dish < 0)
        return kept;
    typed(dish).price = kept;
    const auto price = MenuReader::price(Json(kept.toStdString()));
    _draft->editDish(dish, [price](MenuDish& d) { d.price = price; });
    return kept;
}

// Works as setPrice() does, but an absent large price never makes a dish count as unpriced.
QString MenuReviewModel::setLarge(int row, const QString& text) {
    const QString kept = moneyText(text);
    const int dish = dishIndexAt(row);
    if (dish < 0)
        return kept;
    typed(dish).large = kept;
    const auto price = MenuReader::price(Json(kept.toStdString()));
    _draft->editDish(dish, [price](MenuDish& d) { d.priceLarge = price; });
    return kept;
}

void MenuReviewModel::setAllergens(int row, const QString& text) {
    const int dish = dishIndexAt(row);
    if (dish < 0)
        return;
    typed(dish).allergens = text;
    // Only the dish gets the trimmed text. The typed one keeps its spaces, so the space after
    // "nuts," is not taken away while the next word is being typed.
    _draft->editDish(dish, [&text](MenuDish& d) { d.allergens = text.trimmed().toStdString(); });
}

void MenuReviewModel::toggleFlag(int row, const QString& flag) {
    const int dish = dishIndexAt(row);
    if (dish < 0)
        return;
    // Each mark flips its own flag alone: "VG" doesn't set vegetarian as well. An unknown mark
    // changes none. The pepper lies outside Latin-1, hence the different literal.
    _draft->editDish(dish, [&flag](MenuDish& d) {
        if (flag == QLatin1String("V"))
            d.vegetarian = !d.vegetarian;
        else if (flag == QLatin1String("VG"))
            d.vegan = !d.vegan;
        else if (flag == QLatin1String("GF"))
            d.glutenFree = !d.glutenFree;
        else if (flag == QStringLiteral("🌶"))
            d.spicy = !d.spicy;
    });
}

void MenuReviewModel::setPhoto(int row, const QString& base64) {
    const int dish = dishIndexAt(row);
    if (dish < 0)
        return;
    typed(dish).photoSource = photoSourceOf(base64.toStdString());
    _draft->editDish(dish, [&base64](MenuDish& d) { d.photo = base64.toStdString(); });
}

void MenuReviewModel::removePhoto(int row) {
    const int dish = dishIndexAt(row);
    if (dish < 0)
        return;
    // Without this the typed entry would go on showing the old picture, as data() asks it before
    // the dish.
    typed(dish).photoSource.clear();
    _draft->editDish(dish, [](MenuDish& d) { d.photo.clear(); });
}

QStringList MenuReviewModel::moveTargets(int row) const {
    QStringList out;
    const int dish = dishIndexAt(row);
    if (dish < 0)
        return out;
    const QString own = q(_draft->dishes()[static_cast<std::size_t>(dish)].category);
    // Taken from the whole draft, so categories whose dishes are filtered out are offered too.
    for (const QString& category : _categories)
        if (category != own)
            out << category;
    return out;
}

// Heads exist only through their dishes, so moving the last dish out of a category makes its head
// disappear.
void MenuReviewModel::moveTo(int row, const QString& category) {
    const int dish = dishIndexAt(row);
    if (dish >= 0)
        _draft->editDish(dish, [&category](MenuDish& d) { d.category = category.toStdString(); });
}

void MenuReviewModel::remove(int row) {
    const int dish = dishIndexAt(row);
    if (dish >= 0)
        _draft->removeDish(dish);
}

// Works only on a head row. The head's key holds the category name, so the renamed head comes back
// as a new row.
void MenuReviewModel::renameCategory(int row, const QString& name) {
    if (row < 0 || row >= rowCount() || !_rows[static_cast<std::size_t>(row)].head)
        return;
    _draft->renameCategory(_rows[static_cast<std::size_t>(row)].category, name);
}

void MenuReviewModel::addDish(int row) {
    if (row < 0 || row >= rowCount() || !_rows[static_cast<std::size_t>(row)].head)
        return;
    _draft->addDishTo(_rows[static_cast<std::size_t>(row)].category);
}

QString MenuReviewModel::moneyText(const QString& typed) {
    QString out;
    // Compares with the ASCII digits, so digits of other scripts are dropped along with signs,
    // spaces and letters: "£ 9.50 each" gives "9.50". The order and number of points or commas are
    // not checked here.
    for (QChar c : typed)
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',')
            out += c;
    return out;
}

QString MenuReviewModel::priceText(std::optional<std::int64_t> hundredths) {
    if (!hundredths)
        return QString();
    // The remainder is padded to two digits: 905 gives 9 and 5, shown as "9.05". A price of 0
    // shows as "0.00", unlike a dish with no price.
    return QStringLiteral("%1.%2").arg(*hundredths / 100).arg(*hundredths % 100, 2, 10, QLatin1Char('0'));
}

QVariantMap MenuReviewModel::words() {
    return menu_import_words::viewWords();
}

} // namespace harlune::ui

#include "moc_menu_review_model.cpp"
