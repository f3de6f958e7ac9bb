/*
 * Gives the hub's view tests a fresh offscreen window for each test and short helpers to look into
 * it and act on it. A test first calls load() with its QML; the lookups then search the window by
 * item name, and the readers and actions build on those lookups. The readers answer a missing item
 * with an empty or marked value, so a wrong name fails an expectation instead of crashing.
 */
#pragma once

// The hub's tiles, cards and page frames offscreen: a harness that imports the hub's module, finds items
// anywhere in the window (the overlay's sheets too), and saves pictures into PAGE_PNG_DIR.

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::hub_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;

// Googletest makes a new fixture object for each test, so no window or loaded document carries
// over from one test to the next.
class HubViewsTest : public ::testing::Test {
protected:
    // Destroys the window before the members of a derived fixture go, since destructors run only
    // after TearDown.
    void TearDown() override { harness.reset(); }

    // Reports the QML errors but cannot end the test, because ASSERT needs a void function;
    // callers wrap the call in ASSERT_TRUE.
    QQuickItem* load(const QString& body, QSize size, Look look = {}) {
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root;
    }
    // Anywhere in the window, the sheets in its overlay too.
    QQuickItem* item(const QString& name) const {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    // Only an item that is on screen.
    QQuickItem* shown(const QString& name) const {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }
    // A `label` property wins over `text` wherever it exists, even when it is empty.
    QString textOf(const QString& name) const {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    // Invalid when the item or the property is missing, which then converts to 0, false or an
    // empty string.
    QVariant valueOf(const QString& name, const char* property) const {
        QQuickItem* found = item(name);
        return found ? found->property(property) : QVariant();
    }
    QString accessibleName(const QString& name) const {
        QQuickItem* found = item(name);
        QAccessibleInterface* face = found ? QAccessible::queryAccessibleInterface(found) : nullptr;
        return face ? face->text(QAccessible::Name) : QString();
    }
    // The item's top left corner in scene coordinates, or (-1, -1) when it is missing.
    QPointF at(const QString& name) const {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, 0)) : QPointF(-1, -1);
    }
    // Goes through shown(), so a hidden item fails here. The assertion leaves this function only;
    // the test itself goes on.
    void click(const QString& name) {
        QQuickItem* found = shown(name);
        ASSERT_TRUE(found) << name.toStdString();
        harness->click(found);
    }
    // Calls a function of the item named `name` (declared in the test's QML) and gives what it answered.
    QVariant call(const QString& name, const char* function, const QVariant& argument = {}) {
        QVariant answer;
        QQuickItem* found = item(name);
        EXPECT_TRUE(found) << name.toStdString();
        if (!found)
            return answer;
        // QML functions with untyped parameters take and return QVariant, hence the types here. An
        // invalid argument means a call with none.
        const bool called = argument.isValid()
                                ? QMetaObject::invokeMethod(found, function, Q_RETURN_ARG(QVariant, answer),
                                                            Q_ARG(QVariant, argument))
                                : QMetaObject::invokeMethod(found, function, Q_RETURN_ARG(QVariant, answer));
        EXPECT_TRUE(called) << function;
        // Draws a frame, so that layout set off by the call is done before the test measures.
        harness->grab();
        return answer;
    }
    // The root item is sized along with the window, and a frame is drawn so that positions read
    // next are the new ones.
    void resize(QSize size) {
        harness->window()->resize(size);
        harness->root()->setSize(size);
        harness->grab();
    }
    // mkpath also succeeds when the folder exists. A later picture of the same name replaces the
    // earlier one.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // PAGE_QML_MODULE and PAGE_PNG_DIR must be defined by the build as string literals, because
    // QStringLiteral accepts nothing else.
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Home"), QStringLiteral(PAGE_QML_MODULE)});
};

} // namespace brenvik::hub_testing
