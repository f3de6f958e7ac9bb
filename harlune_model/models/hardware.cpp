/*
 * Turns the text answers of a HardwareProbe into a Hardware record, a suggested number of lines
 * and a memory budget. The logic sits in detectWith and suggestedLinesWith, which take any probe;
 * detect and suggestedLines pass them a LinuxHardwareProbe. A fact that does not parse becomes 0
 * or a default label, while an exception from the probe replaces the whole record or gives 2
 * lines.
 */
#include "harlune_model/models/hardware.h"

#include "harlune_model/models/linux_hardware_probe.h"
#include "platform/async/off_loop.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace harlune {

namespace {

constexpr double gib = 1024.0 * 1024.0 * 1024.0;

double realOrZero(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

double diskFreeGbFrom(const QString& report) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList lines = report.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return 0;
    const QStringList fields = lines.at(1).split(blanks);
    if (fields.size() < 4)
        return 0;
    // Field 3 is the Available column of df -k, counted in KiB: 2097152 / 1024 / 1024 gives 2 GiB.
    return realOrZero(fields.at(3)) / 1024 / 1024;
}

Hardware fallback(int cores) {
    Hardware hardware;
    hardware.os = QStringLiteral("macos");
    hardware.chip = QStringLiteral("Unknown processor");
    hardware.gpu = QStringLiteral("Unknown");
    hardware.cores = cores;
    return hardware;
}

} // namespace

QString Hardware::gpuLabel() const {
    return metal ? QString::fromUtf16(u"GPU (Metal) \u00b7 shared memory") : QStringLiteral("CPU only");
}

Hardware Hardware::detectWith(HardwareProbe& probe) {
    try {
        Hardware hardware;
        const QString chip = probe.cpuBrand();
        const double bytes = realOrZero(probe.memoryBytes());
        hardware.metal = probe.machine() == QLatin1String("arm64");
        hardware.os = probe.osName();
        hardware.gpu = hardware.metal ? (chip.isEmpty() ? QStringLiteral("Apple") : chip) +
                                            QString::fromUtf16(u" GPU \u00b7 Metal")
                                      : QStringLiteral("Integrated");
        hardware.diskFreeGb = diskFreeGbFrom(probe.diskFreeReport());
        hardware.chip = chip.isEmpty() ? QStringLiteral("Mac") : chip;
        hardware.cores = probe.cores();
        hardware.memoryGb = bytes / gib;
        return hardware;
    } catch (...) {
        // Facts are a convenience: a computer that does not tell still gets a record.
        return fallback(QThread::idealThreadCount());
    }
}

QCoro::Task<Hardware> Hardware::detect() {
    // The probe is created inside the work, which captures nothing, so no reference to a local of
    // this coroutine goes to the other thread.
    auto work = [] {
        LinuxHardwareProbe probe;
        return detectWith(probe);
    };
    co_return co_await platform::runOffLoop(std::move(work));
}

int Hardware::suggestedLinesWith(HardwareProbe& probe) {
    std::optional<qint64> bytes;
    try {
        bytes = platform::fields::parseInteger(platform::fields::trimmed(probe.memoryBytes()));
    } catch (...) {
        return 2;
    }
    // Zero and negative sizes count as unknown memory, not as a very small computer, which would
    // get 1.
    if (!bytes || *bytes <= 0)
        return 2;
    // Each limit below includes its own value: exactly 18 GiB gives 2, one byte more gives 3.
    const double gibs = double(*bytes) / gib;
    if (gibs <= 8)
        return 1;
    if (gibs <= 18)
        return 2;
    if (gibs <= 24)
        return 3;
    if (gibs <= 32)
        return 4;
    if (gibs <= 48)
        return 6;
    if (gibs <= 64)
        return 8;
    return 10;
}

int Hardware::suggestedLines() {
    LinuxHardwareProbe probe;
    return suggestedLinesWith(probe);
}

double usableMemoryGb(const Hardware& hardware) {
    const double share = hardware.metal ? 0.7 : 0.6;
    // 16 GiB with metal leaves 16 * 0.7 - 1.5 = 9.7; 2 GiB without it comes to -0.3 and is raised
    // to 0.
    return std::max(0.0, hardware.memoryGb * share - 1.5);
}

} // namespace harlune
