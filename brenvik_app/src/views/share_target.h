#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <optional>

namespace brenvik {

/**
 * @brief What the platform does with something shared. The anchor is where the share was asked for, in
 * screen coordinates, for platforms that point their sheet at it. Failures throw ShareError.
 */
class ShareTarget {
public:
    virtual ~ShareTarget() = default;

    virtual void shareText(const QString& text, const QString& subject, std::optional<QRectF> anchor) = 0;
    virtual void shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                           std::optional<QRectF> anchor) = 0;
};

} // namespace brenvik
