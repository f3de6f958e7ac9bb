#include "harlune_core/services/voice_engine/hearing_plan.h"

#include <QThread>

#include <algorithm>

namespace harlune {

int hearingServerCount(int lines) {
    if (lines <= 1)
        return 1;
    return std::clamp((lines + 1) / 2, 2, 5);
}

int hearingThreads(int processors) {
    return std::max(2, processors / 2);
}

int extraHearingThreads(int processors, int lines) {
    return std::max(2, processors / (2 * hearingServerCount(lines)));
}

int processorCount() {
    return std::max(1, QThread::idealThreadCount());
}

QStringList hearingUrls(const HearingPorts& ports, const QList<quint16>& extraPorts) {
    QStringList urls{QStringLiteral("http://127.0.0.1:%1").arg(ports.whisper)};
    for (quint16 port : extraPorts)
        urls << QStringLiteral("http://127.0.0.1:%1").arg(port);
    return urls;
}

ExtraHearingPlan planExtraHearing(const HearingPorts& ports, const QList<quint16>& running, int lines) {
    const int wanted = hearingServerCount(lines) - 1;
    QList<quint16> wantedPorts;
    for (int index = 1; index <= wanted; ++index)
        wantedPorts << ports.extra(index);

    ExtraHearingPlan plan;
    // Servers outside the wanted ports go, newest first, so the set always stays 1..wanted.
    for (auto it = running.crbegin(); it != running.crend(); ++it) {
        if (!wantedPorts.contains(*it))
            plan.end << *it;
    }
    for (quint16 port : wantedPorts) {
        if (!running.contains(port))
            plan.start << port;
    }
    return plan;
}

} // namespace harlune
