#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_engine/engine/app_engine.h"
#include "platform/http/http_client.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <filesystem>
#include <system_error>

namespace harlune {

namespace {

// UK number ranges set aside for drama: no real person answers them.
const std::array<QString, 10> kRunnerDramaPrefixes = {
    QStringLiteral("+447700900"), QStringLiteral("+442079460"), QStringLiteral("+441614960"),
    QStringLiteral("+441214960"), QStringLiteral("+441134960"), QStringLiteral("+441314960"),
    QStringLiteral("+441174960"), QStringLiteral("+441154960"), QStringLiteral("+442890180"),
    QStringLiteral("+442920180"),
};

} // namespace

ScenarioRunner::ScenarioRunner(AppEngine& engineUnderTest, AppsManager& appsManager,
                               ToolListeners& toolListeners, std::optional<QString> model)
    : engine(engineUnderTest)
    , apps(appsManager)
    , listeners(toolListeners)
    , callerModel(std::move(model))
    , client(std::make_unique<platform::http::HttpClient>()) {}

ScenarioRunner::~ScenarioRunner() = default;

int ScenarioRunner::salt() {
    // Drawn once per application run, so test callers' numbers differ from one run to the next.
    static const int drawn = int(QRandomGenerator::system()->bounded(100, 1000));
    return drawn;
}

QString ScenarioRunner::testPhone(qint64 k) {
    qint64 a = k % 10000;
    if (a < 0)
        a += 10000;
    return kRunnerDramaPrefixes[std::size_t(a / 1000)] +
           QStringLiteral("%1").arg(a % 1000, 3, 10, QLatin1Char('0'));
}

void ScenarioRunner::updateLive(const Json& values) {
    if (!live.is_object())
        live = Json::object();
    if (values.is_object()) {
        for (const auto& [key, value] : values.items())
            live[key] = value;
    }
    if (!liveFile)
        return;
    // The live file only helps someone watching the run: a file that cannot be written is left as it is.
    // It is written beside and renamed over, so a reader never sees half a view; it is rewritten many times
    // a call and worth no wait for the disk, so it is not synced.
    const QString written = *liveFile + QStringLiteral(".part");
    QFile file(written);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const std::string text = platform::dumpJson(live);
    const bool whole = file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.flush();
    file.close();
    std::error_code failed;
    if (whole)
        std::filesystem::rename(written.toStdString(), liveFile->toStdString(), failed);
    if (!whole || failed)
        QFile::remove(written);
}

void ScenarioRunner::close() {
    engine.setTestAppId(std::nullopt);
}

} // namespace harlune
