// "calls.recent" and "calls.detail": the business's calls as the hosted engine keeps them, newest first and
// fifty a page, deleted calls left out; a call's detail adds its summary and its transcript.

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <optional>
#include <utility>

namespace cloud_standin {

// Named rather than anonymous: the method-row files share unity batches.
namespace calls_rows {

constexpr qsizetype kCallsPage = 50;

// A missing key and a stored null both give an empty text. A value that isn't text comes back as
// its JSON, so 5 gives "5" and an array gives its serialized form, which detail can parse again.
QString callText(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || found->is_null())
        return {};
    return found->is_string() ? platform::toQString(found->get<std::string>()) : platform::dumpJsonQ(*found);
}

// Zero stands for a missing key, a null and a value that isn't a number. A fraction loses its
// decimals, so 65.9 gives 65.
qint64 callWhole(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || !found->is_number())
        return 0;
    return found->is_number_integer() ? found->get<qint64>() : static_cast<qint64>(found->get<double>());
}

// One call as the client's list reads it; the summary's first line says what the call was about.
Json listed(const Json& row) {
    const QString summary = callText(row, "summary").trimmed();
    const QString who = callText(row, "name");
    // "outgoing" takes the place of the outcome just for an outgoing call that was answered. An
    // outgoing call with another outcome keeps it, and an empty outcome goes out as "answered"
    // further down.
    const QString outcome =
        callText(row, "direction") == u"outgoing" && callText(row, "outcome") == u"answered"
            ? QStringLiteral("outgoing")
            : callText(row, "outcome");
    // The summary was trimmed before it is cut at the first line break, so a leading blank line
    // can't become the "line": "\nTwo pizzas\nfor seven" still gives "Two pizzas".
    return Json{{"id", callWhole(row, "id")},
                {"who", platform::toStdString(who)},
                {"number", platform::toStdString(callText(row, "number"))},
                {"at", callWhole(row, "started_at")},
                {"duration_s", callWhole(row, "duration_s")},
                {"outcome", platform::toStdString(outcome.isEmpty() ? QStringLiteral("answered") : outcome)},
                {"line", platform::toStdString(summary.section(u'\n', 0, 0))}};
}

// Pages are cut by id, not by time: the client sends the last id it has as "before". The
// comparison is strict, so that call isn't repeated on the next page.
QCoro::Task<Json> recent(RpcCall& call) {
    const std::optional<qint64> before = optNamedInt(call, "before");
    harlune::ui::DataApi& db = call.model.db();
    // The values travel apart from the condition.
    QString where = QStringLiteral("deleted_at IS NULL");
    QList<Json> args;
    if (before) {
        where += QStringLiteral(" AND id < ?");
        args.append(Json(*before));
    }
    // The query carries no limit, so the loop below is what holds a page to kCallsPage rows.
    // Newest first means the highest id first.
    auto task = db.all(QStringLiteral("calls"), where, args, QStringLiteral("id DESC"));
    const QList<Json> rows = co_await std::move(task);
    Json page = Json::array();
    for (qsizetype i = 0; i < rows.size() && i < kCallsPage; ++i)
        page.push_back(listed(rows.at(i)));
    co_return page;
}

// A deleted call and an id that never existed give the same refusal, because the condition drops
// both.
QCoro::Task<Json> detail(RpcCall& call) {
    const qint64 id = namedInt(call, "id");
    harlune::ui::DataApi& db = call.model.db();
    auto task = db.all(QStringLiteral("calls"), QStringLiteral("id = ? AND deleted_at IS NULL"),
                       QList<Json>{Json(id)}, std::nullopt);
    const QList<Json> rows = co_await std::move(task);
    if (rows.isEmpty())
        throw platform::UserError(QStringLiteral("That call isn’t there any more."));
    const Json& row = rows.front();
    Json answer = listed(row);
    // The whole summary goes out untrimmed here, beside the one-line form that listed already put
    // in "line".
    answer["summary"] = platform::toStdString(callText(row, "summary"));
    Json said = Json::array();
    // The transcript is JSON kept as text. If it doesn't parse to an array, "said" stays an empty
    // array and the call is still answered.
    const std::optional<Json> transcript = platform::parseJson(callText(row, "transcript").toUtf8());
    if (transcript && transcript->is_array()) {
        for (const Json& line : *transcript) {
            if (!line.is_object())
                continue;
            // A line that names no speaker is credited to "ai".
            said.push_back(
                Json{{"who", platform::toStdString(callText(line, "who").isEmpty() ? QStringLiteral("ai")
                                                                                   : callText(line, "who"))},
                     {"text", platform::toStdString(callText(line, "text"))}});
        }
    }
    answer["said"] = std::move(said);
    co_return answer;
}

} // namespace calls_rows

void addCallsMethods(RpcMethods& methods) {
    methods[QStringLiteral("calls.recent")] = calls_rows::recent;
    methods[QStringLiteral("calls.detail")] = calls_rows::detail;
}

} // namespace cloud_standin
