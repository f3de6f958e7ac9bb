#pragma once

#include <QList>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace harlune::ui::testing {

// The name of the kit icon an Image draws ("image://hlicon/<name>/<colour>"); empty for any other item.
inline QString kitIconOf(const QQuickItem* item) {
    static const QString prefix = QStringLiteral("image://hlicon/");
    if (!item->inherits("QQuickImage"))
        return {};
    const QString source = item->property("source").toUrl().toString();
    return source.startsWith(prefix) ? source.mid(prefix.size()).section(u'/', 0, 0) : QString();
}

// What a screen reader says for the item: its Accessible.name, or for a button the text Qt Quick reads out
// when no name is set.
inline QString spokenNameOf(QQuickItem* item) {
    QString name;
    if (QQmlContext* context = qmlContext(item))
        name = QQmlProperty(item, QStringLiteral("Accessible.name"), context).read().toString();
    if (name.trimmed().isEmpty() && item->inherits("QQuickAbstractButton"))
        name = item->property("text").toString();
    return name.trimmed();
}

// The visible icons and words under `item`.
inline void iconsAndWordsUnder(QQuickItem* item, QStringList& icons, QStringList& words) {
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (const QString icon = kitIconOf(item); !icon.isEmpty())
        icons << icon;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
        item->inherits("QQuickTextEdit")) {
        if (const QString text = item->property("text").toString().trimmed(); !text.isEmpty())
            words << text;
    }
    for (QQuickItem* child : item->childItems())
        iconsAndWordsUnder(child, icons, words);
}

/** @brief A control that shows only an icon, and what a screen reader says for it. */
struct IconButton {
    QString who{};
    QString spoken{};
};

/**
 * Every visible control under `root` (popups open in the window's overlay included when `root` is the
 * window's content item) that shows only an icon: buttons, and mouse areas that make an item clickable
 * (named on themselves or on the item they cover). Each is described by its objectName, or its type, with
 * the icon it shows.
 */
inline QList<IconButton> iconOnlyButtons(QQuickItem* root) {
    QList<IconButton> found;
    QList<QQuickItem*> items{root};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (!item || !item->isVisible())
            continue;
        items += item->childItems();
        const bool button = item->inherits("QQuickAbstractButton");
        const bool area = item->inherits("QQuickMouseArea");
        if (!button && !area)
            continue;
        // A mouse area shows nothing itself: what it makes clickable is the item it sits in.
        QQuickItem* face = area && item->parentItem() ? item->parentItem() : item;
        QStringList icons;
        QStringList words;
        iconsAndWordsUnder(face, icons, words);
        if (icons.isEmpty() || !words.isEmpty())
            continue;
        QString spoken = spokenNameOf(item);
        if (spoken.isEmpty() && face != item)
            spoken = spokenNameOf(face);
        const QString who = !item->objectName().isEmpty() ? item->objectName()
                            : !face->objectName().isEmpty()
                                ? face->objectName()
                                : QString::fromLatin1(item->metaObject()->className());
        found.append(IconButton{who + QStringLiteral(" (") + icons.join(u',') + u')', spoken});
    }
    return found;
}

/** @brief The icon-only controls under `root` that a screen reader could not name. */
inline QStringList unnamedIconButtons(QQuickItem* root) {
    QStringList unnamed;
    for (const IconButton& button : iconOnlyButtons(root))
        if (button.spoken.isEmpty())
            unnamed << button.who;
    return unnamed;
}

} // namespace harlune::ui::testing
