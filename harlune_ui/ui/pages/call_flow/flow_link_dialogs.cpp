#include "harlune_ui/ui/pages/call_flow/flow_link_dialogs.h"

#include "harlune_ui/ui/pages/call_flow/flow_words.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QUrl>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(linkDialogLog, "harlune.ui.callflow.links")

// Opens a dialog of this module in the window's overlay and gives what it closed with.
QCoro::Task<QVariant> showLinkDialog(QQuickItem* view, QString file, QVariantMap properties) {
    QQuickWindow* window = view ? view->window() : nullptr;
    QQmlEngine* engine = view ? qmlEngine(view) : nullptr;
    if (!window || !engine) {
        qCWarning(linkDialogLog) << "a dialog needs a shown view:" << file;
        co_return QVariant{};
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/CallFlow/") + file));
    // The overlay is outside the page: the dialog takes the page's reading direction with it.
    QQmlExpression mirrored(qmlContext(view), view, QStringLiteral("LayoutMirroring.enabled"));
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QPointer<LinkDialogReply> reply = new LinkDialogReply;
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem()));
    properties.insert(QStringLiteral("reply"), QVariant::fromValue<QObject*>(reply.data()));
    properties.insert(QStringLiteral("rtl"), rtl);
    QPointer<QObject> dialog = component.createWithInitialProperties(properties, qmlContext(view));
    if (!dialog) {
        qCWarning(linkDialogLog) << "the dialog did not load:" << component.errorString();
        delete reply;
        co_return QVariant{};
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    reply->setParent(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    if (!reply->done()) {
        auto closing = qCoro(reply.data(), &LinkDialogReply::given);
        co_await std::move(closing);
    }
    QVariant value;
    if (reply)
        value = reply->value();
    if (dialog)
        dialog->deleteLater();
    co_return value;
}

} // namespace

void LinkDialogReply::give(const QVariant& value) {
    if (_done)
        return;
    _done = true;
    _value = value;
    emit given();
}

QCoro::Task<bool> confirmRemoveLink(QQuickItem* view, QString text) {
    auto showing = showLinkDialog(view, QStringLiteral("RemoveLinkDialog.qml"),
                                  {{QStringLiteral("title"), flow_words::removeTitle},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("keepLabel"), flow_words::keep},
                                   {QStringLiteral("removeLabel"), flow_words::remove}});
    const QVariant value = co_await std::move(showing);
    co_return value.toBool();
}

QCoro::Task<std::optional<qint64>> pickFlowAgent(QQuickItem* view, QVariantList agents) {
    auto showing =
        showLinkDialog(view, QStringLiteral("FindAgentDialog.qml"),
                       {{QStringLiteral("title"), flow_words::find}, {QStringLiteral("agents"), agents}});
    const QVariant value = co_await std::move(showing);
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    if (!value.isValid() || !ok)
        co_return std::nullopt;
    co_return id;
}

} // namespace harlune::ui
