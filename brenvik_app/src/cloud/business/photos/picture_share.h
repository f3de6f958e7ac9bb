#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QRectF>
#include <QString>

#include <memory>

namespace brenvik {

// Where a picture goes when the owner saves it: the system's share sheet on the phone and the Mac. A
// failure throws with a sentence for the person.
class PictureShare {
public:
    virtual ~PictureShare() = default;
    // One file of `name` and `mimeType`; `anchor` is the control's place on screen, empty when it has none.
    virtual QCoro::Task<void> share(QByteArray bytes, QString name, QString mimeType, QRectF anchor) = 0;
};

// This desktop's form: the file goes into the Downloads folder (a new name when one is taken). A name with
// a path in it is refused.
class DownloadsPictureShare : public PictureShare {
public:
    // `folder` empty: the user's Downloads folder.
    explicit DownloadsPictureShare(QString folder = {})
        : _folder(std::move(folder)) {}
    QCoro::Task<void> share(QByteArray bytes, QString name, QString mimeType, QRectF anchor) override;
    // Where the last file went.
    const QString& lastPath() const { return _lastPath; }

private:
    QString _folder;
    QString _lastPath;
};

// The file name of a gallery picture: the part of its address after the last "/".
QString galleryFileName(const QString& url);
// "image/jpeg" for ".jpg" and ".jpeg", "image/webp" for ".webp", else "image/png"; the suffix in any case.
QString galleryMimeType(const QString& name);

} // namespace brenvik
