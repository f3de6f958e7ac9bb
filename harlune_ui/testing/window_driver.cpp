#include "harlune_ui/testing/window_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace harlune::ui::testing {

namespace {

// Delegates of repeaters and loaders are visual children only, so the search walks the item tree.
QQuickItem* findInTree(QQuickItem* item, const QString& objectName) {
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findInTree(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (QQuickItem* found = findInTree(root, objectName))
        return found;
    return root->findChild<QQuickItem*>(objectName);
}

QQuickItem* findShownItem(QQuickItem* root, const QString& objectName) {
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findShownItem(child, objectName))
            return found;
    }
    return nullptr;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > limit.count())
            return false;
        QTest::qWait(10);
    }
    return true;
}

void settleLayout(QQuickWindow* window) {
    // A window that is not shown lays nothing out.
    if (window && window->isExposed())
        (void)QQuickTest::qWaitForPolish(window);
}

void clickItem(QQuickWindow* window, QQuickItem* item) {
    if (!window || !item)
        return;
    // A person clicks what was drawn: items a change just made can lie on top of one another until laid out.
    QPointer<QQuickItem> target(item);
    settleLayout(window);
    if (!target)
        return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

void typeInto(QQuickWindow* window, QQuickItem* item, const QString& text) {
    if (!window || !item)
        return;
    item->forceActiveFocus();
    // One press and release per character, carrying the text, so any script can be typed.
    for (const QChar ch : text) {
        const bool enter = ch == u'\r' || ch == u'\n';
        const int key = enter ? int(Qt::Key_Return)
                              : (ch.isLetterOrNumber() && ch.unicode() < 128 ? ch.toUpper().unicode() : 0);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(window, &release);
    }
}

void pressKey(QQuickWindow* window, Qt::Key key) {
    if (!window)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

} // namespace harlune::ui::testing
