/*
 * Holds the hub's scope and the wording for the whole grow page and gives its sections their
 * loaders, permissions and texts. Each setter that changes something emits `changed`, on which the
 * attached sections rebuild; none of them starts a load. The shared actions either run as a
 * guarded coroutine, as copying does, or hand the work to the page by signal, as the QR designer
 * does.
 */
#include "brenvik_app/src/cloud/business/hub/grow/grow_screen.h"

#include "brenvik_app/src/cloud/business/hub/grow/grow_words.h"
#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/workspace.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcGrow, "brenvik.hub.grow")

} // namespace

GrowScreenState::Loaders GrowScreenState::realLoaders() {
    Loaders loaders;
    // Both loaders use the session without a null check. They rely on canLoad(), which passes a
    // missing session only after setLoaders has replaced them. They capture nothing, so a running
    // request does not depend on the Loaders object.
    loaders.kit = [](CloudSession* session, QString tenant) -> QCoro::Task<std::vector<KitPlace>> {
        auto asking = fetchKitPlaces(session->api(), std::move(tenant));
        std::vector<KitPlace> places = co_await std::move(asking);
        co_return places;
    };
    loaders.metrics = [](CloudSession* session, QString tenant) -> QCoro::Task<Json> {
        auto asking = fetchGrowthMetrics(session->api(), std::move(tenant));
        Json answer = co_await std::move(asking);
        co_return answer;
    };
    return loaders;
}

GrowScreenState::GrowScreenState(QObject* parent)
    : QObject(parent) {}

// Emits even for an equal scope, since the scopes are not compared; each call therefore makes the
// attached sections rebuild.
void GrowScreenState::setScope(HubScope scope) {
    _scope = std::move(scope);
    emit changed();
}

QVariant GrowScreenState::scopeValue() const {
    return QVariant::fromValue(_scope);
}

void GrowScreenState::setScopeValue(const QVariant& scope) {
    // A view binds its scope before the hub has handed one.
    if (!scope.isValid() || scope.isNull())
        return;
    // A value of another type is logged and the scope held so far stays in force.
    if (!scope.canConvert<HubScope>()) {
        qCWarning(lcGrow) << "The grow page needs a hub scope, not" << scope.typeName();
        return;
    }
    setScope(scope.value<HubScope>());
}

void GrowScreenState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

bool GrowScreenState::kitAllowed() const {
    return _scope.allows(QStringLiteral("growth.kit"));
}

bool GrowScreenState::viewAllowed() const {
    return _scope.allows(QStringLiteral("growth.view"));
}

bool GrowScreenState::changeAllowed() const {
    return _scope.allows(QStringLiteral("growth.change"));
}

QObject* GrowScreenState::sessionObject() const {
    return _scope.session.data();
}

QVariantMap GrowScreenState::words() const {
    return grow_words::words(_wording);
}

CloudSession* GrowScreenState::session() const {
    return _scope.session.data();
}

QString GrowScreenState::tenant() const {
    return _scope.tenant();
}

void GrowScreenState::copyLink(const QString& link, const QString& copied, QQuickItem* context) {
    platform::startGuarded(this, _copyLink(link, copied, context));
}

// Link and text are taken by value and the context as a QPointer, because the caller's references
// and the item may be gone before the clipboard answers.
QCoro::Task<void> GrowScreenState::_copyLink(QString link, QString copied, QPointer<QQuickItem> context) {
    // Turns the copy, which has no result, into one that gives true, so that `done` below can tell
    // a finished copy from a failed one.
    QCoro::Task<bool> copying = [](QString text) -> QCoro::Task<bool> {
        QCoro::Task<void> put = SystemConnectorActions::instance().copy(std::move(text));
        co_await std::move(put);
        co_return true;
    }(std::move(link));
    QCoro::Task<std::optional<bool>> guarded =
        platform::runShowingError(std::move(copying), [context](const QString& text) {
            if (context)
                harlune::ui::showSnack(context, text);
        });
    const std::optional<bool> done = co_await std::move(guarded);
    // The card or section may have gone while the clipboard took the text.
    if (done && context)
        harlune::ui::showSnack(context, copied);
}

void GrowScreenState::setDesignerGiven(bool given) {
    if (_designerGiven == given)
        return;
    _designerGiven = given;
    emit changed();
}

void GrowScreenState::openQrDesigner() {
    harlune::ui::AppModel* model = _scope.businessApi.model();
    // A hub without an overview counts as one whose app is unknown, so the print button then does
    // nothing.
    const std::optional<qint64> app = _scope.overview ? _scope.overview->app : std::nullopt;
    if (!model || !app || !_designerGiven)
        return;
    emit qrDesignerWanted(model, *app);
}

} // namespace brenvik

#include "moc_grow_screen.cpp"
