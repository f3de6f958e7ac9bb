#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace harlune {

// Where the pages find the interface font; the version is in the name so that browsers may keep it for good.
inline constexpr char kInterfaceFontPath[] = "/fonts/inter-5.3.0.woff2";
// The folder of the restaurant designs' fonts.
inline constexpr char kRestaurantFontFolder[] = "/fonts/restaurant/";

// The WOFF2 bytes of a built-in font path: one of the restaurant designs' 30 families under
// "/fonts/restaurant/" or the interface font. Only the exact names are known, so no other path (another
// case, a folder, "..", an encoded separator) reaches a file.
std::optional<QByteArray> fontBytes(QStringView path);

} // namespace harlune
