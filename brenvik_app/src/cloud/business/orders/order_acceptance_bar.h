#pragma once

#include "brenvik_wire/order_acceptance.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The strip under an order or booking that waits for the business: its badges, and Accept and Decline
// while it waits. It sends nothing itself: the caller's decider does. One decision at a time: presses while
// one is being asked for or sent are ignored, so a double click answers once.
class OrderAcceptanceBarState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // Makes the control keys unique: the app id, "-" and the row id, or the table name, "-" and the id.
    Q_PROPERTY(QString rowKey READ rowKey WRITE setRowKey NOTIFY changed)
    // The row's "acceptance" object as the service sends it.
    Q_PROPERTY(QVariant acceptance READ acceptanceValue WRITE setAcceptance NOTIFY changed)
    Q_PROPERTY(bool booking READ booking WRITE setBooking NOTIFY changed)
    // The caller is sending a decision.
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(bool canDecline READ canDecline NOTIFY changed)
    Q_PROPERTY(bool buttonsEnabled READ buttonsEnabled NOTIFY changed)
    // Each {"label", "tone", "key"}.
    Q_PROPERTY(QVariantList badges READ badges NOTIFY changed)
    // Shown while waiting when declining is not possible; empty otherwise.
    Q_PROPERTY(QString refundNote READ refundNote NOTIFY changed)
    Q_PROPERTY(QString acceptLabel READ acceptLabel NOTIFY changed)
    Q_PROPERTY(QString declineLabel READ declineLabel NOTIFY changed)

public:
    // Sends the decision; the reason only for a decline.
    using Decider = std::function<QCoro::Task<void>(bool accepted, std::optional<QString> reason)>;
    // Asks for the reason of a decline (askDeclineReason): the trimmed reason, none when cancelled.
    using ReasonAsker = std::function<QCoro::Task<std::optional<QString>>(QQuickItem* context, QString text,
                                                                          bool required, QString title)>;

    explicit OrderAcceptanceBarState(QObject* parent = nullptr);

    const QString& rowKey() const { return _rowKey; }
    void setRowKey(const QString& rowKey);
    QVariant acceptanceValue() const { return _acceptanceValue; }
    void setAcceptance(const QVariant& acceptance);
    const OrderAcceptance& acceptance() const { return _acceptance; }
    bool booking() const { return _booking; }
    void setBooking(bool booking);
    bool busy() const { return _busy; }
    void setBusy(bool busy);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    bool shown() const { return _acceptance.state != u"none"; }
    bool waiting() const { return _acceptance.state == u"waiting"; }
    // The business may turn it down: its own market's order, or one the service names a decline status
    // for. Otherwise the money was taken online and has to be refunded instead.
    bool canDecline() const;
    bool buttonsEnabled() const { return !_busy && !_deciding; }
    const QVariantList& badges() const { return _badges; }
    QString refundNote() const;
    QString acceptLabel() const;
    QString declineLabel() const;
    // The decline dialog's title and body for this row.
    QString declineTitle() const;
    QString declineText() const;

    // Without a decider the decision is told through decided() instead.
    void setDecider(Decider decider) { _decider = std::move(decider); }
    void setReasonAsker(ReasonAsker asker) { _askReason = std::move(asker); }

    Q_INVOKABLE void accept();
    // Asks for the reason over `context`'s window, then declines with it.
    Q_INVOKABLE void decline(QQuickItem* context);
    QCoro::Task<void> accepting();
    QCoro::Task<void> declining(QQuickItem* context);

signals:
    // The decision when no decider is set; `reason` is empty for an acceptance.
    void decided(bool accepted, const QString& reason);

private:
    void rebuild();
    QCoro::Task<void> send(bool accepted, std::optional<QString> reason);
    void setDeciding(bool deciding);

    QString _rowKey{};
    QVariant _acceptanceValue{};
    OrderAcceptance _acceptance{};
    bool _booking = false;
    bool _busy = false;
    bool _deciding = false;
    QString _wording = QStringLiteral("en");
    QVariantList _badges{};
    Decider _decider{};
    ReasonAsker _askReason{};
};

} // namespace brenvik
