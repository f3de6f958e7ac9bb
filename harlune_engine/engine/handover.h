#pragma once

#include <QString>

namespace harlune {

// A call passed on by an AI agent, to another agent or to a person: who takes it (an `agents` row), the
// note they were given and the name of the agent that passed it.
struct Handover {
    qint64 agentId = 0;
    QString brief;
    QString from;

    bool operator==(const Handover&) const = default;
};

} // namespace harlune
