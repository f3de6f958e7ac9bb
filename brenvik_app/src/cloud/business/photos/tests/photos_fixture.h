#pragma once

// The picture pages over a real engine: the cloud stand-in hosts a fresh engine with a restaurant behind its
// remote link, whose picture step, gallery and orders the pages use.

#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik::photos_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// A plain picture of one colour in `format` ("JPEG", "PNG").
inline QByteArray picture(int width, int height, const char* format, QColor colour = QColor(120, 80, 40)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class PhotosEngineTest : public testing::RemoteEngineTest {
protected:
    void startEngine(bool withRestaurant = true) {
        RemoteEngineTest::startEngine();
        if (withRestaurant)
            engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                       Json{{"name", "Olive"}, {"duz", false}, {"examples", false}});
    }

    // `body` inside a snack bar host, with the engine model as `engineModel`.
    QQuickItem* show(const QString& body, QSize size = {620, 760}, Look look = {}) {
        const QString page =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n %2 }")
                .arg(size.height() - 32)
                .arg(body);
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
        QQuickItem* root = harness->load(page, size, look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        if (model)
            model->setMessenger(harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks")));
        return root;
    }
    QString snackText() const { return harness->property(QStringLiteral("snacks"), "text").toString(); }
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
};

// The three looks every page is pictured in: light, dark, and Persian right to left.
struct PageLook {
    const char* suffix;
    const char* wording;
    Look look;
};
inline const PageLook kPageLooks[] = {
    {"light", "en", Look{false, false}},
    {"dark", "en", Look{true, false}},
    {"fa-rtl", "faDigits", Look{false, true}},
};

} // namespace brenvik::photos_testing
