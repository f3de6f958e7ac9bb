/*
 * Answers the two payment tools of a phone call by reading the order and putting its card payment
 * state into words. payTool takes the table id from the tool's name, then checks in turn that it
 * is the site's pay table, that a call is live and that the order carries the caller's number.
 * Only after these checks does the order's payment state decide the answer. Refusals leave as
 * AppDataError, while answers are returned as text.
 */
#include "harlune_apps/caller_tools/pay_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_server/record_saver.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

using platform::toQString;
using platform::fields::member;
using platform::fields::textForm;
using platform::fields::trimmed;

// The id may come as a JSON number or as text, so " 12 " gives 12. Other kinds give none, and
// payTool then refuses without reading a row.
std::optional<qint64> payIdOf(const Json& value) {
    if (value.is_number())
        return platform::fields::truncatedInteger(value);
    if (value.is_string())
        return platform::fields::parseInteger(trimmed(textForm(value)));
    return std::nullopt;
}

// Empty when the order has no "pay" object, which check_pay_ reports as no link texted.
QString payStateOf(const Json& order) {
    const Json& pay = member(order, "pay");
    return pay.is_object() ? textForm(member(pay, "state")) : QString();
}

// Paid by card and not given back: a refunded order is not paid.
bool paidState(const QString& state) {
    return state == u"paid" || state == u"part_refunded" || state == u"disputed";
}

} // namespace

QCoro::Task<QString> payTool(AppData& data, QString name, Json arguments, QString caller, QString room) {
    const QString checkPrefix = QStringLiteral("check_pay_");
    const QString textPrefix = QStringLiteral("text_pay_");
    const bool check = name.startsWith(checkPrefix);
    QString tableId;
    if (check)
        tableId = name.mid(checkPrefix.size());
    else if (name.startsWith(textPrefix))
        tableId = name.mid(textPrefix.size());
    const TableSpec* table = data.spec().table(platform::toStdString(tableId));
    const TableSpec* payTable = SitePay::of(data.spec());
    // A name with neither prefix leaves tableId empty. "check_pay_orders" gives "orders", which
    // passes only if SitePay::of picks that same table.
    if (tableId.isEmpty() || !table || !payTable || payTable->id != table->id)
        throw AppDataError(QStringLiteral("Unknown tool ") + name + u'.');
    caller = trimmed(caller);
    if (trimmed(room).isEmpty() || caller.isEmpty())
        throw AppDataError(
            QStringLiteral("Payment links are only texted during a phone call. Card payments can be "
                           "made on the website."));
    const std::optional<qint64> id = payIdOf(member(arguments, "id"));
    std::optional<Json> order;
    if (id)
        order = co_await data.row(tableId, *id, true);
    const FieldSpec* phone = nullptr;
    for (const FieldSpec& field : table->fields)
        if (field.type == "phone") {
            phone = &field;
            break;
        }
    // A missing order, a table without a phone field and an order from another number get the same
    // words, so the answer doesn't reveal whether the order exists. Passing this check also means
    // that id has a value, since order is only filled when it does; *id below relies on that.
    if (!order || !phone || !samePhone(textForm(member(*order, phone->id.c_str())), caller))
        throw AppDataError(
            QStringLiteral("That ") + toQString(table->title).toLower() +
            QStringLiteral(" isn’t one placed from the number they are calling from, so no link can "
                           "be sent for it. Give no details of it."));
    const QString number = QStringLiteral("#") + QString::number(*id);
    const QString state = payStateOf(*order);
    if (!check) {
        if (paidState(state))
            co_return number + QStringLiteral(" is paid already.");
        throw AppDataError(QStringLiteral(
            "Card payments aren’t available right now: they can pay on collection or delivery."));
    }
    if (paidState(state))
        co_return QStringLiteral("Paid: ") + number + QStringLiteral(" is paid by card. Thank them.");
    if (state == u"refunded")
        co_return QStringLiteral("Not paid: the card payment for ") + number +
            QStringLiteral(" was refunded.");
    if (state == u"texted" || state == u"awaiting")
        co_return QStringLiteral(
            "Not paid yet. They can open the text and pay there; check again when they say "
            "it’s done.");
    // Reached with an empty state or one that no branch above names.
    co_return QStringLiteral("No payment link has been texted for ") + number + u'.';
}

} // namespace harlune
