#pragma once

#include "harlune_model/models/fit.h"

#include <QString>
#include <QUrl>

#include <span>

namespace harlune {

struct Hardware;

// A recommended model of the built-in engine: one GGUF file on Hugging Face.
struct BuiltinModel {
    QString id;
    QString name;
    // "owner/name" of the Hugging Face repository.
    QString repo;
    // The file name, in the repository and on disk.
    QString file;
    QString note;
    qint64 sizeBytes = 0;
    // Parameters in billions.
    double params = 0;
    // Reasons aloud unless the server is told not to.
    bool thinks = false;

    // The fixed catalogue, in the order the pages list it.
    static std::span<const BuiltinModel> catalogue();
    // The first entry whose id or file equals the text exactly.
    static const BuiltinModel* byId(const QString& text);
    // The entry to recommend for this computer; "qwen3-4b-instruct-2507" without hardware facts.
    static const BuiltinModel& pickDefault(const Hardware* hardware);

    // The file's size plus 1 GB for the server, in GB.
    double needGb() const;
    // Judged with room for two slots of 16384 tokens.
    Fit fit(const Hardware& hardware) const;
    QUrl downloadUrl() const;
};

// Attention cache per token of context, in kilobytes, by parameter count in billions.
int kvKbPerToken(double params);

// An https address on Hugging Face with that path, each segment percent-encoded.
QUrl hfUri(const QString& path);

} // namespace harlune
