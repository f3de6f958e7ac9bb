#pragma once

#include <QString>

namespace harlune::testing {

// A u"..." literal as a QString: the tests' Persian and accented texts read as written.
inline QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace harlune::testing
