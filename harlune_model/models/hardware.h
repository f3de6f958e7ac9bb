#pragma once

#include <QCoroTask>
#include <QString>

namespace harlune {

class HardwareProbe;

// The facts of the computer the engine runs on.
struct Hardware {
    QString os;
    // The processor's brand text.
    QString chip;
    // A label of the graphics.
    QString gpu;
    int cores = 0;
    // Installed memory in GiB.
    double memoryGb = 0;
    // Free space of the home volume in GiB.
    double diskFreeGb = 0;
    // Apple silicon, where the GPU shares the memory.
    bool metal = false;

    QString gpuLabel() const;

    // Reads the facts of this computer off the event loop. Never fails: without facts the result is the
    // fallback record.
    static QCoro::Task<Hardware> detect();
    static Hardware detectWith(HardwareProbe& probe);

    // Simultaneous calls this computer's memory can carry, 1 to 10; 2 when the memory is unknown.
    static int suggestedLines();
    static int suggestedLinesWith(HardwareProbe& probe);

    bool operator==(const Hardware&) const = default;
};

// GB of memory that models may use: what the system and the other programs leave.
double usableMemoryGb(const Hardware& hardware);

} // namespace harlune
