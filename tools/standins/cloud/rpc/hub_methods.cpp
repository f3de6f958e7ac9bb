// The business hub's overview of the hosted engine: the first ordering app's name, run state, menu and what
// its dishes lack, read through the app's own data layer; the set-up steps and the steps marked done live in
// the stand-in's own settings rows (bound values), since the engine keeps no set-up flow of its own.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <algorithm>
#include <memory>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace hub_rows {

namespace fields = platform::fields;

// Both rows hold JSON arrays as text. Nothing here writes the steps row, so the built-in list
// applies until one is stored; markSetup rewrites the setup row and overview reads it.
const QString kStepsKey = QStringLiteral("standin.hub.steps");
const QString kSetupKey = QStringLiteral("standin.hub.setup");

// The set-up flow's steps a new business goes through here.
Json defaultSteps() {
    // The order matters, since overview hands the list on unchanged.
    return Json::array({"type", "details", "place", "hours", "menu", "ordering"});
}

// A settings row read as a list of texts; `fallback` when absent or unreadable.
QCoro::Task<Json> listSetting(harlune::ui::DataApi& db, QString key, Json fallback) {
    // The key and fallback are taken by value because a coroutine keeps its own copies across a
    // suspension; db is only a reference and has to outlive the task.
    auto reading = db.setting(key);
    const std::optional<QString> stored = co_await std::move(reading);
    const std::optional<Json> parsed = stored ? platform::parseJson(*stored) : std::nullopt;
    // A missing row, text that does not parse and JSON of another type all give the fallback. A
    // stored "[]" is a valid list, so it comes back empty and does not bring the default steps
    // back.
    if (!parsed || !parsed->is_array())
        co_return fallback;
    Json texts = Json::array();
    for (const Json& entry : *parsed) {
        // Entries of other types are dropped without an error: ["menu", 3] reads as ["menu"].
        if (entry.is_string())
            texts.push_back(entry);
    }
    co_return texts;
}

// Numbers and booleans count as filled, even 0 and false; text is trimmed first, so spaces alone
// are blank, as are an empty list and an empty object.
bool blank(const Json& value) {
    if (value.is_null())
        return true;
    if (value.is_string())
        return fields::trimmed(platform::stringOf(value)).isEmpty();
    if (value.is_array() || value.is_object())
        return value.empty();
    return false;
}

// The keys are alternative names for one fact, so a single filled one is enough: a dish with
// "diets" empty and "diet" set to "vegan" does not lack its diets.
bool lacks(const Json& dish, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (!blank(fields::member(dish, key)))
            return false;
    }
    return true;
}

// The defaults double as the answer for a menu that can't be reached, and overview takes its
// starting "dishGaps" from them, so the four counters are present in either case.
struct Menu {
    qint64 items = 0;
    Json gaps = Json{{"allergy", 0}, {"diets", 0}, {"photo", 0}, {"any", 0}};
};

// The shared pointer keeps the app's data alive while the task is suspended; the orders table is a
// plain pointer that the caller must keep valid until the task ends.
QCoro::Task<Menu> menuOf(std::shared_ptr<harlune::AppData> data, const harlune::TableSpec* orders) {
    Menu menu;
    const harlune::FieldSpec* items = orders ? orders->fieldNamed("items") : nullptr;
    // The menu table is found through the link of the orders table's "items" field, not by a fixed
    // name. An app with bookings alone, an unlinked field or a link to a table its spec does not
    // have leaves the counts at zero.
    if (!items || !items->link || !data->spec().table(*items->link))
        co_return menu;
    harlune::AppData::RowsOptions options;
    options.manager = true;
    // The item count and the gaps are both taken from this one listing, so they cover no more
    // dishes than the limit lets through.
    options.limit = 5000;
    auto listing = data->rows(QString::fromStdString(*items->link), options);
    const std::vector<Json> dishes = co_await std::move(listing);
    qint64 allergy = 0, diets = 0, photo = 0, any = 0;
    for (const Json& dish : dishes) {
        const bool noAllergy = lacks(dish, {"allergens", "allergy"});
        const bool noDiets = lacks(dish, {"diets", "diet"});
        const bool noPhoto = lacks(dish, {"photo", "image", "picture"});
        allergy += noAllergy ? 1 : 0;
        diets += noDiets ? 1 : 0;
        photo += noPhoto ? 1 : 0;
        // Counts dishes, not gaps: one without allergens and photo adds 1 to allergy, 1 to photo
        // and just 1 here.
        any += (noAllergy || noDiets || noPhoto) ? 1 : 0;
    }
    menu.items = qint64(dishes.size());
    menu.gaps = Json{{"allergy", allergy}, {"diets", diets}, {"photo", photo}, {"any", any}};
    co_return menu;
}

