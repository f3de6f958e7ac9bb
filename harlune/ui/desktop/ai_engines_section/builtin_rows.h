#pragma once

#include "harlune_model/models/fit.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace harlune {
struct BuiltinModel;
}

namespace harlune::desk {

// One row of the built-in engine's model list: a catalogue entry or a file added from a link.
struct BuiltinRow {
    // "catalogue:" + the entry's id, or "file:" + the file's path.
    QString key;
    QString title;
    // "2.5 GB".
    QString size;
    bool recommended = false;
    bool inUse = false;
    bool downloaded = false;
    bool downloading = false;
    // The share done while downloading, 0 while unknown.
    double fraction = 0;
    // Under the title when not downloading.
    QString subtitle;
    // "great", "fits", "tight", "tooLarge" or "".
    QString fit;
    bool showDownload = false;
    QString downloadLabel;
    bool downloadPrimary = false;
    bool downloadEnabled = false;
    bool showUse = false;
    bool showDelete = false;
    // A tap on the row puts the model to work.
    bool canTap = false;
    // What useBuiltinModel is given, and what a delete removes.
    QString reference;
    QString path;
    QString deleteTitle;
    QString deleteText;

    QVariantMap toMap() const;
    bool operator==(const BuiltinRow&) const = default;
};

// What a catalogue row depends on besides its entry.
struct CatalogueFacts {
    bool downloaded = false;
    // "llm.builtin": a catalogue id, a file name or a path.
    std::optional<QString> builtinModel;
    // Present while its download runs: the fraction done, none while unknown.
    std::optional<std::optional<double>> pull;
    std::optional<Fit> fit;
    bool recommended = false;
    // The entry's file in the models folder.
    QString path;
};

BuiltinRow catalogueRow(const BuiltinModel& entry, const CatalogueFacts& facts);
// A file of the models folder that no catalogue entry names.
BuiltinRow linkRow(const QString& path, qint64 sizeBytes, const std::optional<QString>& builtinModel);
// Bytes as gigabytes with one decimal: "2.5 GB".
QString gigabytes(qint64 bytes);

} // namespace harlune::desk
