/*
 * Decides what the business settings screen shows and guards the actions that start from it.
 * SettingsLayout::of() derives rows and panels from the scope and an overview, and the state
 * object turns them into translated rows, leaving out those the host doesn't offer. The state
 * keeps its own overview, taken from the first scope and later replaced only by a reload. The
 * getters compute their values on demand, so whatever changes the stored state emits changed().
 * Reloading and step-up run as coroutines that check whether the object still exists after
 * waiting.
 */
#include "brenvik_app/src/cloud/business/hub/settings/business_settings.h"

#include "brenvik_app/src/cloud/business/hub/devices_access.h"
#include "brenvik_app/src/cloud/business/hub/settings/settings_words.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/purchase/run_showing_error.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/server_capabilities.h"
#include "platform/async/start_guarded.h"

#include <cmath>

namespace brenvik {

namespace {

// Built once, on the first call. A key without an entry gives an empty icon name, so a new row in
// SettingsLayout::of() needs an entry here too.
QString settingsRowIcon(const QString& key) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("settings-details"), QStringLiteral("storefront")},
        {QStringLiteral("settings-social-links"), QStringLiteral("link")},
        {QStringLiteral("settings-ordering"), QStringLiteral("local_shipping")},
        {QStringLiteral("settings-staff-tips"), QStringLiteral("groups")},
        {QStringLiteral("settings-partner"), QStringLiteral("description")},
        {QStringLiteral("settings-payments"), QStringLiteral("bolt")},
        {QStringLiteral("settings-websites"), QStringLiteral("web")},
        {QStringLiteral("settings-calls"), QStringLiteral("call")},
        {QStringLiteral("settings-order-alerts"), QStringLiteral("notifications_active")},
        {QStringLiteral("settings-take-card"), QStringLiteral("store")},
        {QStringLiteral("settings-billing"), QStringLiteral("receipt_long")},
        {QStringLiteral("settings-manager"), QStringLiteral("equalizer")},
    };
    return icons.value(key);
}

// Answers no while there is no overview. The ordering row in SettingsLayout::of() takes the
// opposite view and appears until an overview says there are no orders.
bool overviewTakesOrders(const std::optional<BusinessOverview>& overview) {
    return overview && overview->orders;
}

} // namespace

// Checks in a fixed order: is it a number, is it within the upper limit, and only then is it large
// enough in pence. "12.50" gives 1250 pence, and "0.29" gives 29, which is below 30 and so
// "saleTooSmall".
TillAmount TillAmount::read(const QString& typed) {
    const std::optional<double> pounds = BusinessNumberInput::parseNumber(typed);
    // Infinity and NaN have to be caught here: NaN would pass the limit below, since every
    // comparison with it is false.
    if (!pounds || !std::isfinite(*pounds))
        return {std::nullopt, QStringLiteral("saleNotANumber")};
    // More than any till takes in one sale; also keeps the pence inside qint64.
    if (*pounds > 1e9)
        return {std::nullopt, QStringLiteral("saleNotANumber")};
    // Rounds instead of cutting off, because most decimal amounts aren't exact in binary: 4.35 *
    // 100 comes out just below 435, and a plain cast would charge 434.
    const qint64 wholePence = qint64(std::llround(*pounds * 100));
    if (wholePence < kSmallestTillSalePence)
        return {std::nullopt, QStringLiteral("saleTooSmall")};
    return {wholePence, {}};
}

