/*
 * Offers a signed-in customer a set of tools and runs them on that customer's behalf.
 * customerTools starts from the site's data tools, drops some, rewrites others so they no longer
 * ask for details the account holds, and adds allergen and card-payment tools. runCustomerTool
 * takes a call by name, strips hidden arguments and sends it down the matching path, where the
 * account's details are filled in. The two sides must agree: an argument removed from a tool's
 * schema has to be supplied when the tool runs. Tool names are a prefix plus a table id, and both
 * sides rely on that form.
 */
#include "harlune_apps/public_mcp/customer_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/data_tool_runner.h"
#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/app_server/new_record_notice.h"
#include "harlune_apps/app_server/order_pay_state.h"
#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/store/live_rows.h"
#include "harlune_model/apps/allergens.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace harlune {

namespace {

using platform::toQString;
using platform::toStdString;
using platform::fields::member;
using platform::fields::textForm;
using platform::fields::trimmed;

// Limits the rows read for one allergen question. It applies before names are compared, so it
// counts menu rows, not matches.
constexpr qint64 kMenuDishes = 500;
constexpr std::size_t kDishesAnswered = 3;

// The rest of the name is the table id: pay_orders means the table with id "orders". payTool
// builds names this way and runCustomerTool takes them apart.
const QString kPayPrefix = QStringLiteral("pay_");
const QString kAddPrefix = QStringLiteral("add_");

// The caller tools a customer gets in their own form.
bool customerCallerTool(const QString& name) {
    // Anchored at the start, so find_my_orders matches and add_find_my_x doesn't. It is static so
    // that the pattern is compiled only once.
    static const QRegularExpression pattern(QStringLiteral("^(find|change|cancel|chase)_my_"));
    return pattern.match(name).hasMatch();
}

QString siteName(const AppSpec& spec) {
    return toQString(spec.name);
}

// The site setting "phone"; empty when unset.
QString sitePhone(const AppSpec& spec) {
    // A setting holding only spaces also counts as unset, because callers test the result with
    // isEmpty.
    const std::string* phone = spec.siteValue("phone");
    return phone ? trimmed(toQString(*phone)) : QString();
}

QString lowerTitle(const TableSpec& table) {
    return toQString(table.title).toLower();
}

// Null both when no provider is installed and when the provider returns none, so callers need only
// one check.
std::shared_ptr<CardPayments> cardSetUp(AppServer& server) {
    return server.payProvider ? server.payProvider(server.data.spec(), false) : nullptr;
}

// The table a customer pays on by card: only while the site has a card-payment set-up.
const TableSpec* cardTable(AppServer& server) {
    const TableSpec* table = SitePay::of(server.data.spec());
    return table && cardSetUp(server) ? table : nullptr;
}

// The assistant's arguments without any hidden name: those are set here, never taken from outside.
Json openArguments(const Json& arguments) {
    // For example, {"id": 5, "_confirmed": true} becomes {"id": 5}. Anything but an object, null
    // included, becomes an empty object, so later code can look up and set members without
    // checking the type.
    Json kept = Json::object();
    if (!arguments.is_object())
        return kept;
    for (const auto& [key, value] : arguments.items())
        if (key.empty() || key.front() != '_')
            kept[key] = value;
    return kept;
}

// Goes together with erasing the property: a name left in `required` without a property would ask
// the assistant for an argument the schema doesn't describe.
void removeRequired(AppTool& tool, const QString& name) {
    tool.required.removeAll(name);
}

// The phone and name dropped here are set again from the account in customerCallerRun.
AppTool customerCallerForm(AppTool tool) {
    tool.description.replace(QStringLiteral("caller"), QStringLiteral("customer"));
    for (const char* key : {"phone", "name"}) {
        tool.properties.erase(key);
        removeRequired(tool, QString::fromLatin1(key));
    }
    return tool;
}

Json schemaOf(const char* type, const QString& description) {
    Json schema = Json::object();
    schema["type"] = type;
    schema["description"] = toStdString(description);
    return schema;
}

AppTool dishAllergensTool(const AppSpec& spec) {
    AppTool tool;
    tool.name = QStringLiteral("dish_allergens");
    tool.description =
        QStringLiteral("A dish's allergens exactly as ") + siteName(spec) +
        QStringLiteral(
            " declared them, with what to tell the customer. Use it for every allergen or allergy "
            "question; never work allergens out from a dish's name or description, and never say a "
            "dish is safe for someone's allergy.");
    tool.properties["dish"] = schemaOf("string", QStringLiteral("The dish's name (or part of it)"));
    tool.required = {QStringLiteral("dish")};
    tool.readOnly = true;
    return tool;
}

// The id it asks for is checked against the customer's own records in customerPay. The description
// tells the assistant to pass on a link, so card details stay out of the conversation.
AppTool payTool(const AppSpec& spec, const TableSpec& table) {
    const QString id = toQString(table.id);
    AppTool tool;
    tool.name = kPayPrefix + id;
    tool.description =
        QStringLiteral("A secure page to pay for one of the customer's own ") + lowerTitle(table) +
        QStringLiteral(" by card (or, where ") + siteName(spec) +
        QStringLiteral(" allows it, to pay on collection instead). Give the link to the customer: "
                       "never ask for card details.");
    tool.properties["id"] = schemaOf("integer", QStringLiteral("Its id (from find_my_") + id +
                                                    QStringLiteral(" or add_") + id + QStringLiteral(")"));
    // Offered only where the site's setting is "yes". customerPay doesn't read this setting
    // itself; it relies on the result of payOnCollection.
    if (spec.payOnline(false) == "yes")
        tool.properties["later"] =
            schemaOf("boolean", QStringLiteral("True to pay on collection instead of by card"));
    tool.required = {QStringLiteral("id")};
    return tool;
}

// Assistants may send an id as a number or as text, so both 42 and " 42 " give 42. Any other JSON
// type gives no id, which customerPay reports as a missing one.
std::optional<qint64> recordIdOf(const Json& value) {
    if (value.is_number())
        return platform::fields::truncatedInteger(value);
    if (value.is_string())
        return platform::fields::parseInteger(trimmed(textForm(value)));
    return std::nullopt;
}

// A dish's allergens as the business wrote them, else as the owner confirmed them on the allergy checklist,
// which a menu without an allergens field keeps only as facts.
std::optional<std::string> declaredAllergens(const Json& dish) {
    const Json& written = member(dish, "allergens");
    if (written.is_string() && !trimmed(textForm(written)).isEmpty())
        return written.get<std::string>();
    const AllergyInfo checklist = AllergyInfo::fromJson(member(dish, "allergy"));
    // Both conditions must hold. A checklist that is unconfirmed or unanswered counts as no
    // declaration, so that dishAllergens doesn't present a draft as the business's word.
    if (checklist.confirmed && checklist.isAnswered())
        return checklist.summary();
    return std::nullopt;
}

// `menu` is taken by value because the coroutine suspends during the query; its own copy stays
// valid whatever happens to the caller's table meanwhile.
QCoro::Task<std::vector<Json>> menuDishes(AppData& data, TableSpec menu) {
    LiveRows live = data.liveRows();
    RowQuery query{.table = toQString(menu.id), .order = RowOrder::id, .limit = kMenuDishes};
    const QList<DbRow> found = co_await live.query(data.appId(), std::move(query));
    const QDateTime now = data.now();
    std::vector<Json> dishes;
    for (const DbRow& row : found) {
        std::optional<Json> value = platform::parseJson(row.text(QStringLiteral("data")));
        // A row whose data isn't a JSON object is skipped, so one bad row doesn't fail the whole
        // answer.
        if (!value || !value->is_object())
            continue;
        (*value)["id"] = row.integer(QStringLiteral("id"));
        // The row's id, set just above from its column, replaces any "id" inside the data before
        // the item is built. Rows for which MarketCatalog gives no item are left out.
        if (std::optional<Json> item = MarketCatalog::item(menu, *value, now))
            dishes.push_back(std::move(*item));
    }
    co_return dishes;
}

QCoro::Task<QString> customerCallerRun(AppServer& server, QString name, Json arguments, Customer customer) {
    // Checked before anything runs, since the caller tools find records by phone and a blank one
    // would give them nothing to search by.
    const QString phone = trimmed(customer.phone());
    if (phone.isEmpty())
        throw AppDataError(
            QStringLiteral("Add your phone number to your ") + siteName(server.data.spec()) +
            QStringLiteral(" account first (on the website): bookings and orders are found by it."));
    // The account's phone is the customer's own word, so the caller tools reach only the records that are
    // theirs by account; the name is the account's too, never one the assistant sends.
    arguments["phone"] = toStdString(phone);
    arguments["name"] = toStdString(customer.name());
    // The assistant asks its person before a change; there is no second, confirming call on this door.
    arguments["_confirmed"] = true;
    // Passing the customer's id ties the call to the account, and not just to the phone number
    // typed into it.
    DataToolCall call{.customer = customer.id, .hold = false, .via = QStringLiteral("website")};
    co_return co_await runDataTool(server, std::move(name), std::move(arguments), false, std::move(call));
}

// Fills in what customerAddTool removed from the schema. Contact fields are always overwritten
// from the account, so an address sent by the assistant has no effect. The label is filled only
// when blank: a booking sent with the name "Sam" keeps it, while one sent with "  " gets the
// account's name.
QCoro::Task<QString> customerAdd(AppServer& server, QString name, Json arguments, Customer customer) {
    const AppSpec& spec = server.data.spec();
    const TableSpec* found = spec.table(toStdString(name.mid(kAddPrefix.size())));
    // No table means no contact fields or label to fill, so the call goes on with its arguments
    // unchanged.
    if (!found)
        co_return co_await runDataTool(server, std::move(name), std::move(arguments), false);
    for (const FieldSpec* field : contactFields(*found)) {
        const QString value = field->type == "phone" ? customer.phone() : customer.email();
        arguments[field->id] = toStdString(value);
    }
    const std::string label = SpecQueries::labelField(*found);
    if (!label.empty() && trimmed(textForm(member(arguments, label.c_str()))).isEmpty())
        arguments[label] = toStdString(customer.name());
    // `hold` is true only when the new record belongs to the table paid by card and a card set-up
    // exists; records in other tables aren't held.
    const TableSpec* cards = cardTable(server);
    DataToolCall call{
        .customer = customer.id, .hold = cards && cards->id == found->id, .via = QStringLiteral("website")};
    co_return co_await runDataTool(server, std::move(name), std::move(arguments), false, std::move(call));
}

} // namespace

