#pragma once

#include <QString>

namespace harlune {

// Where the facts of this computer come from. Each answer is the fact's text trimmed, or an empty text
// when the computer does not tell; a probe may also throw, which the reader treats like no facts at all.
class HardwareProbe {
public:
    virtual ~HardwareProbe() = default;

    // The processor's brand text.
    virtual QString cpuBrand() = 0;
    // Installed memory in bytes, as decimal text.
    virtual QString memoryBytes() = 0;
    // The machine architecture as uname -m gives it ("arm64" on Apple silicon).
    virtual QString machine() = 0;
    // The operating system's name and version, for example "macOS 14.5".
    virtual QString osName() = 0;
    // The output of df -k for the home volume: a header line and one line of fields.
    virtual QString diskFreeReport() = 0;
    virtual int cores() = 0;
};

} // namespace harlune
