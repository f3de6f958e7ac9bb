/*
 * Loads the picker's QML popup into the window of the context item, hands its model the starting
 * address and point, and suspends until that model reports that it has finished. The popup and its
 * model are held through guarded pointers, because either may be gone when the coroutine resumes.
 * A missing window, engine or model ends the call early with no place.
 */
#include "harlune_ui/ui/map_picker/show_map_picker.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/map_picker/map_picker_model.h"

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

Q_LOGGING_CATEGORY(showLog, "harlune.ui.map.show")

} // namespace

QCoro::Task<std::optional<PickedPlace>> showMapPicker(QQuickItem* context, AppModel* model, QString address,
                                                      std::optional<MapPoint> point,
                                                      MapPickerOptions options) {
    QQuickWindow* window = context ? context->window() : nullptr;
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine) {
        qCWarning(showLog) << "the map picker needs a shown view";
        co_return std::nullopt;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/MapPicker/MapPicker.qml")));
    // The width is read once, when the picker opens: 699 gives the page and 700 the dialog.
    const bool wide = window->width() >= mapPickerDialogWidth;
    // The picker lives in the window's overlay: it reads the reading direction where it was opened from.
    QQmlExpression mirrored(qmlContext(context), context, QStringLiteral("LayoutMirroring.enabled"));
    const bool rtl = mirrored.evaluate().toBool() || QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QPointer<QObject> popup = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())},
         {QStringLiteral("wide"), wide},
         {QStringLiteral("rtl"), rtl},
         {QStringLiteral("app"), QVariant::fromValue<QObject*>(model)}},
        qmlContext(context));
    if (!popup) {
        qCWarning(showLog) << "the map picker did not load:" << component.errorString();
        co_return std::nullopt;
    }
    // The popup is deleted by hand in this function, so the JavaScript engine must not collect it
    // while the coroutine waits.
    QQmlEngine::setObjectOwnership(popup, QQmlEngine::CppOwnership);
    QPointer<MapPickerModel> picker = qvariant_cast<MapPickerModel*>(popup->property("picker"));
    if (!picker) {
        delete popup;
        co_return std::nullopt;
    }
    if (options.timers)
        picker->setTimers(options.timers);
    // Only a given point makes a starting place; an address alone still reaches the model as text.
    std::optional<PickedPlace> given;
    if (point)
        given = PickedPlace{address, point->lat, point->lng};
    picker->configure(address, given);
    QMetaObject::invokeMethod(popup, "open");
    picker->start();
    auto closing = qCoro(picker.data(), &MapPickerModel::finished);
    co_await std::move(closing);
    std::optional<PickedPlace> picked;
    if (picker)
        picked = picker->picked();
    // Deletion waits for the event loop, so popup code still on the call stack can return first.
    if (popup)
        popup->deleteLater();
    co_return picked;
}

} // namespace harlune::ui
