#pragma once

#include "harlune_ui/ui/shared/photo_pick.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

class QQuickItem;

namespace brenvik {

using harlune::ui::PickedPhoto;

// The business screens' one way to photos of this device: the open dialog under "Photos" (jpg, jpeg, png,
// webp, heic), the files read whole and unchanged, in the dialog's order. Never fails: when the dialog or a
// file fails, the snack bar above `screen` (while it is still shown) says the photo could not be read, and
// the photos read before that file are kept. Cancelling answers none, silently.
QCoro::Task<QList<PickedPhoto>> pickBusinessPhotos(harlune::ui::FilePicker& picker,
                                                   QPointer<QQuickItem> screen, bool many = false);
// The same over the Qt Quick file dialog of the window of `screen`.
QCoro::Task<QList<PickedPhoto>> pickBusinessPhotos(QPointer<QQuickItem> screen, bool many = false);

// A HEIF/HEIC file (an "ftyp" box of an image brand).
bool isHeic(const QByteArray& bytes);
// The picture decoded, HEIC through libheif and the rest through Qt; null when it is not one. Pictures of
// more than `maxPixels` are refused before decoding, so a huge one cannot take the memory.
QImage decodeBusinessPhoto(const QByteArray& bytes, qint64 maxPixels = 64'000'000);
// The width and height from the header alone; invalid when unreadable.
QSize businessPhotoSize(const QByteArray& bytes);
// A "data:" address a view can show: the bytes as they are, or for HEIC a PNG made from them; empty when the
// picture cannot be shown.
QString businessPhotoUrl(const QByteArray& bytes);

} // namespace brenvik