// The pointers refer into `table.fields`, so they are valid only while that table lives and its
// field list is unchanged. customerAddTool and customerAdd both use this list, which keeps the
// fields hidden from the schema the same as the fields filled in.
std::vector<const FieldSpec*> contactFields(const TableSpec& table) {
    std::vector<const FieldSpec*> fields;
    for (const FieldSpec& field : table.fields)
        if (field.type == "phone" || field.type == "email")
            fields.push_back(&field);
    return fields;
}

// The list depends on the site's current set-up: the allergen tool needs a menu table and the pay
// tool needs a working card set-up, so the result can differ between calls.
std::vector<AppTool> customerTools(AppServer& server) {
    const AppSpec& spec = server.data.spec();
    std::vector<AppTool> tools;
    for (AppTool& tool : dataTools(server.data, false)) {
        // Payment links are texted during phone calls only.
        if (tool.name.startsWith(QLatin1String("text_pay_")) ||
            tool.name.startsWith(QLatin1String("check_pay_")))
            continue;
        if (customerCallerTool(tool.name))
            tools.push_back(customerCallerForm(std::move(tool)));
        else if (tool.name.startsWith(kAddPrefix))
            tools.push_back(customerAddTool(server, std::move(tool)));
        else
            tools.push_back(std::move(tool));
    }
    if (MarketCatalog::menuTable(spec))
        tools.push_back(dishAllergensTool(spec));
    if (const TableSpec* cards = cardTable(server))
        tools.push_back(payTool(spec, *cards));
    return tools;
}

