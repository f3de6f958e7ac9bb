// The business front's offers rows of the remote link: the offers, the points programme and the templates
// (kept in the stand-in's own tables beside the hosted engine's, since the engine has none), and the menu
// table of the first ordering app, read through the app's own data layer.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QDate>
#include <QRandomGenerator>

#include <cmath>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace offers_rows {

namespace fields = platform::fields;

harlune::AppsManager& appsOf(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// The stand-in's tables, made on first use in the hosted engine's database.
harlune::Db& storeOf(RpcCall& call) {
    harlune::Db& db = appsOf(call).db();
    // The whole offer is kept as JSON text in `body`, so a new key of an offer needs no new
    // column. `position` exists only to keep the list in the order the offers were added.
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS standin_offers (id TEXT PRIMARY KEY, "
                              "position INTEGER NOT NULL, body TEXT NOT NULL)"));
    db.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS standin_loyalty (id INTEGER PRIMARY KEY, body TEXT NOT NULL)"));
    return db;
}

// Accepts a number with no fraction however it was written: 20 and 20.0 both give 20, while 20.5,
// "20" and null give nothing. The bound stays below 2^53, up to which a double holds every whole
// number exactly, and it keeps the cast within the range of qint64.
std::optional<qint64> wholeOf(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9e15)
            return static_cast<qint64>(number);
    }
    return std::nullopt;
}

// Pence are shown only when there are some: 2000 gives "£20" and 1250 gives "£12.50".
QString pounds(qint64 pence) {
    if (pence % 100 == 0)
        return QStringLiteral("£") + QString::number(pence / 100);
    return QStringLiteral("£") + QString::number(static_cast<double>(pence) / 100.0, 'f', 2);
}

// The engine's English words for an offer's rules, as the screens show them when it has no title.
QString labelOf(const Json& offer) {
    // The label is put together from left to right: what comes off, selected dishes, least spend,
    // then one closing condition. A kind other than the two named here reads as a percentage,
    // which fits because checkOffer lets only three kinds be saved.
    const QString kind = fields::textForm(fields::member(offer, "kind"));
    const qint64 value = wholeOf(fields::member(offer, "value")).value_or(0);
    QString label = kind == u"free_delivery" ? QStringLiteral("Free delivery")
                    : kind == u"amount"      ? pounds(value) + QStringLiteral(" off")
                                             : QString::number(value) + QStringLiteral("% off");
    if (fields::member(offer, "on") == Json("items") && kind != u"free_delivery")
        label += QStringLiteral(" selected dishes");
    // The joining words depend on the kind: with 2000 pence free delivery becomes "Free delivery
    // over £20", while 500 off with 3000 pence becomes "£5 off orders over £30".
    const qint64 least = wholeOf(fields::member(offer, "min_spend_pence")).value_or(0);
    if (least > 0)
        label += (kind == u"free_delivery" ? QStringLiteral(" over ") : QStringLiteral(" orders over ")) +
                 pounds(least);
    const QString channel = fields::textForm(fields::member(offer, "channel"));
    // Only one ending is added, and a first order wins over a lapsed customer, which wins over the
    // plain channel. Ten percent with "first_order" and channel "app" gives "10% off your first
    // app order", with no " in the app" after it.
    if (fields::member(offer, "first_order") == Json(true)) {
        label += channel == u"app"       ? QStringLiteral(" your first app order")
                 : channel == u"website" ? QStringLiteral(" your first online order")
                                         : QStringLiteral(" your first order");
    } else if (wholeOf(fields::member(offer, "lapsed_days")).value_or(0) > 0) {
        label += QStringLiteral(" when you come back");
    } else if (channel == u"app") {
        label += QStringLiteral(" in the app");
    } else if (channel == u"website") {
        label += QStringLiteral(" online");
    }
    return label;
}

// The label is worked out whenever an offer is answered and overwrites one that is already there,
// so it follows the offer's current rules.
Json withLabel(Json offer) {
    offer["label"] = platform::toStdString(labelOf(offer));
    return offer;
}

