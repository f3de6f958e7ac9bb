/*
 * Runs the setup steps as one coroutine: it builds the model, shows it in a QML popup and suspends
 * until the model emits ended(). Approval and cancelling both close the popup, and only approval
 * sets the flag that decides whether answers are returned. The popup and the model can go in
 * either order, so each is watched through signals or a QPointer.
 */
#include "harlune_ui/ui/setup/show_setup_steps.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/setup/setup_steps_model.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(showLog, "harlune.ui.setup.show")

} // namespace

QCoro::Task<std::optional<SetupAnswers>> showSetupSteps(QQuickItem* context, AppModel* model,
                                                        AppTemplate from, bool marketAllowed,
                                                        MenuReading readMenu) {
    QQuickWindow* window = context ? context->window() : nullptr;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine) {
        qCWarning(showLog) << "the setup steps need a shown view";
        co_return std::nullopt;
    }
    // The steps own everything the owner types; they live exactly as long as this call.
    auto steps = std::make_unique<SetupStepsModel>(std::move(from), marketAllowed, std::move(readMenu));
    steps->setPicker(std::make_shared<QuickFilePicker>(*engine, window->contentItem()));
    // The limit itself counts as wide: 600 gives a dialog, 599 a full page. The width is read
    // once, before the view is created.
    const bool wide = window->width() >= setupStepsDialogWidth;
    steps->setDialog(wide);
    QQmlExpression mirrored(qmlContext(context), context, QStringLiteral("LayoutMirroring.enabled"));
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/Setup/SetupSteps.qml")));
    QPointer<QObject> popup = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())},
         {QStringLiteral("steps"), QVariant::fromValue<QObject*>(steps.get())},
         {QStringLiteral("appModel"), QVariant::fromValue<QObject*>(model)},
         {QStringLiteral("rtl"), rtl}},
        qmlContext(context));
    // No view holds the model at this point, so the unique_ptr may destroy it at once on return.
    if (!popup) {
        qCWarning(showLog) << "the setup steps did not load:" << component.errorString();
        co_return std::nullopt;
    }
    QQmlEngine::setObjectOwnership(popup, QQmlEngine::CppOwnership);
    // The model has no parent and is handed to QML as a property; explicit C++ ownership keeps the
    // garbage collector from deleting it while this coroutine still uses it.
    QQmlEngine::setObjectOwnership(steps.get(), QQmlEngine::CppOwnership);
    bool approved = false;
    // The flag is captured by reference, which works because it lives in the coroutine frame and
    // that frame outlasts the wait. With the popup as context object, the connection ends when the
    // popup is destroyed.
    QObject::connect(steps.get(), &SetupStepsModel::finished, popup, [&approved, popup] {
        approved = true;
        QMetaObject::invokeMethod(popup, "close");
    });
    QObject::connect(steps.get(), &SetupStepsModel::cancelled, popup,
                     [popup] { QMetaObject::invokeMethod(popup, "close"); });
    // A window closed under the steps takes the view with it: that ends the steps too.
    QObject::connect(popup, &QObject::destroyed, steps.get(), &SetupStepsModel::viewClosed);
    QMetaObject::invokeMethod(popup, "open");
    // Waits for ended() rather than finished(), so a cancel or a closed window resumes the
    // coroutine too.
    auto closing = qCoro(steps.get(), &SetupStepsModel::ended);
    co_await std::move(closing);
    // Must be filled before the model is released below, since the record is built from the
    // model's current state.
    std::optional<SetupAnswers> answers;
    if (approved)
        answers = steps->answers();
    // This runs inside the approval's or the close's own call chain: the view and the steps go once it has
    // unwound.
    if (popup)
        popup->deleteLater();
    // Releasing stops the unique_ptr from deleting the model when the coroutine returns, which
    // would be inside one of the model's own signals.
    steps.release()->deleteLater();
    co_return answers;
}

} // namespace harlune::ui
