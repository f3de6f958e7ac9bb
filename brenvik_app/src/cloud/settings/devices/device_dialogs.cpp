/*
 * Runs the dialogs that add and rename a device and hands their result to an awaiting caller. For
 * adding, the dialog edits a state object whose submit() stores the finished request body; once
 * the overlay has closed, the coroutine reads that body through a weak pointer. Renaming needs no
 * such object, because the text comes back as the overlay's own answer. Both give none without a
 * context, and both settle the wording before they suspend.
 */
#include "brenvik_app/src/cloud/settings/devices/device_dialogs.h"

#include "brenvik_app/src/cloud/settings/devices/device_requests.h"
#include "brenvik_app/src/cloud/settings/devices/device_words.h"
#include "brenvik_app/src/views/dialog_rules.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace brenvik {

AddDeviceState::AddDeviceState(QString kind, std::vector<Site> sites, qint64 appId, QString wording,
                               QObject* parent)
    : QObject(parent)
    , _kind(std::move(kind))
    , _sites(std::move(sites))
    , _appId(appId)
    , _wording(std::move(wording)) {}

// A kind other than "shared" gets the self-service title.
QString AddDeviceState::title() const {
    return deviceWord(_kind == u"shared" ? QStringLiteral("addShared") : QStringLiteral("addSelfService"),
                      _wording);
}

QVariantMap AddDeviceState::words() const {
    return deviceWords(_wording);
}

void AddDeviceState::setName(const QString& name) {
    // Cutting comes before comparing, so an 81st character typed at the end leaves the name equal
    // and emits nothing. The limit counts UTF-16 units, as counter() does, so an emoji usually
    // takes two or more.
    const QString kept = name.left(maxName);
    if (kept == _name)
        return;
    _name = kept;
    emit changed();
}

void AddDeviceState::setEmail(const QString& email) {
    if (email == _email)
        return;
    _email = email;
    emit changed();
}

QString AddDeviceState::counter() const {
    return DialogRules::counter(_wording, int(_name.size()), maxName);
}

QVariantList AddDeviceState::sites() const {
    QVariantList items;
    for (const Site& site : _sites)
        items.append(QVariantMap{{QStringLiteral("value"), site.app}, {QStringLiteral("label"), site.host}});
    return items;
}

void AddDeviceState::setAppId(qint64 appId) {
    if (appId == _appId)
        return;
    for (const Site& site : _sites) {
        if (site.app == appId) {
            _appId = appId;
            emit changed();
            return;
        }
    }
}

void AddDeviceState::submit() {
    if (_name.trimmed().isEmpty())
        return;
    // Stored before the signal, because answered() may close the dialog and addDeviceDialog reads
    // the body after that.
    _body = createDeviceBody(_name, _kind, _appId, _email);
    emit answered();
}

QCoro::Task<std::optional<Json>> addDeviceDialog(QQuickItem* context, QString kind, std::vector<Site> sites) {
    // An empty list has to stop here: front() below is undefined on it.
    if (!context || sites.empty())
        co_return std::nullopt;
    const QString wording = wordingAt(context);
    // Taken before the list is moved into the state on the next line.
    const qint64 first = sites.front().app;
    auto* state = new AddDeviceState(std::move(kind), std::move(sites), first, wording);
    // The state may be deleted before this coroutine resumes; the pointer then reads null and the
    // answer is none.
    const QPointer<AddDeviceState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Settings/AddDeviceDialog.qml")), std::move(properties),
        state);
    co_await std::move(showing);
    std::optional<Json> body;
    // What was typed goes with the state, which goes with the dialog.
    if (guard)
        body = guard->body();
    co_return body;
}

QCoro::Task<std::optional<QString>> askDeviceName(QQuickItem* context, QString name) {
    if (!context)
        co_return std::nullopt;
    const QString wording = wordingAt(context);
    QVariantMap properties{{QStringLiteral("title"), deviceWord(QStringLiteral("renameTitle"), wording)},
                           {QStringLiteral("text"), name},
                           {QStringLiteral("maxLength"), AddDeviceState::maxName},
                           {QStringLiteral("cancelLabel"), deviceWord(QStringLiteral("cancel"), wording)},
                           {QStringLiteral("saveLabel"), deviceWord(QStringLiteral("save"), wording)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Settings/DeviceNameDialog.qml")), std::move(properties));
    const QVariant value = co_await std::move(showing);
    // Only a string counts as a saved name: toString() would turn a bool or a number into text as
    // well.
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    // A text of spaces alone ends as an empty string, which is still a value and not none.
    co_return value.toString().trimmed();
}

} // namespace brenvik

#include "moc_device_dialogs.cpp"