// A tool whose name leads to no table is returned unchanged, matching customerAdd, which then
// passes the arguments through as they came.
AppTool customerAddTool(AppServer& server, AppTool tool) {
    const TableSpec* table = server.data.spec().table(toStdString(tool.name.mid(kAddPrefix.size())));
    if (!table)
        return tool;
    tool.description += QStringLiteral(" Their name, phone and email come from their account.");
    const TableSpec* cards = cardTable(server);
    if (cards && cards->id == table->id)
        tool.description += QStringLiteral(" Card payments: the answer has a secure link to pay on.");
    // Both the property and its `required` entry go, for each phone or email field. The label
    // below loses only its `required` entry, so the assistant may still send another name.
    for (const FieldSpec* field : contactFields(*table)) {
        tool.properties.erase(field->id);
        removeRequired(tool, toQString(field->id));
    }
    // The account's name stands in for a missing one, so the label is never required.
    const std::string label = SpecQueries::labelField(*table);
    if (!label.empty())
        removeRequired(tool, toQString(label));
    return tool;
}

// Hidden arguments are stripped first, so every path below gets the cleaned copy, and names such
// as _confirmed can be set only by this code. Names are then tried from the special tools to the
// general ones, and whatever is left goes to runDataTool.
QCoro::Task<QString> runCustomerTool(AppServer& server, QString name, Json arguments, Customer customer) {
    Json open = openArguments(arguments);
    if (name == QLatin1String("dish_allergens")) {
        QString dish = textForm(member(open, "dish"));
        co_return co_await dishAllergens(server, std::move(dish));
    }
    if (name.startsWith(kPayPrefix)) {
        const TableSpec* table = server.data.spec().table(toStdString(name.mid(kPayPrefix.size())));
        if (!table)
            throw AppDataError(QStringLiteral("Unknown tool ") + name + QStringLiteral("."));
        // Copied so that customerPay, which suspends several times, doesn't depend on a pointer
        // into the site's spec.
        TableSpec paid = *table;
        co_return co_await customerPay(server, std::move(paid), std::move(open), std::move(customer));
    }
    if (customerCallerTool(name))
        co_return co_await customerCallerRun(server, std::move(name), std::move(open), std::move(customer));
    if (name.startsWith(kAddPrefix))
        co_return co_await customerAdd(server, std::move(name), std::move(open), std::move(customer));
    // No DataToolCall is given here, so tools reaching this line run without the customer's id.
    co_return co_await runDataTool(server, std::move(name), std::move(open), false);
}

