/*
 * Holds the state of the payments page: it loads a workspace's payment data through the control
 * API, runs the user's actions, and turns the result into one map that the Qt Quick view reads.
 * Loads and actions are coroutines; after waiting they check that the page still exists, and they
 * store results only if the workspace is still the one they asked for. Actions share a single busy
 * key, so one runs at a time. State changes end in rebuild(), which tells the view only when the
 * map really differs.
 */
#include "brenvik_app/src/cloud/pages/payments/payments_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/payment_copy/payment_copy.h"
#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/pages/payments/payments_requests.h"
#include "brenvik_app/src/cloud/pages/payments/payments_texts.h"
#include "brenvik_app/src/cloud/pages/scroll_into_view.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/qr_code.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QBuffer>
#include <QLocale>
#include <QPainter>

#include <memory>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace payments_page_parts {

// The item is held weakly, because the message may arrive after the item was destroyed; it is then
// dropped.
std::function<void(QString)> snackAt(const QPointer<QQuickItem>& context) {
    return [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
}

// Lets the view show the code as an image source without a file or an image provider. An empty
// string means there is no picture, either because the text gave no symbol or because writing the
// PNG failed.
QString qrDataUrl(const QString& text) {
    const QImage symbol = paymentsQrImage(text);
    if (symbol.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!symbol.save(&buffer, "PNG"))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace payments_page_parts
} // namespace

using namespace payments_page_parts;

QImage paymentsQrImage(const QString& text, int scale) {
    const QImage symbol = qrModules(text, QrLevel::M);
    if (symbol.isNull() || scale < 1)
        return {};
    // The QR standard asks for a light margin four modules wide, without which scanners may not
    // find the symbol. A symbol of 25 modules at scale 4 gives (25 + 8) * 4 = 132 pixels a side.
    constexpr int quiet = 4;
    const int modules = symbol.width();
    const int side = (modules + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The symbol has one pixel per module. The painter's smooth scaling is off by default, so each
    // module grows into a sharp square.
    painter.drawImage(QRect(quiet * scale, quiet * scale, modules * scale, modules * scale), symbol);
    return image;
}

// Whatever the base class reports as changed, such as the wording, can alter the texts, so the map
// is built again.
PaymentsPageState::PaymentsPageState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
}

// The first session starts the loading, and later calls do nothing. Fees are loaded as a task of
// their own, so they can appear before the account does or without it.
void PaymentsPageState::sessionSet() {
    if (_started)
        return;
    _started = true;
    platform::startGuarded(this, _loadFees());
    reload();
}

void PaymentsPageState::sessionMoved() {
    // Another workspace: its own account, loaded afresh.
    if (_started && !_dataTenant.isEmpty() && !tenant().isEmpty() && tenant() != _dataTenant) {
        _account.reset();
        _links.reset();
        _payments.clear();
        _modes.reset();
        _modesError.reset();
        _fees.reset();
        platform::startGuarded(this, _loadFees());
        reload();
    }
}

// An empty string stands for no session or no workspace; sessionMoved relies on that to leave the
// data alone while nobody is signed in.
QString PaymentsPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

QVariantMap PaymentsPageState::words() const {
    return payments_texts::words(wording());
}

// Takes "mode", "connect", "dashboard" or "refund:" with the payment's id, and nullopt when the
// action is over. The key both blocks other actions and tells the view which button shows
// progress, so an action must clear it on failure as well.
void PaymentsPageState::setBusy(std::optional<QString> key) {
    _busyKey = std::move(key);
    rebuild();
}

void PaymentsPageState::reload() {
    platform::startGuarded(this, _load());
}

// Collects everything in locals first and writes to the members only at the end, once the result
// is known to be current. Without the account the load fails; the links and the payment list may
// be missing without failing it.
QCoro::Task<void> PaymentsPageState::_load() {
    // Numbers the loads: if run 2 starts while run 1 is still waiting, run 1 finds _loadRun at 2
    // when it returns and stores nothing.
    const int run = ++_loadRun;
    // The page can be destroyed during a wait, so `self` is tested before a member is touched
    // again. In the conditions below it has to stand first, because session() is itself a member
    // call.
    const QPointer<PaymentsPageState> self(this);
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    // A copy, since the session may move to another workspace while the requests run.
    const QString tenantId = on->workspace()->id;
    ++_loadsInFlight;
    rebuild();
    std::optional<WebsitePayments> account;
    std::optional<MarketLinks> links;
    std::optional<std::vector<SitePayment>> payments;
    std::optional<QString> modes;
    std::optional<QString> modesError;
    bool modesAsked = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<WebsitePayments> asking = loadWebsitePayments(on->api(), tenantId);
        account = co_await std::move(asking);
        if (self && session()) {
            try {
                QCoro::Task<MarketLinks> linking = loadMarketLinks(session()->api(), tenantId);
                links = co_await std::move(linking);
            } catch (...) {
                // Without links the page merely lacks the card for bringing customers, so this
                // failure goes no further.
                links.reset();
            }
        }
        // Payments and mode are requested only for an account that is ready and that this user may
        // manage, the same condition under which buildView shows them.
        if (self && session() && account->ready() && account->canManage) {
            try {
                QCoro::Task<std::vector<SitePayment>> listing = loadSitePayments(session()->api(), tenantId);
                payments = co_await std::move(listing);
            } catch (...) {
                payments.reset();
            }
        }
        if (self && session() && account->ready() && account->canManage) {
            modesAsked = true;
            try {
                QCoro::Task<QString> moding = loadWebsitePaymentMode(session()->api(), tenantId);
                modes = co_await std::move(moding);
            } catch (const ApiException& refused) {
                // Only a refusal by the API becomes a message about the mode. Other exceptions
                // reach the outer catch and count as a failure of the whole load.
                modesError = refused.message();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --_loadsInFlight;
    // A newer load or another workspace has overtaken this one, and its result is dropped, errors
    // included.
    if (run != _loadRun || tenant() != tenantId) {
        rebuild();
        co_return;
    }
    if (failure) {
        // The last account stays shown with the error beside it until a load succeeds.
        _loadError = platform::failureMessage(failure);
        // An account left from another workspace must not stay on show. Once it is reset,
        // buildView reports the page as failed instead of loaded.
        if (_dataTenant != tenantId)
            _account.reset();
        rebuild();
        co_return;
    }
    _loadError.clear();
    _account = account;
    // The links are replaced even by nothing, whereas a payment list that could not be read or was
    // not requested leaves the earlier rows in place.
    _links = links;
    if (payments)
        _payments = std::move(*payments);
    if (modesAsked) {
        if (modesError) {
            // The mode read earlier stays in _modes; statusView passes it over for as long as the
            // error is set.
            _modesError = modesError;
        } else {
            _modes = modes;
            _modesError.reset();
        }
    }
    _dataTenant = tenantId;
    rebuild();
}

// A failure here is silent: _fees keeps its value, and while it is empty feesView hides the card.
// The result is also dropped if the workspace changed during the wait.
QCoro::Task<void> PaymentsPageState::_loadFees() {
    const QPointer<PaymentsPageState> self(this);
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const QString tenantId = on->workspace()->id;
    std::optional<MarketFees> fees;
    try {
        QCoro::Task<MarketFees> asking = loadMarketFees(on->api(), tenantId);
        fees = co_await std::move(asking);
    } catch (...) {
        fees.reset();
    }
    if (!self || !fees || tenant() != tenantId)
        co_return;
    _fees = std::move(fees);
    rebuild();
}

// Looks the payment up by id, since the view knows only its rows; an id no longer in the list does
// nothing. _refund receives a copy, because _payments may be replaced while it waits.
void PaymentsPageState::refund(const QString& paymentId, QQuickItem* context) {
    for (const SitePayment& payment : _payments) {
        if (payment.id == paymentId) {
            platform::startGuarded(this, _refund(payment, context));
            return;
        }
    }
}

// Asks for confirmation, sends the refund and then reads the list again, so the row shows the
// status the server now gives.
QCoro::Task<void> PaymentsPageState::_refund(SitePayment payment, QPointer<QQuickItem> context) {
    if (_busyKey || !context || !payment.refundable())
        co_return;
    const QPointer<PaymentsPageState> self(this);
    ConfirmOptions options;
    options.no = payments_texts::pick(wording(), QStringLiteral("Cancel"), QStringLiteral("انصراف"));
    options.danger = true;
    options.yesKey = QStringLiteral("refund-confirm");
    QCoro::Task<bool> asking = askConfirm(
        context, payments_texts::refundBody(wording(), payment),
        payments_texts::refundTitle(wording(), payment),
        payments_texts::pick(wording(), QStringLiteral("Refund"), QStringLiteral("بازپرداخت")), options);
    const bool yes = co_await std::move(asking);
    // The dialog can stay open for long. In that time the page or item may have gone, the user may
    // have signed out, or another action may have taken the busy key, so all of this is tested
    // again.
    if (!yes || !self || !context || _busyKey || !session() || !session()->workspace())
        co_return;
    const QString tenantId = session()->workspace()->id;
    setBusy(QStringLiteral("refund:") + payment.id);
    // The lambda captures nothing on purpose: arguments passed by value are stored in the
    // coroutine's frame, while captures would live in the closure object, which is gone after this
    // statement.
    QCoro::Task<std::vector<SitePayment>> refunding =
        [](ControlApi& api, QString tenantOf, QString id) -> QCoro::Task<std::vector<SitePayment>> {
        QCoro::Task<SitePayment> sending = refundSitePayment(api, tenantOf, std::move(id));
        co_await std::move(sending);
        QCoro::Task<std::vector<SitePayment>> listing = loadSitePayments(api, std::move(tenantOf));
        std::vector<SitePayment> listed = co_await std::move(listing);
        co_return listed;
    }(session()->api(), tenantId, payment.id);
    QCoro::Task<std::optional<std::vector<SitePayment>>> guarded =
        platform::runShowingError(std::move(refunding), snackAt(context));
    std::optional<std::vector<SitePayment>> listed = co_await std::move(guarded);
    if (!self)
        co_return;
    // An empty `listed` means the refund or the reading of the list threw and the message was
    // already shown; the old rows then stay.
    if (listed && tenant() == tenantId)
        _payments = std::move(*listed);
    setBusy(std::nullopt);
}

// Choosing the mode already in force sends nothing. With no mode loaded, the comparison is with an
// empty string.
void PaymentsPageState::chooseMode(const QString& mode, QQuickItem* context) {
    if (_busyKey || mode == _modes.value_or(QString()))
        return;
    platform::startGuarded(this, _setMode(mode, context));
}

QCoro::Task<void> PaymentsPageState::_setMode(QString mode, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (_busyKey || !on || !on->workspace())
        co_return;
    const QString tenantId = on->workspace()->id;
    const QPointer<PaymentsPageState> self(this);
    setBusy(QStringLiteral("mode"));
    QCoro::Task<QString> saving = saveWebsitePaymentMode(on->api(), tenantId, mode);
    QCoro::Task<std::optional<QString>> guarded =
        platform::runShowingError(std::move(saving), snackAt(context));
    const std::optional<QString> saved = co_await std::move(guarded);
    if (!self)
        co_return;
    // Stores the mode the server returned, not the one that was requested.
    if (saved && tenant() == tenantId)
        _modes = saved;
    setBusy(std::nullopt);
}

void PaymentsPageState::openConnect(QQuickItem* context) {
    platform::startGuarded(this, _openLink(QStringLiteral("connect"), connectPayments, context));
}

void PaymentsPageState::openDashboard(QQuickItem* context) {
    platform::startGuarded(this, _openLink(QStringLiteral("dashboard"), paymentsDashboardLink, context));
}

// Shared by the connect and dashboard buttons, which differ only in the busy key and in the
// function that fetches the link. The checks on the account match `linksEnabled` in statusView, so
// a call that does not come from an enabled button is stopped too.
QCoro::Task<void> PaymentsPageState::_openLink(QString key,
                                               std::function<QCoro::Task<QUrl>(ControlApi&, QString)> source,
                                               QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (_busyKey || !on || !on->workspace() || !_account)
        co_return;
    if (!_account->canManage || !_account->available || !_account->inCountry)
        co_return;
    const QPointer<PaymentsPageState> self(this);
    setBusy(key);
    // The refusal sentence is picked before the wait, so this coroutine needs nothing from the
    // page while it runs. An invalid link and a browser that does not open both end in that same
    // sentence, which runShowingError passes to the snack.
    QCoro::Task<bool> opening =
        [](std::function<QCoro::Task<QUrl>(ControlApi&, QString)> fetch, ControlApi& api, QString tenantId,
           QString refusal) -> QCoro::Task<bool> {
        QCoro::Task<QUrl> asking = fetch(api, std::move(tenantId));
        const QUrl link = co_await std::move(asking);
        if (!link.isValid() || !openInBrowser(link))
            throw platform::UserError(refusal);
        co_return true;
    }(std::move(source), on->api(), on->workspace()->id,
                            payments_texts::pick(wording(),
                                                 QStringLiteral("Something went wrong. Please try again."),
                                                 QStringLiteral("مشکلی پیش آمد. لطفاً دوباره امتحان کنید.")));
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(opening), snackAt(context));
    co_await std::move(guarded);
    if (!self)
        co_return;
    // Nothing is stored from the answer, so no workspace check is needed; just the busy key is
    // released.
    setBusy(std::nullopt);
}

void PaymentsPageState::scrollIntoView(QQuickItem* section, QQuickItem* context) {
    // A hidden section has no useful position to scroll to, so the item that made the call takes
    // its place.
    QQuickItem* target = section && section->isVisible() ? section : context;
    // The namespace is required: inside the class, the plain name finds this method and hides the
    // free function.
    brenvik::scrollIntoView(target, 250);
}

void PaymentsPageState::copyLink(QQuickItem* context) {
    platform::startGuarded(this, _copyLink(context));
}

QCoro::Task<void> PaymentsPageState::_copyLink(QPointer<QQuickItem> context) {
    if (!_links || _links->links.empty())
        co_return;
    // The first link is also the one bringView shows and puts in the QR code, so the copied
    // address matches the card.
    const QString url = _links->links.front().url;
    const QPointer<PaymentsPageState> self(this);
    QCoro::Task<void> copying = SystemConnectorActions::instance().copy(url);
    // runShowingError hands back an optional of the task's value, so the copy, which has none, is
    // wrapped to return true. An empty optional then means that copying failed and the error was
    // shown.
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(
        [](QCoro::Task<void> copy) -> QCoro::Task<bool> {
            co_await std::move(copy);
            co_return true;
        }(std::move(copying)),
        snackAt(context));
    const std::optional<bool> copied = co_await std::move(guarded);
    if (self && copied && context)
        harlune::ui::showSnack(
            context, payments_texts::words(wording()).value(QStringLiteral("linkCopied")).toString());
}

// ---- What the view shows.

void PaymentsPageState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap PaymentsPageState::buildView() const {
    const bool loaded = _account.has_value();
    // Exactly one of `loaded`, `failed` and `waiting` is true. `error` can also be set while
    // `loaded` is, when a reload failed and the earlier account is still shown.
    QVariantMap shown{{QStringLiteral("busy"), _busyKey.has_value()},
                      {QStringLiteral("loaded"), loaded},
                      {QStringLiteral("failed"), !loaded && !_loadError.isEmpty()},
                      {QStringLiteral("error"), _loadError},
                      {QStringLiteral("waiting"), !loaded && _loadError.isEmpty()},
                      {QStringLiteral("fees"), feesView()},
                      {QStringLiteral("bring"), bringView()}};
    // Everything below reads _account, which is empty until a load succeeds; statusView
    // dereferences it without a test of its own.
    if (!loaded)
        return shown;
    shown.insert(QStringLiteral("status"), statusView());
    const bool manageReady = _account->ready() && _account->canManage;
    shown.insert(QStringLiteral("websiteShown"), manageReady);
    shown.insert(QStringLiteral("modeError"), _modesError.value_or(QString()));
    shown.insert(QStringLiteral("mode"), _modes.value_or(QString()));
    shown.insert(QStringLiteral("paymentsShown"), manageReady);
    shown.insert(QStringLiteral("payments"), paymentRows());
    return shown;
}

QVariantMap PaymentsPageState::statusView() const {
    const WebsitePayments& account = *_account;
    // A refused modes load counts as not loaded.
    const std::optional<QString> mode = _modesError ? std::nullopt : _modes;
    const payments_texts::StatusRow row = payments_texts::statusRow(wording(), account, mode);
    const QVariantMap all = words();
    const bool linksEnabled = account.canManage && account.available && account.inCountry && !_busyKey;
    return {
        {QStringLiteral("badge"), row.badge},
        {QStringLiteral("tone"), row.tone},
        {QStringLiteral("text"),
         account.requiresLiveConnection
             ? payments_texts::pick(
                   wording(),
                   QStringLiteral("Connect Stripe to take real card payments. Your previous connection was "
                                  "for test payments. Add your live bank and business details on Stripe’s "
                                  "secure pages."),
                   QStringLiteral(
                       "برای پرداخت‌های واقعی با کارت، Stripe را وصل "
                       "کنید. "
                       "اتصال "
                       "قبلی "
                       "شما "
                       "برای "
                       "پرداخت‌های آزمایشی بود. اطلاعات بانکی و "
                       "کسب‌وکار "
                       "واقعی "
                       "خود "
                       "را "
                       "در "
                       "صفحه‌های "
                       "امن Stripe وارد کنید."))
             : row.text},
        {QStringLiteral("payoutShown"), account.ready()},
        {QStringLiteral("payoutLine"), payments_texts::payoutLine(wording(), account)},
        {QStringLiteral("notInCountry"), !account.inCountry},
        {QStringLiteral("notAvailable"), account.inCountry && !account.available},
        {QStringLiteral("cannotManage"), !account.canManage},
        {QStringLiteral("connectShown"), !account.ready()},
        {QStringLiteral("connectLabel"),
         payments_texts::connectLabel(wording(), account, _busyKey == u"connect")},
        {QStringLiteral("chooseModeShown"),
         account.ready() && !_modesError && _modes && _modes->isEmpty() && account.canManage},
        {QStringLiteral("dashboardShown"), account.ready() || account.state == u"restricted"},
        {QStringLiteral("dashboardLabel"), _busyKey == u"dashboard" ? all.value(QStringLiteral("opening"))
                                                                    : all.value(QStringLiteral("dashboard"))},
        {QStringLiteral("linksEnabled"), linksEnabled},
    };
}

QVariantList PaymentsPageState::paymentRows() const {
    QVariantList rows;
    // Read by the same index as _payments, so the result must hold one entry for each payment, in
    // the same order.
    const std::vector<QString> positions = payments_texts::orderPositions(wording(), _payments);
    const QVariantMap all = words();
    for (size_t i = 0; i < _payments.size(); ++i) {
        const SitePayment& payment = _payments[i];
        const payments_texts::StatusRow pill = payments_texts::paymentPill(wording(), payment.status);
        // Must be put together exactly as in _refund, otherwise the row being refunded does not
        // change its label.
        const bool refunding = _busyKey == QStringLiteral("refund:") + payment.id;
        rows.append(QVariantMap{
            {QStringLiteral("id"), payment.id},
            {QStringLiteral("title"), payments_texts::paymentTitle(wording(), payment, positions[i])},
            {QStringLiteral("detail"), payments_texts::paymentDetail(wording(), payment)},
            {QStringLiteral("pill"), pill.badge},
            {QStringLiteral("tone"), pill.tone},
            {QStringLiteral("refundShown"), payment.refundable()},
            {QStringLiteral("refundLabel"),
             refunding ? all.value(QStringLiteral("refunding")) : all.value(QStringLiteral("refund"))},
        });
    }
    return rows;
}

QVariantMap PaymentsPageState::feesView() const {
    if (!_fees || _fees->labels.empty())
        return {{QStringLiteral("shown"), false}};
    QVariantList lines;
    for (const char* key : {"own_collection", "acquired_collection", "market"}) {
        const std::optional<QString> label = _fees->label(QLatin1String(key));
        // A missing "acquired_collection" label leaves its line out; the other two keys keep their
        // line even when the text is empty.
        if (!label && QLatin1String(key) == u"acquired_collection")
            continue;
        const QString text = PaymentCopy::persian(wording(), label.value_or(QString()));
        // Splits after the first ": " so the fee itself can be bold: "Own orders: 2%" becomes the
        // plain "Own orders: " and the bold "2%". The 2 added is the length of the separator, and
        // a text without one stays plain as a whole.
        const qsizetype split = text.indexOf(QStringLiteral(": "));
        lines.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("fee-") + QLatin1String(key)},
            {QStringLiteral("plain"), split < 0 ? text : text.left(split + 2)},
            {QStringLiteral("bold"), split < 0 ? QString() : text.mid(split + 2)},
        });
    }
    QString next;
    // A coming change is announced only when both its percentage and its date are known, and not
    // for demo fees.
    if (!_fees->demo && _fees->nextPercent && _fees->nextChangeAt)
        next = payments_texts::pick(
            wording(),
            QStringLiteral("Customers Brenvik finds: ") + payments_texts::percentText(*_fees->nextPercent) +
                QStringLiteral(" from ") +
                QLocale(QLocale::English)
                    .toString(_fees->nextChangeAt->date(), QStringLiteral("d MMM yyyy")) +
                u'.',
            QStringLiteral("مشتری‌هایی که برنویک پیدا می‌کند: ") +
                payments_texts::percentText(*_fees->nextPercent) + QStringLiteral(" از ") +
                QLocale(QLocale::Persian).toString(_fees->nextChangeAt->date(), QLocale::ShortFormat) + u'.');
    QString install;
    // An install discount of zero leaves the text empty instead of promising 0% off.
    if (_fees->installPercent > 0)
        install = payments_texts::pick(
            wording(),
            QStringLiteral("New app customers get up to ") +
                payments_texts::percentText(_fees->installPercent) +
                QStringLiteral(" off their first order in the app. Brenvik pays it, out of its own fee."),
            QStringLiteral("مشتری‌های تازهٔ برنامه تا ") +
                payments_texts::percentText(_fees->installPercent) +
                QStringLiteral(
                    " از نخستین سفارششان در برنامه تخفیف می‌گیرند. "
                    "برنویک "
                    "آن "
                    "را "
                    "از "
                    "کارمزد "
                    "خودش "
                    "می‌پردازد."));
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("demo"), _fees->demo},
            {QStringLiteral("next"), next},
            {QStringLiteral("install"), install},
            {QStringLiteral("pitch"), payments_texts::feePitch(wording(), *_fees)},
            {QStringLiteral("cardNote"), payments_texts::cardCostNote(wording())}};
}

