/*
 * Makes one bill and takes payment for what is left of it. The bill-making action and the session
 * may arrive in either order; start waits for both, then _load makes the bill. pay sends a part
 * and replaces the bill with the one that comes back. The view reads a snapshot map, so each
 * change of state has to be followed by rebuild to be seen.
 */
#include "brenvik_app/src/cloud/pages/sections/pay_in_person_page.h"

#include "brenvik_app/src/cloud/pages/sections/section_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QPointer>

#include <utility>

namespace brenvik {

namespace {

namespace words = section_words;

} // namespace

PayInPersonPageState::PayInPersonPageState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    // Fills the map at once, so that the view has its texts before any session or bill exists.
    rebuild();
}

// A tenant set on the page wins over the session's workspace. With neither the result is empty,
// which _load turns into an error.
QString PayInPersonPageState::tenant() const {
    if (!_tenant.isEmpty())
        return _tenant;
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

void PayInPersonPageState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit inputsChanged();
}

void PayInPersonPageState::setOpenBill(OpenBill open) {
    _openBill = std::move(open);
    start();
}

// An app that can't be read as a number is treated like a null one: the bill is made without an
// app.
void PayInPersonPageState::openTillSale(const QVariant& app, qint64 pence, const QString& description) {
    BillRequest request;
    bool whole = false;
    const qint64 number = app.isNull() ? 0 : app.toLongLong(&whole);
    if (whole)
        request.app = number;
    request.food = pence;
    request.description = description;
    // The request is captured by value because the action runs after this method has returned, and
    // again on a retry.
    setOpenBill([request](ControlApi& api, QString tenant) {
        return InPersonApi::createBill(api, std::move(tenant), request);
    });
}

void PayInPersonPageState::sessionSet() {
    start();
}

// Called when either input arrives; the call that finds both present goes on. `_asked` is set
// before the coroutine starts, so a later call can't make a second bill.
void PayInPersonPageState::start() {
    if (_asked || !_openBill || !session())
        return;
    _asked = true;
    platform::startGuarded(this, _load());
}

// Does nothing while a bill exists, while one is being made, or before the first attempt;
// otherwise it clears `_asked`, which would stop start.
void PayInPersonPageState::retry() {
    if (_bill || _loading || !_asked)
        return;
    _asked = false;
    start();
}

QCoro::Task<void> PayInPersonPageState::_load() {
    CloudSession* on = session();
    if (!on)
        co_return;
    // The page may be closed during the wait. The pointer is then null, and no member may be
    // touched after the co_await until it has been checked.
    const QPointer<PayInPersonPageState> self(this);
    _loading = true;
    _error.clear();
    rebuild();
    // A copy, so that the action and what it captured live until the answer even if setOpenBill
    // replaces the member meanwhile.
    const OpenBill open = _openBill;
    const QString business = tenant();
    Bill made;
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that it reaches the page the same way as a failure of the
        // service.
        if (business.isEmpty())
            throw platform::UserError(QStringLiteral("Open the business first."));
        auto making = open(on->api(), business);
        made = co_await std::move(making);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _loading = false;
    if (failure) {
        _error = failureSentence(failure);
    } else {
        _bill = made;
        _parts.forget();
    }
    rebuild();
}

void PayInPersonPageState::payCash() {
    platform::startGuarded(this, pay(QStringLiteral("cash")));
}

void PayInPersonPageState::payCard() {
    platform::startGuarded(this, pay(QStringLiteral("card_elsewhere")));
}

// Pays the whole remainder in one part. Without a bill, a session or anything left it returns
// before begin, so the parts are not marked as paying.
QCoro::Task<void> PayInPersonPageState::pay(QString method) {
    CloudSession* on = session();
    if (!_bill || _bill->leftPence <= 0 || !on)
        co_return;
    // From here `_parts` counts as paying, and a second press gets no attempt until finish is
    // called below.
    const std::optional<PartAttempt> attempt = _parts.begin(*_bill, method, _bill->leftPence);
    if (!attempt)
        co_return;
    const QPointer<PayInPersonPageState> self(this);
    _error.clear();
    rebuild();
    Bill after;
    std::exception_ptr failure;
    try {
        auto paying = sendPart(on->api(), tenant(), *_bill, *attempt);
        after = co_await std::move(paying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _parts.finish(!failure);
    // The old bill stays after a failure. If 1250 pence in cash failed, pressing cash again makes
    // the same part under the same request id; pressing card makes a new one.
    if (failure)
        _error = failureSentence(failure);
    else
        _bill = after;
    rebuild();
}

void PayInPersonPageState::rebuild() {
    _view = buildView();
    emit viewChanged();
}

QVariantMap PayInPersonPageState::buildView() const {
    const QString& w = wording();
    QVariantMap view{
        {QStringLiteral("loading"), _loading},
        {QStringLiteral("loadingText"), words::word(w, QStringLiteral("payLoading"))},
        {QStringLiteral("error"), _error},
        // Only the bill's making is tried again; a failed payment is sent again by its own button.
        {QStringLiteral("canRetry"), !_bill && !_loading && !_error.isEmpty()},
        {QStringLiteral("retry"), words::word(w, QStringLiteral("retry"))},
        {QStringLiteral("ready"), _bill.has_value()},
        {QStringLiteral("cash"), words::word(w, QStringLiteral("payCash"))},
        {QStringLiteral("card"), words::word(w, QStringLiteral("payCard"))},
        {QStringLiteral("busy"), _parts.paying()},
    };
    // These keys are missing until there is a bill, so the view has to look at "ready" first.
    if (_bill) {
        view.insert(QStringLiteral("description"), _bill->description);
        view.insert(QStringLiteral("left"),
                    words::fill(w, QStringLiteral("payLeft"), {smsMoney(w, _bill->leftPence)}));
        view.insert(QStringLiteral("leftPence"), _bill->leftPence);
        // Zero or less counts as paid, the same limit at which pay refuses to send.
        view.insert(QStringLiteral("paid"), _bill->leftPence <= 0);
        view.insert(QStringLiteral("paidText"), words::word(w, QStringLiteral("payPaid")));
    }
    return view;
}

} // namespace brenvik
