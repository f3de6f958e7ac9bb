#pragma once

#include "harlune_model/apps/built_app.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

// What the caller rules read of the business apps, which the apps manager (a package above the engine)
// plugs in. Every hook may be left empty: an empty hook answers as an engine without business apps would
// (no app, no records, no text), so the rules that need it do nothing.
struct CallerApps {
    // A text describing one record for the assistant: what a caller may hear of it (its id, its public
    // fields and its status); none when the app, the table or the record is gone.
    std::function<QCoro::Task<std::optional<QString>>(qint64 appId, QString table, qint64 rowId)> recordText;
    // The app of an id; none when there is no such app.
    std::function<QCoro::Task<std::optional<BuiltApp>>(qint64 appId)> app;
    // Every app, newest id first.
    std::function<QCoro::Task<std::vector<BuiltApp>>()> apps;
    // The records of an app's table as the manager sees them, at most `limit`; fails when the table cannot
    // be read.
    std::function<QCoro::Task<std::vector<Json>>(qint64 appId, QString table, int limit)> rows;
    // For the assistant: how the app takes orders now (times, fees, area and the menu, or that it is not
    // taking orders).
    std::function<QCoro::Task<QString>(qint64 appId)> orderFacts;
    // Whether a name is one the caller said: folded words within a small edit distance, or alike in sound.
    std::function<bool(const QString& name, const QString& heard)> namesMatch;
};

} // namespace harlune
