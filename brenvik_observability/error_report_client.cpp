#include "brenvik_observability/error_report_client.h"

#include <QDateTime>
#include <QSysInfo>
#include <QUuid>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace brenvik {

ErrorReportClient::ErrorReportClient(ErrorReportOptions options)
    : _options(std::move(options))
    , _active(true) {}

QString ErrorReportClient::typeName(std::exception_ptr error) {
    if (!error)
        return QStringLiteral("Error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
        QString name =
            status == 0 && demangled ? QString::fromLatin1(demangled.get()) : QStringLiteral("Error");
        const qsizetype colon = name.lastIndexOf(QStringLiteral("::"));
        return colon >= 0 ? name.mid(colon + 2) : name;
    } catch (...) {
        return QStringLiteral("Error");
    }
}

QString ErrorReportClient::messageOf(std::exception_ptr error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

void ErrorReportClient::captureException(std::exception_ptr error, const StackTrace& stack) {
    if (!_active)
        return;
    Json event = Json::object();
    event["event_id"] = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    event["timestamp"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    event["platform"] = "native";
    event["level"] = "error";
    event["release"] = platform::toStdString(_options.release);
    event["dist"] = platform::toStdString(_options.dist);
    event["environment"] = platform::toStdString(_options.environment);
    event["contexts"] =
        Json{{"os", Json{{"name", "Linux"}, {"version", QSysInfo::productVersion().toStdString()}}}};
    Json item = Json::object();
    item["type"] = platform::toStdString(typeName(error));
    item["value"] = platform::toStdString(messageOf(error));
    item["stacktrace"] = stackTraceJson(stack);
    item["mechanism"] = Json{{"type", "generic"}, {"handled", true}};
    event["exception"] = Json{{"values", Json::array({std::move(item)})}};
    Json crumbs = Json::array();
    for (const Json& crumb : _breadcrumbs)
        crumbs.push_back(crumb);
    event["breadcrumbs"] = std::move(crumbs);
    if (_options.sendDefaultPii)
        event["user"] = Json{{"ip_address", "{{auto}}"}};
    event["attachments"] = Json::array();
    std::optional<Json> kept =
        _options.beforeSend ? _options.beforeSend(std::move(event)) : std::optional(event);
    if (kept && _options.transport)
        _options.transport(*kept);
}

void ErrorReportClient::addBreadcrumb(Json breadcrumb) {
    if (!_active)
        return;
    std::optional<Json> kept = _options.beforeBreadcrumb ? _options.beforeBreadcrumb(std::move(breadcrumb))
                                                         : std::optional(breadcrumb);
    if (!kept)
        return;
    _breadcrumbs.push_back(std::move(*kept));
    while (_breadcrumbs.size() > maxBreadcrumbs)
        _breadcrumbs.pop_front();
}

void ErrorReportClient::close() {
    _active = false;
    _breadcrumbs.clear();
}

} // namespace brenvik
