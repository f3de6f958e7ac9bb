// The business front's details, hours and ordering rows of the remote link, over the hosted engine's own
// business data: the business app's name and site settings (contact, about, cuisine, language, place,
// pictures, socials, order types and the delivery values) and its "opening_hours" records. The legal
// company name and the kind of business have no place in the engine; the stand-in keeps them in a table
// of its own beside the engine's. Each save changes only the fields it is given, and saves of one business
// run one after another so none is lost between another's read and write.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/store/keyed_lock.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/site_words.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace details_rows {

namespace fields = platform::fields;

const std::array<const char*, 6> socialKeys{"instagram", "facebook", "tiktok", "x", "youtube", "linkedin"};
const std::array<const char*, 6> orderingKeys{"delivery_fee",    "min_order",     "delivery_time",
                                              "collection_time", "delivery_area", "delivery_radius_km"};
const char* const dayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

harlune::AppsManager& appsOf(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// One queue for the saves of every business: a save reads the app, then writes it whole.
harlune::KeyedLock<int>& saveQueue() {
    static harlune::KeyedLock<int> lock;
    return lock;
}

// The business's app: the first that takes orders, else the first there is.
std::optional<harlune::BuiltApp> businessApp(harlune::AppsManager& apps) {
    const std::vector<harlune::BuiltApp> all = apps.apps();
    for (const harlune::BuiltApp& app : all) {
        const harlune::AppSpec spec = app.spec();
        if (harlune::StaffAccess(spec).ordersTable() && harlune::MarketCatalog::menuTable(spec))
            return app;
    }
    if (all.empty())
        return std::nullopt;
    return all.front();
}

harlune::BuiltApp requiredApp(harlune::AppsManager& apps) {
    std::optional<harlune::BuiltApp> app = businessApp(apps);
    if (!app)
        throw platform::UserError(QStringLiteral("The business has no app yet."));
    return *app;
}

harlune::Db& ownTable(harlune::AppsManager& apps) {
    harlune::Db& db = apps.db();
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS standin_business_facts (app INTEGER NOT NULL, "
                              "key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (app, key))"));
    return db;
}

QString ownFact(harlune::AppsManager& apps, qint64 app, const char* key) {
    const auto rows = ownTable(apps).select(
        QStringLiteral("SELECT value FROM standin_business_facts WHERE app = ? AND key = ?"),
        {app, QString::fromLatin1(key)});
    return rows.isEmpty() ? QString() : rows.front().value(QStringLiteral("value")).toString();
}

void putOwnFact(harlune::AppsManager& apps, qint64 app, const char* key, const QString& value) {
    ownTable(apps).execute(
        QStringLiteral("INSERT INTO standin_business_facts (app, key, value) VALUES (?, ?, ?) "
                       "ON CONFLICT(app, key) DO UPDATE SET value = excluded.value"),
        {app, QString::fromLatin1(key), value});
}

Json siteJson(const harlune::AppSpec& spec, const char* key) {
    const std::string* value = spec.siteValue(key);
    return value ? Json(*value) : Json(nullptr);
}

QString siteText(const harlune::AppSpec& spec, const char* key) {
    const std::string* value = spec.siteValue(key);
    return value ? QString::fromStdString(*value) : QString();
}

// Sets a site setting in its normal form; an empty text takes it away. A value the engine refuses is
// refused here with the key named, so nothing half-saves.
void putSite(harlune::AppSpec& spec, const std::string& key, const QString& text) {
    std::erase_if(spec.site, [&](const auto& entry) { return entry.first == key; });
    if (fields::trimmed(text).isEmpty())
        return;
    const std::optional<std::string> clean =
        harlune::AppSpec::cleanSiteValue(key, platform::toStdString(text));
    if (!clean)
        throw platform::UserError(QStringLiteral("The business’s %1 can’t be “%2”.")
                                      .arg(QString::fromStdString(key).replace(u'_', u' '), text));
    spec.site.emplace_back(key, *clean);
}

