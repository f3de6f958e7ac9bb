/*
 * Opens a website's management screen through a freshly fetched link and keeps the state of the
 * page that lists the sites. ManagementPage::openSite binds a Relink to one workspace and site;
 * relinkAndOpen awaits it and hands the address to the replaceable `open`, whose default ends in
 * `browser`. Failures on that path travel as exceptions to runShowingError, which gets the snack
 * bar callback. ManagementPageState loads the sites, maps them to rows and opens a chosen one
 * through the same openSite. Session, item and page can go during a wait, so they are held by
 * QPointer and tested again afterwards.
 */
#include "brenvik_app/src/cloud/settings/website/management_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/website_log.h"
#include "brenvik_app/src/cloud/settings/website/website_words.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QUrl>

namespace brenvik {

namespace {

// No embedded web view is registered in this program: every management screen opens in the browser.
bool siteViewAvailable(const QString& /*link*/) {
    return false;
}

// One fresh management address. Anything but https (or the development service's own loopback http) is
// refused before it could reach the browser.
QCoro::Task<QString> freshLink(QPointer<CloudSession> session, QString tenant, qint64 siteId,
                               std::optional<QString> part, QString wording) {
    // The relink may be called long after it was made, when the session it holds has already gone.
    if (!session)
        throw platform::UserError(genericFailureText(wording));
    QCoro::Task<QString> asking = manageLink(session->api(), tenant, siteId);
    const QString link = co_await std::move(asking);
    // The session is tested again because it may have gone during the wait, and baseUri() is read
    // through it. The link is judged as the service sent it; the part is added only afterwards.
    if (!session || !isOpenableManageLink(link, session->api().baseUri())) {
        qCWarning(lcWebsiteSettings) << "A management link that cannot be opened was refused";
        throw platform::UserError(genericFailureText(wording));
    }
    co_return withPart(link, part);
}

// Gives false when the item went while the link was being fetched: nothing is opened then, and no
// failure is raised.
QCoro::Task<bool> relinkAndOpen(QPointer<QQuickItem> context, QString title, ManagementPage::Relink relink) {
    QCoro::Task<QString> asking = relink();
    const QString link = co_await std::move(asking);
    if (!context)
        co_return false;
    // A local copy keeps the callable alive until the opening completes, even if `open` is
    // replaced meanwhile.
    const ManagementPage::Opener opener = ManagementPage::open;
    QCoro::Task<void> opening = opener(context, link, title, relink);
    co_await std::move(opening);
    co_return true;
}

} // namespace

ManagementPage::Opener ManagementPage::open = &ManagementPage::_inApp;
platform::UrlOpener ManagementPage::browser = platform::systemUrlOpener();

// A missing opener and one that returns false end in the same exception. Strict parsing turns a
// malformed link into an invalid QUrl instead of repairing it.
void ManagementPage::openInBrowser(const QString& link, const QString& wording) {
    const platform::UrlOpener opener = browser;
    if (!opener || !opener(QUrl(link, QUrl::StrictMode)))
        throw platform::UserError(genericFailureText(wording));
}

QCoro::Task<void> ManagementPage::_inApp(QPointer<QQuickItem> context, QString link, QString /*title*/,
                                         Relink /*relink*/) {
    if (!siteViewAvailable(link)) {
        openInBrowser(link, context ? wordingAt(context) : QString());
        co_return;
    }
}

QCoro::Task<void> ManagementPage::openSite(QPointer<QQuickItem> context, QPointer<CloudSession> session,
                                           qint64 siteId, QString title, std::optional<QString> part) {
    if (!session || !session->workspace())
        co_return;
    // Read before the first wait, so a failure sentence can still be worded after the item has
    // gone.
    const QString wording = context ? wordingAt(context) : QString();
    // The id is copied once: if the session changes its workspace during the wait, the link is
    // still asked for the workspace in which the opening began.
    const QString tenant = session->workspace()->id;
    // A plain lambda that passes copies into freshLink's parameters, so the coroutine owns its
    // values and does not depend on the lambda staying alive.
    const Relink relink = [session, tenant, siteId, part, wording]() {
        return freshLink(session, tenant, siteId, part, wording);
    };
    auto show = [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
    QCoro::Task<bool> opening = relinkAndOpen(context, title, relink);
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(std::move(opening), show);
    co_await std::move(guarded);
}

ManagementPageState::ManagementPageState(QObject* parent)
    : SessionView(parent) {}

QVariantMap ManagementPageState::words() const {
    return websiteWords({QStringLiteral("customers"), QStringLiteral("customersSubtitle"),
                         QStringLiteral("websiteManagement"), QStringLiteral("loading"),
                         QStringLiteral("nothingYet"), QStringLiteral("nothingYetText"),
                         QStringLiteral("open"), QStringLiteral("tryAgain")},
                        wording());
}

bool ManagementPageState::customersShown() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->can(QStringLiteral("contacts"));
}

QString ManagementPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

bool ManagementPageState::sitesShown() const {
    const CloudSession* on = session();
    return on && on->workspace() &&
           (on->workspace()->can(QStringLiteral("website_orders")) ||
            on->workspace()->can(QStringLiteral("receipts")));
}

// A section that is absent and one that is an empty string both give the wording for the whole
// business.
QString ManagementPageState::explain() const {
    const CloudSession* on = session();
    const bool inSection =
        on && on->workspace() && on->workspace()->section && !on->workspace()->section->isEmpty();
    return websiteWord(inSection ? QStringLiteral("sitesExplainSection") : QStringLiteral("sitesExplain"),
                       wording());
}

QVariantList ManagementPageState::rows() const {
    QVariantList rows;
    if (!_sites)
        return rows;
    // "address" is text for display, such as "shop.example/manage" for the host "shop.example".
    // Opening a row fetches its own link and does not use this text.
    for (const Site& site : *_sites)
        rows.append(QVariantMap{
            {"app", site.app}, {"host", site.host}, {"address", site.host + QStringLiteral("/manage")}});
    return rows;
}

void ManagementPageState::sessionSet() {
    if (_started)
        return;
    // Set before the load and not reset here, so a session given later does not load again by
    // itself; that takes a call to load().
    _started = true;
    load();
}

void ManagementPageState::load() {
    platform::startGuarded(this, _load());
}

void ManagementPageState::openSite(qint64 app, QQuickItem* context) {
    platform::startGuarded(this, _openSite(app, context));
}

QCoro::Task<void> ManagementPageState::_load() {
    CloudSession* on = session();
    if (!on || !on->workspace() || !sitesShown())
        co_return;
    // Numbers this load so that only the newest may write its result. If a second load starts
    // while run 1 waits, _run becomes 2; run 1 then sees 1 != 2 and leaves _sites, _error and
    // _loading to run 2.
    const int run = ++_run;
    _loading = true;
    const QPointer<ManagementPageState> self(this);
    std::optional<std::vector<Site>> loaded;
    QString failure;
    try {
        QCoro::Task<std::vector<Site>> loading = sites(on->api(), on->workspace()->id);
        loaded = co_await std::move(loading);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (const std::exception& broken) {
        qCWarning(lcWebsiteSettings) << "The websites did not load:" << broken.what();
        // Also cancelled when the page goes: then there is no wording to read.
        if (self)
            failure = genericFailureText(wording());
    }
    if (!self || run != _run)
        co_return;
    _loading = false;
    if (loaded) {
        _sites = std::move(loaded);
        _error.clear();
    } else {
        // _sites is left alone, so sites from an earlier load stay listed beside the error.
        _error = failure;
    }
    emit changed();
}

QCoro::Task<void> ManagementPageState::_openSite(qint64 app, QPointer<QQuickItem> context) {
    // One opening at a time, and none before the sites have loaded: a further call is dropped, not
    // queued.
    if (_opening || !_sites)
        co_return;
    QString host;
    for (const Site& site : *_sites) {
        if (site.app == app)
            host = site.host;
    }
    _opening = app;
    emit changed();
    const QPointer<ManagementPageState> self(this);
    QCoro::Task<void> opening = ManagementPage::openSite(context, session(), app, host);
    co_await std::move(opening);
    if (!self)
        co_return;
    // Without this reset the guard at the top would refuse every later opening.
    _opening.reset();
    emit changed();
}

} // namespace brenvik

#include "moc_management_page.cpp"
