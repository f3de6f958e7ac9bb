#pragma once

#include "brenvik_observability/consent_store.h"
#include "brenvik_observability/monitoring.h"

#include "brenvik_environment/server_region.h"
#include "platform/core/method_channel.h"

#include <QCoroTask>

#include <functional>

namespace brenvik {

// Decides whether error monitoring runs (build region, consent, a configured collector), starts the
// native side over "brenvik/monitoring" and runs the application body with the error-report client.
class AppMonitoring {
public:
    static constexpr const char* channelName = "brenvik/monitoring";

    struct Config {
        QString dsn;
        QString sampleRate;
        QString version;
        QString buildNumber;
        // The desktop host carries the native plug-in, so the channel is used.
        bool useNativeChannel = true;
        platform::MethodChannels* channels = nullptr; // the process-wide registry when null
        std::function<ServerRegion()> buildRegion;    // brenvik::buildRegion when empty
        // Where the client hands the scrubbed events.
        std::function<void(const Json& event)> transport;
    };
    using Body = std::function<QCoro::Task<void>()>;

    // The build's configuration: collector, sample rate, version and build number.
    static Config buildConfig();

    AppMonitoring(Config config, ConsentStore& consent);

    bool regionAllowed() const { return _regionAllowed; }
    bool enabled() const { return _enabled; }
    Monitoring& monitoring() { return _monitoring; }
    // "business@" + version + "+" + build number.
    QString releaseText() const;

    // start() with the body; an uncaught error is captured and then fails the returned task.
    QCoro::Task<void> runGuarded(Body body);
    QCoro::Task<void> start(Body body);
    QCoro::Task<void> setAllowed(bool regionPermits);
    QCoro::Task<void> setUserAllowed(bool allowed);
    QCoro::Task<void> stop();
    // The crash guard's report hook.
    void report(std::exception_ptr error, StackTrace stack);
    void configureOptions(ErrorReportOptions& options) const;

private:
    bool consentGiven() const;
    void invokeNative(const QString& method, const QVariant& arguments);

    Config _config;
    ConsentStore& _consent;
    bool _regionAllowed = false;
    bool _enabled = false;
    Monitoring _monitoring;
};

} // namespace brenvik
