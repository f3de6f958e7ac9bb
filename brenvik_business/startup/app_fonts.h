#pragma once

#include <QCoroTask>
#include <QString>

namespace brenvik {

// The application's Persian face, from its resources. Texts styled "Vazirmatn" or "Roboto" are drawn with it.
inline constexpr char kAppFontAsset[] = ":/brenvik_business/fonts/persian-regular.ttf";

// Registers the application's font once; later calls answer the first call's outcome without loading again.
// Throws platform::UserError when the font cannot be read or registered.
QCoro::Task<void> loadFonts();

// The work behind loadFonts: reads `asset` and registers its face, then makes "Vazirmatn" and "Roboto" stand
// for it, in that order.
QCoro::Task<void> loadFontFamilies(QString asset);

// How many times the font's bytes were read in this process.
int fontReadsForTesting();

} // namespace brenvik