Json storedOffers(harlune::Db& db) {
    Json list = Json::array();
    for (const harlune::DbRow& row :
         db.select(QStringLiteral("SELECT body FROM standin_offers ORDER BY position"))) {
        // A body that doesn't parse is left out of the list, so one bad row doesn't stop the
        // others from being answered.
        if (std::optional<Json> body = platform::parseJson(row.text(QStringLiteral("body")).toUtf8()))
            list.push_back(withLabel(std::move(*body)));
    }
    return list;
}

QString ordinal(qint64 n) {
    const qint64 tens = n % 100;
    const qint64 ones = n % 10;
    // The teens are tested before the last digit because they break its rule: 11 gives "11th" and
    // 112 gives "112th", while 21 gives "21st".
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : ones == 1                ? "st"
                         : ones == 2                ? "nd"
                         : ones == 3                ? "rd"
                                                    : "th";
    return QString::number(n) + QString::fromLatin1(suffix);
}

// The programme with the engine's display lines for it.
Json withDisplay(Json loyalty) {
    // Anything other than "stamps", including no "reward" at all, is shown as a points programme.
    const bool stamps = fields::member(loyalty, "reward") == Json("stamps");
    if (stamps) {
        loyalty["earn"] = "A stamp for every chosen dish";
        // Without a number of stamps ten is assumed, which reads "Every 10th one free".
        loyalty["reward_text"] =
            platform::toStdString(QStringLiteral("Every %1 one free")
                                      .arg(ordinal(wholeOf(fields::member(loyalty, "stamps")).value_or(10))));
    } else {
        // The defaults stand in for values that are absent or not whole. With none of them set the
        // lines read "1 point for every £1" and "100 points = £5 off".
        const qint64 earn = wholeOf(fields::member(loyalty, "earn_per_pound")).value_or(1);
        loyalty["earn"] =
            platform::toStdString(QStringLiteral("%1 %2 for every £1")
                                      .arg(earn)
                                      .arg(earn == 1 ? QStringLiteral("point") : QStringLiteral("points")));
        loyalty["reward_text"] = platform::toStdString(
            QStringLiteral("%1 points = %2 off")
                .arg(wholeOf(fields::member(loyalty, "reward_points")).value_or(100))
                .arg(pounds(wholeOf(fields::member(loyalty, "reward_pence")).value_or(500))));
    }
    return loyalty;
}

// No stored row and an unreadable body both read as a programme that is switched off; that answer
// carries no display lines.
Json storedLoyalty(harlune::Db& db) {
    const QList<harlune::DbRow> rows =
        db.select(QStringLiteral("SELECT body FROM standin_loyalty WHERE id = 1"));
    if (rows.isEmpty())
        return Json{{"on", false}};
    std::optional<Json> body = platform::parseJson(rows.first().text(QStringLiteral("body")).toUtf8());
    return body && body->is_object() ? withDisplay(std::move(*body)) : Json{{"on", false}};
}

// Starting points for a new offer, made fresh for each answer and not stored. They carry no "id",
// so saving one takes the path of a new offer, and their values meet the rules of checkOffer.
// Money is in pence, as in stored offers: 2000 is £20.
Json templates() {
    return Json::array({
        Json{{"name", "10% off first app order"},
             {"offer",
              {{"title", "10% off first app order"},
               {"kind", "percent"},
               {"value", 10},
               {"first_order", true},
               {"channel", "app"}}}},
        Json{{"name", "Free delivery over £20"},
             {"offer",
              {{"title", "Free delivery over £20"}, {"kind", "free_delivery"}, {"min_spend_pence", 2000}}}},
        Json{{"name", "£5 off orders over £30"},
             {"offer",
              {{"title", "£5 off orders over £30"},
               {"kind", "amount"},
               {"value", 500},
               {"min_spend_pence", 3000}}}},
        Json{{"name", "Come back: 15% off"},
             {"offer",
              {{"title", "Come back: 15% off"}, {"kind", "percent"}, {"value", 15}, {"lapsed_days", 30}}}},
    });
}

