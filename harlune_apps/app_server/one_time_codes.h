#pragma once

#include "platform/async/clock.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace harlune {

// Random codes that each open one thing once, for a short while: a code is made with the value it stands
// for, taken at most once, and forgotten when taken or when its life ends. Kept in memory only, so a
// restart ends them all.
class OneTimeCodes {
public:
    // `most`: the live codes kept at once; making one more forgets the oldest.
    OneTimeCodes(platform::Clock& clock, std::chrono::milliseconds life, std::size_t most = 8);

    // A new code of 256 random bits as URL-safe base64 (43 characters) that stands for `value`.
    QString make(QString value = {});
    // The value of the live code equal to `given`, which is then used up; none for any other text. Every
    // live code is compared in full, in constant time, so timing tells nothing about a guess.
    std::optional<QString> take(const QString& given);

private:
    struct Code {
        QString code;
        QString value;
        std::chrono::steady_clock::time_point until;
    };
    void forgetEnded();

    platform::Clock& _clock;
    std::chrono::milliseconds _life;
    std::size_t _most = 8;
    std::vector<Code> _codes{};
};

} // namespace harlune
