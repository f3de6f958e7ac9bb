/*
 * Checks the permission first and shows the sheet only when it is not granted, no sheet was shown
 * in this run and there is still a window to show it over. The sheet's state shares this object's
 * permission request, and the value the sheet closes with becomes the result. The once-per-run
 * mark is set just before the sheet is built, so calls that end earlier do not use it up.
 */
#include "brenvik_app/src/place/location_first_ask.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/place/device_location_access.h"
#include "brenvik_app/src/place/location_ask_sheet_state.h"
#include "brenvik_app/src/place/location_permission_ask.h"
#include "brenvik_app/src/place/place_log.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>

namespace brenvik {

// _access is declared before _permission and so is initialised first; the fallback request reads
// the member because the parameter has been moved from by then.
LocationFirstAsk::LocationFirstAsk(std::shared_ptr<DeviceLocationAccess> access,
                                   std::shared_ptr<LocationPermissionAsk> permission, QObject* parent)
    : QObject(parent)
    , _access(std::move(access))
    , _permission(permission ? std::move(permission) : std::make_shared<LocationPermissionAsk>(_access)) {}

LocationFirstAsk::~LocationFirstAsk() = default;

QUrl LocationFirstAsk::sheetSource() {
    return QUrl(QStringLiteral("qrc:/Brenvik/Place/LocationAskSheet.qml"));
}

QCoro::Task<LocationAskResult> LocationFirstAsk::ask(QQuickItem* context, LocationReason reason) {
    // The permission check may outlast both this object and the view, so each is held through a
    // guarded pointer and tested afterwards.
    QPointer<LocationFirstAsk> self(this);
    QPointer<QQuickItem> view(context);
    std::shared_ptr<DeviceLocationAccess> access = _access;
    LocationPermission permission = LocationPermission::denied;
    try {
        auto checking = access->checkPermission();
        permission = co_await std::move(checking);
    } catch (const std::exception& error) {
        qCWarning(placeLog) << "The location permission could not be checked:" << error.what();
        co_return LocationAskResult::notAllowed;
    } catch (...) {
        qCWarning(placeLog) << "The location permission could not be checked";
        co_return LocationAskResult::notAllowed;
    }
    if (granted(permission))
        co_return LocationAskResult::alreadyAllowed;
    if (!self || self->_asked || !view || !view->window())
        co_return LocationAskResult::notAllowed;
    // No wait lies between the test of _asked and this line, so two overlapping calls cannot both
    // show a sheet.
    self->_asked = true;

    const bool persian = AppLocalizations::of(view)->isPersian();
    // Goes with the sheet, which binds to it until then.
    auto* state = new LocationAskSheetState(reason, access, self->_permission,
                                            permission == LocationPermission::deniedForever, persian);
    auto showing = harlune::ui::showOverlayDialog(
        view, sheetSource(), {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state)}}, state);
    const QVariant closedWith = co_await std::move(showing);
    // Only the allow path closes with true; a dismissal closes with nothing.
    const bool allowed = closedWith.typeId() == QMetaType::Bool && closedWith.toBool();
    co_return allowed ? LocationAskResult::allowedNow : LocationAskResult::notAllowed;
}

} // namespace brenvik

#include "moc_location_first_ask.cpp"
