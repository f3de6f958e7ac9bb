/*
 * Gives each test its own offscreen view and short ways to load a page and read it. A test calls
 * show() first; item(), number() and sceneRect() then look things up by name in the page it
 * loaded.
 */
#pragma once

#include "harlune_ui/testing/view_harness.h"

#include <QQuickItem>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace brenvik::testing {

/** The shared views loaded offscreen, with short ways to read their items. */
struct SmallViewsFixture : ::testing::Test {
    harlune::ui::testing::ViewHarness view{{"QtQuick.Controls", "Harlune.Ui", "Brenvik.Views"}};

    QQuickItem* show(const QString& body, QSize size = {520, 320}, harlune::ui::testing::Look look = {},
                     const QVariantMap& context = {}) {
        QQuickItem* root = view.load(body, size, look, context);
        // Not fatal: the test goes on and show() returns null, so callers that cannot continue
        // wrap it in ASSERT_TRUE.
        EXPECT_NE(root, nullptr) << view.errors().toStdString();
        view.grab();
        return root;
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = view.find(name);
        // Records a failure but still returns null, so a caller must check before using the
        // pointer. Use view.find where absence is a valid answer.
        EXPECT_NE(found, nullptr) << "no item " << name.toStdString();
        return found;
    }
    qreal number(const QString& name, const char* property) { return view.property(name, property).toReal(); }
    // Where an item sits in the window.
    QRectF sceneRect(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }
};

} // namespace brenvik::testing
