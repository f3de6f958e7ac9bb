#pragma once

#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/token_vault.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace brenvik {

class AppMonitoring;
class DevicePlace;

// What the start-up makes once and the root builder and the restart keep using for the life of the process.
struct StartupContext {
    std::optional<Prefs> prefs;
    // The second region's host: the root runs under the ir region's preferences.
    bool nativeApp = false;
};

struct StartupOptions {
    // Told the name of each step as it begins, in order (the start-up's trace for tests and diagnostics).
    std::function<void(const QString& step)> record;
    // Opens the device vault for the install id; null: deviceTokenVault.
    std::function<QCoro::Task<std::shared_ptr<TokenVault>>(Prefs prefs)> openVault;
    // How long the install id may hold up the start.
    std::chrono::milliseconds installIdLimit{2'000};
    // Error monitoring of the process; required.
    AppMonitoring* monitoring = nullptr;
    // The region load's HTTP client; null: a client of its own, closed after the load.
    platform::http::HttpClient* http = nullptr;
    // Builds the root view over the context and runs it in place of any earlier one.
    std::function<void(const StartupContext& context)> runRoot;
    // The preferences; null: Prefs::load (the application's one store).
    std::function<QCoro::Task<Prefs>()> loadPrefs;
    // Ends the program after a failed start; null: QCoreApplication::exit.
    std::function<void(int code)> quit;
};

// The application's start: fonts, brand picture, preferences, device place, install id and server region
// before any view exists, then the crash guard and the root view. The restart runs a fresh root over the
// same process-wide objects.
class AppStartup : public QObject {
    Q_OBJECT
public:
    explicit AppStartup(StartupOptions options, QObject* parent = nullptr);
    ~AppStartup() override;

    // The program's start: startApp under error monitoring. A failure before the root view runs is reported,
    // printed on one line, and ends the program with exit code 1; the answer says whether the root runs.
    QCoro::Task<bool> run();
    // The start-up body, steps in order; a failure of an unguarded step ends it (no root view is run).
    QCoro::Task<void> startApp();
    // A freshly built root in place of the current one; no step of startApp is repeated.
    void restartApp();

    const StartupContext& context() const { return _context; }
    DevicePlace* devicePlace() const { return _place.get(); }

Q_SIGNALS:
    // The second region's host has loaded (or failed to load) its capabilities and acted on them.
    void nativeStartFinished();

private:
    QCoro::Task<void> settleInstallId(Prefs prefs);
    QCoro::Task<void> startNativeServerApp();
    void startPush();
    void record(const QString& step) const;

    StartupOptions _options;
    StartupContext _context;
    std::unique_ptr<DevicePlace> _place;
};

} // namespace brenvik
