/*
 * The base codec reads nothing: its invalid size makes platformRoute() throw
 * PictureFormatException.
 */
#include "harlune_ui/ui/shared/platform_picture_codec.h"

namespace harlune::ui {

QSize PlatformPictureCodec::headerSize(const QByteArray&) const {
    return {};
}

QImage PlatformPictureCodec::firstFrame(const QByteArray&, QSize) const {
    return {};
}

} // namespace harlune::ui
