/*
 * Holds finished answers in memory for a single revision and minute at a time, and hands them out
 * again with a new nonce. A key from keyOf goes to find, and after a miss to keep with the answer
 * just built; both pass it through current, which empties the cache when the key is newer. Entries
 * run from the most to the least recently used, and `_bytes` must stay the sum of their sizes.
 */
#include "harlune_apps/app_server/site_answer_cache.h"

#include "platform/http/response_compression.h"

#include <QRandomGenerator>

#include <array>
#include <utility>

namespace harlune {

namespace {

constexpr QByteArrayView kAnswerCacheNonceMark = "'nonce-";

// The same shape as the nonces pages are first sent with: 12 random bytes, base64url without padding.
QByteArray answerCacheFreshNonce() {
    // Three 32-bit words are the 12 bytes, which become 16 characters.
    std::array<quint32, 3> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), 12);
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The nonce a content security policy allows, empty when it names none.
QByteArray answerCacheNonceOf(const QByteArray& policy) {
    const qsizetype start = policy.indexOf(kAnswerCacheNonceMark);
    if (start < 0)
        return {};
    const qsizetype from = start + kAnswerCacheNonceMark.size();
    const qsizetype end = policy.indexOf('\'', from);
    // Covers a missing closing quote (`end` is -1) and an empty nonce (`end` equals `from`).
    if (end <= from)
        return {};
    return policy.mid(from, end - from);
}

// Keys, nonce positions and container overhead are not counted towards the byte limit.
qsizetype answerCacheSizeOf(const platform::http::Response& response) {
    qsizetype bytes = response.body().size();
    for (const auto& field : response.headers())
        bytes += field.first.size() + field.second.size();
    return bytes;
}

// A cookie is meant for one visitor; a kept answer would give it to others.
bool answerCacheSetsCookie(const platform::http::Response& response) {
    for (const auto& field : response.headers())
        if (field.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

SiteAnswerCache::SiteAnswerCache(int maxEntries, qsizetype maxBytes)
    : _maxEntries(maxEntries)
    , _maxBytes(maxBytes) {}

std::optional<SiteAnswerCache::Key> SiteAnswerCache::keyOf(const platform::http::Request& request,
                                                           qint64 revision, QString view, qint64 minute,
                                                           QString origin, bool serverCompresses) {
    const QByteArray& method = request.method();
    if (method != "GET" && method != "HEAD")
        return std::nullopt;
    Key key;
    key.revision = revision;
    key.path = request.path();
    key.view = std::move(view);
    key.minute = minute;
    key.origin = std::move(origin);
    if (request.hasHeader("x-hl-site-theme"))
        key.theme = request.header("x-hl-site-theme");
    if (request.hasHeader("x-hl-site-palette"))
        key.palette = request.header("x-hl-site-palette");
    // When the server does not compress, clients with different accept-encoding fields share one
    // entry.
    if (serverCompresses) {
        // Every field counts, joined, as the server itself reads them.
        QByteArray accepted;
        for (const auto& field : request.headers())
            if (field.first.compare("accept-encoding", Qt::CaseInsensitive) == 0)
                accepted.append(field.second).append(',');
        key.gzip = platform::http::acceptsGzip(accepted);
    }
    return key;
}

// Refuses keys older than what is held, so a slow request cannot bring back an outdated page. With
// revision 7 and minute 100 held, (7, 99) and (6, 200) are refused, while (8, 5) clears the cache
// and becomes the held pair.
bool SiteAnswerCache::current(const Key& key) {
    if (_revision && (key.revision < *_revision || (key.revision == *_revision && key.minute < _minute)))
        return false;
    if (!_revision || key.revision != *_revision || key.minute != _minute) {
        clear();
        _revision = key.revision;
        _minute = key.minute;
    }
    return true;
}

std::optional<platform::http::Response> SiteAnswerCache::find(const Key& key) {
    if (!current(key))
        return std::nullopt;
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (!(it->key == key))
            continue;
        // Moves the node to the front without copying it, which marks it as the last to be
        // evicted.
        _entries.splice(_entries.begin(), _entries, it);
        const Entry& entry = _entries.front();
        // Works on a copy: the entry must keep its old nonce, since `nonceAt` points at it.
        platform::http::Response answer = entry.response;
        if (!entry.nonce.isEmpty()) {
            const QByteArray fresh = answerCacheFreshNonce();
            QByteArray policy = answer.header("Content-Security-Policy");
            policy.replace(entry.nonce, fresh);
            answer.setHeader("Content-Security-Policy", policy);
            const QByteArray& kept = entry.response.body();
            QByteArray body;
            body.reserve(kept.size() + qsizetype(entry.nonceAt.size()) * (fresh.size() - entry.nonce.size()));
            qsizetype from = 0;
            // Positions ascend, so one pass copies the text between them. For a 100-byte body with
            // a 16-byte nonce at 20 and 60, it copies 0-20, 36-60 and 76-100.
            for (const qsizetype at : entry.nonceAt) {
                body.append(kept.constData() + from, at - from);
                body.append(fresh);
                from = at + entry.nonce.size();
            }
            body.append(kept.constData() + from, kept.size() - from);
            answer.setBody(std::move(body));
        }
        return answer;
    }
    return std::nullopt;
}

bool SiteAnswerCache::keep(const Key& key, const platform::http::Response& response) {
    // current comes last because it may empty the cache, which an answer that cannot be kept must
    // not cause.
    if (response.status() != 200 || answerCacheSetsCookie(response) || !current(key))
        return false;
    Entry entry;
    entry.key = key;
    entry.response = response;
    entry.nonce = answerCacheNonceOf(response.header("Content-Security-Policy"));
    if (!entry.nonce.isEmpty()) {
        const QByteArray& body = response.body();
        for (qsizetype at = body.indexOf(entry.nonce); at >= 0; at = body.indexOf(entry.nonce, at + 1))
            entry.nonceAt.push_back(at);
    } else if (key.gzip) {
        // A nonce changes with every answer, so only a page without one can keep its gzip form.
        platform::http::compressResponse(entry.response, true);
    }
    // Measured after compression, so a gzip form counts with its smaller size.
    entry.bytes = answerCacheSizeOf(entry.response);
    // One answer may take a quarter of the room, so a few large pages cannot push out everything else.
    if (entry.bytes > _maxBytes / 4 || _maxEntries <= 0)
        return false;
    // The old answer for this key goes first, or its bytes and slot would count against its
    // replacement.
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->key == key) {
            _bytes -= it->bytes;
            _entries.erase(it);
            break;
        }
    }
    // Drops the least recently used until one slot and enough bytes are free: with a limit of
    // 1000, 900 held and 200 new, until at most 800 remain.
    while (!_entries.empty() && (int(_entries.size()) >= _maxEntries || _bytes + entry.bytes > _maxBytes)) {
        _bytes -= _entries.back().bytes;
        _entries.pop_back();
    }
    _bytes += entry.bytes;
    _entries.push_front(std::move(entry));
    return true;
}

// Leaves `_revision` and `_minute` as they are, so older keys are still refused afterwards.
void SiteAnswerCache::clear() {
    _entries.clear();
    _bytes = 0;
}

} // namespace harlune
