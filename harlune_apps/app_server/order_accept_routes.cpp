/*
 * Takes a manager's yes or no on a waiting order and passes it to the decideOrder hook; nothing
 * here writes to the record itself. A request goes through its checks in turn: manager, complete
 * body, state still "waiting", hook present. The first one that fails sends its answer and ends
 * the request. The state comes from acceptOf(), which reads the row through
 * OrderPayState::rowData().
 */
#include "harlune_apps/app_server/order_accept_routes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/api_access.h"
#include "harlune_apps/app_server/order_pay_state.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <limits>

namespace harlune {

namespace {

constexpr qsizetype kAcceptReasonChars = 200;

Json acceptError(const QString& sentence) {
    return Json{{"error", platform::toStdString(sentence)}};
}

// Takes a JSON integer or a string that holds one: 12 and " 12 " both give 12, while 12.5, "12a"
// and true give none. The sign is not checked, so -3 passes as an id and is left to the row
// lookup.
std::optional<qint64> acceptIdOf(const Json& value) {
    if (value.is_number_integer()) {
        // Unsigned values above the qint64 maximum are turned away before the conversion, which
        // would otherwise make 9223372036854775808 a negative id.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 id = platform::stringOf(value).trimmed().toLongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

} // namespace

OrderAcceptRoutes::OrderAcceptRoutes(AppServerHooks& hooks)
    : _hooks(hooks) {}

QCoro::Task<std::optional<Json>> OrderAcceptRoutes::acceptOf(AppData& data, QString table, qint64 id) {
    const std::optional<Json> stored = co_await OrderPayState::rowData(data, std::move(table), id);
    if (!stored)
        co_return std::nullopt;
    const Json& accept = platform::fields::member(*stored, "_accept");
    if (!accept.is_object())
        co_return std::nullopt;
    co_return accept;
}

QCoro::Task<bool> OrderAcceptRoutes::routes(ApiRequest call) {
    if (call.path != QLatin1String("_accept") || call.request.method() != "POST")
        co_return false;
    // Checked before the body is read, so a caller who is no manager is refused whatever was sent.
    if (!call.caller.manager) {
        sendJson(call.reply, 403, acceptError(kOnlyManagerSentence));
        co_return true;
    }
    const Json body = co_await RequestGuards::readJson(call.request);
    AppData& data = *call.data;
    const Json& tableValue = platform::fields::member(body, "table");
    const QString tableText = tableValue.is_string() ? platform::stringOf(tableValue) : QString();
    const TableSpec* table = data.spec().table(platform::toStdString(tableText));
    const std::optional<qint64> id = acceptIdOf(platform::fields::member(body, "id"));
    const Json& accepted = platform::fields::member(body, "accepted");
    if (!table || !id || !accepted.is_boolean()) {
        sendJson(call.reply, 400, acceptError(QStringLiteral("table, id and accepted are needed.")));
        co_return true;
    }
    const std::optional<Json> accept = co_await acceptOf(data, tableText, *id);
    // A missing row, or one without an "_accept" map, gives a null state here. Null differs from
    // "waiting", so such an order gets the same 409 as one that has been decided.
    const Json& state = accept ? platform::fields::member(*accept, "state") : Json();
    if (state != Json("waiting")) {
        sendJson(call.reply, 409, acceptError(QStringLiteral("This was decided already.")));
        co_return true;
    }
    const Json& reasonValue = platform::fields::member(body, "reason");
    QString reason =
        reasonValue.is_string() ? platform::ecma::trim(platform::stringOf(reasonValue)) : QString();
    // Counted in UTF-16 units after trimming; a longer reason is cut, not refused.
    if (reason.size() > kAcceptReasonChars)
        reason = reason.left(kAcceptReasonChars);
    if (!_hooks.decideOrder) {
        sendJson(call.reply, 404, acceptError(QStringLiteral("Not available here.")));
        co_return true;
    }
    const QString who = call.caller.member ? call.caller.member->name : QStringLiteral("Manager");
    const bool yes = accepted.get<bool>();
    // The hook can still refuse after the state check above. A returned sentence means it did, and
    // its text goes to the manager with a 409; none means the decision was taken.
    const std::optional<QString> refusal = co_await _hooks.decideOrder(tableText, *id, yes, reason, who);
    if (refusal) {
        sendJson(call.reply, 409, acceptError(*refusal));
        co_return true;
    }
    sendJson(call.reply, 200, Json{{"ok", true}, {"accepted", yes}});
    co_return true;
}

} // namespace harlune
