#pragma once

#include <QByteArray>

namespace harlune::testing {

// The photo the crash writer stores, again and again: a JPEG's first and last bytes around 256 KiB of a
// pattern, so a file cut short or mixed with another shows at once.
inline QByteArray writtenPhoto() {
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    bytes.reserve(256 * 1024 + 6);
    for (int n = 0; n < 256 * 1024; ++n)
        bytes.append(char((n * 31 + n / 1024) & 0xff));
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

} // namespace harlune::testing
