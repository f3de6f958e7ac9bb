#pragma once

#include "brenvik_app/src/cloud/deliveries/tracking/position_fix.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace brenvik {

class KeyValueStore;

// A fix as the queue stores it and the upload sends it: "lat", "lng", "at" (ISO 8601, UTC) and "accuracy"
// and "heading" only when known; never the speed.
Json trackPointJson(const PositionFix& fix);

// The fixes the server has not accepted yet, oldest first, kept across restarts in the plain preferences.
class PositionQueue {
public:
    static constexpr std::size_t kMaxFixes = 1000;

    PositionQueue(std::shared_ptr<KeyValueStore> store, QString key);

    // Appends; beyond 1000 the oldest go.
    void add(PositionFix fix);
    // Reads the stored list (what can be read of it); never fails.
    void load();
    // Removes the key when empty, else stores the list. Failures of the store reach the caller.
    QCoro::Task<void> save();
    // Empties the list only (the store keeps its text until the next save).
    void clear() { _fixes.clear(); }
    bool isEmpty() const { return _fixes.empty(); }
    std::vector<PositionFix>& fixes() { return _fixes; }
    const std::vector<PositionFix>& fixes() const { return _fixes; }
    const QString& key() const { return _key; }

private:
    std::shared_ptr<KeyValueStore> _store;
    QString _key;
    std::vector<PositionFix> _fixes{};
};

} // namespace brenvik
