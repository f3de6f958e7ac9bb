#pragma once

#include <QString>

namespace brenvik {

// A fixed text of the cloud side in its two wordings, as the screens' own small tables hold them.
struct TwoWordings {
    const char16_t* en;
    const char16_t* fa;
};

// The text in the wording of `locale`: Persian, with Persian digits, for "fa"; English otherwise.
QString inWording(const TwoWordings& words, const QString& locale);

} // namespace brenvik
