#include "brenvik_observability/app_monitoring.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcObservability)

namespace brenvik {

AppMonitoring::Config AppMonitoring::buildConfig() {
    Config config;
    config.dsn = QStringLiteral(BRENVIK_MONITORING_DSN);
    config.sampleRate = QStringLiteral(BRENVIK_MONITORING_SAMPLE_RATE);
    config.version = QStringLiteral(BRENVIK_APP_VERSION);
    config.buildNumber = QStringLiteral(BRENVIK_BUILD_NUMBER);
    return config;
}

AppMonitoring::AppMonitoring(Config config, ConsentStore& consent)
    : _config(std::move(config))
    , _consent(consent)
    , _monitoring([this] { return _enabled; }) {
    if (!_config.channels)
        _config.channels = &platform::MethodChannels::instance();
    if (!_config.buildRegion)
        _config.buildRegion = [] { return brenvik::buildRegion(); };
}

QString AppMonitoring::releaseText() const {
    return QStringLiteral("business@") + _config.version + QLatin1Char('+') + _config.buildNumber;
}

bool AppMonitoring::consentGiven() const {
    return _consent.errorMonitoringAllowed().value_or(true);
}

void AppMonitoring::invokeNative(const QString& method, const QVariant& arguments) {
    if (!_config.useNativeChannel)
        return;
    try {
        _config.channels->invokeMethod(QString::fromLatin1(channelName), method, arguments);
    } catch (const platform::PlatformException& error) {
        qCInfo(lcObservability) << "Native monitoring refused" << method << ":" << error.code();
    } catch (const platform::MissingPluginException&) {
        // no native side: monitoring runs in-process only
    }
}

QCoro::Task<void> AppMonitoring::runGuarded(Body body) {
    try {
        co_await start(std::move(body));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        _monitoring.captureError(error, currentStack());
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> AppMonitoring::start(Body body) {
    _regionAllowed = _config.buildRegion() != ServerRegion::ir;
    _enabled = _regionAllowed && consentGiven();
    if (_enabled && !_config.dsn.isEmpty()) {
        QVariantMap arguments;
        arguments.insert(QStringLiteral("dsn"), _config.dsn);
        arguments.insert(QStringLiteral("environment"), QStringLiteral("production"));
        arguments.insert(QStringLiteral("release"), releaseText());
        arguments.insert(QStringLiteral("dist"), _config.buildNumber);
        invokeNative(QStringLiteral("start"), arguments);
        ErrorReportOptions options;
        configureOptions(options);
        _monitoring.setClient(std::make_shared<ErrorReportClient>(std::move(options)));
    }
    co_await body();
}

QCoro::Task<void> AppMonitoring::setAllowed(bool regionPermits) {
    _regionAllowed = regionPermits;
    _enabled = regionPermits && consentGiven();
    if (!_enabled)
        co_await stop();
}

QCoro::Task<void> AppMonitoring::setUserAllowed(bool allowed) {
    _enabled = allowed && _regionAllowed;
    co_await _consent.setErrorMonitoringAllowed(allowed);
    if (!_enabled)
        co_await stop();
}

QCoro::Task<void> AppMonitoring::stop() {
    const std::shared_ptr<ErrorReportClient> old = _monitoring.client();
    _monitoring.setClient(std::make_shared<ErrorReportClient>());
    old->close();
    invokeNative(QStringLiteral("close"), QVariant());
    co_return;
}

void AppMonitoring::report(std::exception_ptr error, StackTrace stack) {
    _monitoring.log(QStringLiteral("error"), error, std::nullopt, std::move(stack));
}

void AppMonitoring::configureOptions(ErrorReportOptions& options) const {
    _monitoring.configure(options, _config.buildNumber, releaseText(), _config.dsn, _config.sampleRate);
    options.autoInitializeNativeSdk = false;
    options.enableAutoSessionTracking = false;
    options.enableAutoNativeBreadcrumbs = false;
    options.enableNativeCrashHandling = _config.useNativeChannel;
    options.reportPackages = false;
    options.enableAutoPerformanceTracing = false;
    options.replaySessionSampleRate = 0;
    options.replayOnErrorSampleRate = 0;
    options.attachScreenshot = false;
    options.attachViewHierarchy = false;
    options.transport = _config.transport;
}

} // namespace brenvik
