/*
 * Keeps, in memory, which app and skills a caller number is bound to, and a bounded store of app
 * specifications. The two are linked by inUse: a specification stays while a number or the
 * scenario run refers to its app.
 */
#include "harlune_engine/engine/caller_app_bindings.h"

#include <utility>

namespace harlune {

// The pointer leads into the hash, so don't hold it across a change to the bindings or a co_await.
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

// Keeping an id again moves it to the end of _specOrder, so it counts as the newest. Both
// containers must hold the same ids.
void CallerAppBindings::keepAppSpecs(QHash<qint64, AppSpec> specs) {
    for (auto spec = specs.cbegin(); spec != specs.cend(); ++spec) {
        _appSpecs.insert(spec.key(), spec.value());
        _specOrder.removeOne(spec.key());
        _specOrder.append(spec.key());
    }
    trimAppSpecs(specs);
}

bool CallerAppBindings::inUse(qint64 appId) const {
    if (_scenarioApp == appId)
        return true;
    for (const qint64 bound : _callerApps)
        if (bound == appId)
            return true;
    // Being listed is enough, even with an empty set of skills.
    for (const AppKinds& kinds : _callerAppSkills)
        if (kinds.contains(appId))
            return true;
    return false;
}

// Walks from the oldest and stops at the limit. With 66 specifications, the oldest in use and the
// next two free, those two go and 64 remain. If too few are free, the store stays above the limit.
void CallerAppBindings::trimAppSpecs(const QHash<qint64, AppSpec>& justKept) {
    for (qsizetype at = 0; _appSpecs.size() > maxAppSpecs && at < _specOrder.size();) {
        const qint64 appId = _specOrder.at(at);
        if (justKept.contains(appId) || inUse(appId)) {
            ++at;
            continue;
        }
        // The index stays put, because removal moves the next id into this place.
        _appSpecs.remove(appId);
        _specOrder.removeAt(at);
    }
}

} // namespace harlune