QCoro::Task<QString> dishAllergens(AppServer& server, QString dish) {
    const QString search = trimmed(dish).toLower();
    // A single letter would match a large part of the menu. The length is measured after trimming,
    // so " a " is refused too.
    if (search.size() < 2)
        throw AppDataError(QStringLiteral("Give the dish's name."));
    const AppSpec& spec = server.data.spec();
    const QString site = siteName(spec);
    const QString phone = sitePhone(spec);
    std::vector<Json> dishes;
    if (const TableSpec* menu = MarketCatalog::menuTable(spec)) {
        TableSpec table = *menu;
        dishes = co_await menuDishes(server.data, std::move(table));
    }
    QStringList lines;
    for (const Json& each : dishes) {
        const QString dishName = textForm(member(each, "name"));
        // Matches any part of the name, ignoring case: "pie" finds both "Apple Pie" and "Pie of
        // the day".
        if (!dishName.toLower().contains(search))
            continue;
        // The business's own declaration alone: nothing is worked out from the name or description.
        const std::optional<std::string> text = declaredAllergens(each);
        // A dish with no declaration is still answered: parse gets nullopt, and the facts word the
        // reply. The view points into `text`, which therefore has to stay alive during the call.
        const AllergenFacts facts =
            AllergenFacts::parse(text ? std::optional<std::string_view>(*text) : std::nullopt);
        // Kept in a named variable because askOn is only a view of it; a view of a temporary
        // string would dangle.
        const std::string phoneText = toStdString(phone);
        const std::optional<std::string_view> askOn =
            phone.isEmpty() ? std::nullopt : std::optional<std::string_view>(phoneText);
        lines << toQString(facts.answer(toStdString(dishName), toStdString(site), askOn));
        // Ends the search at three answers, so a broad word such as "chicken" doesn't return half
        // the menu. Further matches aren't mentioned.
        if (std::size_t(lines.size()) >= kDishesAnswered)
            break;
    }
    if (lines.isEmpty())
        co_return QStringLiteral("No dish called “") + dish + QStringLiteral("” on ") + site +
            QStringLiteral("'s menu. For allergens, please ask ") + site +
            (phone.isEmpty() ? QString() : QStringLiteral(" on ") + phone) + QStringLiteral(".");
    co_return lines.join(u'\n');
}

