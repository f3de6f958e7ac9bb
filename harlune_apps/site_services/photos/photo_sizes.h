#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace harlune {

// The cleaned, sized copies of the pictures in one uploads folder, kept in its subfolder "_w" and made on
// a background worker the first time they are asked for. Requests for a copy that is being made wait for
// that one conversion. An upload that cannot be converted is refused without a new attempt until the file
// changes; a copy older than its upload is made again. Used on the event loop only.
class PhotoSizes {
public:
    // The widths a page may ask for; any other means the picture's own width.
    static constexpr int widths[] = {320, 640, 960, 1600};

    explicit PhotoSizes(QString folder);
    PhotoSizes(const PhotoSizes&) = delete;
    PhotoSizes& operator=(const PhotoSizes&) = delete;

    // The file to serve for the upload `name` at `width`: the upload itself for a GIF (animations are never
    // converted), else its copy, made when missing or stale; none when the name is not a plain file name or
    // the picture cannot be converted.
    QCoro::Task<std::optional<QString>> file(QString name, std::optional<int> width);

    // Makes the copy of `upload` at `copy`; the copy's path on success, none when the picture cannot be
    // decoded or the conversion failed otherwise (the failure is logged).
    QCoro::Task<std::optional<QString>> make(QString upload, QString copy, std::optional<int> width);

    // Where the copy of `name` at `width` lives: "_w/", the name up to its last ".", "-", the width or
    // "full", and ".png" for PNG uploads, else ".jpg".
    QString copyPath(const QString& name, std::optional<int> width) const;

    const QString& folder() const { return _folder; }
    // Conversions started since this object was made (each one decodes its upload once).
    int conversionsStarted() const { return _conversionsStarted; }
    // Whether `upload` (a path) is refused as it stands.
    bool hasFailed(const QString& upload) const;

private:
    // What a failed upload looked like, so that a replaced or edited file is tried again.
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    struct Pending;

    static FileStamp stampOf(const QString& path);

    QString _folder;
    std::map<QString, std::shared_ptr<Pending>> _pending;
    std::map<QString, FileStamp> _failed;
    int _conversionsStarted = 0;
};

} // namespace harlune
