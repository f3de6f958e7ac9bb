#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace harlune::ui {

/**
 * @brief The platform's own image codec, for pictures the portable readers (Qt's and libheif) do not know.
 * The Apple platforms read formats there through their system codec; this machine has none, so the default
 * reads nothing. Called off the event loop, so an implementation must be safe to use from a worker thread.
 */
class PlatformPictureCodec {
public:
    virtual ~PlatformPictureCodec() = default;

    /** @brief The width and height from the picture's header; invalid when it cannot be read. */
    virtual QSize headerSize(const QByteArray& bytes) const;
    /** @brief The first frame decoded at `size`; null when it cannot be decoded. */
    virtual QImage firstFrame(const QByteArray& bytes, QSize size) const;
};

} // namespace harlune::ui