QCoro::Task<Json> businessOffers(RpcCall& call) {
    harlune::Db& db = storeOf(call);
    co_return Json{{"offers", storedOffers(db)},
                   {"loyalty", storedLoyalty(db)},
                   {"templates", templates()},
                   {"currency", "£"}};
}

// Throws on the first rule that is broken. saveOffer calls it before it opens the store, so a
// refused offer leaves nothing behind.
void checkOffer(const Json& offer) {
    const QString kind = fields::textForm(fields::member(offer, "kind"));
    if (kind != u"percent" && kind != u"amount" && kind != u"free_delivery")
        throw platform::UserError(QStringLiteral("Choose what the offer takes off."));
    const std::optional<qint64> value = wholeOf(fields::member(offer, "value"));
    // `value` counts only for the kinds that use it: free delivery passes without one. A
    // percentage of 10.0 is accepted as 10, while 12.5 is refused.
    if (kind == u"percent" && (!value || *value < 1 || *value > 100))
        throw platform::UserError(QStringLiteral("A percentage off must be a whole number from 1 to 100."));
    if (kind == u"amount" && (!value || *value <= 0))
        throw platform::UserError(QStringLiteral("Money off must be more than nothing."));
    // No last day means the offer has no end. A value that isn't text becomes an invalid date and
    // so gets the same refusal as a day that doesn't exist, such as 2026-02-30.
    const Json& ends = fields::member(offer, "ends");
    if (!ends.is_null()) {
        const QDate day = ends.is_string()
                              ? QDate::fromString(platform::stringOf(ends), QStringLiteral("yyyy-MM-dd"))
                              : QDate();
        if (!day.isValid())
            throw platform::UserError(QStringLiteral("The last day must be a date like 2026-07-04."));
    }
}

