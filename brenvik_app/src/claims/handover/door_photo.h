#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class QQuickItem;

namespace brenvik {

// A hand-over photo from the photo library, as the proofs take it: a JPEG or PNG of at most 3,000,000
// bytes. A picture that is neither, or too big, is re-encoded as a JPEG whose long side is at most 1280
// pixels. One that still cannot be used ends with the snack bar "Could not read this photo. Take another
// photo or choose a JPEG or PNG." over `context` and none; none also when cancelled or the view has gone.
QCoro::Task<std::optional<QByteArray>> pickDoorPhoto(QPointer<QQuickItem> context, QString wording);

} // namespace brenvik
