#pragma once

#include "platform/core/user_error.h"

#include <QString>

#include <optional>

namespace brenvik {

// One model that runs on the device; fixed by the catalogue.
struct LocalModel {
    QString id;
    QString name;
    QString note;
    qint64 sizeBytes = 0;
    bool readsPictures = false;
    QString url;
    QString family;
    QString licence;
    int memoryGb = 0;
    int maxImages = 0;

    // The last path segment of the URL: the runtime knows installed models by it.
    QString fileName() const;

    bool operator==(const LocalModel&) const = default;
};

// Whether this device can run models at all, and its memory.
struct LocalAiDevice {
    bool supported = false;
    std::optional<QString> reason;
    std::optional<qint64> memoryMb;

    bool operator==(const LocalAiDevice&) const = default;
};

// A failure of the AI on the device, in one sentence for people.
class LocalAiException : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// A download that stopped because it was asked to.
class LocalAiCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "LocalAiCancelled"; }
};

} // namespace brenvik