const char* runWord(harlune::AppRun run) {
    switch (run) {
    case harlune::AppRun::running:
        return "running";
    case harlune::AppRun::paused:
        return "paused";
    case harlune::AppRun::stopped:
        // Stopped shares the final return, which also answers for a value outside the listed
        // cases.
        break;
    }
    return "stopped";
}

QCoro::Task<Json> overview(RpcCall& call) {
    harlune::ui::DataApi& db = call.model.db();
    auto stepsTask = listSetting(db, kStepsKey, defaultSteps());
    Json steps = co_await std::move(stepsTask);
    auto setupTask = listSetting(db, kSetupKey, Json::array());
    Json setup = co_await std::move(setupTask);
    // The answer starts as that of a business with no ordering app, so a client finds these keys
    // whatever follows. Only "app" and "websiteUrl" are added later, and their absence carries
    // meaning.
    Json answer{{"name", ""},
                {"website", false},
                {"open", "stopped"},
                {"listed", false},
                {"missing", Json::array({"menu"})},
                {"menuItems", 0},
                {"dishGaps", Menu{}.gaps},
                {"orders", false},
                {"delivery", false},
                {"bookings", false}};
    // Apps can be reached only through this model type. With another one the cast gives null and
    // the app fields keep their defaults, while website, steps and setup are still filled in.
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (engine) {
        harlune::AppsManager& apps = engine->appsManager();
        for (const harlune::BuiltApp& app : apps.apps()) {
            const harlune::AppSpec spec = app.spec();
            const harlune::StaffAccess access(spec);
            std::shared_ptr<harlune::AppData> data = apps.dataOf(app.id());
            // Either table is enough, so an app that only takes bookings can name the business;
            // its orders pointer is then null, which menuOf accepts.
            if ((!access.ordersTable() && !access.bookingsTable()) || !data)
                continue;
            auto menuTask = menuOf(data, access.ordersTable());
            const Menu menu = co_await std::move(menuTask);
            answer["app"] = app.id();
            answer["name"] = app.name();
            answer["open"] = runWord(app.run());
            answer["menuItems"] = menu.items;
            answer["dishGaps"] = menu.gaps;
            // The menu is the one thing reported as missing: 0 dishes give ["menu"], 1 or more
            // give an empty list.
            answer["missing"] = menu.items == 0 ? Json::array({"menu"}) : Json::array();
            answer["orders"] = access.ordersTable() != nullptr;
            answer["bookings"] = access.bookingsTable() != nullptr;
            // The first app that qualifies describes the business; later ones are not looked at.
            break;
        }
    }
    auto websiteTask = db.setting(kWebsiteSettingKey);
    const std::optional<QString> website = co_await std::move(websiteTask);
    // An empty optional equals no text, so an unset row reads as false, as does a value other than
    // "1".
    answer["website"] = website == QStringLiteral("1");
    if (answer["website"] == true)
        answer["websiteUrl"] = "https://bakery.brenvik.example/";
    answer["steps"] = std::move(steps);
    answer["setup"] = std::move(setup);
    co_return answer;
}

// Adds the steps to those done, each once, in the order first marked.
QCoro::Task<Json> markSetup(RpcCall& call) {
    const Json& marked = namedArray(call, "steps");
    // The whole list is checked before the settings are touched, so ["menu", 3] is refused without
    // storing "menu".
    for (const Json& step : marked) {
        if (!step.is_string())
            throw platform::UserError(QStringLiteral("\"steps\" must be a list of texts."));
    }
    harlune::ui::DataApi& db = call.model.db();
    auto reading = listSetting(db, kSetupKey, Json::array());
    Json setup = co_await std::move(reading);
    for (const Json& step : marked) {
        // Searching the growing list catches repeats within one call as well as across calls:
        // ["menu", "type"] stored and ["type", "hours"] marked give ["menu", "type", "hours"].
        if (std::find(setup.begin(), setup.end(), step) == setup.end())
            setup.push_back(step);
    }
    auto writing = db.setSetting(kSetupKey, platform::dumpJsonQ(setup));
    co_await std::move(writing);
    co_return Json{{"steps", setup}};
}

} // namespace hub_rows

void addHubMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.overview")] = hub_rows::overview;
    methods[QStringLiteral("business.markSetup")] = hub_rows::markSetup;
}

} // namespace cloud_standin
