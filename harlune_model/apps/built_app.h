#pragma once

#include "harlune_model/apps/app_spec.h"

#include <cstdint>
#include <string>

namespace harlune {

// The run state of an app, stored by name in the apps table's "status" column.
enum class AppRun { stopped, running, paused };
const char* appRunName(AppRun run);

// One row of the apps table as the apps manager holds it.
struct BuiltApp {
    Json row = Json::object();

    // A decoded value that must be an object (platform::RecordError otherwise).
    static BuiltApp fromValue(const Json& value);

    std::int64_t id() const;
    std::string name() const;
    std::string request() const;
    // The "spec" column (JSON text) read as an app layout; platform::RecordError when it is not a JSON
    // object.
    AppSpec spec() const;
    std::int64_t port() const;
    std::string pin() const;
    std::string status() const;
    std::int64_t createdAt() const;
    std::int64_t updatedAt() const;
    // The run state named by "status"; stopped for anything else.
    AppRun run() const;
};

} // namespace harlune
