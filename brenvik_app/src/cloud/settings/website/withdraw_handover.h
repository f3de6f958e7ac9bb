#pragma once

#include "brenvik_app/src/cloud/business_requests.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>

namespace brenvik {

class CloudSession;

// Asks over `context` whether to withdraw the move request, telling what happens then (`outcome`); on yes
// withdraws it and says so in the snack bar, a failure showing there instead. True only when it was
// withdrawn, also when the context has gone meanwhile. The domains section and the numbers page share it.
QCoro::Task<bool> confirmWithdrawHandover(QPointer<QQuickItem> context, QPointer<CloudSession> session,
                                          Handover handover, QString outcome);

} // namespace brenvik