QString textArg(const Json& value, const char* key) {
    if (!value.is_null() && !value.is_string() && !value.is_number())
        throw platform::UserError(QStringLiteral("“%1” must be a text.").arg(QString::fromLatin1(key)));
    return fields::textForm(value);
}

std::optional<double> coordinateArg(const Json& value, const char* key) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw platform::UserError(
            QStringLiteral("“%1” must be a number or null.").arg(QString::fromLatin1(key)));
    return value.get<double>();
}

QCoro::Task<Json> businessDetails(RpcCall& call) {
    harlune::AppsManager& apps = appsOf(call);
    Json languages = Json::object();
    for (const harlune::SiteLanguageEntry& language : harlune::siteLanguages())
        languages[std::string(language.code)] = std::string(language.name);
    const std::optional<harlune::BuiltApp> app = businessApp(apps);
    if (!app)
        co_return Json{{"languages", std::move(languages)}};
    const harlune::AppSpec spec = app->spec();
    Json socials = Json::object();
    for (const char* key : socialKeys)
        if (const std::string* link = spec.siteValue(key))
            socials[key] = *link;
    Json answer{{"company_name", platform::toStdString(ownFact(apps, app->id(), "company_name"))},
                {"business_kind", platform::toStdString(ownFact(apps, app->id(), "business_kind"))},
                {"name", spec.name}};
    for (const char* key : {"phone", "email", "address", "about", "cuisine"})
        answer[key] = platform::toStdString(siteText(spec, key));
    answer["socials"] = std::move(socials);
    answer["language"] = platform::toStdString(siteText(spec, "language"));
    answer["languages"] = std::move(languages);
    for (const char* key : {"lat", "lng"}) {
        bool ok = false;
        const double number = siteText(spec, key).toDouble(&ok);
        answer[key] = ok ? Json(number) : Json(nullptr);
    }
    answer["logo"] = siteJson(spec, "logo");
    answer["cover"] = siteJson(spec, "hero");
    co_return answer;
}

QCoro::Task<Json> saveDetails(RpcCall& call) {
    const Json details = fields::member(call.n, "details");
    if (!details.is_object())
        throw platform::UserError(QStringLiteral("“details” must be an object."));
    harlune::AppsManager& apps = appsOf(call);
    auto save = [&apps, details](const harlune::LockHold&) -> QCoro::Task<void> {
        const harlune::BuiltApp app = requiredApp(apps);
        harlune::AppSpec spec = app.spec();
        if (details.contains("name")) {
            const QString name = fields::trimmed(textArg(details["name"], "name"));
            if (name.isEmpty())
                throw platform::UserError(QStringLiteral("The business needs a name."));
            spec.name = platform::toStdString(name);
        }
        for (const char* key : {"phone", "email", "address", "about", "cuisine", "language"})
            if (details.contains(key))
                putSite(spec, key, textArg(details[key], key));
        // The social links editor saves all six at once; an empty text takes a link away.
        if (details.contains("socials")) {
            const Json& socials = details["socials"];
            if (!socials.is_object())
                throw platform::UserError(QStringLiteral("“socials” must be an object."));
            for (const char* key : socialKeys)
                if (socials.contains(key))
                    putSite(spec, key, textArg(socials[key], key));
        }
        if (details.contains("lat") || details.contains("lng")) {
            const std::optional<double> lat = coordinateArg(fields::member(details, "lat"), "lat");
            const std::optional<double> lng = coordinateArg(fields::member(details, "lng"), "lng");
            // A pin is both or neither.
            putSite(spec, "lat", lat && lng ? QString::number(*lat, 'g', 12) : QString());
            putSite(spec, "lng", lat && lng ? QString::number(*lng, 'g', 12) : QString());
        }
        // The facts of the stand-in's own table are checked first, written only once the app is stored.
        std::optional<QString> company;
        std::optional<QString> kind;
        if (details.contains("company_name"))
            company = fields::trimmed(textArg(details["company_name"], "company_name")).left(300);
        if (details.contains("business_kind"))
            kind = fields::trimmed(textArg(details["business_kind"], "business_kind"));
        if (spec.site != app.spec().site || spec.name != app.spec().name) {
            auto storing = apps.saveSpec(app.id(), std::move(spec));
            co_await std::move(storing);
        }
        if (company)
            putOwnFact(apps, app.id(), "company_name", *company);
        if (kind)
            putOwnFact(apps, app.id(), "business_kind", *kind);
    };
    // Named first: g++ 12 releases a temporary made inside a co_await operand twice.
    auto queued = saveQueue().run(0, std::move(save));
    co_await std::move(queued);
    co_return Json{{"ok", true}};
}

