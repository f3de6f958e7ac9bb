#pragma once

// The today card and the phone ordering panel offscreen over a real engine: the cloud stand-in hosts a
// fresh engine behind its remote link, and the views get a RemoteModel on that link.

#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik::today_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// A hosted engine with one model on its link, and a window that shows the home module's views.
class EngineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        remote = std::make_unique<testing::RemoteEngine>();
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }
    void TearDown() override {
        if (model)
            model->setMessenger(nullptr);
        harness.reset();
        model.reset();
        remote.reset();
    }

    harlune::ui::DataApi& db() { return model->db(); }
    qint64 insert(const char* table, Json values) {
        return runTask(db().insert(QString::fromLatin1(table), std::move(values)));
    }
    QList<Json> rows(const char* table, const QString& where = {}, const QList<Json>& args = {}) {
        return runTask(db().all(QString::fromLatin1(table),
                                where.isEmpty() ? std::nullopt : std::optional<QString>(where),
                                args.isEmpty() ? std::nullopt : std::optional<QList<Json>>(args)));
    }

    // `element` (with its own settings, and `engine: engineModel`) inside a snack messenger whose record
    // of the host is `extras` (none: every key allowed). The model's toasts go to that messenger.
    QQuickItem* show(const QString& element, QSize size, Look look = {},
                     harlune::ui::UiExtras* extras = nullptr) {
        const QString body =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                           "  UiExtras.extras: gateRecord\n"
                           "  %2 }")
                .arg(size.height() - 32)
                .arg(element);
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())},
                            {QStringLiteral("gateRecord"), QVariant::fromValue<QObject*>(extras)}};
        QQuickItem* root = harness->load(body, size, look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        if (!root)
            return nullptr;
        model->setMessenger(harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks")));
        return harness->find(QStringLiteral("view"));
    }

    QQuickItem* item(const QString& name) { return harness->find(name); }
    QString snackText() const { return harness->property(QStringLiteral("snacks"), "text").toString(); }
    // A kit button's label; any other item's text.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    // The objectName of the item with the keyboard focus.
    QString focused() const {
        QQuickItem* current = harness->window()->activeFocusItem();
        return current ? current->objectName() : QString();
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Extras"), QStringLiteral("Brenvik.Home")});
};

// A gate that refuses the keys listed.
inline std::unique_ptr<harlune::ui::UiExtras> refusing(QStringList keys) {
    auto extras = std::make_unique<harlune::ui::UiExtras>();
    extras->gate = [keys](const QString& key) -> std::optional<bool> {
        if (keys.contains(key))
            return false;
        return std::nullopt;
    };
    return extras;
}

} // namespace brenvik::today_testing
