#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace brenvik::claims {

// One photo waiting in an outbox, as its index row keeps it (the bytes live in a file beside the index).
struct EvidenceItem {
    // Tenant, app, order and the photo's SHA-256 in hexadecimal, joined by "/".
    QString id{};
    QString tenant{};
    qint64 app = 0;
    // Text or whole number, as the caller gave it.
    Json order{};
    // Milliseconds since 1970 by the device clock.
    qint64 at = 0;
};

// The stored queue of one outbox: an SQLite index of the items in queue order, and each photo's bytes in a
// file named by the hash of its id under "photos/". Statements run synchronously on the event loop's
// thread; one local file answers in well under a millisecond. Every failure throws std::runtime_error.
class EvidenceIndex {
public:
    // Opens (making when missing) "index.sqlite" in the folder. An index that cannot be read is moved
    // aside (logged) and a new empty one is made, so a bad file never blocks new photos.
    static std::unique_ptr<EvidenceIndex> open(const QString& folder);
    ~EvidenceIndex();
    EvidenceIndex(const EvidenceIndex&) = delete;
    EvidenceIndex& operator=(const EvidenceIndex&) = delete;

    const QString& folder() const { return _folder; }
    // Oldest first. Rows whose photo file is gone are dropped (logged).
    std::vector<EvidenceItem> items();
    bool contains(const QString& id);
    // The photo file first, then the row, so a row never points at nothing.
    void insert(const EvidenceItem& item, const QByteArray& photo);
    void remove(const QString& id);
    std::optional<QByteArray> photo(const QString& id) const;

private:
    EvidenceIndex(sqlite3* db, QString folder);
    QString photoPath(const QString& id) const;

    sqlite3* _db = nullptr;
    QString _folder;
};

} // namespace brenvik::claims
