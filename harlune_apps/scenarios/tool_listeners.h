#pragma once

#include "platform/json/json.h"

#include <QHash>
#include <QString>

#include <functional>

namespace harlune {

// Who hears of the tools the AI used in a test call: one listener per test business, keyed by the
// business's name, as the app servers report every tool call they answered or refused.
class ToolListeners {
public:
    // (tool name, arguments, result text, whether the call failed)
    using Listener =
        std::function<void(const QString& tool, const Json& arguments, const QString& result, bool error)>;

    void listen(const QString& key, Listener listener) { _listeners.insert(key, std::move(listener)); }
    void remove(const QString& key) { _listeners.remove(key); }
    bool has(const QString& key) const { return _listeners.contains(key); }
    // Calls the listener under the key; nothing when there is none.
    void dispatch(const QString& key, const QString& tool, const Json& arguments, const QString& result,
                  bool error) const {
        const auto found = _listeners.constFind(key);
        if (found != _listeners.cend() && *found)
            (*found)(tool, arguments, result, error);
    }

private:
    QHash<QString, Listener> _listeners;
};

} // namespace harlune
