#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// A best-selling dish as a card shows it.
struct QrDish {
    QString name;
    QString photo; // a picture reference
};

// The pictures a card template may use; every one is a picture reference.
struct QrPhotos {
    std::optional<QString> logo{};
    std::optional<QString> hero{}; // the site's cover picture
    std::vector<QrDish> dishes{};  // the best sellers with a photo, most ordered first, at most 6
};

// What one card shows of the business, gathered from the running app.
struct QrCardInput {
    QString name;                   // the business name
    QString link;                   // the text the code carries
    std::optional<QString> table{}; // the table number of a table card; none for the menu card
    QString tagline;                // the default small line under the name
    QString address;                // the site's host name, as shown text
    QrPhotos photos{};
    QString siteAccent;    // "#RRGGBB"
    QString siteFamily;    // the CSS font stack of the website's heading font
    QString siteFontQuery; // the web-font family query of the website's font pair
};

} // namespace harlune
