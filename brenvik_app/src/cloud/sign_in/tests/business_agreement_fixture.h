#pragma once

// The onboarding screens that lead out of a stage (the business terms, the referral landing and the set-up's
// ways out) over a real signed-in session on the cloud stand-in, alone and offscreen.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

namespace brenvik::onboarding_exit_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using session_testing::runTask;

// The owner of Terms Deli, whose terms wait for acceptance, and a member of its staff.
inline const QString termsOwner = QStringLiteral("acct_terms");
inline const QString termsStaff = QStringLiteral("acct_staff");
inline const QString termsDeli = QStringLiteral("biz_terms");
// The owner of Olivia's Bakery.
inline const QString ownerAccount = QStringLiteral("acct_owner");

class OnboardingExitTest : public sign_in_testing::SignInTest {
protected:
    // `qml` offscreen over the session, with a root state that gives the wording.
    QQuickItem* mountScreen(const QString& qml, Look look = {},
                            const QString& locale = QStringLiteral("en")) {
        wording.locale = locale;
        QQuickItem* page =
            view.load(qml, {900, 680}, look,
                      {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())},
                       {QStringLiteral("rootWording"), QVariant::fromValue<QObject*>(&wording)}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        if (page)
            view.grab();
        return page;
    }

    QQuickItem* focused() { return view.window()->activeFocusItem(); }
    void press(Qt::Key key) { QTest::keyClick(view.window(), key); }
    QString text(const QString& objectName) { return view.property(objectName, "text").toString(); }
    bool shows(const QString& objectName) {
        QQuickItem* item = view.find(objectName);
        return item && item->isVisible();
    }
};

} // namespace brenvik::onboarding_exit_testing
