#pragma once

#include "harlune_engine/engine/caller_apps.h"

#include <functional>
#include <memory>

namespace harlune {

class AppEngine;
class AppsManager;

// The engine's callers' view of the business apps, read through whichever apps manager `current` answers
// at each call: the engine is made, and wants these hooks, before the manager exists. Null: no apps.
CallerApps callerAppsThrough(std::function<AppsManager*()> current);

// The apps manager over the engine's database, MCP manager, clock and timers: its model asks go through the
// engine's AI, its activity lines into the engine's log, its staff are the engine's local users. Where its
// servers listen is left to the caller; init() is not run.
std::unique_ptr<AppsManager> makeEngineApps(AppEngine& engine);

} // namespace harlune
