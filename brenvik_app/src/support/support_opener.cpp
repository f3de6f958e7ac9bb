/*
 * Shows the support screens as overlay dialogs over a given item. Each opener builds a model
 * parented to that item, hands it to a QML file as a property and suspends until the dialog is
 * done, then disposes of the model if it still exists. The signed-in route is a hook:
 * installSupportPages() sets it, and from there control runs through openSupportPage() with the
 * session's workspace as tenant. The conversation opener works alone and needs just the API
 * client.
 */
#include "brenvik_app/src/support/support_opener.h"

#include "brenvik_app/src/actions/guest_support.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/support/support_conversation.h"
#include "brenvik_app/src/support/support_page.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

namespace brenvik {

namespace {

QCoro::Task<void> openSignedInSupport(QQuickItem* context, CloudSession& session, QString page) {
    std::optional<QString> tenant;
    // With no open workspace the tenant stays empty and the page opens all the same.
    if (session.workspace())
        tenant = session.workspace()->id;
    auto opening =
        openSupportPage(context, session, supportAppKind(session), std::move(page), std::move(tenant));
    co_await std::move(opening);
}

} // namespace

QString supportAppKind(const CloudSession&) {
    return QStringLiteral("business");
}

QCoro::Task<void> openSupportPage(QQuickItem* context, CloudSession& session, QString appKind, QString page,
                                  std::optional<QString> tenant) {
    const QString wording = wordingAt(context);
    // Owned by the item it was opened from, so a window that goes takes it along.
    QPointer<SupportPage> model =
        new SupportPage(session.api(), std::move(appKind), std::move(page), std::move(tenant), context);
    model->setWording(wording);
    // The first load starts before the dialog shows and is not awaited, so the screen opens at
    // once and fills when the answer lands.
    model->refresh();
    QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.data())},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Support/SupportPage.qml")), std::move(properties));
    co_await std::move(showing);
    // The item may have destroyed its child during the wait, which the QPointer reports as null.
    // Otherwise the model would stay until that item goes, so it is deleted here.
    if (model)
        model->deleteLater();
}

QCoro::Task<void> openSupportConversation(QQuickItem* context, ControlApi& api, QString appKind, QString page,
                                          std::optional<QString> tenant, std::optional<qint64> ticket) {
    const QString wording = wordingAt(context);
    QPointer<SupportConversation> conversation =
        new SupportConversation(api, std::move(appKind), std::move(page), std::move(tenant), ticket, context);
    conversation->setWording(wording);
    QVariantMap properties{
        {QStringLiteral("conversation"), QVariant::fromValue<QObject*>(conversation.data())},
        {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Support/SupportConversation.qml")), std::move(properties));
    co_await std::move(showing);
    if (conversation) {
        // deleteLater() only acts once the event loop runs again, so dispose() comes first to end
        // the conversation's work right away.
        conversation->dispose();
        conversation->deleteLater();
    }
}

void installSupportPages() {
    signedInSupport = openSignedInSupport;
}

} // namespace brenvik
