/*
 * Plays the device's permission, location service and position in one object scripted through
 * public fields. An empty optional makes the matching call throw a platform::UserError, which lets
 * a test reach the failure paths. Prompts are counted and the requested time limit is kept for
 * checking.
 */
#pragma once

#include "brenvik_app/src/cloud/business/places/place_finder.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QObject>

#include <chrono>
#include <optional>

namespace brenvik::places_testing {

// A device whose location answers the test sets. With `holdPrompt`, the permission prompt waits for
// answerPrompt().
class FakeDeviceLocation : public QObject, public DeviceLocationAccess, public DevicePosition {
    Q_OBJECT
public:
    std::optional<bool> serviceIsOn = true; // none: the device cannot tell
    // Separate from the prompt's answer: granting at the prompt does not change what a later check
    // reports.
    std::optional<LocationPermission> permission = LocationPermission::whileInUse;   // none: the check fails
    std::optional<LocationPermission> promptAnswer = LocationPermission::whileInUse; // none: the prompt fails
    std::optional<DeviceSpot> position = DeviceSpot{53.9593, -1.0808};               // none: no fix in time
    bool holdPrompt = false;
    int prompts = 0;
    std::optional<std::chrono::milliseconds> askedLimit{};

    QCoro::Task<LocationPermission> checkPermission() override {
        if (!permission)
            throw platform::UserError(QStringLiteral("The permission cannot be read."));
        co_return *permission;
    }
    QCoro::Task<LocationPermission> requestPermission() override {
        // Counted before any hold, so a test can see that the prompt is open while it is still
        // unanswered.
        ++prompts;
        if (holdPrompt) {
            auto answered = qCoro(this, &FakeDeviceLocation::promptAnswered);
            co_await std::move(answered);
        }
        if (!promptAnswer)
            throw platform::UserError(QStringLiteral("The prompt failed."));
        co_return *promptAnswer;
    }
    QCoro::Task<void> openAppSettings() override { co_return; }
    QCoro::Task<bool> serviceOn() override {
        if (!serviceIsOn)
            throw platform::UserError(QStringLiteral("The location service cannot be read."));
        co_return *serviceIsOn;
    }
    // The limit is recorded but not waited out, so a missing position fails without delay.
    QCoro::Task<DeviceSpot> current(std::chrono::milliseconds limit) override {
        askedLimit = limit;
        if (!position)
            throw platform::UserError(QStringLiteral("No position within the time limit."));
        co_return *position;
    }

    // The answer is stored before the signal because the signal can resume the waiting prompt,
    // which then reads it. With no prompt waiting, the value simply serves the next one.
    void answerPrompt(LocationPermission answer) {
        promptAnswer = answer;
        emit promptAnswered();
    }

signals:
    void promptAnswered();
};

} // namespace brenvik::places_testing
