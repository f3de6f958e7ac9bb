#pragma once

// What the view tests of the deliveries page's small sheets share: a view of the module over the objects a
// test passes in, found and driven by objectName, and its picture in light, dark and Persian right to left.
// The test program defines PAGE_QML_MODULE and PAGE_PNG_DIR.

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::deliveries_testing {

using harlune::ui::testing::Look;

struct SheetLook {
    const char* name;
    const char* wording;
    Look look;
};

// Light, dark and Persian right to left (with Persian digits).
inline const SheetLook kSheetLooks[] = {
    {"light", "en", {}},
    {"dark", "en", {.dark = true}},
    {"fa", "faDigits", {.rtl = true}},
};

class SheetViewTest : public ::testing::Test {
protected:
    ~SheetViewTest() override { closeView(); }

    // `body` (QML placed in a padded page) over the context objects; null when it did not load.
    QQuickItem* show(const QString& body, Look look = {}, QVariantMap context = {}, QSize size = {560, 720}) {
        closeView();
        QQuickItem* root = harness->load(body, size, look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        harness->grab();
        return root;
    }
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    bool shownNow(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool waitShown(const QString& name) { return harlune::ui::testing::waitShown(*harness, name); }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    std::unique_ptr<harlune::ui::testing::ViewHarness> harness =
        std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});

    // Takes the shown view away (before the objects it shows go).
    void closeView() {
        if (harness && harness->root()) {
            delete harness->root();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

} // namespace brenvik::deliveries_testing
