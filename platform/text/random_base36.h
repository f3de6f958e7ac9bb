#pragma once

#include <QRandomGenerator>
#include <QString>

namespace platform {

// `length` characters of 0-9 and a-z, each drawn on its own from the system's secure generator: file
// names and tokens that nobody outside can guess.
inline QString randomBase36(int length) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString text;
    text.reserve(length);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(kDigits[random->bounded(36)]));
    return text;
}

} // namespace platform
