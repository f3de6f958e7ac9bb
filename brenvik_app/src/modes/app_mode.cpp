/*
 * Maps modes and kinds of device to texts, icons and lists of modes, with no state that changes,
 * so calls may come in any order. The short name is the base: toString puts a prefix before it,
 * and modeNamed finds a mode by comparing against it, so writing and reading cannot drift apart.
 */
#include "brenvik_app/src/modes/app_mode.h"

#include <array>

namespace brenvik {

namespace {

// modeNamed searches only this list, so a mode left out could be written by modeName but not read
// back.
constexpr std::array kModes = {AppMode::local, AppMode::cloud, AppMode::pair};

} // namespace

QString modeName(AppMode mode) {
    switch (mode) {
    case AppMode::local:
        return QStringLiteral("local");
    case AppMode::cloud:
        return QStringLiteral("cloud");
    case AppMode::pair:
        return QStringLiteral("pair");
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return {};
}

QString toString(AppMode mode) {
    return QStringLiteral("AppMode.") + modeName(mode);
}

std::optional<AppMode> modeNamed(const QString& name) {
    for (const AppMode mode : kModes) {
        // Case counts: "cloud" is found, "Cloud" is not.
        if (modeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}

QString label(AppMode mode) {
    switch (mode) {
    case AppMode::local:
        return QStringLiteral("Run on this computer");
    case AppMode::cloud:
        return QStringLiteral("Brenvik Cloud");
    case AppMode::pair:
        return QStringLiteral("Pair with my computer");
    }
    return {};
}

QString iconName(AppMode mode) {
    switch (mode) {
    case AppMode::local:
        return QStringLiteral("computer");
    case AppMode::cloud:
        return QStringLiteral("public");
    case AppMode::pair:
        return QStringLiteral("smartphone");
    }
    return {};
}

QString toString(Device device) {
    switch (device) {
    case Device::computer:
        return QStringLiteral("Device.computer");
    case Device::phone:
        return QStringLiteral("Device.phone");
    case Device::web:
        return QStringLiteral("Device.web");
    case Device::other:
        return QStringLiteral("Device.other");
    }
    return {};
}

QList<AppMode> offeredModes(Device device) {
    // Cloud is in every list, local only in the computer's and pair only in the phone's.
    switch (device) {
    case Device::computer:
        return {AppMode::local, AppMode::cloud};
    case Device::phone:
        return {AppMode::cloud, AppMode::pair};
    case Device::web:
    case Device::other:
        return {AppMode::cloud};
    }
    return {};
}

Device currentDevice() {
    return Device::computer;
}

} // namespace brenvik
