// The menu rows of the remote link: a dish saved, taken off or given a picture in the menu table of the
// first app that takes orders (the one "business.menu" reads), the app record, and a seed of dishes for
// tests. The engine's add and change keep only table fields, so a dish's allergy and diet facts, its option
// groups and the categories left out of the allergy check are kept in stand-in tables beside the engine's.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/dish_options.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <cmath>

namespace cloud_standin {

namespace offers_rows {
// The menu answer of the offers rows, which this file's "business.menu" completes.
QCoro::Task<Json> businessMenu(RpcCall& call);
} // namespace offers_rows

namespace menu_rows {

namespace fields = platform::fields;

// A decoded picture larger than this is refused rather than stored.
constexpr qsizetype kMaxPhotoBytes = 30 * 1024 * 1024;
// The most dishes one seeding call may add. The refusal in seedMenu spells the same number out in
// its sentence, so the two change together.
constexpr qint64 kMaxSeed = 6000;

struct MenuTable {
    std::shared_ptr<harlune::AppData> data{};
    harlune::TableSpec table{};
    qint64 app = 0;
};

// The cast ties these methods to the hosted engine's test model. A call over another model ends in
// this refusal instead of going on with a null pointer.
harlune::AppsManager& appsOf(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// Takes the first app, in the manager's order, that has an orders table, a menu table and data to
// open. offers_rows::businessMenu picks its app by the same three tests, and the two must stay
// alike: otherwise "business.menu" would list one app's dishes with the facts of another.
std::optional<MenuTable> menuTableOf(RpcCall& call) {
    harlune::AppsManager& apps = appsOf(call);
    for (const harlune::BuiltApp& app : apps.apps()) {
        const harlune::AppSpec spec = app.spec();
        const harlune::StaffAccess access(spec);
        const harlune::TableSpec* table = harlune::MarketCatalog::menuTable(spec);
        if (!access.ordersTable() || !table)
            continue;
        std::shared_ptr<harlune::AppData> data = apps.dataOf(app.id());
        if (!data)
            continue;
        // The table is copied because the pointer may reach into `spec`, which ends with this pass
        // of the loop.
        return MenuTable{std::move(data), *table, app.id()};
    }
    return std::nullopt;
}

// For the methods that cannot go on without a menu. businessMenu asks menuTableOf itself, because
// there an engine with no menu is an ordinary case and not a refusal.
MenuTable requireMenu(RpcCall& call) {
    std::optional<MenuTable> menu = menuTableOf(call);
    if (!menu)
        throw platform::UserError(QStringLiteral("This business has no menu yet."));
    return std::move(*menu);
}

harlune::Db& exemptions(RpcCall& call) {
    harlune::Db& db = appsOf(call).db();
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS standin_allergy_exempt (app INTEGER NOT NULL, "
                              "category TEXT NOT NULL, PRIMARY KEY (app, category))"));
    // One row for each dish, with its facts together in one JSON text. The app is part of the key
    // because a dish id is only looked up within its own app's table.
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS standin_dish_facts (app INTEGER NOT NULL, "
                              "dish INTEGER NOT NULL, body TEXT NOT NULL, PRIMARY KEY (app, dish))"));
    return db;
}

// A dish with no row, a body that doesn't parse and a body that isn't an object all give an empty
// object, so callers can merge into the result or read from it without a check.
Json storedFacts(harlune::Db& db, qint64 app, qint64 dish) {
    const QList<harlune::DbRow> rows = db.select(
        QStringLiteral("SELECT body FROM standin_dish_facts WHERE app = ? AND dish = ?"), {app, dish});
    if (rows.isEmpty())
        return Json::object();
    std::optional<Json> body = platform::parseJson(rows.first().text(QStringLiteral("body")).toUtf8());
    return body && body->is_object() ? std::move(*body) : Json::object();
}

// Keeps the facts that came with a save over those stored before.
void keepFacts(harlune::Db& db, qint64 app, qint64 dish, const Json& facts) {
    if (facts.empty())
        return;
    // The statement below replaces the whole body, so the stored facts are read first and the new
    // ones laid over them key by key. With "allergy" and "diets" stored, a save that brings only
    // "diets" leaves "allergy" as it was. A key that comes with null is stored as null and so
    // clears the earlier answer.
    Json body = storedFacts(db, app, dish);
    for (const auto& [key, value] : facts.items())
        body[key] = value;
    db.execute(QStringLiteral("INSERT INTO standin_dish_facts (app, dish, body) VALUES (?, ?, ?) "
                              "ON CONFLICT(app, dish) DO UPDATE SET body = excluded.body"),
               {app, dish, platform::dumpJsonQ(body)});
}

// Both the id and the type must match: a "category" field of type "text" gives null here, and then
// the seed sets no category and categoryOf gives an empty string.
const harlune::FieldSpec* categoryField(const harlune::TableSpec& table) {
    for (const harlune::FieldSpec& field : table.fields) {
        if (field.type == "choice" && field.id == "category")
            return &field;
    }
    return nullptr;
}

// Used both when an exemption is stored and when the menu is read, so the two sides compare the
// same trimmed text. In a table without a category field every dish gives the empty string, and so
// they all share one exemption.
QString categoryOf(const harlune::TableSpec& table, const Json& row) {
    const harlune::FieldSpec* field = categoryField(table);
    return field ? fields::textForm(fields::member(row, field->id.c_str())).trimmed() : QString();
}

// One save split by where it goes: `data` to the engine's menu table, `facts` to
// standin_dish_facts.
struct SavedValues {
    Json data = Json::object();  // table fields as sent
    Json facts = Json::object(); // "allergy", "diets", "option_groups" as the business keeps them
};

// Sorts the sent values by key and writes nothing itself, so a refusal here stores none of the
// dish's fields or facts. The three fact keys are tested before the table's fields. A key that is
// neither is dropped silently, which is how the category switch, already handled by saveItem,
// passes through.
SavedValues storedValues(const harlune::TableSpec& table, const Json& values) {
    SavedValues saved;
    Json& data = saved.data;
    for (const auto& [key, value] : values.items()) {
        if (key == "allergy") {
            if (!value.is_object())
                throw platform::UserError(QStringLiteral("\"allergy\" must be an object."));
            // The owner's save is the owner's check of the facts.
            saved.facts["allergy"] = harlune::AllergyInfo::fromJson(value).confirmedCopy().toJson();
        } else if (key == "diets") {
            if (!value.is_null() && !value.is_array())
                throw platform::UserError(QStringLiteral("\"diets\" must be a list."));
            // An unanswered diet info is kept as null rather than left out, so that it overwrites
            // an answer stored earlier.
            const harlune::DietInfo diets = harlune::DietInfo::fromList(value);
            saved.facts["diets"] = diets.isAnswered() ? diets.toJson() : Json(nullptr);
        } else if (key == "option_groups") {
            // The groups are parsed and written out again, so what is stored has the parser's own
            // form. Whatever the parser throws becomes one fixed sentence for the client.
            Json groups = Json::array();
            try {
                for (const harlune::DishOptionGroup& group : harlune::DishOptions::parse(value))
                    groups.push_back(group.toJson());
            } catch (const std::exception&) {
                throw platform::UserError(QString::fromLatin1(harlune::DishOptions::kBadGroups));
            }
            saved.facts["option_groups"] = std::move(groups);
        } else if (table.fieldNamed(key)) {
            data[key] = value;
        }
    }
    return saved;
}

// Adds a dish when no "id" is sent and changes the dish of that id otherwise; both ways answer the
// dish's id. The engine's table is written before the facts, so facts are not stored for a dish
// whose own fields the engine refused.
QCoro::Task<Json> saveItem(RpcCall& call) {
    const std::optional<qint64> id = optNamedInt(call, "id");
    const Json& values = namedObject(call, "values");
    MenuTable menu = requireMenu(call);
    const QString table = QString::fromStdString(menu.table.id);
    std::optional<Json> before;
    // Reading the row first refuses an unknown id before anything is written, and it gives the
    // category that the switch below works on.
    if (id) {
        auto reading = menu.data->row(table, *id, true);
        before = co_await std::move(reading);
        if (!before)
            throw platform::UserError(QStringLiteral("That dish isn’t on the menu any more."));
    }
    // The switch is sent with one dish but kept for its whole category. Null or no value leaves
    // the exemption as it is.
    if (const Json& excluded = fields::member(values, "allergy_check_category_excluded");
        !excluded.is_null()) {
        if (!excluded.is_boolean())
            throw platform::UserError(
                QStringLiteral("\"allergy_check_category_excluded\" must be true or false."));
        if (!before)
            throw platform::UserError(QStringLiteral("Save the dish before changing its category."));
        // The category comes from the stored row, not from the values sent. If a dish in "Coffee"
        // is moved to "Tea" by the same save, the switch still applies to "Coffee".
        const QString category = categoryOf(menu.table, *before);
        harlune::Db& db = exemptions(call);
        if (excluded.get<bool>()) {
            db.execute(
                QStringLiteral("INSERT OR IGNORE INTO standin_allergy_exempt (app, category) VALUES (?, ?)"),
                {menu.app, category});
        } else {
            db.execute(QStringLiteral("DELETE FROM standin_allergy_exempt WHERE app = ? AND category = ?"),
                       {menu.app, category});
        }
    }
    SavedValues saved = storedValues(menu.table, values);
    if (id) {
        // A save that brings only facts or only the switch has no table fields, and the engine's
        // update is skipped.
        if (!saved.data.empty()) {
            auto updating = menu.data->update(table, *id, std::move(saved.data), false);
            co_await std::move(updating);
        }
        keepFacts(exemptions(call), menu.app, *id, saved.facts);
        co_return Json(*id);
    }
    harlune::AddOptions options;
    options.manager = true;
    options.dedupe = false;
    auto adding = menu.data->add(table, std::move(saved.data), std::move(options));
    // The facts are keyed by the dish's id, which exists only once the add has finished.
    const qint64 added = co_await std::move(adding);
    keepFacts(exemptions(call), menu.app, added, saved.facts);
    co_return Json(added);
}

// The dish is read first so that an unknown id is refused rather than answered with ok. Its facts
// go only after the engine has removed it, so a failed removal keeps them. The category's
// exemption stays, as it may cover other dishes.
QCoro::Task<Json> deleteItem(RpcCall& call) {
    const qint64 id = namedInt(call, "id");
    MenuTable menu = requireMenu(call);
    const QString table = QString::fromStdString(menu.table.id);
    auto reading = menu.data->row(table, id, true);
    const std::optional<Json> row = co_await std::move(reading);
    if (!row)
        throw platform::UserError(QStringLiteral("That dish isn’t on the menu any more."));
    auto removing = menu.data->remove(table, id);
    co_await std::move(removing);
    exemptions(call).execute(QStringLiteral("DELETE FROM standin_dish_facts WHERE app = ? AND dish = ?"),
                             {menu.app, id});
    co_return Json{{"ok", true}};
}

// Judges by the first bytes and not by a name or a declared type. "RIFF" alone is not enough,
// since other formats begin with it too, so the mark at byte 8 is checked as well. On input that
// is too short, mid() gives a shorter or empty array, which simply doesn't match.
bool looksLikePicture(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("\x89PNG\r\n\x1A\n") ||
           (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") || bytes.mid(4, 4) == "ftyp";
}

// Stores the picture and answers its reference. No dish changes here: the client sends the
// reference back in a "business.saveItem" to attach it. The checks run before the store is
// touched, so refused bytes are not kept.
QCoro::Task<Json> itemPhoto(RpcCall& call) {
    const QString text = namedString(call, "photo");
    // Without the abort flag Qt skips characters that aren't base64 and decodes the rest, so
    // damaged text would pass as some other bytes.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw platform::UserError(QStringLiteral("That picture couldn’t be read."));
    const QByteArray& bytes = decoded.decoded;
    if (bytes.size() > kMaxPhotoBytes)
        throw platform::UserError(QStringLiteral("That picture is too large."));
    if (!looksLikePicture(bytes))
        throw platform::UserError(QStringLiteral("That file isn’t a picture."));
    // Kept by the business's own photo store: the menu table takes only references of that store, and
    // drops any other one without a word.
    const MenuTable menu = requireMenu(call);
    const harlune::SavedPhoto saved = appsOf(call).savePhoto(menu.app, bytes);
    if (!saved.reference)
        throw platform::UserError(saved.error.value_or(QStringLiteral("The picture couldn’t be kept.")));
    co_return Json(saved.reference->toStdString());
}

// The dishes with the facts under the keys the business pages read, and the allergy check of their category.
QCoro::Task<Json> businessMenu(RpcCall& call) {
    auto reading = offers_rows::businessMenu(call);
    Json answer = co_await std::move(reading);
    std::optional<MenuTable> menu = menuTableOf(call);
    if (!menu)
        co_return answer;
    QStringList exempt;
    harlune::Db& db = exemptions(call);
    for (const harlune::DbRow& row :
         db.select(QStringLiteral("SELECT category FROM standin_allergy_exempt WHERE app = ?"), {menu->app}))
        exempt << row.text(QStringLiteral("category"));
    for (Json& item : answer["items"]) {
        if (!item.is_object())
            continue;
        const Json& rowId = fields::member(item, "id");
        // A row without a whole-number id gets empty facts, so it still ends up with every key
        // below: null allergy, null diets and no option groups.
        const Json facts =
            rowId.is_number_integer() ? storedFacts(db, menu->app, rowId.get<qint64>()) : Json::object();
        const Json allergy = fields::member(facts, "allergy");
        item["allergy"] = allergy.is_object() ? allergy : Json(nullptr);
        item["diets"] = fields::member(facts, "diets");
        const Json groups = fields::member(facts, "option_groups");
        // Always a list, also for a dish that never had groups, so a reader can loop over it
        // without a null check.
        item["option_groups"] = groups.is_array() ? groups : Json::array();
        item["allergy_check_exempt"] = exempt.contains(categoryOf(menu->table, item));
        item["confirmation_pending"] = false;
    }
    co_return answer;
}

// The app record for an id (its one positional argument), or null for none.
QCoro::Task<Json> appRecord(RpcCall& call) {
    const qint64 id = argInt(call, 0);
    const std::optional<harlune::BuiltApp> app = appsOf(call).app(id);
    // An id that no app has is answered with null and not refused.
    co_return app ? app->row : Json(nullptr);
}

// Fills the menu with `count` dishes (60 unless given): names, categories, prices, and facts on some; the
// first `proposed` dishes get allergy facts that wait for the owner's check, as read from an older text.
QCoro::Task<Json> seedMenu(RpcCall& call) {
    const qint64 count = optNamedInt(call, "count").value_or(60);
    // Needs no range check because it is only compared with the dish's index: a number above
    // `count` covers all the new dishes, a negative one covers none.
    const qint64 proposed = optNamedInt(call, "proposed").value_or(0);
    if (count < 0 || count > kMaxSeed)
        throw platform::UserError(QStringLiteral("\"count\" must be from 0 to 6000."));
    MenuTable menu = requireMenu(call);
    const QString table = QString::fromStdString(menu.table.id);
    const harlune::FieldSpec* category = categoryField(menu.table);
    // The dish's name goes into the first "text" field, or under "name" if the table has none. The
    // price has no such fallback and is left out when there is no "money" field.
    std::string nameKey = "name";
    std::optional<std::string> priceKey;
    for (const harlune::FieldSpec& field : menu.table.fields) {
        if (field.type == "text") {
            nameKey = field.id;
            break;
        }
    }
    for (const harlune::FieldSpec& field : menu.table.fields) {
        if (field.type == "money") {
            priceKey = field.id;
            break;
        }
    }
    static const char* const dishes[] = {"Lamb kofta",     "Chicken tikka",  "Falafel wrap", "Halloumi salad",
                                         "Beef burger",    "Fish and chips", "Veggie curry", "Tomato soup",
                                         "Chocolate cake", "Lemon tart"};
    for (qint64 i = 0; i < count; ++i) {
        // The ten names repeat, so the running number keeps them apart: the first dish is "Lamb
        // kofta 1" and the eleventh "Lamb kofta 11".
        Json values{{nameKey, std::string(dishes[i % 10]) + " " + std::to_string(i + 1)}};
        // Goes round the category's options in turn. The test for an empty list also keeps the
        // remainder from dividing by zero.
        if (category && !category->options.empty())
            values[category->id] = category->options[static_cast<std::size_t>(i) % category->options.size()];
        // Prices run from 4.5 to 15.5 in steps of one and begin again with the thirteenth dish.
        if (priceKey)
            values[*priceKey] = 4.5 + static_cast<double>(i % 12);
        Json facts = Json::object();
        if (i % 3 == 0) {
            facts["allergy"] =
                harlune::AllergyInfo::make({harlune::Allergen::milk}, false, "", true).toJson();
            facts["diets"] = harlune::DietInfo{{harlune::Diet::vegetarian}, false}.toJson();
        }
        // Comes after the block above so that it wins where both apply. With `proposed` at 4,
        // dishes 0 and 3 have their confirmed facts replaced, while 1 and 2 get facts they
        // wouldn't have had. These facts go straight to keepFacts, because storedValues would mark
        // them as confirmed.
        if (i < proposed) {
            facts["allergy"] =
                harlune::AllergyInfo::make({harlune::Allergen::milk}, false, "", false).toJson();
            facts["diets"] = harlune::DietInfo{{harlune::Diet::vegan}, false}.toJson();
        }
        harlune::AddOptions options;
        options.manager = true;
        options.dedupe = false;
        options.via = QStringLiteral("seed");
        auto adding = menu.data->add(table, std::move(values), std::move(options));
        const qint64 added = co_await std::move(adding);
        keepFacts(exemptions(call), menu.app, added, facts);
    }
    co_return Json{{"count", count}};
}

} // namespace menu_rows

// "business.menu" is bound here and not in addOffersMethods, so clients reach the offers rows'
// menu answer only through the businessMenu above, with the facts filled in.
void addMenuMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.saveItem")] = menu_rows::saveItem;
    methods[QStringLiteral("business.deleteItem")] = menu_rows::deleteItem;
    methods[QStringLiteral("business.itemPhoto")] = menu_rows::itemPhoto;
    methods[QStringLiteral("business.menu")] = menu_rows::businessMenu;
    methods[QStringLiteral("apps.app")] = menu_rows::appRecord;
    methods[QStringLiteral("standin.seedMenu")] = menu_rows::seedMenu;
}

} // namespace cloud_standin
