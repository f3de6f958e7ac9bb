#pragma once

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Objects keep their keys in insertion order, as every wire and stored format of the system does.
using Json = nlohmann::ordered_json;

namespace platform {

// Compact text: no spaces, insertion order, non-ASCII written raw as UTF-8. Invalid UTF-8 inside strings
// is replaced rather than thrown, so a bad byte from outside never aborts a reply.
std::string dumpJson(const Json& value);
QString dumpJsonQ(const Json& value);

// Parses JSON text, also from outside: time linear in the text, nesting at most 256 deep (deeper counts
// as invalid). A repeated key keeps its first place and takes the later value. nullopt when the text is
// not valid JSON.
[[nodiscard]] std::optional<Json> parseJson(const QString& text);
[[nodiscard]] std::optional<Json> parseJson(const QByteArray& utf8);

// Strings cross between Json (UTF-8) and QString (UTF-16) only through these.
QString toQString(const std::string& utf8);
std::string toStdString(const QString& text);

// Json string value as QString; an empty string for anything that is not a string.
QString stringOf(const Json& value);

QVariant toVariant(const Json& value);
// QVariantMap has sorted keys, so a map converts with its keys in alphabetical order.
Json fromVariant(const QVariant& value);

} // namespace platform
