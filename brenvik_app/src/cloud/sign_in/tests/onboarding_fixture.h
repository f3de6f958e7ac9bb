#pragma once

// The workspace chooser and the join invite screen over a real session signed in as a fixture account of
// the cloud stand-in, alone or offscreen.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

namespace brenvik::onboarding_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::spokenNameOf;
using harlune::ui::testing::ViewHarness;
using session_testing::CloudStandin;
using session_testing::runTask;

// What the screens read of the root view's state: the language, the snack bar and whether the business's
// engine stayed silent (with the way to try it again, counted).
class AppStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale MEMBER locale CONSTANT)
    Q_PROPERTY(QQuickItem* messageArea READ messageArea CONSTANT)
    Q_PROPERTY(bool engineSilent MEMBER engineSilent CONSTANT)

public:
    QQuickItem* messageArea() { return &snacks; }
    Q_INVOKABLE void connectAgain() { ++connectsAgain; }

    QString locale = QStringLiteral("en");
    bool engineSilent = false;
    int connectsAgain = 0;
    harlune::ui::SnackMessenger snacks;
};

class OnboardingTest : public session_testing::SessionTest {
protected:
    ~OnboardingTest() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // `screen` ("WorkspaceScreen", ...) offscreen over the session; its state as `State`.
    template <typename State>
    State* mount(const QString& screen, Look look = {}, const QString& locale = QStringLiteral("en")) {
        app.locale = locale;
        QQuickItem* page =
            view.load(screen + QStringLiteral(" { objectName: \"screen\"; width: 868; height: 760; "
                                              "session: shownSession; appState: rootState }"),
                      {900, 800}, look,
                      {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())},
                       {QStringLiteral("rootState"), QVariant::fromValue<QObject*>(&app)}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        if (!page)
            return nullptr;
        QQuickItem* shown = view.find(QStringLiteral("screen"));
        auto* state =
            shown ? qobject_cast<State*>(shown->property("screenState").value<QObject*>()) : nullptr;
        EXPECT_NE(state, nullptr);
        view.grab();
        return state;
    }

    QQuickItem* focused() { return view.window()->activeFocusItem(); }
    void press(Qt::Key key) { QTest::keyClick(view.window(), key); }
    // The objectNames that take the focus, in Tab order from the current one, `steps` long.
    QStringList tabOrder(int steps) {
        QStringList names;
        for (int step = 0; step < steps; ++step) {
            press(Qt::Key_Tab);
            names.append(focused() ? focused()->objectName() : QString());
        }
        return names;
    }

    QString savePng(const QString& name) { return sign_in_pictures::savePngOf(view, name); }

    AppStandIn app;
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
};

} // namespace brenvik::onboarding_testing
