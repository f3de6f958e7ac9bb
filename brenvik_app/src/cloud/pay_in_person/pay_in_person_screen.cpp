/*
 * Turns the details of a till sale or an order into one live PayInPersonPage, once the component
 * is complete and a session, a business and something to bill are there. New pence, a new order,
 * the end of loading and a set session all try openTillSale, which does nothing while a piece is
 * missing or a page exists. The end of the session and the screen's destruction both go through
 * dropPage, which stops the page before it is deleted.
 */
#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_screen.h"

#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/cloud/pay_in_person/order_bill_opener.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_page.h"
#include "brenvik_app/src/cloud/session.h"

#include <optional>

namespace brenvik {

PayInPersonScreenState::PayInPersonScreenState(QObject* parent)
    : SessionView(parent) {
    // The page holds the session's client: it must not outlive it.
    connect(this, &SessionView::sessionChanged, this, [this] {
        if (!session())
            dropPage();
    });
}

PayInPersonScreenState::~PayInPersonScreenState() {
    // Left to the unique_ptr, the page would be deleted at once, under any coroutine still waiting
    // for an answer; dropPage defers the deletion instead.
    dropPage();
}

void PayInPersonScreenState::componentComplete() {
    // Set before the call because openTillSale checks it; property writes during loading find it
    // false and open nothing.
    _complete = true;
    openTillSale();
}

QString PayInPersonScreenState::tenant() const {
    if (!_tenant.isEmpty())
        return _tenant;
    // Without a session or a workspace this gives an empty id, which openTillSale takes as not
    // ready.
    CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

void PayInPersonScreenState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
}

QObject* PayInPersonScreenState::pageObject() const {
    return _page.get();
}

void PayInPersonScreenState::setPence(const QVariant& pence) {
    if (pence == _pence)
        return;
    _pence = pence;
    emit changed();
    openTillSale();
}

void PayInPersonScreenState::setDescription(const QString& description) {
    if (description == _description)
        return;
    _description = description;
    emit changed();
}

void PayInPersonScreenState::setApp(const QVariant& app) {
    if (app == _app)
        return;
    _app = app;
    emit changed();
}

void PayInPersonScreenState::setOrder(const QVariant& order) {
    if (order == _order)
        return;
    _order = order;
    emit changed();
    openTillSale();
}

void PayInPersonScreenState::setDialogHost(QQuickItem* host) {
    if (host == _dialogHost)
        return;
    _dialogHost = host;
    emit changed();
}

void PayInPersonScreenState::openTillSale() {
    CloudSession* on = session();
    const QString business = tenant();
    const auto isNumber = [](const QVariant& value) {
        return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
               value.typeId() == QMetaType::Double;
    };
    // An order must be a whole number and wins over pence: 12.0 equals its integer form and
    // passes, while 12.5 does not, so the pence decide.
    const bool forOrder = isNumber(_order) && _order.toDouble() == double(_order.toLongLong());
    if (!_complete || _page || !on || business.isEmpty() || (!forOrder && !isNumber(_pence)))
        return;
    // Stays empty for an unset, null or unconvertible app, so such a bill carries no app rather
    // than app 0.
    std::optional<qint64> app;
    bool whole = false;
    const qint64 appId = _app.toLongLong(&whole);
    if (_app.isValid() && !_app.isNull() && whole)
        app = appId;
    PayInPersonPage::Options options;
    options.tenant = business;
    options.wording = wording().isEmpty() ? QStringLiteral("en") : wording();
    ControlApi* api = &on->api();
    if (forOrder) {
        const qint64 order = _order.toLongLong();
        // The values are copied, so later property changes do not reach this bill; the host is a
        // QPointer and reads as null if its item has gone by the time the bill is opened.
        options.openBill = [host = _dialogHost, api, business, app, order] {
            return openOrderBill(host.data(), *api, business, app, order);
        };
    } else {
        BillRequest request;
        request.app = app;
        request.food = _pence.toLongLong();
        request.description = _description;
        options.openBill = [api, business, request] {
            return InPersonApi::createBill(*api, business, request);
        };
    }
    _page = std::make_unique<PayInPersonPage>(*api, std::move(options));
    // The page is the connection's context, so the connection ends with it. A dropped page lives
    // on until its deferred deletion, and the changed signal from dropPage still arrives here; the
    // null check covers that.
    connect(this, &SessionView::changed, _page.get(), [this] {
        if (_page && !wording().isEmpty())
            _page->setWording(wording());
    });
    _page->open();
    emit changed();
}

void PayInPersonScreenState::dropPage() {
    if (!_page)
        return;
    _page->dispose();
    // Answers still on their way find the page gone (it checks itself after every wait).
    _page.release()->deleteLater();
    emit changed();
}

} // namespace brenvik

#include "moc_pay_in_person_screen.cpp"
