#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// What the business's running apps currently say about the business.
struct CurrentDetails {
    QString name;
    // Each empty when unknown.
    QString phone;
    QString email;
    QString address;
    QString hours;
    QString about;
    // The name of the business's main list (for example its menu), empty when none.
    QString listTitle;
    int listCount = 0;
    // A few entries of that list.
    QStringList examples;
    std::optional<double> lat;
    std::optional<double> lng;
    // Network key to link, in the order given.
    QList<QPair<QString, QString>> socials;

    // The nine fixed keys in order, then "lat" and "lng" when known and "socials" when not empty.
    Json toJson() const;
    // Reads what a peer sent; never fails: a missing or mistyped value reads as empty.
    static CurrentDetails fromJson(const Json& json);

    bool operator==(const CurrentDetails&) const = default;
};

} // namespace harlune
