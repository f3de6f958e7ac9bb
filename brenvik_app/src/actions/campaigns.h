#pragma once

#include "brenvik_app/src/cloud/biz_campaign.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace brenvik {

class ControlApi;

// The growth campaigns of a business, in the service's order. An answer without a list of "campaigns"
// gives none; an element that is not an object reads as an empty campaign. The cloud's failures come out
// as its ApiException.
QCoro::Task<QList<BizCampaign>> listCampaigns(ControlApi& api, QString tenant);

} // namespace brenvik
