#pragma once

// The deliveries page's ties to the parts other areas of the library bring (the map, the assign-driver sheet,
// the settings and report sheets, finishing without a driver), kept here so the page state's own file
// reads as the page.

#include "brenvik_app/src/cloud/deliveries/delivery_map_inputs.h"
#include "brenvik_wire/delivery_board.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QObject;
class QQuickItem;

namespace brenvik {

class DeliveriesPageHost;

struct PageMapEvents {
    std::function<void(QString)> picked;
    std::function<void(QString)> longPressed;
    std::function<void(QString, double, double)> placed;
    std::function<void()> cancelled;
};
// A DeliveryMapState owned by `parent`.
QObject* makePageMap(QObject* parent, PageMapEvents events);
// New inputs; the focus framed from the fresh drivers, the base and the open deliveries.
void feedPageMap(QObject* map, const QString& wording, DeliveryMapInputs inputs,
                 const std::vector<Geo>& drivers, const std::vector<Geo>& open);

// An AssignDriverSheetState owned by `parent` whose choice goes to `chosen`.
QObject* makeAssignSheet(const Delivery& delivery, const DeliveryBoard& board,
                         const std::optional<QSet<QString>>& onDuty, const QString& wording, QObject* parent,
                         std::function<void(QString)> chosen);
// A DeliverySettingsState over the page.
QObject* makeSettings(DeliveriesPageHost& host, QObject* parent);
// The loaded PlatformReportState, or null when the report failed (the page shows why) or the page went.
QCoro::Task<QObject*> loadReport(DeliveriesPageHost& host, QObject* parent);
// The hand-over check and completion of a delivery without a driver.
QCoro::Task<void> finishUnassigned(DeliveriesPageHost& host, QPointer<QQuickItem> context, Delivery delivery);

} // namespace brenvik
