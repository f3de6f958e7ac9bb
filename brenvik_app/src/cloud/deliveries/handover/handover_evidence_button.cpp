/*
 * Holds the values QML binds to the evidence button and carries out its press. press() starts
 * askThenOpen, which asks the engine for the order's evidence and then passes an
 * EvidenceViewRequest to openView, by default pushEvidenceView. The busy flag covers the time from
 * the press until the view is about to open or the task fails. The setters ignore equal values and
 * share one changed signal, so each real change makes QML read every bound property again.
 */
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_button.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_view.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcEvidence, "brenvik.deliveries.handover")

} // namespace

HandoverEvidenceButtonState::ViewOpener HandoverEvidenceButtonState::openView =
    &HandoverEvidenceButtonState::pushEvidenceView;

void HandoverEvidenceButtonState::pushEvidenceView(EvidenceViewRequest request) {
    // The QML engine is found through the button's item. If that item went away during the wait,
    // there is no engine and nothing opens.
    QQmlEngine* engine = request.context ? qmlEngine(request.context.data()) : nullptr;
    if (!request.pages || !engine) {
        qCWarning(lcEvidence) << "The evidence view has no page host to open on.";
        return;
    }
    // Parented to the page host because the view is created from this component after the function
    // has returned.
    auto* body =
        new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/Brenvik/Deliveries/HandoverEvidenceView.qml")),
                          request.pages.data());
    if (body->isError()) {
        qCWarning(lcEvidence) << "The evidence view did not load:" << body->errorString();
        return;
    }
    const QVariantMap properties{
        {QStringLiteral("session"), QVariant::fromValue(request.session.data())},
        {QStringLiteral("tenant"), request.tenant},
        {QStringLiteral("app"), request.app},
        {QStringLiteral("order"), request.order},
        {QStringLiteral("canManage"), request.canManage},
        {QStringLiteral("wording"), request.wording},
    };
    QVariant page;
    // QML functions take and return QVariant, so each argument is wrapped in one; with other types
    // the call would not find the method. The answer is false when there is no match.
    const bool opened = QMetaObject::invokeMethod(
        request.pages.data(), "openHubPage", Q_RETURN_ARG(QVariant, page),
        Q_ARG(QVariant, handoverWord(QStringLiteral("evidence"), request.wording)),
        Q_ARG(QVariant, QVariant::fromValue<QObject*>(body)), Q_ARG(QVariant, properties));
    if (!opened)
        qCWarning(lcEvidence) << "The page host could not open the evidence view.";
}

HandoverEvidenceButtonState::HandoverEvidenceButtonState(QObject* parent)
    : platform::Notifier(parent) {}

QObject* HandoverEvidenceButtonState::sessionObject() const {
    return _session.data();
}

void HandoverEvidenceButtonState::setSessionObject(QObject* session) {
    // An object of another type casts to null, so assigning one clears the session.
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    _session = given;
    emit changed();
}

void HandoverEvidenceButtonState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
}

void HandoverEvidenceButtonState::setApp(qint64 app) {
    if (app == _app)
        return;
    _app = app;
    emit changed();
}

void HandoverEvidenceButtonState::setOrder(const QVariant& order) {
    if (order == _order)
        return;
    _order = order;
    emit changed();
}

void HandoverEvidenceButtonState::setCanManage(bool canManage) {
    if (canManage == _canManage)
        return;
    _canManage = canManage;
    emit changed();
}

QObject* HandoverEvidenceButtonState::deliveries() const {
    return _deliveries.data();
}

void HandoverEvidenceButtonState::setDeliveries(QObject* deliveries) {
    // The handle is not owned: if it is destroyed, the pointer turns null by itself, without a
    // changed signal.
    auto* given = qobject_cast<DeliveriesApiHandle*>(deliveries);
    if (given == _deliveries)
        return;
    _deliveries = given;
    emit changed();
}

void HandoverEvidenceButtonState::setPages(QObject* pages) {
    if (pages == _pages)
        return;
    _pages = pages;
    emit changed();
}

void HandoverEvidenceButtonState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QVariantMap HandoverEvidenceButtonState::words() const {
    return handoverWords(_wording);
}

void HandoverEvidenceButtonState::press(QQuickItem* context) {
    if (_busy)
        return;
    // Set before the task is created, because a QCoro task starts running at once. Without an api,
    // askThenOpen can finish inside this call, and setting the flag afterwards would leave the
    // button busy for good.
    _busy = true;
    emit changed();
    QPointer<QQuickItem> shownIn(context);
    // On the normal path askThenOpen clears the flag itself. This handler covers what escapes it;
    // ordinary failures of the evidence call are caught inside and do not arrive here.
    platform::startGuarded(this, askThenOpen(shownIn), [this, shownIn](std::exception_ptr failure) {
        _busy = false;
        emit changed();
        if (shownIn)
            harlune::ui::showSnack(shownIn.data(), errorText(failure));
    });
}

QCoro::Task<void> HandoverEvidenceButtonState::askThenOpen(QPointer<QQuickItem> context) {
    QPointer<HandoverEvidenceButtonState> self(this);
    // The shared pointer keeps the api alive during the call even if the handle is replaced or
    // destroyed. With no api the call is skipped and the view opens directly.
    const std::shared_ptr<DeliveriesApi> api = _deliveries ? _deliveries->api() : nullptr;
    if (api) {
        try {
            auto asking = api->evidence(orderOfVariant(_order), _app);
            co_await std::move(asking);
        } catch (const std::exception& failure) {
            // The evidence view shows what the cloud has either way.
            qCInfo(lcEvidence) << "The engine's evidence call failed:" << failure.what();
        }
    }
    // This object may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    _busy = false;
    emit changed();
    // Filled after the wait, so the view gets the button's values as they are now, not as they
    // were at the press.
    EvidenceViewRequest request;
    request.pages = _pages;
    request.context = context;
    request.session = _session.data();
    request.tenant = _tenant;
    request.app = _app;
    request.order = _order;
    request.canManage = _canManage;
    request.wording = _wording;
    const ViewOpener open = openView;
    open(std::move(request));
}

} // namespace brenvik

#include "moc_handover_evidence_button.cpp"
