// Two of a business's payment settings: how commission is charged on its own customers' collection orders
// ("/api/t/{tenant}/own-customer-fee", a mode among the service's choices) and whether customers may order
// unpaid and pay in person ("/api/t/{tenant}/in-person/checkout"). Members read both, the owner and admins
// change them; a change names only the keys it changes. Kept in the state file, in tables made on first use.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <optional>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The highest amount either pence setting may have, itself included: £10,000. The refusal in
// checkCheckoutChange spells the number out in its text, so the two have to be changed together.
constexpr qint64 kMostUnpaidOrderPence = 1000000;

// Can be run before any query, as tables that exist are left alone. The primary key on the
// business is what lets INSERT OR REPLACE keep one row for each.
void ensurePaymentSettingTables(CloudState& state) {
    state.file().script(
        "CREATE TABLE IF NOT EXISTS own_customer_fees (business TEXT PRIMARY KEY, mode TEXT NOT NULL);\n"
        "CREATE TABLE IF NOT EXISTS in_person_checkout (business TEXT PRIMARY KEY, body TEXT NOT NULL);");
}

// Needs a member that requireMember has already admitted, and refuses any role but the two with
// 403. The two reading handlers don't call it, so other members can still see the settings.
void requireSettingsEditor(const Member& member) {
    const QString& role = member.membership.role;
    if (role != u"owner" && role != u"admin")
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin changes the payment settings."));
}

// The mode words are also what the table stores. Taking one out would make feeAnswer throw for a
// business that has it saved, even when it only reads; "percent" is also the default in
// storedFeeMode.
Json feeChoices() {
    return Json::array({Json{{"mode", "percent"}, {"text", "5%"}}, Json{{"mode", "flat"}, {"text", "25p"}}});
}

// Builds the answer and is also the check of a mode: the match is exact, so "flat" gives the text
// "25p" while "Flat" is refused. Reading and saving both answer through it and so have the same
// shape.
Json feeAnswer(const QString& mode) {
    for (const Json& choice : feeChoices()) {
        if (QString::fromStdString(choice.at("mode").get<std::string>()) == mode)
            return Json{{"mode", choice.at("mode")},
                        {"text", choice.at("text")},
                        {"choices", feeChoices()},
                        {"note", "Card processing is separate."}};
    }
    throw badRequest(QStringLiteral("Choose one of the offered modes."), "mode");
}

// A business without a row has "percent". Reading doesn't write that default, so a row appears
// with the first save.
QString storedFeeMode(CloudState& state, const QString& business) {
    ensurePaymentSettingTables(state);
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT mode FROM own_customer_fees WHERE business = ?", {business}))
        return row->at(0).toString();
    return QStringLiteral("percent");
}

Response readOwnCustomerFee(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(feeAnswer(storedFeeMode(state, member.business().id)));
}

Response saveOwnCustomerFee(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireSettingsEditor(member);
    const Json body = bodyObject(request);
    // The key is tested before at(), which throws the JSON library's own exception when it is
    // missing; this way a missing and a wrongly typed mode get the same refusal.
    if (!body.contains("mode") || !body.at("mode").is_string())
        throw badRequest(QStringLiteral("\"mode\" must be a text."), "mode");
    const QString mode = QString::fromStdString(body.at("mode").get<std::string>());
    // Refuses a mode that is not offered before anything is kept.
    Json answer = feeAnswer(mode);
    // Saving doesn't go through storedFeeMode, so the table has to be made here in case nobody has
    // read the setting yet.
    ensurePaymentSettingTables(state);
    state.file().run("INSERT OR REPLACE INTO own_customer_fees (business, mode) VALUES (?, ?)",
                     {member.business().id, mode});
    return Response::json(answer);
}