// The order of the appends is the order on screen. Works without a workspace or an overview; the
// rows that depend on them are then left out, apart from the ordering row.
SettingsLayout SettingsLayout::of(const HubScope& scope, const std::optional<BusinessOverview>& overview) {
    SettingsLayout layout;
    const Workspace* workspace = scope.workspace();
    // True only if there is an overview and it carries an app number, which is what makes reading
    // *overview->app further down valid.
    const bool app = overview && overview->app;
    layout.business << QStringLiteral("settings-details") << QStringLiteral("settings-social-links");
    if (!overview || overview->orders)
        layout.business << QStringLiteral("settings-ordering");
    if (workspace)
        layout.business << QStringLiteral("settings-staff-tips");
    layout.business << QStringLiteral("settings-partner");
    if (scope.allows(QStringLiteral("tab.payments")))
        layout.business << QStringLiteral("settings-payments");

    if (workspace && workspace->can(QStringLiteral("website_manage")))
        layout.services << QStringLiteral("settings-websites");
    if (scope.allows(QStringLiteral("page.calls")))
        layout.services << QStringLiteral("settings-calls");
    // Needs a confirmed overview as well as the right, so this row can appear only after the
    // overview has arrived.
    if (overviewTakesOrders(overview) && scope.allows(QStringLiteral("tab.general")))
        layout.services << QStringLiteral("settings-order-alerts");
    if (canTakeCards(scope))
        layout.services << QStringLiteral("settings-take-card");
    if (scope.allows(QStringLiteral("tab.billing")))
        layout.services << QStringLiteral("settings-billing");

    layout.features = app && scope.allows(QStringLiteral("tab.general"));
    // The workspace test comes first because its id becomes part of each panel key: for id "t1"
    // the first key is "restaurant-vat-t1".
    if (workspace && hubIsAdmin(scope)) {
        for (const char* panel : {"restaurant-vat-", "driver-receipts-", "own-fee-", "in-person-checkout-"})
            layout.adminPanels << QLatin1String(panel) + workspace->id;
    }
    // With app number 42 the key is "social-42"; otherwise it stays empty, meaning no panel.
    if (app && workspace)
        layout.socialPanel = QStringLiteral("social-") + QString::number(*overview->app);
    // Permits the section but isn't enough to show it: moreShown() also requires a row that is
    // left after the offered filter.
    layout.more = app;
    if (app && workspace && workspace->can(QStringLiteral("takings")))
        layout.moreRows << QStringLiteral("settings-manager");
    return layout;
}

BusinessSettingsState::BusinessSettingsState(QObject* parent)
    : QObject(parent) {}

QVariant BusinessSettingsState::scopeValue() const {
    return QVariant::fromValue(_scope);
}

void BusinessSettingsState::setScopeValue(const QVariant& scope) {
    // A binding may deliver undefined or null before the hub has a scope. Such values are ignored
    // and the previous scope stays, instead of being replaced by an empty one.
    if (!scope.isValid() || scope.isNull() || !scope.canConvert<HubScope>())
        return;
    setScope(scope.value<HubScope>());
}

void BusinessSettingsState::setScope(HubScope scope) {
    // The overview is the hub's last one when the screen is first built; later ones come from reloads.
    if (!_haveScope)
        _overview = scope.overview;
    // Set only after the test above. From now on a new scope changes rights, session and
    // workspace, but not the overview on show.
    _haveScope = true;
    _scope = std::move(scope);
    emit changed();
}

void BusinessSettingsState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QVariantMap BusinessSettingsState::words() const {
    return settings_words::words(_wording);
}

// Worked out afresh on each call from the stored overview, not from the one inside the scope, so
// rows follow a reload at once.
SettingsLayout BusinessSettingsState::layout() const {
    return SettingsLayout::of(_scope, _overview);
}

void BusinessSettingsState::setOffered(const QStringList& offered) {
    // An unset list differs from an empty one, so setting an empty list for the first time counts
    // as a change: the screen goes from all rows to none.
    if (_offered == offered)
        return;
    _offered = offered;
    emit changed();
}

