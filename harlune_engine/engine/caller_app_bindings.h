#pragma once

#include "harlune_model/apps/app_spec.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace harlune {

// App skill kinds ("all", "reception", "book:<table>", "order:<table>") by business app id.
using AppKinds = QMap<qint64, QSet<QString>>;

// Which business app, and which of its skills, each caller's answering agent may use, as the agent choice
// found them; read by the caller tool rules on every tool list. Keyed by caller number: two calls from one
// number share an entry (the later writer wins). Call end forgets a number's entries.
class CallerAppBindings {
public:
    // Specifications kept for the rules. Apps come and go over the life of the engine, so older ones that
    // no caller is bound to are let go past this many.
    static constexpr qsizetype maxAppSpecs = 64;

    // The answering agent's app skills for a number; null when the number is not limited.
    const AppKinds* callerAppSkills(const QString& number) const;
    void setCallerAppSkills(const QString& number, AppKinds kinds);
    void forgetCallerAppSkills(const QString& number);

    // The business app the answering agent of a number is bound to.
    std::optional<qint64> callerApp(const QString& number) const;
    void setCallerApp(const QString& number, qint64 appId);
    void forgetCallerApp(const QString& number);

    // The app a scenario run is testing.
    const std::optional<qint64>& scenarioApp() const { return _scenarioApp; }
    void setScenarioApp(std::optional<qint64> appId) { _scenarioApp = appId; }

    // The layout (tables and fields) last read for an app, or null.
    const AppSpec* appSpec(qint64 appId) const;
    // Keeps (or replaces) apps' specifications, then lets go of the oldest ones no caller or scenario run
    // is bound to while there are more than maxAppSpecs. The ones kept together here all stay: an agent
    // choice still under way is about to bind a caller to them.
    void keepAppSpecs(QHash<qint64, AppSpec> specs);
    void keepAppSpec(qint64 appId, AppSpec spec) { keepAppSpecs({{appId, std::move(spec)}}); }
    qsizetype appSpecCount() const { return _appSpecs.size(); }

private:
    bool inUse(qint64 appId) const;
    void trimAppSpecs(const QHash<qint64, AppSpec>& justKept);

    QHash<QString, AppKinds> _callerAppSkills;
    QHash<QString, qint64> _callerApps;
    QHash<qint64, AppSpec> _appSpecs;
    // App ids of _appSpecs, the least recently kept first.
    QList<qint64> _specOrder;
    std::optional<qint64> _scenarioApp;
};

} // namespace harlune
