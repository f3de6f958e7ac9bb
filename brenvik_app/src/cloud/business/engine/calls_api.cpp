/*
 * Reads the engine's call list and the transcript of one call into plain structs. Each request
 * awaits a JSON answer and hands it to the matching `fromJson`, which fills gaps with defaults.
 * The list is stricter than the transcript: a row without an id fails the request, while a
 * transcript line of the wrong shape is skipped.
 */
#include "brenvik_app/src/cloud/business/engine/calls_api.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"

#include <utility>

namespace brenvik {

CallRow CallRow::fromJson(const Json& row) {
    const Json object = engineAnswerMap(row);
    const std::optional<qint64> id = engineWhole(object, "id");
    // The id is what `detail` needs to fetch the call, so it gets no default. The exception leaves
    // `recent` too: one such row fails the whole list.
    if (!id)
        throw EngineAnswerUnreadable();
    CallRow call;
    call.id = *id;
    call.who = engineText(object, "who");
    call.number = engineText(object, "number");
    // A missing time counts as 0 and becomes the epoch, so the row is still listed.
    call.at = QDateTime::fromMSecsSinceEpoch(engineWhole(object, "at").value_or(0)).toLocalTime();
    call.durationSeconds = engineWhole(object, "duration_s").value_or(0);
    call.outcome = engineText(object, "outcome", QStringLiteral("answered"));
    call.line = engineText(object, "line");
    return call;
}

CallDetail CallDetail::fromJson(const Json& detail) {
    const Json object = engineAnswerMap(detail);
    CallDetail read;
    read.summary = engineText(object, "summary");
    const auto said = object.find("said");
    // A missing or wrongly typed "said" leaves the transcript empty, and the summary is still
    // returned.
    if (said != object.end() && said->is_array()) {
        for (const Json& line : *said) {
            if (!line.is_object())
                continue;
            read.said.append({engineText(line, "who", QStringLiteral("ai")), engineText(line, "text")});
        }
    }
    return read;
}

CallsApi::Factory CallsApi::make = [](harlune::ui::AppModel* model) {
    return std::unique_ptr<CallsApi>(new RpcCallsApi(model));
};

QCoro::Task<QList<CallRow>> RpcCallsApi::recent(std::optional<qint64> before) const {
    Json params = Json::object();
    if (before)
        params["before"] = *before;
    auto task = _rpc.call(QStringLiteral("calls.recent"), std::move(params));
    const Json answer = co_await std::move(task);
    QList<CallRow> rows;
    // An answer that is not an array gives an empty list, not an error.
    if (answer.is_array()) {
        for (const Json& row : answer)
            rows.append(CallRow::fromJson(row));
    }
    co_return rows;
}

QCoro::Task<CallDetail> RpcCallsApi::detail(qint64 id) const {
    auto task = engineCallLoose(_rpc, QStringLiteral("calls.detail"), Json{{"id", id}});
    const Json answer = co_await std::move(task);
    co_return CallDetail::fromJson(answer);
}

} // namespace brenvik
