#pragma once

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_app/src/modes/site_hand_off.h"
#include "brenvik_app/src/prefs.h"

#include "brenvik_environment/server_region.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/run_task.h"

#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik::testing {

// Preferences in a folder of the test's own, and a browser that only writes down what it was asked to open.
class ModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clearCurrentRegionForTesting();
    }

    std::shared_ptr<KeyValueStore> store() {
        if (!_store)
            _store = KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json")));
        return _store;
    }
    Prefs prefs(const QString& region = QStringLiteral("uk")) { return Prefs(store(), region); }
    SiteHandOff handOff() const {
        return SiteHandOff([opened = browser](const QUrl& url) { opened->append(url); });
    }
    // A controller over the test's preferences, starting from that saved mode.
    ModeController& controller(std::optional<QString> saved, Device device = Device::computer) {
        platform::testing::runTask(prefs().setMode(std::move(saved)));
        modes = std::make_unique<ModeController>(prefs(), offeredModes(device), handOff());
        return *modes;
    }
    // Installs a leave action on the controller that only counts its runs.
    std::shared_ptr<int> countLeaves() {
        auto runs = std::make_shared<int>(0);
        modes->setLeave([runs]() -> QCoro::Task<void> {
            ++*runs;
            co_return;
        });
        return runs;
    }

    QTemporaryDir dir;
    std::shared_ptr<QList<QUrl>> browser = std::make_shared<QList<QUrl>>();
    std::unique_ptr<ModeController> modes;

private:
    std::shared_ptr<KeyValueStore> _store;
};

// The views of this module over the controller, which is placed above them as the root state places it.
class ModeViewTest : public ModesTest {
protected:
    QQuickItem* show(const QString& view, QSize size, harlune::ui::testing::Look look = {}) {
        const QString body = QStringLiteral("Item { width: parent.width; height: %1\n"
                                            " ModeController.controller: modes\n %2 }")
                                 .arg(size.height() - 32)
                                 .arg(view);
        QQuickItem* root = harness.load(
            body, size, look, {{QStringLiteral("modes"), QVariant::fromValue<QObject*>(modes.get())}});
        EXPECT_TRUE(root) << harness.errors().toStdString();
        return root;
    }

    harlune::ui::testing::ViewHarness harness{
        {QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views"), QStringLiteral("Brenvik.Modes")}};
};

} // namespace brenvik::testing
