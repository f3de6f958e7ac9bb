/*
 * Connects the deliveries' evidence button to the claims side's view and opens that view as a
 * page. installClaimsViews() stores the function pointer, and a later press runs
 * openClaimsEvidenceView() with the request. That function builds a QML component and its model,
 * then asks the page host to show them. Ownership moves along with success: the component belongs
 * to the host until a page exists and to that page afterwards, with the model as its child
 * throughout.
 */
#include "brenvik_app/src/claims/claims_wiring.h"

#include "brenvik_app/src/claims/claim_words.h"
#include "brenvik_app/src/claims/handover_evidence_view.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_button.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_view.h"
#include "brenvik_app/src/cloud/session.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantMap>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(claimsWiringLog, "brenvik.claims.wiring")

// The evidence column is at most 840 wide; the page keeps its padding around it.
constexpr int claimsEvidencePageWidth = 880;

} // namespace

void installClaimsViews() {
    HandoverEvidenceButtonState::openView = &openClaimsEvidenceView;
}

void openClaimsEvidenceView(EvidenceViewRequest request) {
    // The cast gives null for a missing session as well as for an object of another type, so one
    // test below covers both.
    auto* session = qobject_cast<CloudSession*>(request.session.data());
    QQmlEngine* engine = request.context ? qmlEngine(request.context.data()) : nullptr;
    if (!session || !request.pages || !engine) {
        qCWarning(claimsWiringLog) << "[claims] the evidence view has no session or page host to open on";
        return;
    }
    // Created before the model, so a component that fails to load leaves nothing else to undo.
    auto* body = new QQmlComponent(
        engine, QUrl(QStringLiteral("qrc:/Brenvik/Claims/HandoverEvidenceView.qml")), request.pages.data());
    if (body->isError()) {
        qCWarning(claimsWiringLog) << "[claims] the evidence view did not load:" << body->errorString();
        body->deleteLater();
        return;
    }
    // The component is the model's parent, so deleting the component on a failure below also
    // deletes the model.
    auto* view = new HandoverEvidenceView(session->api(), request.tenant, request.app,
                                          orderOfVariant(request.order), request.canManage, body);
    const QVariantMap properties{
        {QStringLiteral("view"), QVariant::fromValue<QObject*>(view)},
        {QStringLiteral("wording"), request.wording},
    };
    QVariant page;
    // The view carries its own "Delivery evidence" heading.
    const bool opened = QMetaObject::invokeMethod(
        request.pages.data(), "openHubPage", Q_RETURN_ARG(QVariant, page),
        Q_ARG(QVariant, claimText(QStringLiteral("Delivery evidence"), request.wording)),
        Q_ARG(QVariant, QVariant::fromValue<QObject*>(body)), Q_ARG(QVariant, properties),
        Q_ARG(QVariant, claimsEvidencePageWidth), Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, true));
    // Null when the call failed or the host answered without a page; either way the component is
    // deleted here rather than left with the host.
    auto* shown = page.value<QObject*>();
    if (!opened || !shown) {
        qCWarning(claimsWiringLog) << "[claims] the page host could not open the evidence view";
        body->deleteLater();
        return;
    }
    // The model and its view's component go with the page.
    body->setParent(shown);
}

} // namespace brenvik
