#pragma once

#include "brenvik_wire/delivery.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QQuickItem;

namespace brenvik {

class ControlApi;
class DeliveriesApi;

// The hand-over of a delivery the business finishes itself: asks the engine how the order is handed over,
// fetches a photo on record, prepares the money to collect and runs the hand-over flow above `context`.
// True only when the flow completed the hand-over; any failure shows "Could not check this delivery. Try
// again." above the context (while it is there) and answers false. Never throws. The client and the api must
// outlive the flow (the page's own, which the flow sits above). A doorstep report may be sent again after the
// flow has closed: it goes only while `engineOwner` (the object that owns `deliveries`; the context when
// none) is there.
QCoro::Task<bool> collectHandover(QPointer<QQuickItem> context, ControlApi& api, qint64 app,
                                  DeliveriesApi& deliveries, Delivery delivery, QString tenant,
                                  QPointer<QObject> engineOwner = nullptr);

// The hand-over photo the cloud keeps for the order: POST "/delivery-evidence", then the bytes of its
// "photo_url". None when it names none or the address is not on the API's own host; a failed request
// propagates (ApiException).
QCoro::Task<std::optional<QByteArray>> fetchHandoverPhoto(ControlApi& api, QString tenant, qint64 app,
                                                          Json order);
// The same with every failure read as no photo.
QCoro::Task<std::optional<QByteArray>> recordedHandoverPhoto(ControlApi& api, QString tenant, qint64 app,
                                                             Json order);

// The path (below the API base) and query of an address the cloud gave, when it is on the API's own scheme,
// host and port and below its base path; none otherwise (an outside address is never fetched with the
// session's token).
std::optional<QString> apiPathAndQuery(const QUrl& base, const QString& address);

} // namespace brenvik
