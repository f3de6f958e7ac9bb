#pragma once

#include "harlune_model/business/business_details.h"
#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

struct AppTemplate;

// A record's example key: the first of "name", "title", "quote", "reason", "number" holding a non-empty
// text, as key "=" the trimmed lower-case value; none when the record has no such value.
std::optional<QString> exampleKey(const Json& record);
// Whether the record is one of the template's examples for that table (by example key); never without a
// template.
bool isExampleRow(const AppTemplate* from, const QString& tableId, const Json& record);
// Whether a site text ("about", "tagline", "footer") is still the template's example text, as written or
// with the template's business name replaced by the app's name.
bool isExampleText(const AppTemplate* from, const QString& key, const std::optional<QString>& value,
                   const QString& appName);
// The order photos are placed in: outside, inside, logo, tables, food, products, team, other; an unknown kind
// ranks with outside.
int photoRank(const QString& kind);

} // namespace harlune
