#include "brenvik_observability/monitoring.h"

#include "brenvik_observability/monitoring_privacy.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcObservability, "brenvik.observability")

namespace brenvik {

Monitoring::Monitoring(std::function<bool()> enabled)
    : _enabled(std::move(enabled)) {}

void Monitoring::setClient(std::shared_ptr<ErrorReportClient> client) {
    _client = client ? std::move(client) : std::make_shared<ErrorReportClient>();
}

void Monitoring::configure(ErrorReportOptions& options, const QString& dist, const QString& release,
                           const QString& dsn, const QString& sampleRateText) const {
    options.dsn = dsn;
    options.environment = QStringLiteral("production");
    options.release = release;
    options.dist = dist;
    options.sendDefaultPii = false;
    options.tracesSampleRate = sampleRate(sampleRateText);
    options.profilesSampleRate = options.tracesSampleRate;
    const std::function<bool()> enabled = _enabled;
    options.beforeSend = [enabled](Json event) -> std::optional<Json> {
        if (!enabled())
            return std::nullopt;
        event.erase("attachments");
        return MonitoringPrivacy::scrubEvent(event);
    };
    options.beforeBreadcrumb = [enabled](Json crumb) -> std::optional<Json> {
        if (!enabled())
            return std::nullopt;
        return MonitoringPrivacy::scrubBreadcrumb(crumb);
    };
    const auto dropAll = [](Json) -> std::optional<Json> { return std::nullopt; };
    options.beforeSendTransaction = dropAll;
    options.beforeSendFeedback = dropAll;
    options.beforeSendLog = dropAll;
    options.beforeSendMetric = dropAll;
}

bool Monitoring::isOn() const {
    return _enabled() && _client->isActive();
}

void Monitoring::log(const QString& level, std::exception_ptr error, std::optional<QString> message,
                     std::optional<StackTrace> stack) {
    if (!isOn())
        return;
    const bool isError = level == QStringLiteral("error");
    Json crumb = Json::object();
    crumb["category"] = "diagnostic";
    crumb["timestamp"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    crumb["level"] = isError ? "error" : "info";
    addBreadcrumb(std::move(crumb));
    if (!isError)
        return;
    if (!error)
        error = std::make_exception_ptr(LoggedError(message.value_or(QStringLiteral("Logged error"))));
    captureError(error, stack ? std::move(stack) : std::optional<StackTrace>(currentStack()));
}

void Monitoring::captureError(std::exception_ptr error, std::optional<StackTrace> stack) {
    if (!isOn())
        return;
    try {
        for (const ExpectedTest& expected : _expected) {
            if (expected(error))
                return;
        }
        _client->captureException(error, stack ? *stack : currentStack());
    } catch (...) {
        qCWarning(lcObservability) << "An error report could not be captured";
    }
}

void Monitoring::addBreadcrumb(Json breadcrumb) {
    try {
        _client->addBreadcrumb(std::move(breadcrumb));
    } catch (...) {
        qCWarning(lcObservability) << "A breadcrumb could not be recorded";
    }
}

void Monitoring::addExpected(ExpectedTest test) {
    _expected.push_back(std::move(test));
}

double Monitoring::sampleRate(const QString& text) {
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(rate) || rate < 0 || rate > 1)
        return 0;
    return rate;
}

} // namespace brenvik