QCoro::Task<Json> businessHours(RpcCall& call) {
    harlune::AppsManager& apps = appsOf(call);
    const Json none{{"days", Json::array()}, {"opens", nullptr}, {"closes", nullptr}};
    const std::optional<harlune::BuiltApp> app = businessApp(apps);
    if (!app || !app->spec().table("opening_hours"))
        co_return none;
    std::shared_ptr<harlune::AppData> data = apps.dataOf(app->id());
    if (!data)
        co_return none;
    harlune::AppData::RowsOptions options;
    options.manager = true;
    auto reading = data->rows(QStringLiteral("opening_hours"), options);
    const std::vector<Json> rows = co_await std::move(reading);
    Json byTable{{"opening_hours", Json(rows)}};
    const Json entries = harlune::MarketCatalog::openingHours(app->spec(), byTable);
    co_return entries.empty() ? none : entries.front();
}

std::optional<QString> timeArg(const Json& value, const char* key) {
    static const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    if (value.is_null())
        return std::nullopt;
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    if (!clock.match(text).hasMatch())
        throw platform::UserError(
            QStringLiteral("“%1” must be a time such as 09:30.").arg(QString::fromLatin1(key)));
    return text;
}

QCoro::Task<Json> saveHours(RpcCall& call) {
    const Json& days = fields::member(call.n, "days");
    if (!days.is_array())
        throw platform::UserError(QStringLiteral("“days” must be a list of weekdays 1 to 7."));
    QStringList names;
    for (const Json& day : days) {
        if (!day.is_number_integer() || day.get<int>() < 1 || day.get<int>() > 7)
            throw platform::UserError(QStringLiteral("“days” must be a list of weekdays 1 to 7."));
        const QString name = QString::fromLatin1(dayNames[day.get<int>() - 1]);
        if (!names.contains(name))
            names.append(name);
    }
    const std::optional<QString> opens = timeArg(fields::member(call.n, "opens"), "opens");
    const std::optional<QString> closes = timeArg(fields::member(call.n, "closes"), "closes");
    harlune::AppsManager& apps = appsOf(call);
    // No days is a business closed all week: the engine's record says so in words.
    Json record{{"days", platform::toStdString(names.isEmpty() ? QStringLiteral("Closed")
                                                               : names.join(QStringLiteral(", ")))},
                {"opens", opens ? Json(platform::toStdString(*opens)) : Json(nullptr)},
                {"closes", closes ? Json(platform::toStdString(*closes)) : Json(nullptr)}};
    auto save = [&apps, record](const harlune::LockHold&) -> QCoro::Task<void> {
        const harlune::BuiltApp app = requiredApp(apps);
        std::shared_ptr<harlune::AppData> data = apps.dataOf(app.id());
        if (!app.spec().table("opening_hours") || !data)
            throw platform::UserError(QStringLiteral("The business’s app keeps no opening hours."));
        const QString table = QStringLiteral("opening_hours");
        // The new record goes in before the old ones go, as the engine itself replaces hours.
        auto replace = [table, record](harlune::AppData& rows) -> QCoro::Task<void> {
            auto reading = rows.rawRows(table);
            const std::vector<Json> earlier = co_await std::move(reading);
            harlune::AddOptions asManager;
            asManager.manager = true;
            asManager.dedupe = false;
            auto adding = rows.add(table, record, std::move(asManager));
            const qint64 added = co_await std::move(adding);
            // A one-record table takes the add in place of its record: that record stays.
            for (const Json& old : earlier) {
                const qint64 id = old.at("id").get<qint64>();
                if (id == added)
                    continue;
                auto removing = rows.remove(table, id);
                co_await std::move(removing);
            }
        };
        auto replacing = data->inTransaction(std::move(replace));
        co_await std::move(replacing);
    };
    // Named first: g++ 12 releases a temporary made inside a co_await operand twice.
    auto queued = saveQueue().run(0, std::move(save));
    co_await std::move(queued);
    co_return Json{{"ok", true}};
}

