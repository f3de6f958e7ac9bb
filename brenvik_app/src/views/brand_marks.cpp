/*
 * Picks the logo and tagline and computes widths and scales for the branded views, keeping no
 * state.
 */
#include "brenvik_app/src/views/brand_marks.h"

#include "brenvik_app/src/views/brand_image.h"

#include <algorithm>

namespace brenvik {

QString BrandMarks::logoPath(bool business) {
    return business ? businessLogoPath() : generalLogoPath();
}

qreal BrandMarks::shrink(qreal natural, qreal available) {
    // Avoids dividing by zero for an unmeasured wordmark. Otherwise 200 into 150 gives 0.75, and
    // into 300 gives 1.
    if (natural <= 0)
        return 1;
    return std::clamp(available / natural, 0.0, 1.0);
}

qreal BrandMarks::columnWidth(qreal room, qreal maxWidth) {
    // Margins wider than the screen make the room negative; the width is then 0.
    return std::max(0.0, std::min(room, maxWidth));
}

QString BrandMarks::tagline(const QString& wording) {
    return inWording(
        wording,
        QStringLiteral("هوش مصنوعی شما تماس\u200Cهایتان را پاسخ می\u200Cدهد و برقرار می\u200Cکند: روی رایانهٔ "
                       "خودتان یا در فضای ابری برنویک."),
        QStringLiteral("Your AI answers and makes your calls: on your computer, or in Brenvik Cloud."));
}

} // namespace brenvik

#include "moc_brand_marks.cpp"
