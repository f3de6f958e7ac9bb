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
// PATCH the campaign's status word ("paused", "active", "ended"); gives the changed campaign (the answer's
// "campaign", an empty one when missing).
QCoro::Task<BizCampaign> setCampaignStatus(ControlApi& api, QString tenant, QString id, QString status);
// POST a new campaign with the form's body; gives the created campaign as the answer's "campaign".
QCoro::Task<BizCampaign> createCampaign(ControlApi& api, QString tenant, Json body);

} // namespace brenvik
