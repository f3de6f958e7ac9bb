/*
 * Builds the map, sheets and report behind plain QObject pointers and callbacks, so the page state
 * needs none of their concrete types. The page makes the map once and feeds it fresh inputs after
 * that, while sheets are made on demand with the page as parent. The two coroutines pass on the
 * task of the part they start and wait for it.
 */
#include "brenvik_app/src/cloud/deliveries/deliveries_page_links.h"

#include <QObject>
#include <QQuickItem>

#include "brenvik_app/src/cloud/deliveries/assign_driver_sheet.h"
#include "brenvik_app/src/cloud/deliveries/delivery_map_state.h"
#include "brenvik_app/src/cloud/deliveries/delivery_settings_state.h"
#include "brenvik_app/src/cloud/deliveries/handover/finish_without_driver.h"
#include "brenvik_app/src/cloud/deliveries/platform_report_state.h"

namespace brenvik {

// The parent is also the context of the connections, so no callback runs once it has been
// destroyed.
QObject* makePageMap(QObject* parent, PageMapEvents events) {
    auto* map = new DeliveryMapState(parent);
    QObject::connect(map, &DeliveryMapState::pinPicked, parent, events.picked);
    QObject::connect(map, &DeliveryMapState::pinLongPressed, parent, events.longPressed);
    QObject::connect(map, &DeliveryMapState::placed, parent, events.placed);
    QObject::connect(map, &DeliveryMapState::placeCancelled, parent, events.cancelled);
    return map;
}

// An object that is no DeliveryMapState, null included, is ignored.
void feedPageMap(QObject* map, const QString& wording, DeliveryMapInputs inputs,
                 const std::vector<Geo>& drivers, const std::vector<Geo>& open) {
    auto* state = qobject_cast<DeliveryMapState*>(map);
    if (!state)
        return;
    state->setWording(wording);
    // The focus is worked out from inputs.base first, because the next step moves inputs away.
    inputs.focus = deliveryMapFitPoints(drivers, inputs.base, open);
    state->setInputs(std::move(inputs));
}

QObject* makeAssignSheet(const Delivery& delivery, const DeliveryBoard& board,
                         const std::optional<QSet<QString>>& onDuty, const QString& wording, QObject* parent,
                         std::function<void(QString)> chosen) {
    auto* sheet = new AssignDriverSheetState(delivery, board, onDuty, wording, parent);
    QObject::connect(sheet, &AssignDriverSheetState::chosen, parent, std::move(chosen));
    return sheet;
}

QObject* makeSettings(DeliveriesPageHost& host, QObject* parent) {
    return new DeliverySettingsState(host, parent);
}

QCoro::Task<QObject*> loadReport(DeliveriesPageHost& host, QObject* parent) {
    auto loading = PlatformReportState::load(host, parent);
    QObject* report = co_await std::move(loading);
    co_return report;
}

// Context and delivery come by value and so live in the coroutine's frame across the wait; the
// host is a reference and must outlast it.
QCoro::Task<void> finishUnassigned(DeliveriesPageHost& host, QPointer<QQuickItem> context,
                                   Delivery delivery) {
    auto finishing = finishWithoutDriver(host, std::move(context), std::move(delivery));
    co_await std::move(finishing);
}

} // namespace brenvik
