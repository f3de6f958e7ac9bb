#pragma once

// The code step and the provider buttons over a real signed-out session on the cloud stand-in, with a
// browser sign-in window that answers what the test scripts.

#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QKeyEvent>

#include <deque>
#include <optional>
#include <vector>

namespace brenvik::sign_in_testing {

// Lets the test decide when a held browser sign-in ends.
class OAuthGate : public QObject {
    Q_OBJECT
signals:
    void released();
};

// A browser sign-in window that answers its scripted outcomes in turn; a held one waits for the gate.
struct ScriptedOAuth {
    struct Call {
        QString provider;
        std::optional<QString> accountType;
        // "brenvik.signin.via" and "brenvik.signin.last" when the window opened.
        std::optional<QString> via;
        std::optional<QString> last;
    };
    struct Answer {
        OAuthOutcome outcome;
        bool held = false;
    };

    std::deque<Answer> answers;
    std::vector<Call> calls;
    OAuthGate gate;
    Prefs* prefs = nullptr;

    void answer(OAuthOutcome outcome, bool held = false) { answers.push_back({std::move(outcome), held}); }

    static QCoro::Task<OAuthOutcome> run(ScriptedOAuth* self, Answer answer) {
        if (answer.held) {
            auto release = qCoro(&self->gate, &OAuthGate::released);
            co_await std::move(release);
        }
        co_return answer.outcome;
    }

    std::function<QCoro::Task<OAuthOutcome>(ControlApi&, QString, std::optional<QString>)> seam() {
        return [this](ControlApi&, QString provider, std::optional<QString> accountType) {
            calls.push_back({provider, accountType, signInVia(*prefs), lastSignInMethod(*prefs)});
            Answer next;
            if (!answers.empty()) {
                next = answers.front();
                answers.pop_front();
            }
            return run(this, next);
        };
    }
};

class CodeStepTest : public SignInTest {
protected:
    // The state with its seams set before it starts, as the screen's owner sets them.
    SignInScreenState& startedWith(const std::function<void(SignInScreenState&)>& seams,
                                   const QString& locale = QStringLiteral("en")) {
        state = std::make_unique<SignInScreenState>();
        state->setLocale(locale);
        if (seams)
            seams(*state);
        state->setSession(session.get());
        state->componentComplete();
        return *state;
    }

    // One of this area's views alone ("CodeStep", "ProviderButtons") over the state.
    QQuickItem* mountPart(const QString& part, Look look = {}) {
        QQuickItem* page =
            view.load(QStringLiteral("%1 { width: 460; model: signIn }").arg(part), {520, 760}, look,
                      {{QStringLiteral("signIn"), QVariant::fromValue<QObject*>(state.get())}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        view.grab();
        return page;
    }

    bool shownItem(const QString& key) { return view.property(key, "visible").toBool(); }

    // The item named `key` inside the control named `within`.
    QQuickItem* inside(const QString& within, const QString& key) {
        QQuickItem* outer = view.find(within);
        return outer ? outer->findChild<QQuickItem*>(key) : nullptr;
    }

    // Pastes `text` into the input named `key`, as Ctrl+V does.
    void paste(const QString& key, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QQuickItem* input = view.find(key);
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(view.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(view.window(), &release);
        view.grab();
    }

    // A one-time link token of the two-step account, waiting in the session for the code.
    QString pendingTwoStepToken() {
        const QString token = cloud->loginLinkToken(QStringLiteral("acct_twostep"));
        session->signIn().pendingTotpToken = token;
        return token;
    }

    // The bodies of the token completions the stand-in saw, oldest first.
    std::vector<Json> completions() {
        std::vector<Json> bodies;
        for (const Json& request : recorded("POST", QStringLiteral("/api/auth/login-link/confirm")))
            bodies.push_back(request.value("body", Json::object()));
        return bodies;
    }

    // A refusal of the next token completion.
    void refuseNextCompletion(int status, const QString& code) {
        CloudStandin::Fault fault = answerWith(
            QStringLiteral("/api/auth/login-link/confirm"), status,
            Json{{"error", {{"code", code.toStdString()}, {"message", "Refused: " + code.toStdString()}}}},
            "POST");
        fault.count = 1;
        cloud->fault(fault);
    }

    bool signedIn() {
        return waitFor([this] { return session->stage() != CloudStage::signedOut; });
    }

    bool idle(SignInScreenState& on) {
        return waitState(on, [&on] { return !on.busy(); });
    }

    ScriptedOAuth oauth;
};

} // namespace brenvik::sign_in_testing
