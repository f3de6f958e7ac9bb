#pragma once

#include "harlune_model/models/hardware_probe.h"

#include <QString>
#include <QStringList>

namespace harlune {

// The facts of a Linux computer: /proc/cpuinfo, /proc/meminfo, /etc/os-release, uname and df.
class LinuxHardwareProbe : public HardwareProbe {
public:
    QString cpuBrand() override;
    QString memoryBytes() override;
    QString machine() override;
    QString osName() override;
    QString diskFreeReport() override;
    int cores() override;

    // The parsing of each file, apart from reading it.
    static QString cpuBrandFrom(const QString& cpuinfo);
    static QString memoryBytesFrom(const QString& meminfo);
    static QString osNameFrom(const QString& osRelease);

    // Runs a program (no shell) and gives its standard output trimmed; empty when it cannot start, runs
    // too long or exits with a code other than 0.
    static QString run(const QString& program, const QStringList& arguments);
};

} // namespace harlune
