/*
 * Puts an admin page on screen over a test model with a real engine, so that a test can click in
 * the page and then read the tables behind it. The model is opened before the test body runs;
 * loading builds the page with that model as `app` and waits for its row list. The waiting and
 * screenshot helpers work on the `root` that loading leaves behind, so a page must be loaded
 * before they can find anything.
 */
#pragma once

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui::testing {

using platform::testing::runTask;

// Every item under `item` in the visual tree, depth first.
inline QList<QQuickItem*> itemsUnder(QQuickItem* item) {
    QList<QQuickItem*> found;
    // Parents come before their own descendants and `item` itself is left out: with children B and
    // C, and D inside B, the result is B, D, C.
    for (QQuickItem* child : item->childItems()) {
        found.append(child);
        found.append(itemsUnder(child));
    }
    return found;
}

// An admin page over a real engine with SQLite in a temporary folder.
class AdminOnEngine : public ::testing::Test {
protected:
    // Declared before `view` and so destroyed after it, which keeps the model alive while the view
    // goes.
    std::unique_ptr<EngineTestModel> model;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Calls", "Harlune.Ui.Admin"}};
    QQuickItem* root = nullptr;

    void SetUp() override {
        model = std::make_unique<EngineTestModel>();
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
    }
    void TearDown() override {
        if (root)
            root->deleteLater();
        runTask(model->close(), kEngineUp);
    }
    DataApi& db() { return model->db(); }
    QList<Json> rows(const char* table, std::optional<QString> where = std::nullopt) {
        // Asks for `id` order because tests pick rows by index.
        return runTask(db().all(QString::fromLatin1(table), where, std::nullopt, QStringLiteral("id")));
    }
    // The newest activity line.
    QString lastAudit() {
        const QList<Json> audit = runTask(db().all(QStringLiteral("audit")));
        return audit.isEmpty() ? QString() : platform::stringOf(audit.first()["what"]);
    }
    // Loads `page` (a type of the admin module) and waits for its row list, when it has one.
    void load(const QString& page, Look look = {}, QSize size = {960, 900}) {
        root = view.load(page + QStringLiteral(" { width: parent.width; model: app }"), size, look,
                         {{"app", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // A page without a Rows child skips the wait.
        if (Rows* list = root->findChild<Rows*>()) {
            ASSERT_TRUE(QTest::qWaitFor([list] { return list->loaded(); }, 5000));
        }
        view.grab();
    }
    // Waits until the page's row list shows `count` rows after a change.
    bool rowsShown(int count) {
        Rows* list = root->findChild<Rows*>();
        // The wait runs the event loop, so a pending reload can arrive while it polls.
        return list && QTest::qWaitFor([&] { return list->loaded() && list->count() == count; }, 5000);
    }
    // Searches from the window's content item rather than `root`, so a dialog laid over the page
    // is found too.
    QQuickItem* inWindow(const QString& name) { return findItem(view.window()->contentItem(), name); }
    bool shown(const QString& name) {
        QQuickItem* item = inWindow(name);
        return item && item->isVisible();
    }
    void shots(const QString& name) {
        for (const auto& [suffix, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                           std::pair{"rtl", Look{false, true}}}) {
            if (root) {
                root->deleteLater();
                root = nullptr;
            }
            load(name, look);
            EXPECT_TRUE(unnamedIconButtons(root).isEmpty())
                << unnamedIconButtons(root).join(", ").toStdString();
            view.savePng(QStringLiteral("admin-") + name + QLatin1Char('-') + QLatin1String(suffix));
        }
    }
};

} // namespace harlune::ui::testing
