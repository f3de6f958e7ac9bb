#include "harlune_ui/ui/pages/call_flow/flow_dialogs.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(dialogLog, "harlune.ui.call_flow.dialogs")

} // namespace

void ChoiceReply::give(int index) {
    if (_done)
        return;
    _done = true;
    if (index >= 0)
        _index = index;
    emit given();
}

QPointer<QObject> makeFlowDialog(QQuickItem* opener, const QString& file, QVariantMap properties) {
    QQuickWindow* window = opener ? opener->window() : nullptr;
    QQmlEngine* engine = opener ? qmlEngine(opener) : nullptr;
    if (!window || !engine) {
        qCWarning(dialogLog) << "a dialog needs a shown view:" << file;
        return {};
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/CallFlow/") + file));
    // The dialog sits in the window's overlay: it takes the reading direction of the view it was opened from.
    QQmlExpression mirrored(qmlContext(opener), opener, QStringLiteral("LayoutMirroring.enabled"));
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem()));
    properties.insert(QStringLiteral("rtl"), rtl);
    QPointer<QObject> dialog = component.createWithInitialProperties(properties, qmlContext(opener));
    if (!dialog) {
        qCWarning(dialogLog) << "the dialog did not load:" << component.errorString();
        return {};
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    // A dialog never outlives its window: its bindings and animations need the window's engine.
    dialog->setParent(window->contentItem());
    return dialog;
}

QCoro::Task<std::optional<int>> chooseOption(QQuickItem* opener, QString title, QVariantList options) {
    QPointer<ChoiceReply> reply = new ChoiceReply;
    QPointer<QObject> dialog =
        makeFlowDialog(opener, QStringLiteral("ChoiceDialog.qml"),
                       {{QStringLiteral("title"), title},
                        {QStringLiteral("options"), options},
                        {QStringLiteral("reply"), QVariant::fromValue<QObject*>(reply.data())}});
    if (!dialog) {
        delete reply;
        co_return std::nullopt;
    }
    reply->setParent(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    if (!reply->done()) {
        auto closing = qCoro(reply.data(), &ChoiceReply::given);
        co_await std::move(closing);
    }
    std::optional<int> index;
    if (reply)
        index = reply->index();
    if (dialog)
        dialog->deleteLater();
    co_return index;
}

} // namespace harlune::ui
