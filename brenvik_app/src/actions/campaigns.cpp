/*
 * Reads and changes a business's growth campaigns through the control API. Each call builds its
 * path from the tenant, sends one request and turns the JSON answer into BizCampaign values. The
 * coroutines take their strings by value, so these stay alive across the wait, but the ControlApi
 * is a reference and must outlive the task.
 */
#include "brenvik_app/src/actions/campaigns.h"

#include "brenvik_app/src/cloud/api.h"

#include <QUrl>

namespace brenvik {

namespace {

// The tenant and the id are one path segment each, whatever they hold.
QString campaignsPath(const QString& tenant) {
    // Percent-encoding turns a tenant "a/b" into "a%2Fb", so a slash cannot add a segment and
    // reach another route.
    return QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tenant)) +
           QStringLiteral("/growth/campaigns");
}

// An answer that is no object counts as one without "campaign"; both cases are read from an empty
// object, so the caller gets an empty campaign and no exception.
BizCampaign campaignOf(const Json& answer) {
    const auto found = answer.is_object() ? answer.find("campaign") : answer.end();
    return BizCampaign::fromJson(found == answer.end() ? Json::object() : *found);
}

} // namespace

QCoro::Task<QList<BizCampaign>> listCampaigns(ControlApi& api, QString tenant) {
    const QString path = campaignsPath(tenant);
    auto asking = api.send("GET", path);
    const Json answer = co_await std::move(asking);
    QList<BizCampaign> campaigns;
    const auto listed = answer.find("campaigns");
    if (listed == answer.end() || !listed->is_array())
        co_return campaigns;
    for (const Json& element : *listed)
        campaigns.append(BizCampaign::fromJson(element));
    co_return campaigns;
}

QCoro::Task<BizCampaign> setCampaignStatus(ControlApi& api, QString tenant, QString id, QString status) {
    const QString path = campaignsPath(tenant) + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(id));
    auto asking = api.send("PATCH", path, RequestOptions{.body = Json{{"status", status.toStdString()}}});
    const Json answer = co_await std::move(asking);
    co_return campaignOf(answer);
}

QCoro::Task<BizCampaign> createCampaign(ControlApi& api, QString tenant, Json body) {
    const QString path = campaignsPath(tenant);
    auto asking = api.send("POST", path, RequestOptions{.body = std::move(body)});
    const Json answer = co_await std::move(asking);
    co_return campaignOf(answer);
}

} // namespace brenvik
