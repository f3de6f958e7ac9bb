/*
 * Puts an engine subclass into the desktop state through its makeEngine option, so that each
 * activity-log line first gives the monitor a level and then goes on to the engine's own log. The
 * factory is added to the options on their way to the base constructor, which is where the state
 * receives it. The text itself goes to the engine alone.
 */
#include "brenvik_app/src/modes/monitored_app_state.h"

#include "harlune_engine/engine/app_engine.h"

#include <QRegularExpression>

#include <memory>
#include <utility>

namespace brenvik {

namespace {

// The engine with a breadcrumb before each of its activity-log lines; the engine's own services log through
// the same virtual call, so every line passes here.
class MonitoredEngine : public harlune::AppEngine {
public:
    MonitoredEngine(harlune::EngineOptions options, MonitoredAppState::LevelLog monitor)
        : harlune::AppEngine(std::move(options))
        , _monitor(std::move(monitor)) {}

    QCoro::Task<void> log(QString what) override {
        if (_monitor)
            _monitor(MonitoredAppState::breadcrumbLevel(what));
        // The level is read above this line because the move leaves the text unspecified.
        auto logging = harlune::AppEngine::log(std::move(what));
        co_await std::move(logging);
    }

private:
    MonitoredAppState::LevelLog _monitor;
};

harlune::desk::AppStateOptions withMonitoredEngine(harlune::desk::AppStateOptions options,
                                                   MonitoredAppState::LevelLog monitor) {
    // Replaces a factory the caller may have set in the options.
    options.makeEngine = [monitor = std::move(monitor)](harlune::EngineOptions engine) {
        // The monitor is copied, not moved, so a second call of the factory still has it.
        return std::unique_ptr<harlune::AppEngine>(
            std::make_unique<MonitoredEngine>(std::move(engine), monitor));
    };
    return options;
}

} // namespace

MonitoredAppState::MonitoredAppState(harlune::desk::AppStateOptions options, LevelLog monitor,
                                     QObject* parent)
    : harlune::desk::AppState(withMonitoredEngine(std::move(options), std::move(monitor)), parent) {}

QString MonitoredAppState::breadcrumbLevel(const QString& line) {
    // "Upload failed: timeout" gives error; "2 failures" gives info, because failures is not one
    // of the whole words.
    static const QRegularExpression kErrorWords(
        QStringLiteral("\\b(error|exception|failed|failure|unable|couldn.t)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return kErrorWords.match(line).hasMatch() ? QStringLiteral("error") : QStringLiteral("info");
}

} // namespace brenvik

#include "moc_monitored_app_state.cpp"
