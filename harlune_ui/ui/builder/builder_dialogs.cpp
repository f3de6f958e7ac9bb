#include "harlune_ui/ui/builder/builder_dialogs.h"

#include "harlune_ui/ui/builder/builder_words.h"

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

Q_LOGGING_CATEGORY(dialogLog, "harlune.ui.builder.dialogs")

} // namespace

void DialogReply::give(const QVariant& value) {
    if (_done)
        return;
    _done = true;
    _value = value;
    emit given();
}

QCoro::Task<QVariant> showBuilderDialog(QQuickItem* context, QString file, QVariantMap properties) {
    QQuickWindow* window = context ? context->window() : nullptr;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine) {
        qCWarning(dialogLog) << "a dialog needs a shown view:" << file;
        co_return QVariant{};
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/Builder/") + file));
    // The dialog sits in the window's overlay: it takes the reading direction of the view it was opened from.
    QQmlExpression mirrored(qmlContext(context), context, QStringLiteral("LayoutMirroring.enabled"));
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QPointer<DialogReply> reply = new DialogReply;
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem()));
    properties.insert(QStringLiteral("reply"), QVariant::fromValue<QObject*>(reply.data()));
    properties.insert(QStringLiteral("rtl"), rtl);
    QPointer<QObject> dialog = component.createWithInitialProperties(properties, qmlContext(context));
    if (!dialog) {
        qCWarning(dialogLog) << "the dialog did not load:" << component.errorString();
        delete reply;
        co_return QVariant{};
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    reply->setParent(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    if (!reply->done()) {
        auto closing = qCoro(reply.data(), &DialogReply::given);
        co_await std::move(closing);
    }
    QVariant value;
    if (reply)
        value = reply->value();
    if (dialog)
        dialog->deleteLater();
    co_return value;
}

QCoro::Task<std::optional<QString>> promptText(QQuickItem* context, QString title, QString hint,
                                               QString initial) {
    auto showing = showBuilderDialog(context, QStringLiteral("PromptDialog.qml"),
                                     {{QStringLiteral("title"), title},
                                      {QStringLiteral("hint"), hint},
                                      {QStringLiteral("initial"), initial},
                                      {QStringLiteral("cancelLabel"), builder_words::cancel},
                                      {QStringLiteral("okLabel"), builder_words::ok}});
    const QVariant value = co_await std::move(showing);
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value.toString().trimmed();
}

QCoro::Task<bool> askYes(QQuickItem* context, QString text) {
    auto showing = showBuilderDialog(context, QStringLiteral("YesNoDialog.qml"),
                                     {{QStringLiteral("text"), text},
                                      {QStringLiteral("cancelLabel"), builder_words::cancel},
                                      {QStringLiteral("yesLabel"), builder_words::yes}});
    const QVariant value = co_await std::move(showing);
    co_return value.typeId() == QMetaType::Bool&& value.toBool();
}

} // namespace harlune::ui
