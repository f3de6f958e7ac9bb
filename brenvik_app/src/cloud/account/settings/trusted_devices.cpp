/*
 * Lists the devices that may sign in without a code and lets the person remove one, remove all or
 * sign out everywhere. The first session set starts a load; its answer is parsed into the device
 * list, from which rows() builds the view's entries. Removal and signing out share one saving
 * flag, and removal edits the loaded list in place instead of loading again. Each task can outlive
 * the panel, so after a wait it tests a weak pointer to the panel before touching any member.
 */
#include "brenvik_app/src/cloud/account/settings/trusted_devices.h"

#include "brenvik_app/src/cloud/account/settings/settings_words.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace brenvik {

namespace {

// A value of another kind, such as a number or null, counts as absent and does not throw.
std::optional<QString> textOrNone(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    if (!value.is_string())
        return std::nullopt;
    return platform::toQString(value.get<std::string>());
}

QString iconFor(const QString& platform) {
    if (platform == u"ios" || platform == u"android")
        return QStringLiteral("smartphone");
    if (platform == u"web")
        return QStringLiteral("public");
    // Any other platform, including the empty text of a device that sent none, gets the computer
    // icon.
    return QStringLiteral("computer");
}

QString languageOf(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en");
}

} // namespace

TrustedDevice TrustedDevice::fromJson(const Json& json) {
    TrustedDevice device;
    device.id = platform::fields::textForm(platform::fields::member(json, "id"));
    // A missing label or platform becomes empty text, which titleOf() and iconFor() turn into a
    // default. The address and dates stay optional so that subtitleOf() can leave them out.
    device.label = textOrNone(json, "label").value_or(QString());
    device.platform = textOrNone(json, "platform").value_or(QString());
    device.ip = textOrNone(json, "ip");
    device.created = answer_fields::localDate(json, "createdAt");
    device.lastUsed = answer_fields::localDate(json, "lastUsedAt");
    device.expires = answer_fields::localDate(json, "expiresAt");
    return device;
}

// No id means the whole collection. An id is percent-encoded so that it stays one path segment:
// "a/b" ends the path with "/a%2Fb".
QString trustedDevicePath(const std::optional<QString>& id) {
    QString path = QStringLiteral("/api/me/trusted-devices");
    if (id)
        path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(*id));
    return path;
}

QCoro::Task<std::vector<TrustedDevice>> trustedDevices(ControlApi& api) {
    QCoro::Task<Json> loading = api._request(QByteArrayLiteral("GET"), trustedDevicePath(std::nullopt));
    const Json answer = co_await std::move(loading);
    std::vector<TrustedDevice> devices;
    const Json& list = platform::fields::member(answer, "devices");
    // An answer without a device array gives an empty list, not an error, and entries that are not
    // objects are skipped.
    if (list.is_array()) {
        for (const Json& item : list) {
            if (item.is_object())
                devices.push_back(TrustedDevice::fromJson(item));
        }
    }
    co_return devices;
}

// Without an id the DELETE goes to the collection's path and so covers all devices; a caller that
// means one device must pass its id.
QCoro::Task<void> removeTrustedDevices(ControlApi& api, std::optional<QString> id) {
    QCoro::Task<Json> removing = api._request(QByteArrayLiteral("DELETE"), trustedDevicePath(id));
    co_await std::move(removing);
}

TrustedDevicesPanelState::TrustedDevicesPanelState(QObject* parent)
    : SessionView(parent) {}

// The clock is not owned and must outlive its use here; null goes back to the system clock. The
// signal makes the views read the relative times again.
void TrustedDevicesPanelState::useClock(const platform::Clock* clock) {
    _clock = clock;
    emit changed();
}

QDateTime TrustedDevicesPanelState::now() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs());
}

bool TrustedDevicesPanelState::shown() const {
    // A list not loaded yet is different from an empty one. Before the first successful load the
    // panel shows, so loading or an error can be seen; once loaded and empty, it shows only for an
    // account with two-step codes on.
    if (!_devices || !_devices->empty())
        return true;
    const CloudSession* on = session();
    return on && on->me() && on->me()->account.totpEnabled;
}

QVariantMap TrustedDevicesPanelState::words() const {
    return settingsWords(wording());
}

QString TrustedDevicesPanelState::word(const QString& name) const {
    return settingsWord(name, wording());
}

QString TrustedDevicesPanelState::titleOf(const TrustedDevice& device) const {
    return device.label.isEmpty() ? word(QStringLiteral("aDevice")) : device.label;
}

// Joins only the parts that are known. The last sign-in is preferred, and the date trust began
// stands in when there is none. A device last used three hours ago with only an expiry besides
// reads, in English, "Last signed in 3 hours ago · until " and the date.
QString TrustedDevicesPanelState::subtitleOf(const TrustedDevice& device) const {
    QStringList parts;
    if (device.lastUsed)
        parts << word(QStringLiteral("lastSignedIn")) + agoText(*device.lastUsed, now(), wording());
    else if (device.created)
        parts << word(QStringLiteral("trustedSince")) + agoText(*device.created, now(), wording());
    if (device.ip && !device.ip->isEmpty())
        parts << isolateLtrWhenRtl(*device.ip, wording());
    if (device.expires)
        parts << word(QStringLiteral("until")) + AccountDates::format(*device.expires, languageOf(wording()));
    return parts.join(u' ' + settingsListSeparator(wording()) + u' ');
}

