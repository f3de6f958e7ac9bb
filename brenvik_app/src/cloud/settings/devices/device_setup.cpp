/*
 * Shows a device's one-time setup link and code, draws the link as a QR symbol and shares that
 * symbol as a PNG. showDeviceSetup pulls the texts out of the service's answer into a state
 * object, opens the dialog over it and clears the secrets when it closes. DeviceQrItem follows the
 * same state and repaints on its changed signal, so the picture keeps up with the link.
 */
#include "brenvik_app/src/cloud/settings/devices/device_setup.h"

#include "brenvik_app/src/cloud/settings/devices/device_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/qr_code.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/json/json_fields.h"

#include <QPainter>
#include <QQuickItem>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace brenvik {

namespace {

// Null becomes an empty text. Other types are not rejected but go through textForm.
QString answerText(const Json& answer, const char* key) {
    const Json& value = platform::fields::member(answer, key);
    if (value.is_null())
        return {};
    return platform::fields::textForm(value);
}

} // namespace

QImage deviceQrSymbol(const QString& text) {
    return qrModules(text, QrLevel::M);
}

DeviceSetupState::DeviceSetupState(QString deviceName, QString setupUrl, QString setupCode,
                                   std::optional<QString> emailNote, QString wording, QObject* parent)
    : QObject(parent)
    , _deviceName(std::move(deviceName))
    , _setupUrl(std::move(setupUrl))
    , _setupCode(std::move(setupCode))
    , _emailNote(std::move(emailNote))
    , _wording(std::move(wording)) {}

// The name passes through deviceNameIn so that its own digits survive the Persian wordings.
QString DeviceSetupState::title() const {
    return deviceWord(QStringLiteral("setupTitle"), _wording) + deviceNameIn(_deviceName, _wording);
}

QVariantMap DeviceSetupState::words() const {
    return deviceWords(_wording);
}

void DeviceSetupState::drop() {
    _setupUrl.clear();
    _setupCode.clear();
    // Makes bindings read the emptied values and a DeviceQrItem repaint, so the old link and code
    // do not stay on screen.
    emit changed();
}

void DeviceSetupState::download(QQuickItem* anchor) {
    // An empty link means drop() has run or the answer carried none, so there is nothing to
    // encode.
    if (_downloading || _setupUrl.isEmpty())
        return;
    // Taken before changed() is emitted, since a handler of that signal could destroy the anchor.
    const QPointer<QQuickItem> guard(anchor);
    _downloading = true;
    emit changed();
    // The same level as the code on screen.
    const QByteArray png = qrPng(_setupUrl, QrLevel::M);
    // Cleared ahead of the checks below; an early return would otherwise leave the flag set and
    // block each later download.
    _downloading = false;
    emit changed();
    if (!guard || png.isEmpty())
        return;
    ShareSheet* sheet = ShareSheet::of(_origin ? _origin.data() : guard.data());
    const QPointer<QQuickItem> shownAt = _origin ? _origin : guard;
    // Connected only around the shareFile call: repeated downloads do not pile up handlers, and a
    // later share started elsewhere does not report its failure here.
    const QMetaObject::Connection failed =
        connect(sheet, &ShareSheet::failed, this, [shownAt](const QString& message) {
            if (shownAt)
                harlune::ui::showSnack(shownAt, message);
        });
    sheet->shareFile(png, QStringLiteral("brenvik-device-setup.png"), guard, QStringLiteral("image/png"));
    disconnect(failed);
}

DeviceQrItem::DeviceQrItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {}

void DeviceQrItem::setSetup(DeviceSetupState* setup) {
    if (setup == _setup)
        return;
    // Without this, the previous state would go on triggering repaints of an item that no longer
    // shows it.
    disconnect(_changes);
    _setup = setup;
    if (setup)
        _changes = connect(setup, &DeviceSetupState::changed, this, [this] { update(); });
    emit setupChanged();
    update();
}

void DeviceQrItem::paint(QPainter* painter) {
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, Qt::white);
    // The weak pointer turns null when the state is deleted, which leaves a plain white square.
    if (!_setup)
        return;
    const QImage symbol = deviceQrSymbol(_setup->setupUrl());
    if (symbol.isNull())
        return;
    // A quiet zone of two modules inside the white square, whole pixels per module where they fit.
    const qreal side = std::min(width(), height());
    const int modules = symbol.width() + 4;
    // Rounding down gives every module the same whole size. With 29 modules and a side of 200, 200
    // / 33 gives 6 pixels each, the symbol is 174 wide and a margin of 13 remains on both sides,
    // just over two modules. Below one pixel per module the size stays at 1.
    const qreal unit = std::max<qreal>(1, std::floor(side / modules));
    const qreal drawn = unit * symbol.width();
    const QRectF target((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    // Smoothing would blur the module edges when the one-pixel modules are scaled up.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, symbol);
}

QCoro::Task<void> showDeviceSetup(QQuickItem* context, Json answer, std::optional<QString> emailNote) {
    if (!context)
        co_return;
    const QString wording = wordingAt(context);
    const Json& device = platform::fields::member(answer, "device");
    QString name = answerText(device, "name");
    // Covers an answer without a usable "device" as well as a null name; an empty string is kept
    // as the name.
    if (!device.is_object() || platform::fields::member(device, "name").is_null())
        name = deviceWord(QStringLiteral("theDevice"), wording);
    auto* state = new DeviceSetupState(name, answerText(answer, "setup_url"),
                                       answerText(answer, "setup_code"), std::move(emailNote), wording);
    state->setOrigin(context);
    const QPointer<DeviceSetupState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Settings/DeviceSetupDialog.qml")), std::move(properties),
        state);
    co_await std::move(showing);
    // If the state outlives the dialog for a moment, the secrets are cleared now and do not wait
    // for its deletion.
    if (guard) {
        guard->drop();
    }
}

} // namespace brenvik

#include "moc_device_setup.cpp"
