#pragma once

// How the routes write times, optional texts and lists of texts into their answers, one way everywhere.

#include "platform/json/json.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <string>

namespace cloud_standin {

// A time as ISO 8601 in UTC with milliseconds ("2024-05-01T09:30:00.000Z").
std::string isoTime(qint64 ms);
// A stored time (milliseconds, or NULL) as isoTime, or null.
Json isoOrNull(const QVariant& ms);
// The text, or null without one.
Json textOrNull(const std::optional<QString>& text);
// The texts as an array.
Json textList(const QStringList& texts);

} // namespace cloud_standin
