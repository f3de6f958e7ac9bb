#pragma once

// The set-up flow over a real cloud session on the stand-in and, for a business that exists, a real engine
// hosted by a stand-in of its own: the flow's cloud requests go to the session's stand-in, its engine calls
// to the hosted engine.

#include "brenvik_app/src/cloud/business/setup/setup_first_steps.h"
#include "brenvik_app/src/cloud/business/setup/setup_flow.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::setup_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

inline const QString kOwner = QStringLiteral("olivia.owen@example.test");
inline const QString kFresh = QStringLiteral("finn.fresh@example.test");
inline const QString kBakery = QStringLiteral("biz_bakery");

// The three looks every step body is pictured in, with the flow's wording for each.
struct StepLook {
    const char* name;
    const char* wording;
    Look look;
};
inline constexpr StepLook kStepLooks[] = {
    {"light", "en", Look{}}, {"dark", "en", Look{.dark = true}}, {"fa_rtl", "fa", Look{.rtl = true}}};

class SetupFlowTest : public account_testing::AccountViewTest {
protected:
    ~SetupFlowTest() override {
        harness.reset();
        flow.reset();
        engine.reset();
        remote.reset();
        runFrames();
    }

    // A fresh engine without an app yet, for the owner's bakery.
    void hostEngine() {
        remote = std::make_unique<testing::RemoteEngine>();
        engine = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
    }
    Json engineCall(const QString& method, Json named = Json::object()) {
        return runTask(engine->call(method, Json::array(), std::move(named)), std::chrono::seconds(60));
    }
    // The engine's app, as the flow would have made it.
    void makeApp(const char* name = "Olive") {
        engineCall(QStringLiteral("business.create"), Json{{"type", "pizza"}, {"name", name}});
    }

    // A flow of the test's own (no view), opened and loaded; with the engine when one is hosted.
    SetupFlowState& openFlow(bool withEngine) {
        flow = std::make_unique<SetupFlowState>();
        flow->setAutoOpen(false);
        flow->setSession(session.get());
        if (withEngine)
            flow->setEngine(engine.get());
        runTask(flow->_open(), std::chrono::seconds(60));
        return *flow;
    }
    void next() { runTask(flow->_next(), std::chrono::seconds(60)); }
    void skip() { runTask(flow->_skip(), std::chrono::seconds(60)); }

    // The business flow view over the session (and the engine when given), opened by itself.
    QQuickItem* showFlow(const QString& wording = QStringLiteral("en"), Look look = {},
                         bool withEngine = false, QSize size = {720, 1000}) {
        const QString body = QStringLiteral("BusinessSetupFlow { objectName: \"view\"; anchors.fill: parent; "
                                            "wording: \"%1\"; session: setupSession; engine: setupEngine }")
                                 .arg(wording);
        QVariantMap context{{QStringLiteral("setupSession"), QVariant::fromValue<QObject*>(session.get())},
                            {QStringLiteral("setupEngine"),
                             QVariant::fromValue<QObject*>(withEngine ? engine.get() : nullptr)}};
        QQuickItem* root = harness->load(
            QStringLiteral("Item { width: parent.width; height: %1\n%2 }").arg(size.height()).arg(body), size,
            look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return harness->find(QStringLiteral("view"));
    }
    // A step body of `type` (with any further `bindings`) 560 wide over the test's flow, in the flow's
    // wording for `look`; the body's objectName is "view". Null, with the failure noted, when it does not
    // load.
    QQuickItem* showBody(const QString& type, const StepLook& look, int height,
                         const QString& bindings = {}) {
        flow->setWording(QString::fromLatin1(look.wording));
        const QString view =
            QStringLiteral("%1 { objectName: \"view\"; x: 20; y: 20; width: 560; flowState: stepFlow; %2 }")
                .arg(type, bindings);
        QQuickItem* root = harness->load(
            QStringLiteral("Item { width: 600; height: %1\n%2 }").arg(height).arg(view), {600, height},
            look.look, {{QStringLiteral("stepFlow"), QVariant::fromValue<QObject*>(flow.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
    }
    // Saves what the window shows as PAGE_PNG_DIR/<name>.png.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    SetupFlowState* shownFlow() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("flowState").value<SetupFlowState*>() : nullptr;
    }
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    bool waitShown(const QString& name) {
        return waitUntil([&] { return shown(name) != nullptr; }, std::chrono::seconds(30));
    }
    bool waitIdle() {
        return waitUntil([&] { return shownFlow() && !shownFlow()->busy(); }, std::chrono::seconds(60));
    }
    // Types `text` into an emptied field, as a person replacing what it held.
    void retype(const QString& name, const QString& text) {
        QQuickItem* field = item(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->setProperty("text", QString());
        harness->type(name, text);
    }
    QString draftOf(const QString& account) {
        return session->prefs()
            .server()
            .getString(QStringLiteral("brenvik.business.setup.") + account)
            .value_or(QString());
    }
    QString accountId() const { return session->me() ? session->me()->account.id : QString(); }

    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> engine;
    std::unique_ptr<SetupFlowState> flow;
};

} // namespace brenvik::setup_testing