// The kinds of order the app's order form can take: collection always, delivery when it delivers.
Json orderKinds(const harlune::AppSpec& spec) {
    Json kinds = Json::array({"Collection"});
    if (harlune::DeliveryShape::of(spec))
        kinds.push_back("Delivery");
    return kinds;
}

QCoro::Task<Json> businessOrdering(RpcCall& call) {
    harlune::AppsManager& apps = appsOf(call);
    const std::optional<harlune::BuiltApp> app = businessApp(apps);
    if (!app)
        co_return Json{{"kinds", Json::array()}, {"collection", true}, {"delivery", false}};
    const harlune::AppSpec spec = app->spec();
    const Json kinds = orderKinds(spec);
    Json answer{{"kinds", kinds},
                {"collection", harlune::SpecQueries::offersOrderType(spec, "collection")},
                {"delivery", kinds.size() > 1 && harlune::SpecQueries::offersOrderType(spec, "delivery")}};
    for (const char* key : orderingKeys)
        answer[key] = platform::toStdString(siteText(spec, key));
    co_return answer;
}

QCoro::Task<Json> saveOrdering(RpcCall& call) {
    const Json collection = fields::member(call.n, "collection");
    const Json delivery = fields::member(call.n, "delivery");
    if (!collection.is_boolean() || !delivery.is_boolean())
        throw platform::UserError(QStringLiteral("“collection” and “delivery” must be true or false."));
    QList<QPair<std::string, QString>> values;
    for (const char* key : orderingKeys)
        if (call.n.contains(key))
            values.append({key, textArg(call.n[key], key)});
    harlune::AppsManager& apps = appsOf(call);
    auto save = [&apps, collection, delivery, values](const harlune::LockHold&) -> QCoro::Task<void> {
        const harlune::BuiltApp app = requiredApp(apps);
        harlune::AppSpec spec = app.spec();
        QStringList types;
        if (collection.get<bool>())
            types.append(QStringLiteral("Collection"));
        if (delivery.get<bool>() && orderKinds(spec).size() > 1)
            types.append(QStringLiteral("Delivery"));
        // Table orders are not this screen's to change.
        if (const std::string* earlier = spec.siteValue("order_types");
            earlier && earlier->find("Dine-in") != std::string::npos)
            types.append(QStringLiteral("Dine-in"));
        // An empty list would mean every kind to the engine: refuse rather than turn both on.
        if (types.isEmpty())
            throw platform::UserError(
                QStringLiteral("Customers need a way to get their food: keep collection or delivery on."));
        putSite(spec, "order_types", types.join(u','));
        for (const auto& [key, text] : values)
            putSite(spec, key, fields::trimmed(text));
        auto storing = apps.saveSpec(app.id(), std::move(spec));
        co_await std::move(storing);
    };
    // Named first: g++ 12 releases a temporary made inside a co_await operand twice.
    auto queued = saveQueue().run(0, std::move(save));
    co_await std::move(queued);
    co_return Json{{"ok", true}};
}

} // namespace details_rows

void addDetailsMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.details")] = details_rows::businessDetails;
    methods[QStringLiteral("business.saveDetails")] = details_rows::saveDetails;
    methods[QStringLiteral("business.hours")] = details_rows::businessHours;
    methods[QStringLiteral("business.saveHours")] = details_rows::saveHours;
    methods[QStringLiteral("business.ordering")] = details_rows::businessOrdering;
    methods[QStringLiteral("business.saveOrdering")] = details_rows::saveOrdering;
}

} // namespace cloud_standin
