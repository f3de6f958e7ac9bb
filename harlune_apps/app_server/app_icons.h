#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace harlune {

// A site's icon when it has no logo: one character in a 5 by 7 dot font, drawn as smooth strokes on the
// site's colour, written as a PNG file with nothing but zlib. Drawing is exact per pixel and slow at the
// large sizes, so callers keep what they made.
class AppIcons {
public:
    // A PNG of size by size pixels (size at least 1): `character` upper-cased on the colour `colour`
    // ("#RRGGBB"; anything unreadable gives 2563EB). A character the font lacks, an empty text or more than
    // one character gives a plain square.
    static QByteArray letterIcon(int size, const QString& colour, const QString& character);

    // 0xRRGGBB from a colour text: every "#" removed, the rest read as hexadecimal, else 0x2563EB.
    static std::uint32_t rgbOf(const QString& colour);
    // Whether dark ink reads better than white on the colour (luminance above 170).
    static bool isLight(std::uint32_t rgb);

    // The CRC-32 PNG chunks carry (ISO 3309, reflected polynomial EDB88320).
    static std::uint32_t crc32(const QByteArray& bytes);
    // One PNG chunk: length, the four type letters, the data, and the CRC of type and data.
    static QByteArray chunk(const char (&type)[5], const QByteArray& data);
    // Four bytes, most significant first.
    static QByteArray bigEndian32(std::uint32_t value);
};

} // namespace harlune
