#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace brenvik {

// One page of the frame's menu.
struct NavItem {
    QString icon{};
    // Shown while the item is current.
    QString selectedIcon{};
    // In the menu, on the tab and as tooltip.
    QString label{};
    // Unique among the items: in view keys and as the remembered page.
    QString id{};

    bool operator==(const NavItem&) const = default;

    // The map QML lists the item as: "icon", "selectedIcon", "label" and "id".
    QVariantMap toMap() const;
    // A map without "selectedIcon" shows its icon while current.
    static NavItem fromMap(const QVariantMap& map);
};

QVariantList navItemMaps(const QList<NavItem>& items);
QList<NavItem> navItemsOf(const QVariantList& maps);

// The frame's night switch: the dark appearance in use, and the switch between dark and light.
struct FrameNight {
    bool on = false;
    std::function<void()> toggle{};
};

// The frame's AI answering switch; without `onChanged` it shows the state and does not react.
struct FrameAnswering {
    bool on = false;
    std::function<void(bool on)> onChanged{};
};

} // namespace brenvik
