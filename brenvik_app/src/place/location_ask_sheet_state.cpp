/*
 * Picks the sheet's texts from the reason, the language and whether the permission is blocked, and
 * runs the two buttons. allow() starts the _allow() coroutine, which either opens the settings or
 * asks for the permission; its outcome leaves through finish() as true or false. A permanent
 * refusal does not close the sheet but switches it to its blocked form, where the same button
 * opens the settings. _busy keeps a second press out while a step is pending, and _shown, cleared
 * by sheetClosed(), stops a late answer from closing a sheet that is already gone.
 */
#include "brenvik_app/src/place/location_ask_sheet_state.h"

#include "brenvik_app/src/place/device_location_access.h"
#include "brenvik_app/src/place/location_permission_ask.h"
#include "brenvik_app/src/place/place_log.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

namespace {

struct Words {
    QString english;
    QString persian;
};

struct ReasonWords {
    Words title;
    Words body;
};

// The texts are built on the first call and live until the program ends, so callers may hold the
// reference.
const ReasonWords& wordsOf(LocationReason reason) {
    static const ReasonWords food{
        {QStringLiteral("Find food near you"), QStringLiteral("غذا را نزدیک خودتان پیدا کنید")},
        {QStringLiteral("Allow location so Brenvik can show restaurants and food in your city, and what "
                        "delivers to you."),
         QStringLiteral("اجازهٔ دسترسی به موقعیت را بدهید تا برنویک رستوران\u200Cها و غذاهای شهر شما و جاهایی "
                        "که برایتان ارسال دارند را نشان دهد.")}};
    static const ReasonWords business{
        {QStringLiteral("Allow location"), QStringLiteral("اجازهٔ دسترسی به موقعیت")},
        {QStringLiteral("Brenvik Business uses your location to put your business on the map and show the "
                        "deliveries’ map."),
         QStringLiteral("برنویک بیزینس از موقعیت شما برای نشان دادن کسب\u200Cوکارتان روی نقشه و نمایش نقشهٔ "
                        "ارسال سفارش\u200Cها استفاده می\u200Cکند.")}};
    static const ReasonWords delivery{
        {QStringLiteral("Allow location"), QStringLiteral("اجازهٔ دسترسی به موقعیت")},
        {QStringLiteral("Brenvik Delivery uses your location to show deliveries near you and guide you to "
                        "each address while you’re on duty."),
         QStringLiteral("برنویک دلیوری از موقعیت شما برای نشان دادن سفارش\u200Cهای نزدیک و راهنمایی تا هر "
                        "نشانی در زمان کار استفاده می\u200Cکند.")}};
    switch (reason) {
    case LocationReason::food:
        return food;
    case LocationReason::business:
        return business;
    case LocationReason::delivery:
        break;
    }
    return delivery;
}

const Words blockedBody{
    QStringLiteral("Location is turned off for this app. Turn it on in Settings to find what’s near you."),
    QStringLiteral("دسترسی به موقعیت برای این برنامه خاموش است. برای پیدا کردن جاهای نزدیک، آن را در تنظیمات "
                   "روشن کنید.")};
const Words openSettings{QStringLiteral("Open Settings"), QStringLiteral("باز کردن تنظیمات")};
const Words allowLocation{QStringLiteral("Allow location"), QStringLiteral("اجازهٔ موقعیت")};
const Words notNow{QStringLiteral("Not now"), QStringLiteral("فعلاً نه")};

} // namespace

LocationAskSheetState::LocationAskSheetState(LocationReason reason,
                                             std::shared_ptr<DeviceLocationAccess> access,
                                             std::shared_ptr<LocationPermissionAsk> permission, bool blocked,
                                             bool persian, QObject* parent)
    : QObject(parent)
    , _reason(reason)
    , _access(std::move(access))
    , _permission(std::move(permission))
    , _blocked(blocked)
    , _persian(persian) {}

QString LocationAskSheetState::title() const {
    const Words& words = wordsOf(_reason).title;
    return _persian ? words.persian : words.english;
}

QString LocationAskSheetState::body() const {
    // The blocked text is the same for each reason, while title() keeps the reason's own words; so
    // the body can change during the sheet's life and the title cannot.
    const Words& words = _blocked ? blockedBody : wordsOf(_reason).body;
    return _persian ? words.persian : words.english;
}

QString LocationAskSheetState::allowLabel() const {
    const Words& words = _blocked ? openSettings : allowLocation;
    return _persian ? words.persian : words.english;
}

QString LocationAskSheetState::allowIcon() const {
    return _blocked ? QStringLiteral("settings") : QStringLiteral("my_location");
}

QString LocationAskSheetState::laterLabel() const {
    return _persian ? notNow.persian : notNow.english;
}

void LocationAskSheetState::allow() {
    if (_busy || !_shown)
        return;
    QPointer<LocationAskSheetState> self(this);
    platform::startGuarded(this, _allow(), [self](const QString& message) {
        qCWarning(placeLog) << "The location sheet could not go on:" << message;
        // Both buttons work again: the person may try once more or choose "Not now".
        if (self)
            self->setBusy(false);
    });
}

void LocationAskSheetState::later() {
    // While a step is pending, _allow() alone decides how the sheet closes.
    if (_busy)
        return;
    finish(false);
}

void LocationAskSheetState::sheetClosed() {
    _shown = false;
}

QCoro::Task<void> LocationAskSheetState::_allow() {
    setBusy(true);
    // The sheet may be destroyed during either wait below, so self is tested after each one before
    // a member is touched.
    QPointer<LocationAskSheetState> self(this);
    if (_blocked) {
        // The local copy keeps the access alive through the wait even if this object goes.
        std::shared_ptr<DeviceLocationAccess> access = _access;
        auto opening = access->openAppSettings();
        co_await std::move(opening);
        // Opening the settings grants nothing by itself, so the sheet closes with false. If the
        // opening throws, this is skipped and the sheet stays open.
        if (self && self->_shown)
            self->finish(false);
        co_return;
    }
    std::shared_ptr<LocationPermissionAsk> permission = _permission;
    auto asking = permission->request();
    const LocationPermission answer = co_await std::move(asking);
    if (!self || !self->_shown)
        co_return;
    if (granted(answer)) {
        // _busy stays true here, so neither button reacts while the sheet closes.
        self->finish(true);
        co_return;
    }
    // Both fields are set before the one signal, so after deniedForever the view goes straight
    // from busy to the blocked texts. setBusy(false) would signal while _blocked still held its
    // old value.
    self->_busy = false;
    self->_blocked = answer == LocationPermission::deniedForever;
    emit self->changed();
    // A plain refusal closes the sheet; a permanent one leaves it open so that the person can go
    // on to the settings.
    if (!self->_blocked)
        self->finish(false);
}

void LocationAskSheetState::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    emit changed();
}

void LocationAskSheetState::finish(bool value) {
    if (!_shown)
        return;
    // Emitting does not clear _shown; that waits for the view to call sheetClosed().
    emit finishRequested(value);
}

} // namespace brenvik

#include "moc_location_ask_sheet_state.cpp"
