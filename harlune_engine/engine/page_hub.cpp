#include "harlune_engine/engine/page_hub.h"

#include <QStringList>

#include <array>

namespace harlune {

namespace {

struct Hub {
    const char* hub;
    std::array<const char*, 6> tabs;
};

// Hubs in order, each with its tabs; the first tab is the hub page itself.
constexpr std::array<Hub, 3> hubs = {{
    {"assistant", {"assistant", "agents", "skills", "knowledge", "tools", "automations"}},
    {"lines", {"lines", "contacts", "voiceServer", "devices", nullptr, nullptr}},
    {"settings", {"settings", "models", "speech", "hardware", "users", "logs"}},
}};

} // namespace

QString hubOf(const QString& page) {
    for (const Hub& hub : hubs) {
        for (const char* tab : hub.tabs) {
            if (tab && page == QLatin1String(tab))
                return QString::fromLatin1(hub.hub);
        }
    }
    return page;
}

} // namespace harlune