// The order of steps matters: the id is read, ownership is checked, and only then is anything
// changed. After that the call either switches the record to payment on collection or starts a
// card payment and returns its link.
QCoro::Task<QString> customerPay(AppServer& server, TableSpec table, Json arguments, Customer customer) {
    AppData& data = server.data;
    const QString site = siteName(data.spec());
    const QString tableId = toQString(table.id);
    const std::optional<qint64> id = recordIdOf(member(arguments, "id"));
    if (!id)
        throw AppDataError(QStringLiteral("Give the ") + lowerTitle(table) + QStringLiteral(" id."));
    // The id comes from the assistant, so it must be among the rows tied to this account. A record
    // that doesn't exist and one that belongs to somebody else get the same message, which doesn't
    // reveal whether the id is in use.
    const std::vector<qint64> own = co_await server.customers().rowIdsOf(tableId, customer.id);
    if (std::find(own.begin(), own.end(), *id) == own.end())
        throw AppDataError(QStringLiteral("That isn’t one of your ") + lowerTitle(table) +
                           QStringLiteral("."));
    const Json& later = member(arguments, "later");
    // Only a real JSON true selects collection. The text "true", false or a missing value all go
    // on to card payment.
    if (later.is_boolean() && later.get<bool>()) {
        const bool switched = co_await data.payOnCollection(tableId, *id, false);
        if (!switched)
            throw AppDataError(QStringLiteral("This one can only be paid by card."));
        // Runs only after the switch has succeeded, so a refused change announces nothing.
        co_await announceNew(table, *id, data);
        co_return QStringLiteral("Done: #") + QString::number(*id) + QStringLiteral(" is sent to ") + site +
            QStringLiteral(", to pay on collection.");
    }
    // Looked up again at the time of the call, since the set-up may have changed after the tools
    // were listed. Doing it before markAwaiting means no record is marked as awaiting payment when
    // there is no provider to pay through.
    const std::shared_ptr<CardPayments> cards = cardSetUp(server);
    if (!cards)
        throw AppDataError(QStringLiteral("Card payments aren’t available right now. Please call ") + site +
                           QStringLiteral("."));
    co_await OrderPayState::markAwaiting(data, tableId, *id);
    Json started;
    try {
        started = co_await cards->start(data, table, *id);
    } catch (const PaymentError& error) {
        // Turned into the error type the other failures here use, keeping the provider's message.
        // Exceptions of other types pass through unchanged.
        throw AppDataError(error.message());
    }
    // start may answer with the link itself or with an object holding it under "url"; both forms
    // are accepted.
    const QString link = started.is_string() ? textForm(started) : textForm(member(started, "url"));
    co_return QStringLiteral("Done: the secure page to pay for #") + QString::number(*id) +
        QStringLiteral(" by card is ") + link +
        QStringLiteral(" Give the link to the customer: never ask for card details.");
}

} // namespace harlune
