#pragma once

#include "brenvik_app/src/cloud/order_alerts.h"
#include "platform/core/notifier.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The offered values with the current one added, without duplicates, ascending.
QList<qint64> choicesWithCurrent(QList<qint64> offered, qint64 current);
// "90 minutes" when not whole hours, else "1 hour" or "24 hours"; Persian with the number isolated.
QString bookingMinutesLabel(qint64 minutes, const QString& wording);
// From a minute on the minutes as a decimal ("1.5 min"), below it the seconds ("45 s").
QString remindLabel(qint64 seconds, const QString& wording);
// "5 min".
QString callMinutesLabel(qint64 minutes, const QString& wording);

// The order alert settings form over one record, compact (ring and the time to answer) or detailed (also
// booking approval, reminders and alert calls). It keeps nothing of its own: every change of a control
// hands a changed copy of the record to the owner's handler, which shows it by giving it back. A form that
// is not editable shows the record with its controls disabled and takes no change.
class OrderAlertsFormState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool detailed READ detailed WRITE setDetailed NOTIFY changed)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY changed)
    Q_PROPERTY(bool hasAlerts READ hasAlerts NOTIFY changed)
    Q_PROPERTY(bool ring READ ring NOTIFY changed)
    Q_PROPERTY(bool bookingApproval READ bookingApproval NOTIFY changed)
    Q_PROPERTY(qint64 bookingMinutes READ bookingMinutes NOTIFY changed)
    // [{value, label}], ascending.
    Q_PROPERTY(QVariantList bookingChoices READ bookingChoices NOTIFY changed)
    Q_PROPERTY(qint64 remind READ remind NOTIFY changed)
    Q_PROPERTY(QVariantList remindChoices READ remindChoices NOTIFY changed)
    Q_PROPERTY(bool callsAvailable READ callsAvailable NOTIFY changed)
    // Off whenever the service offers no calls, whatever the record holds.
    Q_PROPERTY(bool callShown READ callShown NOTIFY changed)
    Q_PROPERTY(qint64 callMinutes READ callMinutes NOTIFY changed)
    Q_PROPERTY(QVariantList callMinutesChoices READ callMinutesChoices NOTIFY changed)
    // Always three: the record's numbers, empty beyond its list.
    Q_PROPERTY(QStringList numbers READ numbers NOTIFY changed)
    // ring, ringLine, timeToAnswer, bookingApproval, bookingApprovalLine, bookingMinutes, bookingMinutesLine,
    // remind, remindLine, call, callLine, callMinutes, firstNumber, otherNumber, numberHint.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    using Handler = std::function<void(const OrderAlerts&)>;

    explicit OrderAlertsFormState(QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool detailed() const { return _detailed; }
    void setDetailed(bool detailed);
    bool editable() const { return _editable; }
    void setEditable(bool editable);

    const std::optional<OrderAlerts>& alerts() const { return _alerts; }
    void setAlerts(const std::optional<OrderAlerts>& alerts);
    void setHandler(Handler handler) { _handler = std::move(handler); }

    bool hasAlerts() const { return _alerts.has_value(); }
    bool ring() const { return shown().ring; }
    bool bookingApproval() const { return shown().bookingRequiresApproval; }
    qint64 bookingMinutes() const { return shown().bookingApprovalMinutes; }
    QVariantList bookingChoices() const;
    qint64 remind() const { return shown().remindAfterSeconds; }
    QVariantList remindChoices() const;
    bool callsAvailable() const { return shown().callsAvailable; }
    bool callShown() const { return shown().callsAvailable && shown().phoneCall; }
    qint64 callMinutes() const { return shown().callAfterMinutes; }
    QVariantList callMinutesChoices() const;
    QStringList numbers() const;
    QVariantMap words() const;

    Q_INVOKABLE void setRing(bool on);
    Q_INVOKABLE void setBookingApproval(bool on);
    Q_INVOKABLE void setBookingMinutes(qint64 minutes);
    Q_INVOKABLE void setRemind(qint64 seconds);
    // Only while the service offers alert calls.
    Q_INVOKABLE void setPhoneCall(bool on);
    Q_INVOKABLE void setCallMinutes(qint64 minutes);
    // The field at `position` (0 to 2) now reads `text`: the numbers become exactly three.
    Q_INVOKABLE void setNumber(int position, const QString& text);

private:
    const OrderAlerts& shown() const;
    void hand(const OrderAlertsChange& change);

    QString _wording = QStringLiteral("en");
    bool _detailed = false;
    bool _editable = true;
    std::optional<OrderAlerts> _alerts{};
    Handler _handler{};
};

} // namespace brenvik
