/*
 * Loads the business details sheet into the window of the calling view, opens it and suspends
 * until its model emits finished(). The sheet creates that model itself and exposes it as the
 * "details" property, which is how the wait gets its signal. Failures before opening end the
 * coroutine early, with no error passed to the caller.
 */
#include "harlune_ui/ui/setup/show_business_details.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/setup/business_details_model.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(businessDetailsShowLog, "harlune.ui.details.show")

} // namespace

QCoro::Task<void> showBusinessDetails(QQuickItem* context, AppModel* model, qint64 appId, bool justMade) {
    QQuickWindow* window = context ? context->window() : nullptr;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine) {
        qCWarning(businessDetailsShowLog) << "the details page needs a shown view";
        co_return;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/Setup/BusinessDetailsSheet.qml")));
    // The sheet lives in the window's overlay: it takes the reading direction of the view it came from.
    QQmlExpression mirrored(qmlContext(context), context, QStringLiteral("LayoutMirroring.enabled"));
    // Either source is enough: a mirrored view inside a left-to-right application still gives a
    // right-to-left sheet.
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QPointer<QObject> sheet = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())},
         {QStringLiteral("model"), QVariant::fromValue<QObject*>(model)},
         {QStringLiteral("appId"), appId},
         {QStringLiteral("justMade"), justMade},
         {QStringLiteral("rtl"), rtl}},
        qmlContext(context));
    if (!sheet) {
        qCWarning(businessDetailsShowLog) << "the details page did not load:" << component.errorString();
        co_return;
    }
    // Keeps the QML garbage collector from deleting the sheet; its lifetime then rests on the
    // parent set below and the deletion at the end.
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    // Gone with the window if the window goes first.
    sheet->setParent(window->contentItem());
    QPointer<BusinessDetailsModel> details = qvariant_cast<BusinessDetailsModel*>(sheet->property("details"));
    if (!details) {
        // Nothing of the sheet is running yet, so it can be deleted directly here.
        delete sheet;
        co_return;
    }
    QMetaObject::invokeMethod(sheet, "open");
    auto closing = qCoro(details.data(), &BusinessDetailsModel::finished);
    co_await std::move(closing);
    // The wait resumes inside the emission of finished(), so deletion is left to the event loop.
    // The QPointer is null if the window already took the sheet with it.
    if (sheet)
        sheet->deleteLater();
}

} // namespace harlune::ui
