/*
 * Decides whether an order row offers "Take payment" and opens the payment page through an opener
 * installed by the program. TakeOrderPaymentState gathers the row's values and the session, and
 * request() combines them on demand through takePaymentRequest(). Showing the button and opening
 * the page both depend on that result, so they follow the same conditions.
 */
#include "brenvik_app/src/cloud/business/orders/take_order_payment.h"

#include "brenvik_app/src/cloud/business/orders/order_badges.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/workspace.h"

#include <utility>

namespace brenvik {
namespace {

TakePaymentOpener& installedTakePaymentOpener() {
    // A function-local static is built on first use, so the opener can be installed whatever the
    // initialisation order between source files.
    static TakePaymentOpener opener;
    return opener;
}

std::optional<qint64> rowAppId(const QVariant& value) {
    bool whole = false;
    const qint64 id = value.toLongLong(&whole);
    // The null test keeps a null value from passing as id 0. The text "12" gives 12, while "abc"
    // gives none.
    if (!value.isValid() || value.isNull() || !whole)
        return std::nullopt;
    return id;
}

} // namespace

void setTakePaymentOpener(TakePaymentOpener opener) {
    installedTakePaymentOpener() = std::move(opener);
}

void openTakePayment(QQuickItem* context, const TakePaymentRequest& request) {
    if (const TakePaymentOpener& opener = installedTakePaymentOpener())
        opener(context, request);
}

std::optional<TakePaymentRequest> takePaymentRequest(const Workspace* workspace, ControlApi* api,
                                                     std::optional<qint64> appId, qint64 orderId,
                                                     const OrderPayment& payment, const QString& title) {
    if (!workspace || !api || !workspace->can(QStringLiteral("payments")) || payment.nothingToTake())
        return std::nullopt;
    TakePaymentRequest request;
    // The api is borrowed as a bare pointer and must outlive the request; the tenant id is copied.
    request.api = api;
    request.tenant = workspace->id;
    request.appId = appId;
    request.orderId = orderId;
    request.title = title;
    return request;
}

TakeOrderPaymentState::TakeOrderPaymentState(QObject* parent)
    : platform::Notifier(parent) {}

QObject* TakeOrderPaymentState::sessionObject() const {
    return _session.data();
}

void TakeOrderPaymentState::setSession(QObject* session) {
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (_session == cloud)
        return;
    // The old connection goes first, or the previous session would keep notifying this row. An
    // object that is not a CloudSession counts as none.
    disconnect(_sessionChanges);
    _session = cloud;
    if (cloud)
        _sessionChanges = connect(cloud, &platform::Notifier::changed, this, [this] { notifyListeners(); });
    notifyListeners();
}

void TakeOrderPaymentState::setAppId(const QVariant& appId) {
    _appId = appId;
    notifyListeners();
}

void TakeOrderPaymentState::setOrderId(qint64 orderId) {
    if (_orderId == orderId)
        return;
    _orderId = orderId;
    notifyListeners();
}

void TakeOrderPaymentState::setPayment(const QVariant& payment) {
    _payment = payment;
    // Parsed once on writing, so shown() and request() need not read the JSON each time.
    _paymentState = OrderPayment::fromJson(jsonFromQml(payment));
    notifyListeners();
}

void TakeOrderPaymentState::setTitle(const QString& title) {
    if (_title == title)
        return;
    _title = title;
    notifyListeners();
}

void TakeOrderPaymentState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString TakeOrderPaymentState::label() const {
    return inWording(_wording, QStringLiteral("دریافت پرداخت"), QStringLiteral("Take payment"));
}

std::optional<TakePaymentRequest> TakeOrderPaymentState::request() const {
    if (!_session || !_session->workspace())
        return std::nullopt;
    return takePaymentRequest(&*_session->workspace(), &_session->api(), rowAppId(_appId), _orderId,
                              _paymentState, _title);
}

void TakeOrderPaymentState::open(QQuickItem* context) {
    // Built again at the press, so a workspace or permission lost since the button was drawn opens
    // nothing.
    if (const std::optional<TakePaymentRequest> asked = request())
        openTakePayment(context, *asked);
}

} // namespace brenvik

#include "moc_take_order_payment.cpp"
