#pragma once

#include "platform/http/request.h"
#include "platform/json/json.h"

#include <QString>

#include <deque>

namespace cloud_standin {

// True for a header, query or body member name whose value is a secret: "authorization", cookies, and
// any name holding "token", "password", "secret", "code", "verifier", "totp" or "ticket".
bool isSecretName(const QString& name);
// The value with every member under a secret name, at any depth, replaced by "***".
Json maskSecrets(const Json& value);

// The requests the stand-in received, newest last, with their secrets masked before they are kept.
class RequestLog {
public:
    // Keeps this many; older ones go first.
    static constexpr std::size_t kCapacity = 2000;

    // Returns the entry's number, for setStatus().
    qint64 record(const platform::http::Request& request);
    // One request frame of the remote link's socket at `path`: {"method": "RPC", "path", "query": {},
    // "headers": [], "body": the frame with its secrets masked, "bodyBytes", "status": 0, "micros": 0}.
    void recordFrame(const QString& path, const Json& frame, std::size_t bytes);
    // The status the request was answered with (0 until then: a hung or reset request keeps it) and how
    // long the stand-in took to answer it, in microseconds.
    void setStatus(qint64 number, int status, qint64 micros);
    void clear();
    // {"requests": [{"method", "path", "query", "headers", "body", "bodyBytes", "status", "micros"}]}.
    Json toJson() const;

private:
    struct Entry {
        qint64 number = 0;
        Json json;
    };
    std::deque<Entry> _entries;
    qint64 _next = 1;
};

} // namespace cloud_standin
