#pragma once

#include "platform/http/request.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace cloud_standin {

struct BusinessRecord;
class CloudState;

// The largest request body any route takes; more gets 413.
constexpr qint64 kMaxBodyBytes = 1024 * 1024;

// The request's body as a JSON object. An empty body counts as {} (requests without a body). Anything
// else that is not a JSON object is refused with 400.
Json bodyObject(const platform::http::Request& request);

// Typed members of a body. An absent member (or null) gives nullopt; a member of the wrong type is refused
// with 400 naming the member.
std::optional<QString> optionalText(const Json& body, const char* key);
QString requiredText(const Json& body, const char* key);
std::optional<bool> optionalBool(const Json& body, const char* key);
// A list of texts with at most maxItems entries.
QStringList optionalTextList(const Json& body, const char* key, int maxItems);

// The photo a body carries as standard base64 under "photo", at most 3,000,000 bytes: 400 "\"photo\" must be
// the photo in base64." for another kind of value, bad or empty base64, 400 "A photo is at most 3 MB." for a
// larger one.
QByteArray base64Photo(const Json& body);

// The business a control route's body names by "business" (id or slug): 400 without one, 404 for an
// unknown name.
BusinessRecord controlBusiness(CloudState& state, const Json& body);

// The address of one of the stand-in's own pages, `path` with "?token=" `token`, on the loopback host the
// client reached it by and in the request's scheme. A request that came by any other host is refused with
// 400, so no page link ever names an outside host.
QString loopbackPageAddress(const platform::http::Request& request, const char* path, const QString& token);

} // namespace cloud_standin
