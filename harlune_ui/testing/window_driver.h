#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace harlune::ui::testing {

/** The first item of that objectName under `root` (the item tree, then the object tree), or null. */
QQuickItem* findItem(QQuickItem* root, const QString& objectName);
/** A left click at the item's centre, as a person would; nothing for null. */
void clickItem(QQuickWindow* window, QQuickItem* item);
/** Focuses the item and types the text one key at a time; "\n" presses Return. */
void typeInto(QQuickWindow* window, QQuickItem* item, const QString& text);
/** Presses one key on the window (Escape, Return, ...). */
void pressKey(QQuickWindow* window, Qt::Key key);

} // namespace harlune::ui::testing
