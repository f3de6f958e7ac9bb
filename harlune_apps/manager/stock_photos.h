#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <map>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace platform {
class ClockTimers;
}

namespace harlune {

class Db;

// Per stock-picture reference ("unsplash:<id>"): the stored "/files/..." path, or none when fetching it
// failed. One map per app creation or upgrade, so each reference is fetched at most once in that run, and a
// reference used large first and small later gets the large file both times.
using StockPhotoCache = std::map<QString, std::optional<QString>>;

// Turns the stock pictures templates refer to into files of one app: each is fetched from the picture
// service's image host (a setting, so tests and mirrors can point elsewhere) and written whole into the
// app's files folder. The object, its client and its timers must outlive every call it started; so must the
// cache a call is given.
class StockPhotos {
public:
    // How long one picture may take, measured on the timers' clock.
    static constexpr std::chrono::milliseconds kTimeLimit{20'000};
    // A shorter answer is an error page, not a picture.
    static constexpr qsizetype kLeastBytes = 2000;

    StockPhotos(Db& db, platform::http::HttpClient& http, platform::ClockTimers& timers);

    // "apps.stock_photo_host": the image host, for example "https://images.unsplash.com".
    static QString hostKey();
    // The host setting without blanks and trailing "/", else the service's own host.
    QString host();

    // The "/files/<name>" path of the stored picture, null when it could not be fetched or stored, or the
    // value itself when it is not text starting with "unsplash:". Large pictures are 2000 wide, others 900;
    // the two sizes are two files.
    QCoro::Task<Json> stockPhoto(QString filesDir, StockPhotoCache& cache, Json value, bool big = false);

    // A template page for one app: its block objects with their pictures fetched (a block whose picture
    // failed loses the key, a gallery only the pictures that failed) and no null values. When the app's name
    // is not blank and differs from the template's, the template's name in every text value becomes the app's
    // name, its double quotes as single ones; keys and the page's shape never change.
    QCoro::Task<Json> pageWithPhotos(Json page, QString filesDir, StockPhotoCache& cache,
                                     QString templateName, QString appName);

private:
    QCoro::Task<std::optional<QString>> fetch(QString filesDir, QString id, bool big);

    Db& _db;
    platform::http::HttpClient& _http;
    platform::ClockTimers& _timers;
};

} // namespace harlune