// What a business that never changed its checkout has; "card_ready" and "phone_tap_to_pay" are the
// service's own facts.
Json defaultCheckout() {
    // Also the full set of keys in an answer: storedCheckout starts from it, so a saved body that
    // lacks a key is filled up from here.
    return Json{{"cash", false},
                {"card", false},
                {"phone_verified_required", false},
                {"max_order_pence", 0},
                {"first_order_pence", 0},
                {"card_ready", false},
                {"phone_tap_to_pay", false}};
}

// Lays the saved keys over the defaults. A saved {"cash": true} answers with cash on and the other
// six keys as in defaultCheckout.
Json storedCheckout(CloudState& state, const QString& business) {
    ensurePaymentSettingTables(state);
    Json checkout = defaultCheckout();
    if (const std::optional<QVariantList> row =
            state.file().row("SELECT body FROM in_person_checkout WHERE business = ?", {business})) {
        // Text that doesn't parse counts as nothing saved, and the business gets the defaults.
        const Json saved = platform::parseJson(row->at(0).toString()).value_or(Json::object());
        // The object test matters because key() on an iterator over an array throws; a saved value
        // of another type is passed over.
        for (auto entry = saved.begin(); saved.is_object() && entry != saved.end(); ++entry)
            checkout[entry.key()] = entry.value();
    }
    return checkout;
}

// Goes through the whole change before saveCheckout merges anything, so one bad key refuses all of
// it: {"cash": true, "card_ready": true} leaves cash as it was. An empty object passes.
void checkCheckoutChange(const Json& body) {
    for (auto entry = body.begin(); entry != body.end(); ++entry) {
        const std::string& key = entry.key();
        const Json& value = entry.value();
        if (key == "cash" || key == "card" || key == "phone_verified_required") {
            if (!value.is_boolean())
                throw badRequest(
                    QStringLiteral("\"%1\" must be true or false.").arg(QString::fromStdString(key)),
                    key.c_str());
        } else if (key == "max_order_pence" || key == "first_order_pence") {
            // The type is tested first, so get() sees integers alone: 500 passes, 500.0 and "500"
            // don't. A number too large for qint64 turns negative in the conversion and is refused
            // by the lower bound.
            if (!value.is_number_integer() || value.get<qint64>() < 0 ||
                value.get<qint64>() > kMostUnpaidOrderPence)
                throw badRequest(QStringLiteral("\"%1\" must be whole pence from 0 to 1000000.")
                                     .arg(QString::fromStdString(key)),
                                 key.c_str());
        } else {
            // The service's own facts and unknown keys are not the client's to set.
            throw badRequest(
                QStringLiteral("\"%1\" is not a checkout setting.").arg(QString::fromStdString(key)),
                key.c_str());
        }
    }
}

Response readCheckout(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(storedCheckout(state, member.business().id));
}

Response saveCheckout(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireSettingsEditor(member);
    const Json body = bodyObject(request);
    checkCheckoutChange(body);
    // Reading the current settings also makes the table that the write below needs, so this has to
    // come first.
    Json kept = storedCheckout(state, member.business().id);
    // Keys the change doesn't name keep their value: {"max_order_pence": 5000} sets the limit and
    // leaves "cash" and "card" alone.
    for (auto entry = body.begin(); entry != body.end(); ++entry)
        kept[entry.key()] = entry.value();
    // A copy, because the answer still carries the two service facts while the row must not. Left
    // out of the row, they come from defaultCheckout at every read, and a new default there
    // reaches businesses that have already saved.
    Json saved = kept;
    saved.erase("card_ready");
    saved.erase("phone_tap_to_pay");
    state.file().run("INSERT OR REPLACE INTO in_person_checkout (business, body) VALUES (?, ?)",
                     {member.business().id, platform::dumpJsonQ(saved)});
    return Response::json(kept);
}

} // namespace

// Reading and saving share a path and differ by method. The handlers get the state by reference,
// and the saving ones add the role check themselves.
void addPaymentSettingRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/own-customer-fee", readOwnCustomerFee);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/own-customer-fee", saveOwnCustomerFee);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/in-person/checkout", readCheckout);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/in-person/checkout", saveCheckout);
}

} // namespace cloud_standin