// Keeps the order of the keys given; the host's list only filters. For "settings-calls" the texts
// are looked up as "settings-calls.title" and "settings-calls.text".
QVariantList BusinessSettingsState::rowsOf(const QStringList& keys) const {
    QVariantList rows;
    for (const QString& key : keys) {
        if (_offered && !_offered->contains(key))
            continue;
        rows.append(QVariantMap{
            {QStringLiteral("key"), key},
            {QStringLiteral("title"), settings_words::word(_wording, key + QStringLiteral(".title"))},
            {QStringLiteral("text"), settings_words::word(_wording, key + QStringLiteral(".text"))},
            {QStringLiteral("icon"), settingsRowIcon(key)},
        });
    }
    return rows;
}

QVariantList BusinessSettingsState::businessRows() const {
    return rowsOf(layout().business);
}

QVariantList BusinessSettingsState::serviceRows() const {
    return rowsOf(layout().services);
}

QVariantList BusinessSettingsState::moreRows() const {
    return rowsOf(layout().moreRows);
}

bool BusinessSettingsState::cardPayments() const {
    return regionHas(RegionService::stripe);
}

bool BusinessSettingsState::paymentsAllowed() const {
    return _scope.allows(QStringLiteral("tab.payments"));
}

QVariant BusinessSettingsState::shownScope() const {
    // Works on a copy, so _scope keeps the overview it came with while the opened pages get the
    // same one as this screen.
    HubScope shown = _scope;
    shown.overview = _overview;
    return QVariant::fromValue(shown);
}

QString BusinessSettingsState::tenant() const {
    return _scope.tenant();
}

QVariant BusinessSettingsState::app() const {
    // An invalid QVariant stands for no app number, which the view can tell apart from any real
    // number.
    return _overview && _overview->app ? QVariant(*_overview->app) : QVariant();
}

void BusinessSettingsState::reload(QQuickItem* context) {
    platform::startGuarded(this, _reload(context));
}

QCoro::Task<void> BusinessSettingsState::_reload(QPointer<QQuickItem> context) {
    // Taken before the wait: this object can be destroyed while the request runs, and afterwards
    // only the QPointer can tell.
    const QPointer<BusinessSettingsState> self(this);
    QCoro::Task<BusinessOverview> asking = fetchOverview(_scope.businessApi);
    QCoro::Task<std::optional<BusinessOverview>> shown =
        runShowingError(context, std::move(asking), _scope.session, _wording);
    std::optional<BusinessOverview> fresh = co_await std::move(shown);
    // An empty result leaves the old overview, the counter and the view untouched.
    if (!self || !fresh)
        co_return;
    _overview = std::move(fresh);
    // Raised together with the new overview and before changed(), so anyone who reads the counter
    // on that signal also sees the overview it counts.
    ++_reloads;
    emit changed();
}

void BusinessSettingsState::openGuarded(const QString& key, const QString& area) {
    platform::startGuarded(this, _openGuarded(key, area));
}

// Takes both strings by value because the coroutine outlives the call that passed them. A refusal,
// or a session that is already gone, ends it without a signal, so the view must not wait for an
// answer.
QCoro::Task<void> BusinessSettingsState::_openGuarded(QString key, QString area) {
    const QPointer<BusinessSettingsState> self(this);
    const QPointer<CloudSession> session = _scope.session;
    if (!session)
        co_return;
    QCoro::Task<bool> asking = session->needsStepUp(area);
    const bool allowed = co_await std::move(asking);
    // Emitted only if the step-up was allowed and this object still exists. An exception from the
    // step-up skips it too, as nothing here catches one.
    if (allowed && self)
        emit opened(key);
}

// The map holds exactly one of the two keys, and the view tells the cases apart by which is
// present. "12" gives pence 1200; "0.20" gives the "saleTooSmall" text in the current wording.
QVariantMap BusinessSettingsState::tillAmount(const QString& typed) const {
    const TillAmount amount = TillAmount::read(typed);
    if (amount.pence)
        return {{QStringLiteral("pence"), *amount.pence}};
    return {{QStringLiteral("problem"), settings_words::word(_wording, amount.problem)}};
}

} // namespace brenvik

#include "moc_business_settings.cpp"
