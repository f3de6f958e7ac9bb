#pragma once

#include "brenvik_wire/order_payment.h"
#include "platform/core/notifier.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

namespace brenvik {

class CloudSession;
class ControlApi;
struct Workspace;

// What the in-person payment page of an order is opened with.
struct TakePaymentRequest {
    ControlApi* api = nullptr;
    QString tenant{};
    // The business app that holds the order; none when the row names none.
    std::optional<qint64> appId{};
    qint64 orderId = 0;
    QString title{};
    // Refunds of parts already paid are offered from here.
    bool offerRefunds = true;
    // The payment page's own setting, passed on unchanged.
    std::chrono::milliseconds duration{2000};
    QString androidChannel = QStringLiteral("brenvik/android-tap-to-pay");
    QString iosChannel = QStringLiteral("brenvik/ios-tap-to-pay");

    bool operator==(const TakePaymentRequest&) const = default;
};

// Pushes the in-person payment page; its bill loader opens the order's bill with the request's api,
// tenant, app and order. The page lives above this library, so the program sets the opener once.
using TakePaymentOpener = std::function<void(QQuickItem* context, const TakePaymentRequest& request)>;
void setTakePaymentOpener(TakePaymentOpener opener);
// Opens the page through the opener; does nothing before one is set.
void openTakePayment(QQuickItem* context, const TakePaymentRequest& request);

// The request of an order's "Take payment" button, or none when the button is not shown: no workspace,
// no "payments" permission in it, or a payment with nothing left to take.
std::optional<TakePaymentRequest> takePaymentRequest(const Workspace* workspace, ControlApi* api,
                                                     std::optional<qint64> appId, qint64 orderId,
                                                     const OrderPayment& payment, const QString& title);

// The "Take payment" button of an order row (rows of the "orders" table only).
class TakeOrderPaymentState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession above the row; none hides the button.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY changed)
    // The row's "app_id": a number, or nothing.
    Q_PROPERTY(QVariant appId READ appId WRITE setAppId NOTIFY changed)
    Q_PROPERTY(qint64 orderId READ orderId WRITE setOrderId NOTIFY changed)
    // The row's "payment_state" as the service sends it.
    Q_PROPERTY(QVariant payment READ payment WRITE setPayment NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit TakeOrderPaymentState(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSession(QObject* session);
    const QVariant& appId() const { return _appId; }
    void setAppId(const QVariant& appId);
    qint64 orderId() const { return _orderId; }
    void setOrderId(qint64 orderId);
    const QVariant& payment() const { return _payment; }
    void setPayment(const QVariant& payment);
    const QString& title() const { return _title; }
    void setTitle(const QString& title);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    bool shown() const { return request().has_value(); }
    QString label() const;
    std::optional<TakePaymentRequest> request() const;

    // Pushes the payment page over `context`.
    Q_INVOKABLE void open(QQuickItem* context);

private:
    void changedInputs();

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionChanges{};
    QVariant _appId{};
    qint64 _orderId = 0;
    QVariant _payment{};
    OrderPayment _paymentState = OrderPayment::unknown();
    QString _title{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
