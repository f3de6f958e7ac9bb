#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

namespace brenvik {

class CloudSession;

// Opens "Requests from Brenvik" over the window of `context`, with `focusRequestId` first and highlighted
// when given; done when the person closes it. Nothing is shown without a shown view.
QCoro::Task<void> openMarketRequests(QQuickItem* context,
                                     std::optional<QString> focusRequestId = std::nullopt);
// Opens "New-order alerts" of the session's business over the window of `context`; done when the person
// leaves it.
QCoro::Task<void> openOrderAlerts(QQuickItem* context, CloudSession* session, QString wording);

} // namespace brenvik
