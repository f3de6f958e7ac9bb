#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

// The largest file the picker reads; anything bigger is refused before it is read.
inline constexpr qint64 foodPhotoLargestFile = 50LL * 1024 * 1024;

// Asks for one picture file over the view: the chosen file's path, none when cancelled. Throws when the
// photos cannot be opened. Replaceable (tests); by default the desktop's file dialog over `context`.
extern std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> chooseFoodPhotoFile;

// One picture from the photo library: the chosen file's bytes, a picture whose long side is over 1280 pixels
// scaled down and re-encoded as JPEG at quality 82 (decoded off the event loop). Bytes that are no picture
// come back as read, for the caller's check to word. None when cancelled, when the view has gone, and after
// a snack bar over `context` in the wording when the photos cannot be opened or the file is too big to read.
QCoro::Task<std::optional<QByteArray>> pickFoodPhoto(QPointer<QQuickItem> context, QString wording);

} // namespace brenvik
