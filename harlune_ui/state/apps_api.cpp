/*
 * Turns a stored run-state name back into its enum value and works out the address where a built
 * app's website opens.
 */
#include "harlune_ui/state/apps_api.h"

#include "platform/json/json_fields.h"

namespace harlune::ui {

std::optional<AppRun> appRunNamed(const QString& name) {
    for (const AppRun run : {AppRun::stopped, AppRun::running, AppRun::paused})
        if (name == QLatin1String(appRunName(run)))
            return run;
    return std::nullopt;
}

QString appSiteUrl(const BuiltApp& app) {
    const Json& url = platform::fields::member(app.row, "site_url");
    // A value that is not a text, such as null, counts as no address.
    if (url.is_string())
        return platform::toQString(url.get<std::string>());
    return QStringLiteral("http://localhost:") + QString::number(app.port());
}

} // namespace harlune::ui