QCoro::Task<Json> saveOffer(RpcCall& call) {
    Json offer = namedObject(call, "offer");
    checkOffer(offer);
    harlune::Db& db = storeOf(call);
    // The label is derived from the other keys, so a copy that the client sends back is not
    // stored.
    offer.erase("label");
    QString id = fields::textForm(fields::member(offer, "id"));
    // An offer without an id is new. One with an id must already be stored: an id chosen by the
    // client is refused, not added.
    if (id.isEmpty()) {
        id = QStringLiteral("off_") +
             QString::number(QRandomGenerator::system()->generate64() % 1'000'000'000, 36);
        // Written into the offer before it is stored, because the list is read from the bodies
        // alone and would otherwise show an offer without its id.
        offer["id"] = platform::toStdString(id);
        // An empty table gives 0 through COALESCE, so the first offer gets position 1. Positions
        // are not closed up after a deletion: with 1 and 3 left, the next offer gets 4.
        const QList<harlune::DbRow> last =
            db.select(QStringLiteral("SELECT COALESCE(MAX(position), 0) AS last FROM standin_offers"));
        const qint64 position = last.isEmpty() ? 1 : last.first().integer(QStringLiteral("last")) + 1;
        db.execute(QStringLiteral("INSERT INTO standin_offers (id, position, body) VALUES (?, ?, ?)"),
                   {id, position, platform::dumpJsonQ(offer)});
    } else {
        // An UPDATE that matches no row succeeds without a word, so the offer is looked up first
        // in order to refuse one that is gone.
        if (db.select(QStringLiteral("SELECT id FROM standin_offers WHERE id = ?"), {id}).isEmpty())
            throw platform::UserError(QStringLiteral("That offer isn’t there any more."));
        // Replaces the whole body, so a key that isn't sent is gone afterwards. The position is
        // left alone, and the offer keeps its place in the list.
        db.execute(QStringLiteral("UPDATE standin_offers SET body = ? WHERE id = ?"),
                   {platform::dumpJsonQ(offer), id});
    }
    co_return withLabel(std::move(offer));
}

QCoro::Task<Json> deleteOffer(RpcCall& call) {
    const QString id = namedString(call, "id");
    harlune::Db& db = storeOf(call);
    // Looked up first for the same reason as in saveOffer: a DELETE that matches nothing would
    // still be answered with ok.
    if (db.select(QStringLiteral("SELECT id FROM standin_offers WHERE id = ?"), {id}).isEmpty())
        throw platform::UserError(QStringLiteral("That offer isn’t there any more."));
    db.execute(QStringLiteral("DELETE FROM standin_offers WHERE id = ?"), {id});
    co_return Json{{"ok", true}};
}

QCoro::Task<Json> saveLoyalty(RpcCall& call) {
    Json loyalty = namedObject(call, "loyalty");
    // These numbers may be left out or null, and zero is allowed. A fraction, text or a negative
    // number is refused, naming the key.
    for (const char* key : {"earn_per_pound", "reward_points", "reward_pence", "stamps", "expiry_months"}) {
        const Json& value = fields::member(loyalty, key);
        if (value.is_null())
            continue;
        const std::optional<qint64> whole = wholeOf(value);
        if (!whole || *whole < 0)
            throw platform::UserError(
                QStringLiteral("\"%1\" must be a whole number.").arg(QString::fromLatin1(key)));
    }
    const Json& items = fields::member(loyalty, "stamp_items");
    if (!items.is_null() && !items.is_array())
        throw platform::UserError(QStringLiteral("\"stamp_items\" must be a list."));
    // Both lines are built by withDisplay each time the programme is answered. Storing what a
    // client sends back would only keep an old wording.
    loyalty.erase("earn");
    loyalty.erase("reward_text");
    harlune::Db& db = storeOf(call);
    // There is one programme, always in row 1, so the first save inserts it and later ones replace
    // it whole.
    db.execute(QStringLiteral("INSERT INTO standin_loyalty (id, body) VALUES (1, ?) "
                              "ON CONFLICT(id) DO UPDATE SET body = excluded.body"),
               {platform::dumpJsonQ(loyalty)});
    co_return withDisplay(std::move(loyalty));
}

// The menu table's columns and rows of the first app that takes orders; empty lists when there is none.
QCoro::Task<Json> businessMenu(RpcCall& call) {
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
        const harlune::TableSpec copy = *table;
        Json columns = Json::array();
        for (const harlune::FieldSpec& field : copy.fields) {
            Json options = Json::array();
            for (const std::string& option : field.options)
                options.push_back(option);
            columns.push_back(Json{{"id", field.id},
                                   {"label", field.label},
                                   {"type", field.type},
                                   {"required", field.required},
                                   {"options", std::move(options)}});
        }
        // The list stops at 500 rows, so a longer menu is answered only in part.
        harlune::AppData::RowsOptions options;
        options.manager = true;
        options.limit = 500;
        auto reading = data->rows(QString::fromStdString(copy.id), options);
        const std::vector<Json> rows = co_await std::move(reading);
        Json items = Json::array();
        for (const Json& row : rows)
            items.push_back(row);
        // Returning inside the loop is what limits the answer to the first fitting app. The ones
        // before it were passed over for want of an orders table, a menu table or data.
        co_return Json{{"fields", std::move(columns)}, {"items", std::move(items)}};
    }
    co_return Json{{"fields", Json::array()}, {"items", Json::array()}};
}

} // namespace offers_rows

// The menu answer above is not bound here: addMenuMethods binds "business.menu" to its own method,
// which calls this one and adds the dishes' facts.
void addOffersMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.offers")] = offers_rows::businessOffers;
    methods[QStringLiteral("business.saveOffer")] = offers_rows::saveOffer;
    methods[QStringLiteral("business.deleteOffer")] = offers_rows::deleteOffer;
    methods[QStringLiteral("business.saveLoyalty")] = offers_rows::saveLoyalty;
}

} // namespace cloud_standin
