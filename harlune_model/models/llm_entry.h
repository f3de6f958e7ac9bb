#pragma once

#include "harlune_model/models/fit.h"

#include <QString>

#include <optional>

namespace harlune {

struct Hardware;

// A language model of the catalogue, by its name at the local model server.
struct LlmEntry {
    QString id;
    QString name;
    // One line for the model list.
    QString note;
    // Download and memory size.
    double sizeGb = 0;
    // Parameters in billions.
    double params = 0;
    // Carried unchanged from the catalogue.
    std::optional<QString> think;
    // Slow models are never picked or suggested.
    bool slow = false;

    // Memory the model needs to run: its size, a working overhead that grows with its parameters, and
    // 1 GB for the server.
    double needGb() const;
    Fit fit(const Hardware& hardware) const;

    bool operator==(const LlmEntry&) const = default;
};

} // namespace harlune
