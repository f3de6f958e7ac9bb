#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// A photo of the business the owner gives with its details: its kind (outside, inside, tables, food,
// products, team, logo, other) and the picture in base64.
struct BusinessPhoto {
    QString kind{};
    QString data{};

    bool operator==(const BusinessPhoto&) const = default;
};

// The business's own details as the owner gives them (on the details page, or the photos of the setup
// steps), written into one app's site and records.
struct BusinessDetails {
    QString name{};
    QString phone{};
    QString email{};
    QString address{};
    QString hours{};
    QString about{};
    // Social network key to what the owner typed, in the order given.
    QList<QPair<QString, QString>> socials{};
    // Both or neither count.
    std::optional<double> lat{};
    std::optional<double> lng{};
    // The menu or price list as text.
    QString listText{};
    // Pictures of a menu or price list, base64.
    QStringList listPhotos{};
    QList<BusinessPhoto> photos{};
    bool improvePhotos = false;
    bool replaceExamples = false;

    // "name", "phone", "email", "address", "hours", "about", "listText", "listPhotos", "photos" [{"kind",
    // "data"}], "improvePhotos", "replaceExamples", then "lat" and "lng" when both are set and "socials"
    // when there are any.
    Json toJson() const;
    // Reads that object; a missing or mistyped member reads as its default, loose photo entries are skipped.
    static BusinessDetails fromJson(const Json& value);

    bool operator==(const BusinessDetails&) const = default;
};

} // namespace harlune
