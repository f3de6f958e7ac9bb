#pragma once

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_wire/delivery_board.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

class CloudSession;

// What the deliveries page's sheets, dialogs and checks need of the page: its board and state, its api, and
// its way of running a change (busy, the failure in a snack bar, then a refresh). The page's QObject
// (notifier()) raises changed() whenever any of it changes.
class DeliveriesPageHost {
public:
    virtual ~DeliveriesPageHost() = default;

    virtual QObject* notifier() = 0;
    virtual const std::optional<DeliveryBoard>& board() const = 0;
    // The drivers on duty; none when unknown.
    virtual const std::optional<QSet<QString>>& onDuty() const = 0;
    virtual bool busy() const = 0;
    virtual QString wording() const = 0;
    virtual DeliveriesApi& api() = 0;
    // The signed-in session above the page; null when there is none.
    virtual CloudSession* session() const = 0;
    // Runs a change as a page action: busy, the failure in the page's snack bar, a refresh, not busy.
    virtual QCoro::Task<void> run(std::function<QCoro::Task<void>()> change) = 0;
    // Shows the text on the page's error line until the next good refresh.
    virtual void showError(const QString& text) = 0;
    // Whether the page is still shown (answers that arrive later change nothing when it is not).
    virtual bool alive() const = 0;
};

} // namespace brenvik
