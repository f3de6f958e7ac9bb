#pragma once

// The menu views over a real cloud session on the stand-in and a real engine behind the remote link of a
// second stand-in, offscreen. One engine serves a whole suite (starting one takes a while); each test makes
// the business apps it needs afresh.

#include "brenvik_app/src/cloud/pages/menu/auto_accept_panel.h"
#include "brenvik_app/src/cloud/pages/menu/menu_availability_page.h"
#include "brenvik_app/src/cloud/pages/menu/menu_shortcut.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/services/rpc_menu_api.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace brenvik::menu_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::runTask;
using testing::RemoteEngine;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline constexpr std::chrono::seconds kEngineTime{30};

class MenuViewTest : public AccountViewTest {
protected:
    static void SetUpTestSuite() { engine = new RemoteEngine(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(engine, nullptr);
        // The engine serves the whole suite: what it heard belongs to the test before.
        engine->clearSwitches();
        engine->clearSent();
        model = engine->makeModel();
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
    }
    void TearDown() override {
        harness.reset();
        model.reset();
    }

    // The engine's business apps replaced by new ones of these templates with their example dishes, named
    // "Site 1", "Site 2"...; their ids in that order (the engine lists the newest first).
    std::vector<qint64> makeApps(const std::vector<const char*>& templates) {
        harlune::ui::AppsApi& apps = model->apps();
        for (const harlune::BuiltApp& app : runTask(apps.apps(), kEngineTime))
            runTask(apps.deleteApp(app.id()), kEngineTime);
        std::vector<qint64> ids;
        for (const char* id : templates) {
            const harlune::AppTemplate* from = harlune::templateById(id);
            EXPECT_NE(from, nullptr) << id;
            if (!from)
                continue;
            harlune::SetupAnswers details;
            details.features = {{"duz", false}};
            details.name = "Site " + std::to_string(ids.size() + 1);
            details.examples = true;
            ids.push_back(runTask(apps.createFromTemplate(*from, details), kEngineTime));
        }
        engine->clearSent();
        return ids;
    }

    // The engine's apps in its own order (the pages show them so).
    std::vector<qint64> listed() {
        std::vector<qint64> ids;
        for (const harlune::BuiltApp& app : runTask(model->apps().apps(), kEngineTime))
            ids.push_back(app.id());
        return ids;
    }
    QString nameOf(qint64 app) {
        const std::optional<harlune::BuiltApp> found = runTask(model->apps().app(app), kEngineTime);
        return found ? QString::fromStdString(found->name()) : QString();
    }

    // The availability the engine answers for the app.
    Json availability(qint64 app) {
        return runTask(model->menu().availability(std::nullopt, app), kEngineTime);
    }
    qint64 dishNamed(qint64 app, const QString& name) {
        const Json answer = availability(app);
        for (const Json& item : answer["items"]) {
            if (item["name"] == Json(platform::toStdString(name)))
                return item["id"].get<qint64>();
        }
        ADD_FAILURE() << "no dish " << name.toStdString() << " in " << answer.dump().substr(0, 600);
        return 0;
    }

    // `type` of the module inside a snack messenger, over the test's engine model and the session.
    QQuickItem* showView(const QString& type, const QString& wording = QStringLiteral("en"), Look look = {},
                         QSize size = {760, 900}, const QString& more = {}) {
        // What the view sends, from its first call on.
        engine->clearSent();
        const QString body = QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                                            "height: %1\n  %2 { objectName: \"view\"; width: parent.width; "
                                            "height: parent.height; wording: \"%3\"; %4 } }")
                                 .arg(size.height() - 40)
                                 .arg(type, wording, more);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        _view = harness->find(QStringLiteral("view"));
        if (!_view)
            return nullptr;
        _view->setProperty("engine", QVariant::fromValue<QObject*>(model.get()));
        if (session)
            _view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return _view;
    }
    template <typename State>
    State* state() const {
        return modelOf<State>(_view);
    }

    QQuickItem* focused() { return harness->window()->activeFocusItem(); }
    // The objectNames that take the focus, in Tab order from the current one, `steps` long; an item
    // without a key of its own (a kit switch inside its row) gives its nearest keyed parent's.
    QStringList tabOrder(int steps) {
        QStringList names;
        for (int step = 0; step < steps; ++step) {
            QTest::keyClick(harness->window(), Qt::Key_Tab);
            QQuickItem* at = focused();
            while (at && (at->objectName().isEmpty() || at->objectName() == u"switch"))
                at = at->parentItem();
            names.append(at ? at->objectName() : QString());
        }
        return names;
    }
    // Clicks the switch inside a kit switch row.
    bool toggle(const QString& row) {
        if (!waitShown(row))
            return false;
        QQuickItem* found = harlune::ui::testing::findItem(item(row), QStringLiteral("switch"));
        if (!found || !found->isEnabled())
            return false;
        harness->grab();
        harlune::ui::testing::clickItem(harness->window(), found);
        return true;
    }
    bool switchOn(const QString& row) {
        QQuickItem* found = harlune::ui::testing::findItem(item(row), QStringLiteral("switch"));
        return found && found->property("checked").toBool();
    }
    bool switchEnabled(const QString& row) {
        QQuickItem* found = harlune::ui::testing::findItem(item(row), QStringLiteral("switch"));
        return found && found->isEnabled();
    }

    static RemoteEngine* engine;
    std::unique_ptr<RemoteModel> model;

private:
    QQuickItem* _view = nullptr;
};

inline RemoteEngine* MenuViewTest::engine = nullptr;

} // namespace brenvik::menu_testing
