#pragma once

// The order history screen and the waiting card offscreen: over a real engine hosted by the cloud
// stand-in (a RemoteModel on its link), or over requests the test answers itself when the order in which
// answers come is what is tested.

#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QPromise>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::history_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

// One request held until the test answers it (or fails it).
struct Held {
    Json asked{};
    std::shared_ptr<QPromise<void>> gate = std::make_shared<QPromise<void>>();
    Json answer = Json::object();
    std::optional<QString> failure{};
    bool resumed = false;

    // The request's coroutine is resumed and has passed its answer on.
    void release() {
        gate->finish();
        EXPECT_TRUE(QTest::qWaitFor([this] { return resumed; }, 5000)) << "the held request did not go on";
        QCoreApplication::processEvents();
    }
    void answerWith(Json value) {
        answer = std::move(value);
        release();
    }
    void failWith(QString text) {
        failure = std::move(text);
        release();
    }
    // A request still held when its test ends fails, so that its frame ends with the test.
    void endIfHeld() {
        if (!resumed)
            failWith(QStringLiteral("The test ended."));
    }
};

// Waits for the gate of `held`, then answers as the test said.
inline QCoro::Task<Json> heldAnswer(std::shared_ptr<Held> held) {
    held->gate->start();
    QFuture<void> opened = held->gate->future();
    co_await opened;
    held->resumed = true;
    if (held->failure)
        throw platform::UserError(*held->failure);
    co_return held->answer;
}

// A window over the hub module's views; the model's toasts go to its snack messenger.
class HubViewTest : public testing::RemoteEngineTest {
protected:
    void TearDown() override {
        if (model)
            model->setMessenger(nullptr);
        harness.reset();
    }

    // `element` (with `engine: engineModel` when there is a model) inside a snack messenger.
    QQuickItem* show(const QString& element, QSize size, Look look = {}) {
        const QString body =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n  %2 }")
                .arg(size.height() - 32)
                .arg(element);
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
        QQuickItem* root = harness->load(body, size, look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        if (!root)
            return nullptr;
        if (model)
            model->setMessenger(harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks")));
        return harness->find(QStringLiteral("view"));
    }
    QQuickItem* item(const QString& name) { return harness->find(name); }
    QString snackText() const { return harness->property(QStringLiteral("snacks"), "text").toString(); }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
        QCoreApplication::processEvents();
    }

    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
};

} // namespace brenvik::history_testing
