#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

struct AppTemplate;

// A photo of the business the owner gives with its details: its kind (outside, inside, logo, tables, food,
// products, team, other) and the picture in base64.
struct SitePhoto {
    QString kind{};
    QString data{};
};

// The business's own details as the owner gives them on the details page, written into one app's site and
// records. (Named apart from the setup details a template app is made with.)
struct SiteDetails {
    QString name{};
    QString phone{};
    QString email{};
    QString address{};
    QString hours{};
    QString about{};
    // Social service key to what the owner typed, in the order given.
    QList<QPair<QString, QString>> socials{};
    // Both or neither.
    std::optional<double> lat{};
    std::optional<double> lng{};
    QString listText{};
    // Pictures of a menu or price list, base64.
    QStringList listPhotos{};
    QList<SitePhoto> photos{};
    bool replaceExamples = false;
    // Carried for the page; not used when the details are written.
    bool improvePhotos = false;
};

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
