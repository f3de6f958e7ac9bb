#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace harlune::ui {

/**
 * @brief The base64 text of a picture fit for sending; decoding and encoding run off the event loop.
 *
 * Without `shrinkOnly`: a JPEG no wider than `width` and of at most 1,500,000 bytes is sent unchanged;
 * anything else is decoded and encoded as PNG at `width`, 1100 and 900 pixels wide in turn (never wider
 * than the picture) until the PNG has at most 2,500,000 bytes; the one at 900 is taken whatever its size.
 *
 * With `shrinkOnly`: a picture wider than `width` is scaled to `width` (keeping its proportions) and encoded
 * as PNG; a picture no wider is sent unchanged.
 *
 * JPEG, PNG, WebP and HEIC are read, standing upright by their orientation. Bytes that cannot be decoded (or
 * that would need too many pixels) are sent unchanged either way. Never fails.
 */
QCoro::Task<QString> photoForUpload(QByteArray bytes, int width = 1400, bool shrinkOnly = false);

/** @brief The same work on the calling thread (for code that already runs off the event loop). */
QString photoForUploadNow(const QByteArray& bytes, int width = 1400, bool shrinkOnly = false);

} // namespace harlune::ui
