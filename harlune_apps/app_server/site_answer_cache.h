#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QByteArray>
#include <QString>

#include <list>
#include <optional>
#include <vector>

namespace harlune {

// Finished answers of the site's busiest read routes (the site pages and "_spec"), kept so that a page is
// built once per change of the app instead of once per request. Everything an answer depends on is in its
// key: the site's revision, the caller's view, the minute, the request's origin and the request headers
// that change the page. The minute because answers follow the clock as well as the records: the UK day,
// ordering hours, dish holds that end. Entries of an older revision or minute are dropped as soon as a
// newer one is seen;
// whatever changes an answer without moving the revision (a new layout, a new PIN or key) must clear().
// Only 200 answers without cookies are kept. Used from the event loop only.
class SiteAnswerCache {
public:
    struct Key {
        qint64 revision = 0;
        QString path;
        // Whom the answer is for: "visitor", or the manager, or a staff member and section.
        QString view;
        // Whole minutes of the clock since the epoch (UTC, so it never runs back when the UK clock does).
        qint64 minute = 0;
        QString origin;
        // The raw "x-hl-site-theme" and "x-hl-site-palette" values; none when the header is absent.
        std::optional<QByteArray> theme;
        std::optional<QByteArray> palette;
        // The answer goes out gzip: the server compresses and the client takes gzip.
        bool gzip = false;

        bool operator==(const Key&) const = default;
    };

    static constexpr int kDefaultEntries = 64;
    static constexpr qsizetype kDefaultBytes = qsizetype(32) * 1024 * 1024;

    explicit SiteAnswerCache(int maxEntries = kDefaultEntries, qsizetype maxBytes = kDefaultBytes);

    // The key of a GET or HEAD request; none for other methods, whose answers are never kept.
    // `serverCompresses` tells whether the server gzips answers for clients that take gzip.
    static std::optional<Key> keyOf(const platform::http::Request& request, qint64 revision, QString view,
                                    qint64 minute, QString origin, bool serverCompresses);

    // The kept answer for the key, ready to send: a page whose policy carries a nonce gets a fresh one in
    // the policy and in the body. None when nothing is kept for it.
    std::optional<platform::http::Response> find(const Key& key);

    // Keeps a copy of a finished answer; false (nothing kept) for an answer that is not 200, sets a cookie,
    // is too large, or belongs to an older revision or minute than the kept ones. A gzip key keeps the gzip
    // form, so the server does not compress it again, unless the answer carries a nonce.
    bool keep(const Key& key, const platform::http::Response& response);

    void clear();
    int size() const { return int(_entries.size()); }
    qsizetype bytes() const { return _bytes; }

private:
    struct Entry {
        Key key;
        platform::http::Response response;
        // The nonce the kept answer was sent with, and where it stands in the body.
        QByteArray nonce;
        std::vector<qsizetype> nonceAt;
        qsizetype bytes = 0;
    };

    // Drops everything when `key` is of a newer revision or minute; false when it is of an older one.
    bool current(const Key& key);

    int _maxEntries;
    qsizetype _maxBytes;
    // Most recently used first.
    std::list<Entry> _entries;
    qsizetype _bytes = 0;
    std::optional<qint64> _revision;
    qint64 _minute = 0;
};

} // namespace harlune
