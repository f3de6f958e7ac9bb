#pragma once

#include "brenvik_app/src/place/device_location_access.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QObject>
#include <QUrl>

#include <optional>

namespace brenvik::testing {

// A device whose answers the test sets. With `holdRequests`, a permission request waits until release().
class FakeLocationAccess : public QObject, public DeviceLocationAccess {
    Q_OBJECT
public:
    // By default the permission is not granted yet, but a request will grant it.
    LocationPermission current = LocationPermission::denied;
    LocationPermission requestAnswer = LocationPermission::whileInUse;
    bool checkFails = false;
    bool requestFails = false;
    bool settingsFail = false;
    bool holdRequests = false;
    int checks = 0;
    int requests = 0;
    int settingsOpened = 0;
    bool pending = false;

    QCoro::Task<LocationPermission> checkPermission() override {
        // Counted before the failure flag is read, so a failing call counts too; the other two
        // calls do the same.
        ++checks;
        if (checkFails)
            throw platform::UserError(QStringLiteral("The location service is not answering."));
        co_return current;
    }

    QCoro::Task<LocationPermission> requestPermission() override {
        ++requests;
        if (holdRequests) {
            // Tells the test that the request has arrived. A release() before that would be
            // missed, since nobody waits for the signal yet.
            pending = true;
            auto releasing = qCoro(this, &FakeLocationAccess::released);
            co_await std::move(releasing);
            pending = false;
        }
        if (requestFails)
            throw platform::UserError(QStringLiteral("The location request failed."));
        // Read after the wait, so a held request returns the answer passed to release().
        co_return requestAnswer;
    }

    QCoro::Task<void> openAppSettings() override {
        ++settingsOpened;
        if (settingsFail)
            throw platform::UserError(QStringLiteral("No settings to open."));
        co_return;
    }

    void release(LocationPermission answer) {
        // Set before the signal, which may resume the waiting request at once.
        requestAnswer = answer;
        emit released();
    }

signals:
    void released();
};

// Takes the URLs QDesktopServices hands to a scheme's handler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::optional<QUrl> opened{};

public slots:
    void open(const QUrl& url) { opened = url; }
};

} // namespace brenvik::testing
