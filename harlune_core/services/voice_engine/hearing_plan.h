#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

namespace harlune {

// Loopback ports of the hearing servers; settings so that tests can move them.
struct HearingPorts {
    quint16 whisper = 8910;
    quint16 accurate = 8912;
    // Extra server i (from 1) listens on extraBase + i.
    quint16 extraBase = 8930;

    quint16 extra(int index) const { return quint16(extraBase + index); }
};

// Hearing servers for `lines` calls at once: one per two calls, between 2 and 5, one for a single line.
int hearingServerCount(int lines);
// Threads of the main and the accurate server: half the processors, at least 2.
int hearingThreads(int processors);
// Threads of each extra server: an equal share of half the processors, at least 2.
int extraHearingThreads(int processors, int lines);
// Logical processors the system reports.
int processorCount();

// The URLs handed to the agent: the main server, then each extra port given (in that order).
QStringList hearingUrls(const HearingPorts& ports, const QList<quint16>& extraPorts);

// What it takes to bring the extra servers (listed by port in the order they were started) to the
// count wanted for `lines`.
struct ExtraHearingPlan {
    // Ports whose servers are ended, last started first.
    QList<quint16> end;
    // Ports to launch, lowest first.
    QList<quint16> start;
};
ExtraHearingPlan planExtraHearing(const HearingPorts& ports, const QList<quint16>& running, int lines);

} // namespace harlune