QVariantMap PaymentsPageState::bringView() const {
    // The card needs the account and at least one link, so a failed links request hides it without
    // an error.
    if (!_account || !_links || _links->links.empty())
        return {{QStringLiteral("shown"), false}};
    const QString url = _links->links.front().url;
    QString pitch;
    // The pitch of the business's own customers stands out; the service's pitch reads as a note.
    bool pitchBold = false;
    QString note;
    QString count;
    // The order matters: a count of new customers wins over the own-customers fee, and the general
    // note is used only when neither is there.
    if (_links->newCustomers) {
        pitch = PaymentCopy::persian(wording(), _links->pitch);
        count = payments_texts::newCustomersCount(wording(), *_links->newCustomers);
    } else if (_links->ownCustomersFee) {
        pitch = payments_texts::pick(
            wording(), QStringLiteral("Customers you bring are yours — for good."),
            QStringLiteral("مشتری‌هایی که می‌آورید برای همیشه مال شما "
                           "هستند."));
        pitchBold = true;
        note = payments_texts::ownCustomersNote(wording(), *_links);
    } else {
        note = words().value(QStringLiteral("bringShare")).toString();
    }
    // The link is shortened for reading, while the QR code carries the full address.
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("pitch"), pitch},
            {QStringLiteral("pitchBold"), pitchBold},
            {QStringLiteral("note"), note},
            {QStringLiteral("count"), count},
            {QStringLiteral("link"), url.isEmpty() ? QString() : shortLink(url)},
            {QStringLiteral("qr"), qrDataUrl(url)},
            {QStringLiteral("counts"), payments_texts::customerCounts(wording(), *_links)}};
}

} // namespace brenvik

#include "moc_payments_page.cpp"
