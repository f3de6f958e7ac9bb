#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <chrono>
#include <functional>

namespace harlune::ui::testing {

/** The first item of that objectName under `root` (the item tree, then the object tree), or null. */
QQuickItem* findItem(QQuickItem* root, const QString& objectName);
/** The first item of that objectName that is on screen: it and every item above it visible; or null. */
QQuickItem* findShownItem(QQuickItem* root, const QString& objectName);
/** Runs the event loop until the condition holds (true) or the time is up (false). */
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
/** Waits until the window has laid out its last change (items a change made are placed by the next polish).
 */
void settleLayout(QQuickWindow* window);
/** A left click at the item's centre once laid out, as a person would; nothing for null. */
void clickItem(QQuickWindow* window, QQuickItem* item);
/** Focuses the item and types the text one key at a time; "\n" presses Return. */
void typeInto(QQuickWindow* window, QQuickItem* item, const QString& text);
/** Presses one key on the window (Escape, Return, ...). */
void pressKey(QQuickWindow* window, Qt::Key key);

} // namespace harlune::ui::testing
