/*
 * Converts menu items to the maps QML reads and back, keeping the order of a list. Both directions
 * spell the same four keys, so renaming one means changing it in both.
 */
#include "brenvik_app/src/frame/frame_items.h"

namespace brenvik {

QVariantMap NavItem::toMap() const {
    return QVariantMap{{QStringLiteral("icon"), icon},
                       {QStringLiteral("selectedIcon"), selectedIcon},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("id"), id}};
}

NavItem NavItem::fromMap(const QVariantMap& map) {
    NavItem item;
    item.icon = map.value(QStringLiteral("icon")).toString();
    // The icon must already be read, being the default here. Only a missing key takes it: a
    // selectedIcon that is present but empty stays empty.
    item.selectedIcon = map.value(QStringLiteral("selectedIcon"), item.icon).toString();
    item.label = map.value(QStringLiteral("label")).toString();
    item.id = map.value(QStringLiteral("id")).toString();
    return item;
}

QVariantList navItemMaps(const QList<NavItem>& items) {
    QVariantList maps;
    maps.reserve(items.size());
    for (const NavItem& item : items)
        maps.append(item.toMap());
    return maps;
}

QList<NavItem> navItemsOf(const QVariantList& maps) {
    QList<NavItem> items;
    items.reserve(maps.size());
    for (const QVariant& map : maps)
        items.append(NavItem::fromMap(map.toMap()));
    return items;
}

} // namespace brenvik
