#include "harlune_ui/ui/pages/calls/outbound_dialog.h"

#include "harlune_ui/ui/pages/calls/outbound_words.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(outboundDialogLog, "harlune.ui.calls.outbound")

} // namespace

void OutboundDialogReply::give(bool connect) {
    if (_done)
        return;
    _done = true;
    _connect = connect;
    emit given();
}

QCoro::Task<bool> askConnectLine(QQuickItem* context) {
    QQuickWindow* window = context ? context->window() : nullptr;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine) {
        qCWarning(outboundDialogLog) << "the line question needs a shown view";
        co_return false;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/Calls/OutboundLineDialog.qml")));
    // The dialog sits in the window's overlay: it takes the reading direction of the page it was opened from.
    QQmlExpression mirrored(qmlContext(context), context, QStringLiteral("LayoutMirroring.enabled"));
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QPointer<OutboundDialogReply> reply = new OutboundDialogReply;
    const QVariantMap properties{
        {QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())},
        {QStringLiteral("reply"), QVariant::fromValue<QObject*>(reply.data())},
        {QStringLiteral("rtl"), rtl},
        {QStringLiteral("title"), outbound_words::lineTitle},
        {QStringLiteral("text"), outbound_words::lineText},
        {QStringLiteral("keepLabel"), outbound_words::keepInQueue},
        {QStringLiteral("connectLabel"), outbound_words::connectLine}};
    QPointer<QObject> dialog = component.createWithInitialProperties(properties, qmlContext(context));
    if (!dialog) {
        qCWarning(outboundDialogLog) << "the line question did not load:" << component.errorString();
        delete reply;
        co_return false;
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    reply->setParent(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    if (!reply->done()) {
        auto closing = qCoro(reply.data(), &OutboundDialogReply::given);
        co_await std::move(closing);
    }
    const bool connect = reply && reply->connect();
    if (dialog)
        dialog->deleteLater();
    co_return connect;
}

} // namespace harlune::ui
