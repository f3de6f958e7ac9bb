#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/qr_cards/qr_card_input.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harlune {

// A dish customers order often, with its photo.
struct QrBestSeller {
    QString name;
    qint64 orders = 0;
    QString photo;
};

// What QR cards show about one running app: its name, small line, pictures, best sellers, brand colour and
// heading font. Made per studio request; reads the app's records and its uploaded files, never the network.
class QrRestaurant {
public:
    // The most pixels a picture may have to be decoded at all: a small file can claim a huge size.
    static constexpr qint64 kMaxPicturePixels = 40'000'000;

    // siteLine: the host name of the site's public address (or of the request's origin).
    QrRestaurant(AppData data, std::optional<QString> filesDir, QString siteLine);

    // The inputs of one card carrying `link` (a table card when `table` is set).
    QrCardInput input(const QString& link, const std::optional<QString>& table,
                      const std::vector<QrBestSeller>& bestSellers) const;
    // The app's specification, for what the studio reads of the business's words.
    const AppSpec& spec() const { return _data.spec(); }
    // The app's theme when it is a "#RRGGBB" colour, else the accent of its site look; upper case.
    QString accent() const;
    // The site's cuisine, else its tagline, trimmed; longer than 60 characters it is cut with "…".
    QString kicker() const;
    // A template id from the business's words: "cafe", "street", "bistro", "elegant" or "clean".
    static QString guessTemplate(const AppSpec& spec);

    // Up to 6 menu dishes with a name and a photo, most ordered first; equal counts keep the menu's order.
    QCoro::Task<std::vector<QrBestSeller>> bestSellers();
    // Menu record id -> quantity ordered, over the latest 1000 orders that count as sales. An order item
    // whose quantity is not a number, or an order that does not read, is left out.
    QCoro::Task<std::map<QString, qint64>> orderCounts(QString menuTable);

    // An uploaded file of the app or an https address, exactly as written.
    static bool isPicture(const QString& text);
    // The bytes of a picture: a "data:" URL or an uploaded file of the app; none for a malformed data URL,
    // a missing file and anything else (nothing is fetched).
    QCoro::Task<std::optional<QByteArray>> bytesOf(QString reference) const;
    // The picture decoded off the event loop, turned upright; none when it does not decode or claims more
    // than kMaxPicturePixels.
    static QCoro::Task<std::optional<QImage>> decodePicture(QByteArray bytes);

    // Up to 3 strong colours "#RRGGBB" of the site's logo; empty without a readable logo.
    QCoro::Task<std::vector<std::string>> logoColours() const;
    // Up to 3 strong colours of a picture, the most common first, each clearly apart from the others.
    static std::vector<std::string> coloursOf(const QImage& picture);

private:
    AppData _data;
    std::optional<QString> _filesDir;
    QString _siteLine;
};

} // namespace harlune
