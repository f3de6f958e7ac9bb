/*
 * Holds the faults tests ask for in memory: a list of step-ups, searched in the order they were
 * added, and a map of link switches. takeStepUp and countAnswer are more than lookups: they count
 * down what they find and delete it once spent, so call them once per request or answer.
 */
#include "tools/standins/cloud/rpc/rpc_switches.h"

namespace cloud_standin {

Json StepUpSwitch::toJson() const {
    Json out = {{"id", id}, {"method", method.toStdString()}};
    if (!tenant.isEmpty())
        out["tenant"] = tenant.toStdString();
    if (!area.isEmpty())
        out["area"] = area.toStdString();
    if (remaining)
        out["count"] = *remaining;
    return out;
}

Json LinkSwitch::toJson() const {
    return Json{
        {"dropAfter", dropAfter ? Json(*dropAfter) : Json()}, {"silent", silent}, {"garbage", garbage}};
}

int RpcSwitches::addStepUp(StepUpSwitch stepUp) {
    // Overwrites any id passed in. clear() leaves the counter alone, so ids are not reused.
    stepUp.id = ++_lastId;
    _stepUps.push_back(std::move(stepUp));
    return _lastId;
}

std::optional<StepUpSwitch> RpcSwitches::takeStepUp(const QString& tenant, const QString& method) {
    for (auto it = _stepUps.begin(); it != _stepUps.end(); ++it) {
        if (it->method != method || (!it->tenant.isEmpty() && it->tenant != tenant))
            continue;
        // Copied before the erase can invalidate it. With remaining 2, the first call leaves 1 and
        // the second reaches 0 and removes the switch, yet both are refused.
        StepUpSwitch found = *it;
        if (it->remaining && --*it->remaining <= 0)
            _stepUps.erase(it);
        return found;
    }
    return std::nullopt;
}

int RpcSwitches::stepUpDone(const QString& tenant, const std::optional<QString>& area) {
    const auto before = _stepUps.size();
    std::erase_if(_stepUps, [&](const StepUpSwitch& stepUp) {
        // A step-up set for every tenant ends as soon as one tenant is done.
        return (tenant.isEmpty() || stepUp.tenant.isEmpty() || stepUp.tenant == tenant) &&
               (!area || stepUp.area == *area);
    });
    return int(before - _stepUps.size());
}

void RpcSwitches::setLink(const QString& tenant, LinkSwitch link) {
    // An all-off switch is removed, not stored, so the tenant falls back to the one for all.
    if (link.any())
        _links[tenant] = link;
    else
        _links.erase(tenant);
}

LinkSwitch RpcSwitches::link(const QString& tenant) const {
    if (const auto own = _links.find(tenant); own != _links.end())
        return own->second;
    if (const auto all = _links.find(QString()); all != _links.end())
        return all->second;
    return {};
}

LinkSwitch RpcSwitches::ownLink(const QString& tenant) const {
    const auto own = _links.find(tenant);
    return own == _links.end() ? LinkSwitch{} : own->second;
}

bool RpcSwitches::countAnswer(const QString& tenant) {
    auto found = _links.find(tenant);
    if (found == _links.end())
        found = _links.find(QString());
    if (found == _links.end() || !found->second.dropAfter)
        return false;
    // With dropAfter 2 the first answer returns false, the second true. Tenants on the switch for
    // all share its countdown.
    if (--*found->second.dropAfter > 0)
        return false;
    found->second.dropAfter.reset();
    if (!found->second.any())
        _links.erase(found);
    return true;
}

void RpcSwitches::clear() {
    _stepUps.clear();
    _links.clear();
}

Json RpcSwitches::toJson() const {
    Json stepUps = Json::array();
    for (const StepUpSwitch& stepUp : _stepUps)
        stepUps.push_back(stepUp.toJson());
    Json links = Json::object();
    for (const auto& [tenant, link] : _links)
        links[tenant.isEmpty() ? std::string("*") : tenant.toStdString()] = link.toJson();
    return Json{{"stepUps", std::move(stepUps)}, {"links", std::move(links)}};
}

} // namespace cloud_standin
