#pragma once

// The cloud root view offscreen over a real session on the cloud stand-in: the view is loaded without a
// session, its seams are set, and then it is handed the session, as the business edition does.

#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_app/src/cloud/ui/message_hooks.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QVariant>

#include <functional>
#include <memory>

namespace brenvik::cloud_ui_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

class CloudAppTest : public session_testing::SessionTest {
protected:
    ~CloudAppTest() override {
        // The view goes first: it takes its hooks off the session it shows.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Loads the root view in `look` (the test, not the engine model, sets the theme); `seams` may set the
    // state's seams before the session arrives.
    CloudApp& mount(CloudSession* shown, Look look = {}, const std::function<void(CloudApp&)>& seams = {}) {
        QQuickItem* page = view.load(
            QStringLiteral("CloudApp { width: 868; height: 608; hooks: pushHooks; followTheme: false; %1 }")
                .arg(extraQml),
            {900, 640}, look, {{QStringLiteral("pushHooks"), QVariant::fromValue<QObject*>(&hooks)}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        app = view.find(QStringLiteral("cloud-app"));
        state = app->property("appState").value<CloudApp*>();
        state->afterFrame = [this](std::function<void()> run) { frames.push_back(std::move(run)); };
        // The first region unless a test says otherwise, whatever region this process was given.
        state->irRegion = [] { return false; };
        if (seams)
            seams(*state);
        show(shown);
        return *state;
    }

    void show(CloudSession* shown) {
        app->setProperty("session", QVariant::fromValue<QObject*>(shown));
        view.grab();
    }

    // The item the stage screen's loader made.
    QQuickItem* stageScreen() {
        view.grab();
        auto* loader = view.find(QStringLiteral("cloud-stage-screen"));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    QString shownText(const QString& key) { return view.property(key, "text").toString(); }

    QString savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)));
        const QString path = platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)) + u'/' + name +
                             QStringLiteral(".png");
        view.grab().save(path);
        return path;
    }

    // A ready session on the bakery for the stand-in's owner.
    CloudSession& readyOwner() {
        storeSignIn(QStringLiteral("acct_owner"));
        makeSession();
        restore();
        return *session;
    }

    // More of the root view's properties, as QML, for the next mount.
    QString extraQml{};
    MessageHooks hooks;
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Cloud")}};
    QQuickItem* app = nullptr;
    CloudApp* state = nullptr;
};

} // namespace brenvik::cloud_ui_testing
