/*
 * Gives typed access to one row of the apps table, which stays stored as JSON. Nothing is cached:
 * each getter reads the row again, and spec also parses its text on each call, so keep its result
 * when it is needed more than once.
 */
#include "harlune_model/apps/built_app.h"

#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

namespace harlune {

// run compares stored text with these names, so changing one makes rows saved under the old name
// read as stopped.
const char* appRunName(AppRun run) {
    switch (run) {
    case AppRun::running:
        return "running";
    case AppRun::paused:
        return "paused";
    case AppRun::stopped:
        break;
    }
    return "stopped";
}

BuiltApp BuiltApp::fromValue(const Json& value) {
    if (!value.is_object())
        throw platform::RecordError(QStringLiteral("The app is not a JSON object."));
    return BuiltApp{value};
}

namespace {
std::int64_t numberIn(const Json& row, const char* key) {
    return platform::fields::truncatedInteger(at(row, key));
}
} // namespace

std::int64_t BuiltApp::id() const {
    return numberIn(row, "id");
}

std::string BuiltApp::name() const {
    return renderedText(at(row, "name"));
}

std::string BuiltApp::request() const {
    return renderedText(at(row, "request"));
}

AppSpec BuiltApp::spec() const {
    const std::string text = renderedText(at(row, "spec"));
    const std::optional<Json> parsed =
        platform::parseJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Text that does not parse and JSON of another kind, such as a list, end in the same error.
    if (!parsed || !parsed->is_object())
        throw platform::RecordError(QStringLiteral("The app's layout is not a JSON object."));
    return AppSpec::fromJson(*parsed);
}

std::int64_t BuiltApp::port() const {
    return numberIn(row, "port");
}

std::string BuiltApp::pin() const {
    return renderedText(at(row, "pin"));
}

std::string BuiltApp::status() const {
    return renderedText(at(row, "status"));
}

std::int64_t BuiltApp::createdAt() const {
    return numberIn(row, "created_at");
}

std::int64_t BuiltApp::updatedAt() const {
    return numberIn(row, "updated_at");
}

AppRun BuiltApp::run() const {
    const Json& status = at(row, "status");
    // The match is exact: "Running" or a number gives stopped, while status still returns the
    // stored text.
    for (const AppRun run : {AppRun::stopped, AppRun::running, AppRun::paused})
        if (status == appRunName(run))
            return run;
    return AppRun::stopped;
}

} // namespace harlune
