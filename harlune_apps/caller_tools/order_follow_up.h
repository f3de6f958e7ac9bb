#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

// What a phone caller may still do with one of their orders: the kitchen's progress, the business's own
// ordering app and card payments each stop some changes, and each refusal tells the assistant what to
// offer instead. Made for one call on the orders table; reads the order as the manager sees it.
class OrderFollowUp {
public:
    OrderFollowUp(const TableSpec& orders, const platform::Clock& clock)
        : _orders(orders)
        , _clock(clock) {}

    // The order's "status", trimmed; empty when missing.
    static QString status(const Json& order);
    // Placed in the business's own ordering app ("via" is "brenvik").
    static bool fromApp(const Json& order);
    // Its card payment is taken, pending or disputed.
    static bool cardPaid(const Json& order);
    static bool finished(const QString& status);
    static bool stopped(const QString& status);

    // Whether the order may still be changed freely: nothing has started in the kitchen.
    bool notStarted(const Json& order) const;
    // Every changed field is a note.
    bool onlyNotes(const QStringList& changed) const;
    // Changing the field may change what the order costs.
    bool pricey(const QString& field) const;
    std::optional<QString> cancelRefusal(const Json& order) const;
    std::optional<QString> changeRefusal(const Json& order, const QStringList& changed) const;

    // "Status now: …. Timeline: …. The time given was 18:45: it is 7 minutes late."
    QString history(const Json& order) const;
    // The time the order was promised for on the UK clock (as a UTC-marked wall-clock time, like now),
    // the evening before when it lies 12 hours or more ahead; none without a readable time field.
    std::optional<QDateTime> timeGiven(const Json& order, const QDateTime& now) const;
    // Now on the UK wall clock.
    QDateTime now() const;

    const TableSpec& orders() const { return _orders; }

private:
    const TableSpec& _orders;
    const platform::Clock& _clock;
};

// A blank, the history, and whether it was paid by card online or placed in the app.
QString orderStatusLine(const OrderFollowUp& followUp, const Json& order);

} // namespace harlune
