/*
 * Loads and saves the mute switch of the current workspace and finds the optional push views of
 * the program. _load fills _muted, and _save needs that value before it will run. The two share
 * _error and exclude each other through _loading and _saving, so at most one request of this
 * object is under way. Both emit `changed` when they start and when they finish, which is how the
 * views follow the flags.
 */
#include "brenvik_app/src/cloud/settings/website/notification_mute.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/site_requests.h"
#include "brenvik_app/src/cloud/settings/website/website_log.h"
#include "brenvik_app/src/cloud/settings/website/website_words.h"
#include "brenvik_app/src/cloud/ui/account_words.h"

#include "platform/async/start_guarded.h"

#include <QFile>
#include <QPointer>

#include <exception>

namespace brenvik {

NotificationMuteState::NotificationMuteState(QObject* parent)
    : SessionView(parent) {}

QVariantMap NotificationMuteState::words() const {
    return websiteWords({QStringLiteral("loadingNotifications"), QStringLiteral("saving"),
                         QStringLiteral("muteTitle"), QStringLiteral("muteSubtitle"),
                         QStringLiteral("tryAgain")},
                        wording());
}

void NotificationMuteState::sessionSet() {
    if (_started)
        return;
    _started = true;
    load();
}

void NotificationMuteState::load() {
    platform::startGuarded(this, _load());
}

void NotificationMuteState::save(bool muted) {
    platform::startGuarded(this, _save(muted));
}

QCoro::Task<void> NotificationMuteState::_load() {
    CloudSession* on = session();
    // Calls made while a load or save runs are dropped. As the requests cannot overlap, their
    // answers need no run number to tell old from new.
    if (_loading || _saving || !on || !on->workspace())
        co_return;
    _loading = true;
    _error.clear();
    emit changed();
    const QPointer<NotificationMuteState> self(this);
    std::optional<bool> loaded;
    QString failure;
    try {
        QCoro::Task<bool> loading = notificationsMuted(on->api(), on->workspace()->id);
        loaded = co_await std::move(loading);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (const std::exception& broken) {
        qCWarning(lcWebsiteSettings) << "The notification mute did not load:" << broken.what();
        // Also cancelled when the page goes: then there is no wording to read.
        if (self)
            failure = genericFailureText(wording());
    }
    if (!self)
        co_return;
    // A failed load keeps the value of an earlier one, so the switch stays usable after a failed
    // reload.
    if (loaded)
        _muted = loaded;
    _error = failure;
    _loading = false;
    emit changed();
}

QCoro::Task<void> NotificationMuteState::_save(bool muted) {
    CloudSession* on = session();
    // With no value loaded there is nothing to go back to on a refusal, so the save does not
    // start.
    if (_saving || _loading || !_muted || !on || !on->workspace())
        co_return;
    // _muted is untouched while the request runs. Going from false to true, muted() answers false
    // until the cloud has accepted the PUT, then true.
    _saving = true;
    _error.clear();
    emit changed();
    const QPointer<NotificationMuteState> self(this);
    bool saved = false;
    QString failure;
    try {
        QCoro::Task<void> saving = setNotificationsMuted(on->api(), on->workspace()->id, muted);
        co_await std::move(saving);
        saved = true;
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (const std::exception& broken) {
        qCWarning(lcWebsiteSettings) << "The notification mute was not saved:" << broken.what();
        // Also cancelled when the page goes: then there is no wording to read.
        if (self)
            failure = genericFailureText(wording());
    }
    if (!self)
        co_return;
    // Refused: the switch goes back to the value it had.
    if (saved)
        _muted = muted;
    // Empty after a success, so the last outcome alone decides whether an error shows.
    _error = failure;
    _saving = false;
    emit changed();
}

namespace {

// The push views are built after this library: the address is given only where the program holds them.
QString pushViewIfPresent(const QString& file) {
    // QFile needs the ":/" form and QML the "qrc:/" form of one resource:
    // ":/Brenvik/Push/NotificationButton.qml" is tested,
    // "qrc:/Brenvik/Push/NotificationButton.qml" is returned.
    const QString resource = QStringLiteral(":/Brenvik/Push/") + file;
    return QFile::exists(resource) ? QStringLiteral("qrc") + resource : QString();
}

} // namespace

QString NotificationMuteState::deviceButtonView() {
    return pushViewIfPresent(QStringLiteral("NotificationButton.qml"));
}

QString NotificationMuteState::deviceAlertsView() {
    return pushViewIfPresent(QStringLiteral("DeviceOrderAlertsSwitch.qml"));
}

} // namespace brenvik

#include "moc_notification_mute.cpp"
