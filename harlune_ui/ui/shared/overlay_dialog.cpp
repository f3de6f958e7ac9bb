#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "platform/async/timeout_error.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(dialogLog, "harlune.ui.dialogs")

} // namespace

DialogReply::~DialogReply() {
    // The flow still waiting must not wait for ever, nor read this reply once it is gone.
    if (Answer* waiting = std::exchange(_waiting, nullptr)) {
        waiting->_reply = nullptr;
        waiting->_waiter.resume();
    }
}

void DialogReply::give(const QVariant& value) {
    if (_done)
        return;
    _done = true;
    _value = value;
    emit given();
    if (_waiting)
        QMetaObject::invokeMethod(this, &DialogReply::resumeWaiter, Qt::QueuedConnection);
}

void DialogReply::resumeWaiter() {
    if (Answer* waiting = std::exchange(_waiting, nullptr))
        waiting->_waiter.resume();
}

void DialogReply::Answer::await_suspend(std::coroutine_handle<> waiter) noexcept {
    _waiter = waiter;
    _reply->_waiting = this;
}

QVariant DialogReply::Answer::await_resume() const {
    if (!_reply)
        throw platform::CancelledError(QStringLiteral("The dialog closed without an answer."));
    return _reply->_value;
}

QPointer<QObject> makeOverlayDialog(QQuickItem* context, const QUrl& source, QVariantMap properties) {
    QQuickWindow* window = context ? context->window() : nullptr;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine) {
        qCWarning(dialogLog) << "a dialog needs a shown view:" << source;
        return {};
    }
    QQmlComponent component(engine, source);
    // Creating a component that failed to compile crashes Qt 6.4 instead of reporting it.
    if (component.isError()) {
        qCWarning(dialogLog) << "the dialog did not load:" << component.errorString();
        return {};
    }
    // The dialog sits in the window's overlay: it takes the reading direction of the view it was opened from.
    QQmlExpression mirrored(qmlContext(context), context, QStringLiteral("LayoutMirroring.enabled"));
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem()));
    properties.insert(QStringLiteral("rtl"), rtl);
    QPointer<QObject> dialog = component.createWithInitialProperties(properties, qmlContext(context));
    if (!dialog) {
        qCWarning(dialogLog) << "the dialog did not load:" << component.errorString();
        return {};
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    // A dialog never outlives its window: its bindings and animations need the window's engine.
    dialog->setParent(window->contentItem());
    return dialog;
}

QCoro::Task<QVariant> showOverlayDialog(QQuickItem* context, QUrl source, QVariantMap properties,
                                        QObject* owned) {
    const QPointer<QObject> kept = owned;
    QPointer<DialogReply> reply = new DialogReply;
    properties.insert(QStringLiteral("reply"), QVariant::fromValue<QObject*>(reply.data()));
    QPointer<QObject> dialog = makeOverlayDialog(context, source, std::move(properties));
    if (!dialog) {
        delete reply;
        if (kept)
            kept->deleteLater();
        co_return QVariant{};
    }
    reply->setParent(dialog);
    if (kept)
        kept->setParent(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    DialogReply::Answer answer(reply.data()); // a reply already gone answers with a cancellation
    QVariant value = co_await answer;
    // Deleted later: the flow reads what it owned from the answer first.
    if (dialog)
        dialog->deleteLater();
    co_return value;
}

} // namespace harlune::ui

#include "moc_overlay_dialog.cpp"