QVariantList TrustedDevicesPanelState::rows() const {
    QVariantList rows;
    // Gives no rows both before a load and for an empty list, so the rows alone cannot tell these
    // apart.
    if (!_devices)
        return rows;
    for (const TrustedDevice& device : *_devices)
        rows.append(QVariantMap{{"id", device.id},
                                {"title", titleOf(device)},
                                {"subtitle", subtitleOf(device)},
                                {"icon", iconFor(device.platform)}});
    return rows;
}

void TrustedDevicesPanelState::sessionSet() {
    // Only the first call loads; later ones leave the list and any error as they are.
    if (_started)
        return;
    _started = true;
    load();
}

void TrustedDevicesPanelState::load() {
    platform::startGuarded(this, _load());
}

void TrustedDevicesPanelState::remove(const QString& id, QQuickItem* context) {
    platform::startGuarded(this, _remove(id, context));
}

void TrustedDevicesPanelState::removeAll(QQuickItem* context) {
    platform::startGuarded(this, _remove(std::nullopt, context));
}

void TrustedDevicesPanelState::signOutEverywhere(QQuickItem* context) {
    platform::startGuarded(this, _signOutEverywhere(context));
}

QCoro::Task<void> TrustedDevicesPanelState::_load() {
    CloudSession* on = session();
    // One load runs at a time; a call made during it is dropped, not queued.
    if (_loading || !on)
        co_return;
    _loading = true;
    _error.clear();
    emit changed();
    const QPointer<TrustedDevicesPanelState> self(this);
    std::optional<std::vector<TrustedDevice>> loaded;
    QString failure;
    try {
        QCoro::Task<std::vector<TrustedDevice>> loading = trustedDevices(on->api());
        loaded = co_await std::move(loading);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (...) {
        // An answer that cannot be read: the panel's own sentence, so "Try again" stays offered. The load is
        // also cancelled when the panel goes: then there is no wording to read.
        if (self)
            failure = genericFailureText(wording());
    }
    if (!self)
        co_return;
    // A failed load leaves the earlier list in place, so its rows remain beside the error.
    if (loaded)
        _devices = std::move(loaded);
    _error = failure;
    _loading = false;
    emit changed();
}

QCoro::Task<void> TrustedDevicesPanelState::_remove(std::optional<QString> id, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    // The flag is shared with signing out everywhere, so a removal asked for while either is being
    // saved is ignored.
    if (_saving || !on)
        co_return;
    _saving = true;
    emit changed();
    const QPointer<TrustedDevicesPanelState> self(this);
    // The title is taken before the request because the row is gone by the time the message is
    // shown. A device not in the list is named by the general words.
    QString removedTitle = word(QStringLiteral("aDevice"));
    if (id && _devices) {
        const auto found = std::find_if(_devices->begin(), _devices->end(),
                                        [&](const TrustedDevice& device) { return device.id == *id; });
        if (found != _devices->end())
            removedTitle = titleOf(*found);
    }
    auto show = [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
    QCoro::Task<bool> removing = [](ControlApi& api, std::optional<QString> which) -> QCoro::Task<bool> {
        QCoro::Task<void> call = removeTrustedDevices(api, std::move(which));
        co_await std::move(call);
        co_return true;
    }(on->api(), id);
    // The runner gets its own copy of `show`, which leaves this one usable for the success message
    // below.
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(std::move(removing), show);
    const std::optional<bool> done = co_await std::move(guarded);
    if (!self)
        co_return;
    _saving = false;
    // An empty result means the request failed, so the list is left as it was. With no list loaded
    // there is nothing to edit, but the message still appears.
    if (done && _devices) {
        if (!id)
            _devices->clear();
        else
            _devices->erase(std::remove_if(_devices->begin(), _devices->end(),
                                           [&](const TrustedDevice& device) { return device.id == *id; }),
                            _devices->end());
    }
    emit changed();
    if (done)
        show(id ? removedTitle + word(QStringLiteral("asksAgain")) : word(QStringLiteral("noneTrusted")));
}

QCoro::Task<void> TrustedDevicesPanelState::_signOutEverywhere(QPointer<QQuickItem> context) {
    // The item is required here, unlike in _remove(), because the confirmation needs something to
    // open over.
    if (_saving || !session() || !context)
        co_return;
    const QPointer<TrustedDevicesPanelState> self(this);
    ConfirmOptions options;
    options.no = word(QStringLiteral("cancel"));
    options.danger = true;
    options.yesKey = QStringLiteral("sign-out-everywhere-yes");
    QCoro::Task<bool> asking =
        askConfirm(context, word(QStringLiteral("everywhereBody")), word(QStringLiteral("everywhereTitle")),
                   word(QStringLiteral("signOutEverywhere")), options);
    const bool yes = co_await std::move(asking);
    // The session is read again because the panel or its session may have gone while the question
    // was open. The saving flag is set only after a yes, so cancelling has nothing to undo.
    CloudSession* on = self ? session() : nullptr;
    if (!yes || !self || !on)
        co_return;
    _saving = true;
    emit changed();
    auto show = [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
    // The session is passed as a weak-pointer parameter so that it lives in the coroutine's frame,
    // not in the temporary lambda.
    QCoro::Task<bool> signingOut = [](QPointer<CloudSession> cloud) -> QCoro::Task<bool> {
        if (!cloud)
            co_return false;
        QCoro::Task<void> call = cloud->signOutEverywhere();
        co_await std::move(call);
        co_return true;
    }(on);
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(std::move(signingOut), show);
    co_await std::move(guarded);
    if (!self)
        co_return;
    // Cleared after success and failure alike, or the panel would refuse every later removal.
    _saving = false;
    emit changed();
}

} // namespace brenvik

#include "moc_trusted_devices.cpp"
