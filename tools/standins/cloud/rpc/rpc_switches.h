#pragma once

#include "platform/json/json.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace cloud_standin {

// A method that answers "stepup_required" until the test's step-up for its area is done.
struct StepUpSwitch {
    int id = 0;
    // Empty: every tenant.
    QString tenant{};
    QString method{};
    // Sent as "area"; empty: no "area".
    QString area{};
    // Calls still to refuse; none: until done.
    std::optional<int> remaining{};

    Json toJson() const;
};

// What the link does to its frames for one tenant (or every tenant): close the socket after a number of
// further answers, send nothing at all, or send text that is not JSON in place of every frame.
struct LinkSwitch {
    std::optional<int> dropAfter{};
    bool silent = false;
    bool garbage = false;

    bool any() const { return dropAfter || silent || garbage; }
    Json toJson() const;
};

// The link faults tests set through the control prefix, per tenant or for all ("" as the tenant). A
// tenant's own switch wins over the one for all.
class RpcSwitches {
public:
    // Gives the switch its id.
    int addStepUp(StepUpSwitch stepUp);
    // The step-up that refuses this call, counted as used; none when the call may go on.
    std::optional<StepUpSwitch> takeStepUp(const QString& tenant, const QString& method);
    // Ends the step-ups of a tenant (empty: of every tenant) and area (none: every area): how many.
    int stepUpDone(const QString& tenant, const std::optional<QString>& area);

    void setLink(const QString& tenant, LinkSwitch link);
    // The switch in force for a tenant: its own, else the one for all.
    LinkSwitch link(const QString& tenant) const;
    // The tenant's own switch only ("" for all).
    LinkSwitch ownLink(const QString& tenant) const;
    // One answer went out on a socket of the tenant: true when that socket must now close (the drop is
    // spent then).
    bool countAnswer(const QString& tenant);

    void clear();
    // {"stepUps": [...], "links": {tenant or "*": {...}}}
    Json toJson() const;

private:
    std::vector<StepUpSwitch> _stepUps;
    std::map<QString, LinkSwitch> _links;
    int _lastId = 0;
};

} // namespace cloud_standin
