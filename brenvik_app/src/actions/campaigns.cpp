#include "brenvik_app/src/actions/campaigns.h"

#include "brenvik_app/src/cloud/api.h"

#include <QUrl>

namespace brenvik {

QCoro::Task<QList<BizCampaign>> listCampaigns(ControlApi& api, QString tenant) {
    // The tenant is one path segment, whatever it holds.
    const QString path = QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tenant)) +
                         QStringLiteral("/growth/campaigns");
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

} // namespace brenvik
