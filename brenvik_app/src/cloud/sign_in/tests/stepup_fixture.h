#pragma once

// The step-up dialog over a real session of the stand-in's guarded account (two-step on, "billing" and
// "team" protected, a phone on file), and the dialog itself offscreen.

#include "brenvik_app/src/cloud/sign_in/stepup.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

#include <memory>

namespace brenvik::sign_in_testing {

inline const QString guardedId = QStringLiteral("acct_guarded");
inline const QString guardedTotp = QStringLiteral("135790");
inline const QString guardedBusiness = QStringLiteral("biz_guarded");

class StepUpTest : public SignInTest {
protected:
    ~StepUpTest() override { dialogState.reset(); }

    // The guarded account signed in on this device, its session not yet elevated.
    CloudSession& signedInGuarded() {
        makeSession();
        const QString link = cloud->loginLinkToken(guardedId);
        const SignedIn signedIn = runTask(authApi->completeSignIn(link, {}, std::nullopt, guardedTotp));
        runTask(auth->setTokens(signedIn.tokens));
        return *session;
    }

    // What the cloud demands for the guarded business's billing, read from its real refusal.
    StepUpChallenge billingChallenge() {
        const ApiException refused = standin_client::standinRefusal(session->api().billing(guardedBusiness));
        EXPECT_TRUE(isStepUpRequired(refused)) << refused.code().toStdString();
        return StepUpChallenge::fromError(refused);
    }

    StepUpDialogState& dialogFor(StepUpChallenge challenge, const QString& locale = QStringLiteral("en")) {
        dialogState = std::make_unique<StepUpDialogState>(session.get(), std::move(challenge), locale);
        return *dialogState;
    }

    // The code of the last step-up message the stand-in sent by `via` ("email" or "sms").
    QString sentCode(const QString& via) {
        QString code;
        const Json outbox = cloud->control("GET", QStringLiteral("/_standin/outbox"));
        for (const Json& message : outbox.at("messages")) {
            if (message.value("kind", std::string()) == "stepup" &&
                message.value("via", std::string()) == via.toStdString())
                code = QString::fromStdString(message.value("code", std::string()));
        }
        return code;
    }

    // The dialog shown in the window, or null.
    QQuickItem* shown(const QString& objectName) {
        return harlune::ui::testing::findShownItem(view.window()->contentItem(), objectName);
    }
    QObject* dialog() {
        return view.window()->contentItem()->findChild<QObject*>(QStringLiteral("stepup-dialog"));
    }
    bool dialogOpen() {
        QObject* open = dialog();
        return open && open->property("opened").toBool();
    }
    // Opens the dialog through showStepUpDialog over an empty page; `answer` gets what it answered.
    void openDialog(StepUpChallenge challenge, std::optional<bool>& answer,
                    harlune::ui::testing::Look look = {}) {
        host = view.load(QStringLiteral("Item { width: 560; height: 640 }"), {600, 720}, look);
        ASSERT_NE(host, nullptr) << view.errors().toStdString();
        platform::startGuarded(nullptr,
                               answerInto(showStepUpDialog(host, *session, std::move(challenge)), answer));
        ASSERT_TRUE(harlune::ui::testing::waitUntil([&] { return dialogOpen(); }));
        view.grab();
    }
    static QCoro::Task<void> answerInto(QCoro::Task<bool> asking, std::optional<bool>& answer) {
        const bool given = co_await std::move(asking);
        answer = given;
    }
    StepUpDialogState* shownState() {
        QObject* open = dialog();
        return open ? qobject_cast<StepUpDialogState*>(open->property("model").value<QObject*>()) : nullptr;
    }

    std::unique_ptr<StepUpDialogState> dialogState;
    QPointer<QQuickItem> host;
};

} // namespace brenvik::sign_in_testing
