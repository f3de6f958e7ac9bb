/*
 * Builds the request for each action on a recommendation, sends it through the session's
 * ControlApi and picks the needed part out of the answer. Every action first asks
 * recommendationActionPath for its route and then recommendationControlApi for the connection, so
 * a bad id or a vanished session throws before anything is sent. RunDetails is separate: it only
 * sorts a test run's JSON into lists.
 */
#include "brenvik_app/src/cloud/business/hub/operations/recommendation_actions.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <stdexcept>

namespace brenvik {

namespace {

// Numbers and texts both become text, so 17 and "17" name the same recommendation. Everything
// unusable gives an empty id, which recommendationPath refuses.
QString recommendationId(const Json& recommendation) {
    if (!recommendation.is_object())
        return {};
    const auto id = recommendation.find("id");
    if (id == recommendation.end() || id->is_null() || id->is_object() || id->is_array())
        return {};
    return platform::fields::textForm(*id);
}

// Raised on this side without any request, yet as an ApiException, so callers handle it along with
// the service's own failures.
ApiException unsendableRequest() {
    return ApiException(0, QStringLiteral("client_error"), transportMessage(QStringLiteral("client_error")));
}

// The path of a known action; never sends anything when there is none.
QString recommendationActionPath(const QString& tenant, const Json& recommendation, const char* action) {
    const std::optional<QString> path = recommendationPath(tenant, recommendation, QLatin1String(action));
    if (!path)
        throw unsendableRequest();
    return *path;
}

ControlApi& recommendationControlApi(const QPointer<CloudSession>& session) {
    // A QPointer turns null when its object is destroyed, so this catches a session that ended
    // before the action began.
    if (!session)
        throw unsendableRequest();
    return session->api();
}

} // namespace

const QStringList& recommendationActions() {
    // Built once and shared. recommendationPath looks words up here with exact case, so a new
    // action must be added to this list first.
    static const QStringList actions{QStringLiteral("status"),  QStringLiteral("audit"),
                                     QStringLiteral("undo"),    QStringLiteral("preview"),
                                     QStringLiteral("suggest"), QStringLiteral("apply")};
    return actions;
}

std::optional<QString> recommendationPath(const QString& tenant, const Json& recommendation,
                                          const QString& action) {
    const QString id = recommendationId(recommendation);
    // Percent-encoding leaves dots alone, so "." and ".." would survive as path steps and lead to
    // another route. "../x" needs no such check, because its slash becomes %2F.
    if (!recommendationActions().contains(action) || tenant.isEmpty() || id.isEmpty() || id == u"." ||
        id == u"..")
        return std::nullopt;
    // The action goes in unencoded because the list check has already limited it to plain words.
    return tenantPath(tenant,
                      QStringLiteral("/visibility/recommendations/") + pathSegment(id) + u'/' + action);
}

QCoro::Task<Json> RecommendationActions::toggleStatus(Json recommendation) const {
    const QString path = recommendationActionPath(tenant, recommendation, "status");
    // Anything other than "dismissed", a missing status included, counts as open, and so the
    // request asks for "dismissed".
    const bool dismissed =
        recommendation.is_object() && recommendation.value("status", Json()) == Json("dismissed");
    RequestOptions options;
    options.body = Json{{"app_id", app}, {"status", dismissed ? "open" : "dismissed"}};
    QCoro::Task<Json> sending =
        recommendationControlApi(session).send(QByteArrayLiteral("POST"), path, std::move(options));
    Json answer = co_await std::move(sending);
    co_return answer;
}

QCoro::Task<std::vector<Json>> RecommendationActions::audit(Json recommendation) const {
    const QString path = recommendationActionPath(tenant, recommendation, "audit");
    RequestOptions options;
    // A GET carries the app in its query as text, 12 as "12"; the POST actions send it as a number
    // in the body.
    options.query = QMap<QString, QString>{{QStringLiteral("app_id"), QString::number(app)}};
    QCoro::Task<Json> sending =
        recommendationControlApi(session).send(QByteArrayLiteral("GET"), path, std::move(options));
    const Json answer = co_await std::move(sending);
    const auto listed = answer.find("audit");
    // find gives end() on an answer that is no object too, so that case fails here as well.
    if (listed == answer.end() || !listed->is_array())
        throw std::runtime_error("The recommendation's history is not a list.");
    std::vector<Json> entries;
    for (const Json& entry : *listed) {
        // One bad entry fails the whole history, and the entries gathered so far are discarded.
        if (!entry.is_object())
            throw std::runtime_error("The recommendation's history holds an entry that is no object.");
        entries.push_back(entry);
    }
    co_return entries;
}

QCoro::Task<void> RecommendationActions::undo(Json recommendation, QString reviewId) const {
    const QString path = recommendationActionPath(tenant, recommendation, "undo");
    RequestOptions options;
    // "confirm" is always true here, so any question to the user has to come before this call.
    options.body = Json{{"app_id", app}, {"review_id", reviewId.toStdString()}, {"confirm", true}};
    QCoro::Task<Json> sending =
        recommendationControlApi(session).send(QByteArrayLiteral("POST"), path, std::move(options));
    co_await std::move(sending);
}

QCoro::Task<QString> RecommendationActions::preview(Json recommendation) const {
    const QString path = recommendationActionPath(tenant, recommendation, "preview");
    RequestOptions options;
    options.body = Json{{"app_id", app}};
    QCoro::Task<Json> sending =
        recommendationControlApi(session).send(QByteArrayLiteral("POST"), path, std::move(options));
    const Json answer = co_await std::move(sending);
    co_return answer_fields::textOr(answer, "navigate");
}

// Never throws for odd shapes: something that is no object gives an empty run with two empty
// lists.
RunDetails RunDetails::of(const Json& given) {
    RunDetails details;
    if (!given.is_object())
        return details;
    details.run = given;
    const auto listedCalls = given.find("calls");
    if (listedCalls != given.end() && listedCalls->is_array()) {
        // A malformed call becomes an empty object, so the number of calls and their order still
        // match the run.
        for (const Json& call : *listedCalls)
            details.calls.push_back(call.is_object() ? call : Json::object());
    }
    const auto found = given.find("failures");
    // Failures are copied as they came, whatever their type, so readers must check each one.
    if (found != given.end() && found->is_array())
        details.failures.assign(found->begin(), found->end());
    return details;
}

} // namespace brenvik
