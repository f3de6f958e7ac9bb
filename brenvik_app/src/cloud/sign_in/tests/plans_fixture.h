#pragma once

// The plans screen's state, and the screen itself offscreen, over a real session of a fixture account that
// stands in the plans stage of one of its businesses, with a browser that visits what it is asked to open.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/plans_screen.h"
#include "brenvik_app/src/cloud/sign_in/tests/onboarding_fixture.h"

#include "platform/testing/fetching_url_opener.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace brenvik::plans_testing {

using onboarding_testing::Look;
using session_testing::runTask;

inline const QString ownerAccount = QStringLiteral("acct_owner");
inline const QString bakery = QStringLiteral("biz_bakery");
inline const QString archived = QStringLiteral("biz_archived");

class PlansTest : public onboarding_testing::OnboardingTest {
protected:
    ~PlansTest() override { state.reset(); }

    // `account` signed in with `tenant` open, then moved to the plans stage as the plan chooser's caller
    // does.
    CloudSession& atPlans(const QString& account, const QString& tenant) {
        signedInAs(account,
                   [&] { runTask(prefs.server().setString(QStringLiteral("brenvik.tenant"), tenant)); });
        EXPECT_EQ(session->workspaceId(), tenant);
        session->setStage(CloudStage::plans);
        return *session;
    }

    // The state alone, built as the view builds it, its catalogue read.
    PlansScreenState& started(const QString& locale = QStringLiteral("en")) {
        state = std::make_unique<PlansScreenState>();
        state->setLocale(locale);
        state->setOpener(opener());
        state->setSession(session.get());
        state->componentComplete();
        EXPECT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
        return *state;
    }

    // The screen offscreen over the session, its catalogue read.
    PlansScreenState* shown(Look look = {}, const QString& locale = QStringLiteral("en")) {
        PlansScreenState* screen = mount<PlansScreenState>(QStringLiteral("PlansScreen"), look, locale);
        if (!screen)
            return nullptr;
        screen->setOpener(opener());
        EXPECT_TRUE(waitOn(*screen, [&] { return !screen->loading(); }));
        view.grab();
        return screen;
    }

    // Chooses the plan and waits until the choice ended.
    void chooseAndWait(PlansScreenState& on, const QString& code) {
        on.choose(code);
        EXPECT_TRUE(waitOn(on, [&] { return !on.choosing(); }));
    }

    // Visits what it is asked to open, unless `visit` was turned off: then it only notes the address.
    platform::UrlOpener opener() {
        return [this](const QUrl& address) {
            opened.push_back(address);
            return visit ? browser.opener()(address) : true;
        };
    }

    QString codeOf(const QVariant& card) const {
        return card.toMap().value(QStringLiteral("code")).toString();
    }

    std::unique_ptr<PlansScreenState> state;
    platform::testing::FetchingUrlOpener browser;
    bool visit = true;
    QList<QUrl> opened;
};

} // namespace brenvik::plans_testing
