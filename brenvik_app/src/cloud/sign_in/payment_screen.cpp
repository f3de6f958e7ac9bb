/*
 * Backs the payment screen with values computed from the session each time they are read, so that
 * view, wording and buttons cannot drift apart. The only state kept here is the address opener,
 * _opening and _nothingNew. check() runs through the base class's busy guard, while payNow() and
 * updatePayment() share _open, which has its own flag and also refuses to run during a check.
 * Without a session the getters fall back to the inactive view, and the actions do nothing.
 */
#include "brenvik_app/src/cloud/sign_in/payment_screen.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/checkout_address.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

#include <exception>

namespace brenvik {

// Percent-encoding turns "a/b" into "a%2Fb", which stays one segment, but it leaves dots alone,
// hence the explicit refusal. The exception surfaces where the caller awaits the task. An answer
// without a string "url" is no exception: it gives an empty QUrl.
QCoro::Task<QUrl> billingPortalUrl(ControlApi& api, QString tenantId) {
    // One path segment: a "/" or "?" in the id can never reach another route, and "." or ".." would.
    if (tenantId.isEmpty() || tenantId == u"." || tenantId == u"..")
        throw ApiException(0, QStringLiteral("client_error"), onboardingRetryText());
    auto request =
        api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/t/") +
                                                QString::fromLatin1(QUrl::toPercentEncoding(tenantId)) +
                                                QStringLiteral("/billing/portal"));
    const Json answer = co_await std::move(request);
    const auto url = answer.find("url");
    if (url == answer.end() || !url->is_string())
        co_return QUrl();
    co_return QUrl(QString::fromStdString(url->get<std::string>()));
}

PaymentScreenState::PaymentScreenState(QObject* parent)
    : OnboardingScreen(parent)
    , _opener(platform::systemUrlOpener()) {}

// An empty opener restores the system one, so _open can call _opener without testing it.
void PaymentScreenState::setOpener(platform::UrlOpener opener) {
    _opener = opener ? std::move(opener) : platform::systemUrlOpener();
}

PaymentView PaymentScreenState::view() const {
    return paymentViewOf(session() ? session()->billing() : std::nullopt);
}

PaymentWording PaymentScreenState::wording() const {
    // A missing session or workspace counts as not being the owner, which adds the owner-only
    // sentence to the pay text.
    const bool owner = session() && session()->workspace() && session()->workspace()->isOwner();
    return paymentWording(view(), session() ? session()->billing() : std::nullopt, owner, locale());
}

QString PaymentScreenState::checkLabel() const {
    return busy() ? paymentWord(QStringLiteral("checking"), locale()) : wording().check;
}

// Stores no text: the line is looked up for the view shown now, so it changes along with the view
// or language.
QString PaymentScreenState::checkLine() const {
    return _nothingNew ? wording().stillArchived : QString();
}

bool PaymentScreenState::canPay() const {
    return session() && view() == PaymentView::pay && session()->workspace() &&
           session()->workspace()->isOwner();
}

bool PaymentScreenState::otherWorkspaces() const {
    return session() && session()->managedWorkspaces().size() >= 2;
}

// "checking" is left out because checkLabel() picks it itself.
QVariantMap PaymentScreenState::words() const {
    QVariantMap map;
    for (const char* name : {"otherWorkspace", "signOut", "payNow", "updatePayment"})
        map.insert(QLatin1String(name), paymentWord(QLatin1String(name), locale()));
    return map;
}

void PaymentScreenState::check() {
    runBusy([this] { return _check(); });
}

QCoro::Task<void> PaymentScreenState::_check() {
    // Held weakly, like `self` below, because the session or the screen can be destroyed while the
    // check is awaited.
    const QPointer<CloudSession> session = this->session();
    if (!session)
        co_return;
    const QPointer<PaymentScreenState> self(this);
    // Cleared and published before the wait, so the line of an earlier check disappears at once.
    // If checkPayment throws, the flag stays false.
    _nothingNew = false;
    notify();
    auto checking = session->checkPayment();
    const bool opened = co_await std::move(checking);
    // A failed check gives no answer: the snack bar says why, and no line appears.
    if (self)
        self->_nothingNew = !opened;
}

void PaymentScreenState::payNow() {
    platform::startGuarded(this, _open(true));
}

void PaymentScreenState::updatePayment() {
    platform::startGuarded(this, _open(false));
}

QCoro::Task<void> PaymentScreenState::_open(bool payLink) {
    const QPointer<CloudSession> session = this->session();
    // Checked here as well as in the page's bindings, so a call that arrives after the view or the
    // ownership changed is ignored. canPay() also guarantees the workspace read below.
    if (_opening || busy() || !session || !canPay())
        co_return;
    const QPointer<PaymentScreenState> self(this);
    // The base address and tenant id are copied before any wait, since the session may be gone or
    // on another workspace afterwards.
    const QUrl base = session->api().baseUri();
    const QString tenant = session->workspace()->id;
    std::optional<QUrl> address;
    if (payLink) {
        const std::optional<PaymentProblem>& problem = session->billing()->paymentProblem;
        if (problem && problem->payUrl && !problem->payUrl->isEmpty())
            address = QUrl(*problem->payUrl);
    }
    _opening = true;
    notify();
    std::exception_ptr failure;
    // Reached without an address by updatePayment(), and by payNow() when the problem has no pay
    // link or an empty one.
    if (!address) {
        try {
            auto asking = billingPortalUrl(session->api(), tenant);
            address = co_await std::move(asking);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    // Released before the failure is reported, so the buttons come back however the attempt ended.
    _opening = false;
    notify();
    // Past this block `address` holds a value: either the pay link or the portal's answer, which
    // may be an empty URL.
    if (failure) {
        Q_EMIT failed(onboardingFailureText(failure));
        co_return;
    }
    // Only an address the browser may safely be given, and only when a browser took it.
    if (!session || !isOpenableCheckoutAddress(*address, base) || !_opener(*address))
        Q_EMIT failed(onboardingRetryText());
}

void PaymentScreenState::chooseOtherWorkspace() {
    if (session() && otherWorkspaces())
        session()->chooseWorkspace();
}

} // namespace brenvik

#include "moc_payment_screen.cpp"
