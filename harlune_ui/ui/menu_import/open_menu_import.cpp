/*
 * Shows the menu import page as a popup over the window of a given item and stays suspended until
 * the page's model emits `closed`. The coroutine frame owns that model while the popup only points
 * at it, so teardown has a fixed order: popup first, model second. An item without a window or
 * engine, or a page that does not load, ends the task early with a logged warning.
 */
#include "harlune_ui/ui/menu_import/open_menu_import.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/menu_import/menu_import_page_model.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace harlune::ui {
namespace {

Q_LOGGING_CATEGORY(openLog, "harlune.ui.menu_import.open")

} // namespace

QCoro::Task<void> openMenuImport(QQuickItem* context, AppModel* model, BuiltApp app) {
    QQuickWindow* window = context ? context->window() : nullptr;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine) {
        qCWarning(openLog) << "the menu import needs a shown view";
        co_return;
    }
    // The page's state outlives the view until the page has closed.
    auto page = std::make_unique<MenuImportPageModel>(model, std::move(app));
    QPointer<MenuImportPageModel> state = page.get();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/MenuImport/MenuImportPage.qml")));
    QPointer<QObject> popup = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())},
         {QStringLiteral("page"), QVariant::fromValue<QObject*>(page.get())}},
        qmlContext(context));
    if (!popup) {
        qCWarning(openLog) << "the menu import page did not load:" << component.errorString();
        co_return;
    }
    // With C++ ownership the QML engine does not garbage-collect the popup during the wait, so it
    // has to be deleted by hand below.
    QQmlEngine::setObjectOwnership(popup, QQmlEngine::CppOwnership);
    QMetaObject::invokeMethod(popup, "open");
    auto closing = qCoro(state.data(), &MenuImportPageModel::closed);
    co_await std::move(closing);
    // The popup may have been destroyed during the wait; the QPointer is then null and there is
    // nothing left to close.
    if (popup) {
        QMetaObject::invokeMethod(popup, "close");
        popup->deleteLater();
    }
    // The view goes first; the state with its draft after it.
    page.release()->deleteLater();
}

} // namespace harlune::ui
