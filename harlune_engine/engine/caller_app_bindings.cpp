#include "harlune_engine/engine/caller_app_bindings.h"

#include <utility>

namespace harlune {

const AppKinds* CallerAppBindings::callerAppSkills(const QString& number) const {
    const auto found = _callerAppSkills.constFind(number);
    return found == _callerAppSkills.cend() ? nullptr : &found.value();
}

void CallerAppBindings::setCallerAppSkills(const QString& number, AppKinds kinds) {
    _callerAppSkills.insert(number, std::move(kinds));
}

void CallerAppBindings::forgetCallerAppSkills(const QString& number) {
    _callerAppSkills.remove(number);
}

std::optional<qint64> CallerAppBindings::callerApp(const QString& number) const {
    const auto found = _callerApps.constFind(number);
    if (found == _callerApps.cend())
        return std::nullopt;
    return found.value();
}

void CallerAppBindings::setCallerApp(const QString& number, qint64 appId) {
    _callerApps.insert(number, appId);
}

void CallerAppBindings::forgetCallerApp(const QString& number) {
    _callerApps.remove(number);
}

const AppSpec* CallerAppBindings::appSpec(qint64 appId) const {
    const auto found = _appSpecs.constFind(appId);
    return found == _appSpecs.cend() ? nullptr : &found.value();
}

void CallerAppBindings::keepAppSpec(qint64 appId, AppSpec spec) {
    _appSpecs.insert(appId, std::move(spec));
    _specOrder.removeOne(appId);
    _specOrder.append(appId);
    trimAppSpecs();
}

bool CallerAppBindings::inUse(qint64 appId) const {
    if (_scenarioApp == appId)
        return true;
    for (const qint64 bound : _callerApps)
        if (bound == appId)
            return true;
    for (const AppKinds& kinds : _callerAppSkills)
        if (kinds.contains(appId))
            return true;
    return false;
}

void CallerAppBindings::trimAppSpecs() {
    // The newest spec was just asked for by an agent choice still under way: it always stays.
    for (qsizetype at = 0; _appSpecs.size() > maxAppSpecs && at < _specOrder.size() - 1;) {
        const qint64 appId = _specOrder.at(at);
        if (inUse(appId)) {
            ++at;
            continue;
        }
        _appSpecs.remove(appId);
        _specOrder.removeAt(at);
    }
}

} // namespace harlune
