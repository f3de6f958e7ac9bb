/*
 * Keeps the state behind the websites screen and works out most shown values anew at each read.
 * Setting a scope starts a count of the engine's apps, and the website switch sends a request
 * whose answer replaces the overview. The properties share one signal, changed(), so each path
 * that alters state ends by emitting it. Both coroutines hold the screen by QPointer, because it
 * can be deleted while they wait.
 */
#include "brenvik_app/src/cloud/business/hub/websites/websites_screen.h"

#include "brenvik_app/src/cloud/business/hub/websites/websites_words.h"
#include "brenvik_app/src/cloud/purchase/run_showing_error.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/server_capabilities.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcWebsites, "brenvik.hub")

} // namespace

WebsitesScreen::WebsitesScreen(QObject* parent)
    : QObject(parent) {}

void WebsitesScreen::setScopeValue(const QVariant& scope) {
    // A view binds its scope before the hub has handed one.
    if (!scope.isValid() || scope.isNull())
        return;
    // A value of another type is logged and dropped, so the scope set before stays in force.
    if (!scope.canConvert<HubScope>()) {
        qCWarning(lcWebsites) << "The websites screen needs a hub scope, not" << scope.typeName();
        return;
    }
    setScope(scope.value<HubScope>());
}

void WebsitesScreen::setScope(const HubScope& scope) {
    _scope = scope;
    // The overview is the hub's only when the screen is first shown; the switch replaces it after.
    if (!_seenScope)
        _overview = scope.overview;
    // Set even when the scope brought no overview, so an overview that first comes with a later
    // scope isn't taken over.
    _seenScope = true;
    emit changed();
    loadApps();
}

void WebsitesScreen::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void WebsitesScreen::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    _context = context;
    emit changed();
}

QObject* WebsitesScreen::sessionObject() const {
    return _scope.session.data();
}

QObject* WebsitesScreen::modelObject() const {
    return _scope.businessApi.model();
}

QString WebsitesScreen::tenant() const {
    return _scope.tenant();
}

qint64 WebsitesScreen::app() const {
    // Both tests are needed: an overview can be there without an app id, and that case gives -1
    // too.
    return _overview && _overview->app ? *_overview->app : -1;
}

QString WebsitesScreen::address() const {
    return _overview ? _overview->address.value_or(QString()) : QString();
}

QString WebsitesScreen::websiteLine() const {
    return _overview ? websites_words::websiteLine(_wording, *_overview) : QString();
}

WebsitesLayout WebsitesScreen::layout() const {
    // Without a session the offer is none, which websitesLayout treats like "both".
    const std::optional<QString> offer =
        _scope.session ? websiteOffer(_scope.session->billing()) : std::optional<QString>();
    return websitesLayout(_scope.workspace(), _overview, offer);
}

QVariantMap WebsitesScreen::shown() const {
    const WebsitesLayout shows = layout();
    // The keys are the names the page reads, so renaming one here hides its block without a
    // compile error. "google" comes from the region, not from the layout.
    return QVariantMap{{QStringLiteral("managementNote"), shows.managementNote},
                       {QStringLiteral("websitePanel"), shows.websitePanel},
                       {QStringLiteral("design"), shows.design},
                       {QStringLiteral("texts"), shows.texts},
                       {QStringLiteral("socialLinks"), shows.socialLinks},
                       {QStringLiteral("levelPicker"), shows.levelPicker},
                       {QStringLiteral("visibility"), shows.visibility},
                       {QStringLiteral("domains"), shows.domains},
                       {QStringLiteral("dangerZone"), shows.dangerZone},
                       {QStringLiteral("google"), regionHas(RegionService::googleMaps)}};
}

QString WebsitesScreen::limitSentence() const {
    return websites_words::limitSentence(_wording, _maxApps);
}

QString WebsitesScreen::overSentence() const {
    return websites_words::overSentence(_wording, _overAllowance);
}

QVariantMap WebsitesScreen::words() const {
    return websites_words::words(_wording);
}

void WebsitesScreen::loadApps() {
    harlune::ui::AppModel* model = _scope.businessApi.model();
    if (!model)
        return;
    // Numbers this load so that only the newest may write its result: if load 2 starts while load
    // 1 still waits, load 1 finds 1 != 2 and stops.
    const quint64 mine = ++_appLoads;
    // The lambda captures nothing and gets its values as arguments, since a coroutine copies its
    // parameters into its own frame, while captures would go with the temporary lambda.
    platform::startGuarded(
        this,
        [](QPointer<WebsitesScreen> self, QPointer<harlune::ui::AppModel> engine,
           quint64 load) -> QCoro::Task<void> {
            auto listing = engine->apps().apps();
            const std::vector<harlune::BuiltApp> apps = co_await listing;
            // The engine is tested as well as the screen, because the counts below are read from
            // it after the wait.
            if (!self || !engine || load != self->_appLoads)
                co_return;
            // Counted in a local and stored together with the limit, so changed() announces both
            // figures at once.
            int over = 0;
            for (const harlune::BuiltApp& app : apps)
                over += engine->apps().isOverAllowance(app.id()) ? 1 : 0;
            self->_overAllowance = over;
            self->_maxApps = engine->apps().maxApps();
            emit self->changed();
        }(this, model, mine),
        [](const QString& failure) { qCInfo(lcWebsites) << "The app list wasn't read:" << failure; });
}

void WebsitesScreen::setWebsite(bool on) {
    // Nothing is sent, but changed() is still emitted so that a switch already moved by the user
    // reads the real flag again.
    if (_busy || !_overview) {
        emit changed();
        return;
    }
    ConfirmOptions options;
    options.no = websites_words::word(_wording, QStringLiteral("notNow"));
    options.yesKey = QStringLiteral("website-on-yes");
    platform::startGuarded(
        this, [](QPointer<WebsitesScreen> self, bool turnOn, ConfirmOptions asked) -> QCoro::Task<void> {
            // Turning off skips the question and goes straight to the request.
            if (turnOn) {
                auto question = askConfirm(
                    self->_context.data(), websites_words::word(self->_wording, QStringLiteral("turnOnBody")),
                    websites_words::word(self->_wording, QStringLiteral("turnOnTitle")),
                    websites_words::word(self->_wording, QStringLiteral("turnOnYes")), asked);
                const bool confirmed = co_await question;
                if (!self)
                    co_return;
                if (!confirmed) {
                    // The switch shows the unchanged flag again.
                    emit self->changed();
                    co_return;
                }
            }
            // Set only once the question is answered, so the screen doesn't count as busy while
            // the dialog is open.
            self->_busy = true;
            emit self->changed();
            auto task = brenvik::setWebsite(self->_scope.businessApi, turnOn);
            auto guarded =
                runShowingError(self->_context, std::move(task), self->_scope.session, self->_wording);
            std::optional<BusinessOverview> answer = co_await guarded;
            if (!self)
                co_return;
            // Without an answer the old overview stays, and the changed() below puts the switch
            // back to its flag.
            if (answer)
                self->_overview = std::move(*answer);
            self->_busy = false;
            emit self->changed();
        }(this, on, options));
}

} // namespace brenvik

#include "moc_websites_screen.cpp"
