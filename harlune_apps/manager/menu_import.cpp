/*
 * Brings a menu into a website's table in two separate steps. readMenu has the model read page
 * photos and pasted text, and returns the dishes as JSON without storing anything. saveMenu takes
 * such a list, drops unusable dishes, fits the rest to the fields the table has and passes them to
 * addRows. That method stores the rows but only returns the spec with its widened choices, so its
 * caller must save that spec, as saveMenu does.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/no_vision.h"
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/menu/menu_reading.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/llm/build_error.h"
#include "harlune_model/text/fold_text.h"
#include "platform/json/json.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <utility>

namespace harlune {

namespace {

// The refusal text in readMenu spells this number out, so change both together.
constexpr int kMenuMostPages = 4;
// Compared with QString::size, which counts UTF-16 units, and before the text is trimmed.
constexpr qsizetype kMenuMostText = 60000;
// Tries for one record, the first included, so a record can be stored with at most three fields
// dropped.
constexpr int kAddTries = 4;
// Every record of a table, where the reads elsewhere stop at a page of 500.
constexpr qint64 kAllRecords = 100000;

// A record value as the text the import compares and offers as a choice; none for no value.
QString importText(const Json& record, const std::string& key) {
    // Missing and null values both give an empty text. Numbers and booleans take their JSON
    // spelling, such as "12.5" or "true".
    const auto found = record.find(key);
    if (found == record.end() || found->is_null())
        return {};
    if (found->is_string())
        return platform::toQString(found->get<std::string>());
    if (found->is_number() || found->is_boolean())
        return platform::toQString(found->dump());
    // Arrays and objects have no text to compare and count as no value.
    return {};
}

// The import's key of a record: its first field and its category, folded.
QString importKey(const TableSpec& table, const Json& record) {
    // The category is part of the key, so "Soup" under Starters and "Soup" under Specials are two
    // records. Without a category the key is the folded name and a bare "|".
    const std::string first = table.fields.empty() ? std::string() : table.fields.front().id;
    return foldText(importText(record, first)).trimmed() + QLatin1Char('|') +
           foldText(importText(record, "category")).trimmed();
}

// The choice fields widened by the values the records bring; with replace, the new values alone.
TableSpec widenedChoices(TableSpec table, const std::vector<Json>& records, bool replace) {
    // The table is a copy, so the caller's table is untouched until it puts the result back.
    // Manager-only choices are left alone.
    for (FieldSpec& field : table.fields) {
        if (field.type != "choice" || field.managerOnly)
            continue;
        // Collects each value once, in the order the records bring them. The comparison is exact,
        // so "Mains" and "mains" become two options.
        std::vector<std::string> fresh;
        for (const Json& record : records) {
            const std::string value = platform::toStdString(importText(record, field.id).trimmed());
            if (!value.empty() && std::find(fresh.begin(), fresh.end(), value) == fresh.end())
                fresh.push_back(value);
        }
        // No record names a value: the options stay (a replace never empties them).
        if (fresh.empty())
            continue;
        // With options Starters and Mains and records naming Mains and Pizza, a replace leaves
        // Mains, Pizza, while a merge gives Starters, Mains, Pizza.
        if (replace) {
            field.options = std::move(fresh);
            continue;
        }
        for (std::string& value : fresh) {
            if (std::find(field.options.begin(), field.options.end(), value) == field.options.end())
                field.options.push_back(std::move(value));
        }
    }
    return table;
}

// The field named by a refusal, which the record may do without: never the table's first field.
std::optional<std::string> refusedField(const TableSpec& table, const Json& record, const QString& message) {
    // The refusal is matched by looking for a field's label in the message, ignoring case, and the
    // first match in table order wins. Only a field the record holds is returned, so each erase by
    // the caller makes the record smaller.
    const QString lower = message.toLower();
    for (std::size_t i = 1; i < table.fields.size(); ++i) {
        const FieldSpec& field = table.fields[i];
        const QString label = platform::toQString(field.label).toLower();
        if (!label.isEmpty() && record.contains(field.id) && lower.contains(label))
            return field.id;
    }
    return std::nullopt;
}

// Only a whole-number id counts; callers pass over records without one.
std::optional<qint64> recordId(const Json& record) {
    const auto found = record.find("id");
    if (found == record.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<qint64>();
}

// One batch per replace, so the records it took off can be brought back together.
QString replaceBatch() {
    // The bound is exclusive, so the number fits six hex digits, and padding keeps the length
    // fixed: 0x1a2b becomes "001a2b".
    return QString::number(QRandomGenerator::system()->bounded(0x1000000), 16)
        .rightJustified(6, QLatin1Char('0'));
}

const char* const kLargeNote = "Large: ";

// Takes the amount in hundredths: 1250 gives "12.50".
std::string twoDecimals(std::int64_t hundredths) {
    return QString::number(static_cast<double>(hundredths) / 100.0, 'f', 2).toStdString();
}

// The pointer leads into the given table and is valid only as long as that table lives. Null means
// there is no such field open to non-managers.
const FieldSpec* firstFieldOf(const TableSpec& table, std::string_view type) {
    for (const FieldSpec& field : table.fields) {
        if (field.type == type && !field.managerOnly)
            return &field;
    }
    return nullptr;
}

// A dish as a record of the menu table: a fact the table has no field for goes into the description.
Json dishRecord(const TableSpec& table, const MenuDish& dish, const std::string& currency) {
    const auto has = [&table](std::string_view id) { return table.fieldNamed(id) != nullptr; };
    // A field called "price" wins; only without it does the first money field serve. The photo
    // below is placed in the same way.
    std::optional<std::string> priceKey;
    if (has("price"))
        priceKey = "price";
    else if (const FieldSpec* money = firstFieldOf(table, "money"))
        priceKey = money->id;
    std::optional<std::string> largeKey;
    if (has("price_large"))
        largeKey = "price_large";
    std::optional<std::string> photoKey;
    if (has("photo"))
        photoKey = "photo";
    else if (const FieldSpec* image = firstFieldOf(table, "image"))
        photoKey = image->id;

    // Gathers the text for the description. The order of the checks is the order in which the
    // reader sees the notes.
    std::vector<std::string> notes;
    const QString description = platform::toQString(dish.description).trimmed();
    if (!description.isEmpty())
        notes.push_back(platform::toStdString(description));
    const QString sizes = platform::toQString(dish.sizes).trimmed();
    if (!sizes.isEmpty())
        notes.push_back("Sizes: " + platform::toStdString(sizes));
    // The large price becomes a note only if neither a field nor the sizes text can carry it: 1450
    // with "£" gives "Large: £14.50".
    if (dish.priceLarge && !largeKey && sizes.isEmpty())
        notes.push_back(kLargeNote + currency + twoDecimals(*dish.priceLarge));
    // Vegan covers vegetarian, so a vegan dish doesn't get both notes.
    if (dish.vegetarian && !dish.vegan && !has("vegetarian"))
        notes.emplace_back("Vegetarian");
    if (dish.vegan && !has("vegan"))
        notes.emplace_back("Vegan");
    if (dish.glutenFree && !has("gluten_free"))
        notes.emplace_back("Gluten free");
    if (dish.spicy && !has("spicy"))
        notes.emplace_back("Spicy");
    if (!dish.allergens.empty() && !has("allergens"))
        notes.push_back("Allergens: " + dish.allergens);

    Json record = Json::object();
    record[SpecQueries::labelField(table)] = platform::toStdString(platform::toQString(dish.name).trimmed());
    const std::string category = platform::toStdString(platform::toQString(dish.category).trimmed());
    if (has("category") && !category.empty())
        record["category"] = category;
    // Without a description field the notes are dropped. With one they are joined by ". ", as in
    // "Creamy. Vegan. Spicy".
    if (has("description") && !notes.empty()) {
        std::string joined;
        for (const std::string& note : notes)
            joined += (joined.empty() ? "" : ". ") + note;
        record["description"] = joined;
    }
    // An unknown price leaves the field out instead of writing a zero.
    if (priceKey && dish.price)
        record[*priceKey] = priceJson(*dish.price);
    if (largeKey && dish.priceLarge)
        record[*largeKey] = priceJson(*dish.priceLarge);
    // A vegan dish is marked vegetarian as well. The flags are written only when true; otherwise
    // the field is left out.
    if (has("vegetarian") && (dish.vegetarian || dish.vegan))
        record["vegetarian"] = true;
    if (has("vegan") && dish.vegan)
        record["vegan"] = true;
    if (has("gluten_free") && dish.glutenFree)
        record["gluten_free"] = true;
    if (has("spicy") && dish.spicy)
        record["spicy"] = true;
    if (has("allergens") && !dish.allergens.empty())
        record["allergens"] = dish.allergens;
    // Only a photo that is an image reference is stored; saveMenu has by then tried to turn other
    // photo data into one.
    if (photoKey && !dish.photo.empty() && isImageRef(dish.photo))
        record[*photoKey] = dish.photo;
    if (has("available"))
        record["available"] = true;
    return record;
}

// Tells saveMenu whether a dish without a price must be left out, because the table demands a
// money value.
bool needsPrice(const TableSpec& table) {
    for (const FieldSpec& field : table.fields) {
        if (field.type == "money" && field.required)
            return true;
    }
    return false;
}

} // namespace

QCoro::Task<std::vector<Json>> AppsManager::readMenu(QStringList pages, QString text, int firstPage,
                                                     int totalPages) {
    // Both limits are tested before the model is asked, so an oversized import fails without any
    // reading done.
    if (pages.size() > kMenuMostPages)
        throw BuildError(QStringLiteral("At most 4 pages at a time."));
    if (text.size() > kMenuMostText)
        throw BuildError(QStringLiteral("That menu text is too long: paste it in a few parts."));
    std::vector<MenuDish> dishes;
    if (!pages.isEmpty()) {
        // Only photos need a vision model; pasted text alone is read without one.
        std::optional<QString> model;
        if (_functions.visionModel)
            model = co_await _functions.visionModel();
        if (!model)
            throw NoVision();
        // The total is never less than the pages in this call: 3 pages with a total of 0 count as
        // 3, while 4 pages out of 9 keep 9. It must be computed before pages is moved away on the
        // next line.
        const int total = std::max(totalPages, static_cast<int>(pages.size()));
        dishes = co_await MenuReader::readPhotos(_functions.ask, std::move(pages), firstPage, model, total);
    }
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        std::string typedText = platform::toStdString(trimmed);
        const std::vector<MenuDish> typed =
            co_await MenuReader::readText(_functions.ask, std::move(typedText));
        dishes.insert(dishes.end(), typed.begin(), typed.end());
    }
    std::vector<Json> maps;
    // Merging runs over the photo dishes and the typed ones together, so a dish found in both
    // sources can be joined.
    for (const MenuDish& dish : MenuReader::mergeSameDishes(dishes))
        maps.push_back(dish.toJson());
    co_return maps;
}

QCoro::Task<int> AppsManager::saveMenu(qint64 appId, std::vector<Json> dishes, bool replace) {
    const std::optional<BuiltApp> built = app(appId);
    if (!built)
        throw AppStateError(QStringLiteral("No such website."));
    const std::optional<AppSpec> spec = specOf(*built);
    // Points into spec, which therefore has to stay alive and unchanged while menu is used.
    const TableSpec* menu = spec ? MenuReader::menuTable(*spec) : nullptr;
    if (!menu)
        throw AppStateError(QStringLiteral("This website has no menu."));
    const bool priceNeeded = needsPrice(*menu);
    const std::string* currencySetting = spec->siteValue("currency");
    const std::string currency = currencySetting ? *currencySetting : std::string("£");
    static const QRegularExpression dataPrefix(QStringLiteral("^data:[^,]*,"));

    std::vector<Json> records;
    for (const Json& map : dishes) {
        MenuDish dish = MenuDish::fromJson(map);
        // Dishes not marked to keep, without a name, or lacking a price the table requires are
        // skipped silently; the returned count is the only sign.
        if (!dish.keep || platform::toQString(dish.name).trimmed().isEmpty() || (priceNeeded && !dish.price))
            continue;
        // The photo may hold the image itself as base64, with or without a "data:" prefix. It is
        // decoded and saved, and its reference takes its place.
        if (MenuDish::hasBadPhoto(dish)) {
            QString photo = platform::toQString(dish.photo);
            photo.remove(dataPrefix);
            const auto decoded =
                QByteArray::fromBase64Encoding(photo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            // Cleared first, so a photo that can't be decoded or saved costs the dish its picture
            // but not its place in the import.
            dish.photo.clear();
            if (decoded) {
                const SavedPhoto saved = savePhoto(appId, *decoded);
                if (saved.reference)
                    dish.photo = platform::toStdString(*saved.reference);
            }
        }
        records.push_back(dishRecord(*menu, dish, currency));
    }
    // Leaving here also protects a replace: with no usable dish, addRows is not called and the old
    // menu stays.
    if (records.empty())
        co_return 0;
    const QString tableId = platform::toQString(menu->id);
    const QString appName = platform::toQString(built->name());
    // The spec is passed as a copy. The one that comes back holds the widened choices and is saved
    // next, so the stored options match the new rows.
    AddedRows result = co_await addRows(appId, *spec, tableId, std::move(records), replace);
    co_await saveSpec(appId, std::move(result.spec));
    const QString count = QString::number(result.count);
    QString line = QStringLiteral("Added ") + count + QStringLiteral(" dishes to the menu of ") + appName;
    if (replace)
        line = QStringLiteral("Replaced the menu of ") + appName + QStringLiteral(" with ") + count +
               QStringLiteral(" dishes");
    co_await log(std::move(line));
    notifyListeners();
    // Counts newly added records only; dishes that were already in the table are not included.
    co_return result.count;
}

QCoro::Task<AddedRows> AppsManager::addRows(qint64 appId, AppSpec spec, QString tableId,
                                            std::vector<Json> records, bool replace) {
    const TableSpec* found = spec.table(platform::toStdString(tableId));
    if (!found)
        throw AppDataError(QStringLiteral("There is no table “") + tableId + QStringLiteral("”."));
    const TableSpec table = widenedChoices(*found, records, replace);
    // Done before AppData is built from the spec, so that it gets the choices the new records
    // bring.
    for (TableSpec& entry : spec.tables) {
        if (entry.id == table.id)
            entry = table;
    }
    AppData data(_rowStore, _db, appId, spec, _clock);

    AppData::RowsOptions everything;
    everything.limit = kAllRecords;
    everything.manager = true;
    // Read before anything is added, so this list holds old records only; the replace step below
    // relies on that.
    const std::vector<Json> before = co_await data.rows(tableId, everything);

    // With replace the old records stand for nothing: every record read is added anew, and the old ones are
    // taken off only once the new ones are in, so a failing import never leaves the table empty.
    QHash<QString, qint64> keys;
    if (!replace) {
        for (const Json& record : before) {
            if (const std::optional<qint64> id = recordId(record))
                keys.insert(importKey(table, record), *id);
        }
    }

    AddedRows result;
    AddOptions asManager;
    asManager.manager = true;
    for (const Json& input : records) {
        const QString key = importKey(table, input);
        // A known record is only reported as matched; its stored values are not updated. Keys of
        // rows added in this run are remembered too, so a dish repeated within the import is added
        // once, also with replace.
        if (const auto known = keys.constFind(key); known != keys.constEnd()) {
            result.matched.push_back(*known);
            continue;
        }
        Json record = input;
        // If the refusal names an optional field, such as the photo, that field is taken out and
        // the record is tried again. A refusal that names no such field gives up this record
        // alone, and the import goes on with the next.
        for (int attempt = 0; attempt < kAddTries; ++attempt) {
            std::optional<std::string> drop;
            try {
                const qint64 id = co_await data.add(tableId, record, asManager);
                keys.insert(key, id);
                result.added.push_back(id);
                result.matched.push_back(id);
                ++result.count;
                break;
            } catch (const AppDataError& error) {
                drop = refusedField(table, record, error.message());
            }
            if (!drop)
                break;
            record.erase(*drop);
        }
    }

    if (replace && !before.empty()) {
        // Records other records point at (dishes of past orders) stay; the rest are soft-deleted, all of
        // them, as one batch. The kept ones are then switched off where the table can say so, as a confirmed
        // replacement does.
        const QSet<qint64> linked = co_await linkedIds(appId, spec, tableId);
        std::vector<qint64> off;
        for (const Json& record : before) {
            const std::optional<qint64> id = recordId(record);
            // With old records 1, 2 and 3 and an order pointing at 2, only 1 and 3 are taken off.
            if (id && !linked.contains(*id))
                off.push_back(*id);
        }
        if (!off.empty()) {
            AppData::Deletion deletion{.by = QStringLiteral("Manager"), .batch = replaceBatch()};
            co_await data.softDelete(tableId, std::move(off), std::move(deletion));
        }
        if (!result.added.empty()) {
            // Only the rows added in this run are named as the ones to keep.
            QSet<qint64> keep(result.added.begin(), result.added.end());
            co_await keepOnlyRows(appId, tableId, std::move(keep));
        }
    }
    // The spec is moved out last, since linkedIds above still reads it.
    result.spec = std::move(spec);
    co_return result;
}

} // namespace harlune
