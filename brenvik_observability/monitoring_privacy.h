#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brenvik {

// Rebuilds every error event and breadcrumb from an allow-list before it may leave the process: no
// personal data, identifiers, message texts, URLs with ids or file paths get through. Never throws;
// members of the wrong kind are dropped one by one.
namespace MonitoringPrivacy {

Json scrubEvent(const Json& event);
Json scrubBreadcrumb(const Json& breadcrumb);
Json scrubStacktrace(const Json& stacktrace);
// The URL's path with every segment that is not a short lower-case word replaced by ":id"; nothing when
// the value is not a text or no word segment is left.
std::optional<QString> scrubPath(const Json& url);
QString scrubFilename(const QString& file);
// The value when it is a short, plain diagnostic text without numbers or tokens in it; else nothing.
std::optional<QString> safeText(const Json& value);

} // namespace MonitoringPrivacy

} // namespace brenvik
