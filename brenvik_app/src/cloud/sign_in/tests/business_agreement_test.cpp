#include "brenvik_app/src/cloud/sign_in/business_agreement_screen.h"

#include "brenvik_agreements/legal_pages.h"
#include "brenvik_app/src/cloud/sign_in/tests/business_agreement_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace brenvik::onboarding_exit_testing {
namespace {

// The path names the same business as termsDeli; the two have to change together.
const QString termsPath = QStringLiteral("/api/t/biz_terms/terms");
const QString retryText = QStringLiteral("That didn’t work. Please try again.");

// Holds the screen state over the fixture's session and replaces the function that opens legal
// pages by one that records the addresses, so no test starts a browser.
class BusinessAgreementTest : public OnboardingExitTest {
protected:
    // openLegalPage lives outside the fixture and holds a lambda that captures `this`, so it must
    // get its kept function back or a later test would call into a destroyed object. The screen
    // goes first, so nothing can use the opener in between.
    ~BusinessAgreementTest() override {
        screen.reset();
        openLegalPage = keptOpener;
    }

    // Signs in, expects the agreement stage and only then builds the screen. The recorded requests
    // are cleared last, so later counts hold only what the test itself caused. The returned
    // reference is good until the next call, which replaces the screen.
    BusinessAgreementScreenState& shown(const QString& account,
                                        const QString& locale = QStringLiteral("en")) {
        signedInAs(account);
        EXPECT_EQ(session->stage(), CloudStage::agreement);
        screen = std::make_unique<BusinessAgreementScreenState>();
        screen->setLocale(locale);
        screen->setSession(session.get());
        openLegalPage = [this](const QString& address) { opened.append(QUrl(address)); };
        cloud->clearRequests();
        return *screen;
    }

    // An ASSERT in a helper leaves only the helper: after a timeout the test is marked failed but
    // goes on with its next line.
    void settle(BusinessAgreementScreenState& terms) {
        ASSERT_TRUE(waitOn(terms, [&] { return !terms.busy(); }));
    }

    std::unique_ptr<BusinessAgreementScreenState> screen;
    QList<QUrl> opened;
    // Copied when the fixture is built, before shown() replaces the opener, so calling shown()
    // several times in a test doesn't lose the first function.
    std::function<void(const QString&)> keptOpener = openLegalPage;
};

TEST_F(BusinessAgreementTest, TheOwnerMayAcceptAndStaffMayOnlyRead) {
    struct Case {
        QString account;
        bool mayAccept;
        QString explanation;
        QString lead;
    };
    // The staff row has to stay last: the press after the loop goes to the screen that the last
    // row left behind.
    const std::vector<Case> cases{
        {termsOwner, true,
         "Before Terms Deli can be used, please read and agree to Brenvik’s terms for businesses. Until then "
         "it "
         "takes no new orders and its team can’t open it.",
         "By agreeing, Terms Deli accepts Brenvik’s <a href="},
        {termsStaff, false,
         "Terms Deli hasn’t accepted Brenvik’s current terms for businesses yet, so it can’t be used. Only "
         "its "
         "owner can accept them: ask them to open Brenvik Business.",
         "Read Brenvik’s <a href="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        BusinessAgreementScreenState& terms = shown(c.account);
        EXPECT_EQ(terms.mayAccept(), c.mayAccept);
        EXPECT_EQ(terms.title(), QStringLiteral("Brenvik’s terms for Terms Deli"));
        EXPECT_EQ(terms.explanation(), c.explanation);
        EXPECT_TRUE(terms.agreementText().startsWith(c.lead)) << terms.agreementText().toStdString();
        EXPECT_EQ(terms.agreeLabel(), QStringLiteral("Agree and continue"));
        EXPECT_EQ(terms.signOutLabel(), QStringLiteral("Sign out"));
    }
    // Staff press nothing that sends: the accept action is not theirs.
    screen->accept();
    EXPECT_FALSE(screen->busy());
    EXPECT_EQ(countOf("POST", termsPath), 0);
}

TEST_F(BusinessAgreementTest, AcceptingSendsOneRequestAndOpensTheBusiness) {
    BusinessAgreementScreenState& terms = shown(termsOwner);
    terms.accept();
    EXPECT_TRUE(terms.busy());
    EXPECT_EQ(terms.agreeLabel(), QStringLiteral("Saving…"));
    // Neither press may do anything while the first request runs. The single recorded POST proves
    // it for the second accept, and the ready stage at the end proves it for the sign-out.
    terms.accept();
    terms.signOut();
    settle(terms);
    // The screen's busy flag and the session's stage are separate, so the stage gets its own wait.
    ASSERT_TRUE(waitFor([&] { return session->stage() != CloudStage::agreement; }));

    const std::vector<Json> posts = recorded("POST", termsPath);
    ASSERT_EQ(posts.size(), 1u) << "a second press while busy sends nothing";
    EXPECT_EQ(posts[0].value("body", Json::object()), (Json{{"version", "2026-10-26"}, {"app", "business"}}));
    EXPECT_EQ(terms.failure(), QString());
    ASSERT_TRUE(session->terms.has_value());
    EXPECT_TRUE(session->terms->accepted);
    EXPECT_EQ(session->stage(), CloudStage::ready)
        << "the business opens; the sign-out pressed while busy did not run";
    EXPECT_EQ(session->workspaceId(), termsDeli);
}

TEST_F(BusinessAgreementTest, TheHeldVersionIsSentAndARefusalShowsTheServicesMessage) {
    // `held` is the version put into the session's status, or nothing to remove the status; `sent`
    // is what the request must name; `error` is the message expected on the screen.
    struct Case {
        const char* name;
        std::optional<QString> held;
        std::string sent;
        std::optional<QString> error;
    };
    const std::vector<Case> cases{
        // Refused first: the accepted case leaves the stand-in's terms accepted.
        {"named version", QStringLiteral("2025-01-01"), "2025-01-01",
         QStringLiteral("These terms have changed. Please read them again.")},
        {"no status", std::nullopt, "2026-10-26", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusinessAgreementScreenState& terms = shown(termsOwner);
        if (c.held)
            session->terms->version = c.held;
        else
            session->terms.reset();
        // Without a status the button is not offered; the request is the same either way.
        runTask(terms._run());
        const std::vector<Json> posts = recorded("POST", termsPath);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0]["body"].value("version", std::string()), c.sent);
        EXPECT_EQ(terms.failure(), c.error.value_or(QString()));
        EXPECT_FALSE(terms.busy());
        if (c.error) {
            EXPECT_EQ(session->stage(), CloudStage::agreement) << "the screen stays";
        }
    }
}

TEST_F(BusinessAgreementTest, FailuresKeepTheScreenAndBothButtonsWork) {
    struct Case {
        const char* name;
        QString account;
        CloudStandin::Fault fault;
        QString error;
    };
    // The reset cuts the connection instead of answering, so there is no message to show and the
    // screen falls back to its own retry text. It is limited to POST, the method that accepting
    // uses.
    CloudStandin::Fault dropped;
    dropped.method = "POST";
    dropped.path = termsPath;
    dropped.kind = CloudStandin::FaultKind::reset;
    const std::vector<Case> cases{
        {"staff refused", termsStaff, answerWith(QStringLiteral("/nothing"), 200, Json::object()),
         QStringLiteral("Only the business's owner can accept its terms.")},
        {"connection lost", termsOwner, dropped, retryText},
        {"server error without a message", termsOwner,
         answerWith(termsPath, 500, Json{{"error", Json{{"code", "boom"}}}}, "POST"), retryText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusinessAgreementScreenState& terms = shown(c.account);
        // Set after shown(), so the sign-in itself is not disturbed, and cleared before the next
        // row signs in again.
        cloud->fault(c.fault);
        // _run() is awaited directly because accept() sends nothing for staff, and the refusal
        // could not be reached that way.
        runTask(terms._run());
        cloud->clearFaults();
        EXPECT_EQ(terms.failure(), c.error);
        EXPECT_FALSE(terms.busy());
        EXPECT_FALSE(terms.signingOut());
        EXPECT_EQ(session->stage(), CloudStage::agreement);
    }
}

TEST_F(BusinessAgreementTest, AnAnswerThatStillSaysNoReplacesTheStatus) {
    BusinessAgreementScreenState& terms = shown(termsOwner);
    // A successful answer that still says "not accepted" is no failure: it replaces the held
    // status. With canAccept false the owner is then treated like staff, so the button goes and
    // the explanation changes to the read-only one.
    cloud->fault(answerWith(termsPath, 200, Json{{"accepted", false}, {"canAccept", false}, {"version", "x"}},
                            "POST"));
    runTask(terms._run());
    EXPECT_EQ(terms.failure(), QString());
    EXPECT_EQ(session->stage(), CloudStage::agreement);
    EXPECT_FALSE(terms.mayAccept()) << "the accept button goes";
    EXPECT_TRUE(terms.explanation().startsWith(QStringLiteral("Terms Deli hasn’t accepted")));
}

TEST_F(BusinessAgreementTest, AnAnswerAfterTheWorkspaceWasLeftIsDropped) {
    BusinessAgreementScreenState& terms = shown(termsOwner);
    // The 400 milliseconds hold the answer back long enough for the workspace to be left while the
    // request is under way.
    cloud->fault(holdAnswers(termsPath, std::chrono::milliseconds(400), "POST"));
    terms.accept();
    // The person left meanwhile: the session's workspace terms is reset.
    session->resetWorkspace();
    settle(terms);
    // Storing the late answer would give a session without a workspace a terms status that belongs
    // to the one just left.
    EXPECT_EQ(session->terms, std::nullopt) << "the late answer is not kept";
    EXPECT_EQ(session->workspace(), std::nullopt);
    EXPECT_EQ(countOf("GET", termsPath), 0) << "nothing entered the workspace again";
}

TEST_F(BusinessAgreementTest, SigningOutKeepsTheAcceptLabelAndEndsTheSignIn) {
    BusinessAgreementScreenState& terms = shown(termsOwner);
    // Held back so that the state during signing out can be looked at before the answer ends it.
    cloud->fault(holdAnswers(QStringLiteral("/api/auth/logout"), std::chrono::milliseconds(300), "POST"));
    terms.signOut();
    EXPECT_TRUE(terms.busy());
    EXPECT_TRUE(terms.signingOut());
    // Both actions share the busy flag, but each label follows only its own action. "Saving…" here
    // would tell the person that the terms are being accepted.
    EXPECT_EQ(terms.agreeLabel(), QStringLiteral("Agree and continue"));
    EXPECT_EQ(terms.signOutLabel(), QStringLiteral("Signing out…"));
    // Ignored because the sign-out is running; the count of POSTs further down confirms that
    // nothing was sent.
    terms.accept();
    ASSERT_TRUE(waitFor([&] { return session->stage() == CloudStage::signedOut; }));
    settle(terms);
    EXPECT_EQ(countOf("POST", termsPath), 0);
    // Signing out has to clear both the tokens and the remembered workspace.
    EXPECT_EQ(auth->tokens(), std::nullopt);
    EXPECT_EQ(prefs.tenant(), std::nullopt);
}

// The name comes from the workspace, so leaving it changes the title at once, first in Persian
// and, after setLocale, in English on the same screen object.
TEST_F(BusinessAgreementTest, PersianWordingAndTheBlankNameFallBack) {
    BusinessAgreementScreenState& terms = shown(termsOwner, QStringLiteral("fa"));
    EXPECT_EQ(terms.title(), QString::fromUtf16(u"شرایط برنویک برای Terms Deli"));
    EXPECT_EQ(terms.agreeLabel(), QString::fromUtf16(u"می\u200cپذیرم، ادامه"));
    EXPECT_TRUE(terms.agreementText().startsWith(QString::fromUtf16(u"با تأیید، Terms Deli این شرایط")));
    // Without a workspace there is no one to accept for, and the name falls back.
    session->resetWorkspace();
    EXPECT_FALSE(terms.mayAccept());
    EXPECT_EQ(terms.name(), QString::fromUtf16(u"کسب\u200cوکار شما"));
    terms.setLocale(QStringLiteral("en"));
    EXPECT_EQ(terms.title(), QStringLiteral("Brenvik’s terms for your business"));
}

// The same name goes to two kinds of text. The title is plain and keeps <a href='x'>Deli</a> as
// typed, while the agreement sentence is markup with links of its own, so there the name must
// arrive as &lt;a href='x'&gt;Deli&lt;/a&gt;. A name of three spaces counts as blank and gives
// "your business".
TEST_F(BusinessAgreementTest, TheBusinessNameIsShownAsTextAndABlankOneFallsBack) {
    struct Case {
        const char* name;
        std::string given;
        QString title;
        QString lead;
    };
    const std::vector<Case> cases{
        {"blank", "   ", "Brenvik’s terms for your business",
         "By agreeing, your business accepts Brenvik’s "},
        {"markup", "<a href='x'>Deli</a>", "Brenvik’s terms for <a href='x'>Deli</a>",
         "By agreeing, &lt;a href='x'&gt;Deli&lt;/a&gt; accepts Brenvik’s "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The person's record as the service answers it, with the business's name replaced.
        const std::unique_ptr<ControlApi> owner = signedInApi(termsOwner);
        Json record = runTask(owner->send("GET", QStringLiteral("/api/me")));
        std::string text = record.dump();
        const std::string named = "\"Terms Deli\"";
        // Without a match the loop would change nothing, and the rows would test the unaltered
        // name.
        ASSERT_NE(text.find(named), std::string::npos);
        // dump() adds the quotes and any escapes, so the replacement is again a complete JSON
        // string and the record still parses.
        const std::string given = Json(c.given).dump();
        // Replaces the name wherever it stands in the record, at any depth. The search includes
        // the quotes, so a longer string that merely contains the name is left alone, and it goes
        // on behind the inserted text, so a replacement is never searched again.
        for (std::size_t at = text.find(named); at != std::string::npos;
             at = text.find(named, at + given.size()))
            text.replace(at, named.size(), given);
        // The fault is set as part of the sign-in, so the session reads the altered record as if
        // the service had sent it.
        signedInAs(termsOwner,
                   [&] { cloud->fault(answerWith(QStringLiteral("/api/me"), 200, Json::parse(text))); });
        cloud->clearFaults();
        ASSERT_EQ(session->stage(), CloudStage::agreement);
        screen = std::make_unique<BusinessAgreementScreenState>();
        screen->setSession(session.get());
        EXPECT_EQ(screen->title(), c.title) << "the title is plain text";
        EXPECT_TRUE(screen->agreementText().startsWith(c.lead)) << screen->agreementText().toStdString();
    }
}

TEST_F(BusinessAgreementTest, OnlyTheSentencesOwnLinksOpen) {
    BusinessAgreementScreenState& terms = shown(termsOwner);
    const QString text = terms.agreementText();
    QStringList links;
    for (qsizetype at = text.indexOf(u"href=\""); at >= 0; at = text.indexOf(u"href=\"", at + 1)) {
        // Six is the length of href=" up to and including the quote, so `from` is the first
        // character of the address and the next quote ends it.
        const qsizetype from = at + 6;
        links.append(text.mid(from, text.indexOf(u'"', from) - from));
    }
    ASSERT_EQ(links.size(), 3);
    EXPECT_TRUE(links[0].endsWith(u"/terms/"));
    EXPECT_TRUE(links[1].endsWith(u"/partner-terms/"));
    EXPECT_TRUE(links[2].endsWith(u"/privacy/"));
    for (const QString& link : links)
        terms.openLink(link);
    terms.openLink(QStringLiteral("javascript:alert(1)"));
    terms.openLink(QStringLiteral("https://elsewhere.example.test/terms/"));
    // Three from the loop and none from the two calls after it: one has a script scheme, the other
    // ends in the same path as a real link but on another host.
    EXPECT_EQ(opened.size(), 3);
}

// Here the QML item makes its own state, so the fixture's `screen` stays empty. The tests act
// through the view, or fetch the state from the item.
class BusinessAgreementView : public BusinessAgreementTest {
protected:
    QQuickItem* mount(Look look = {}, const QString& locale = QStringLiteral("en")) {
        QQuickItem* page = mountScreen(
            QStringLiteral("BusinessAgreementScreen { width: 900; height: 680; session: shownSession; "
                           "appState: rootWording }"),
            look, locale);
        return page;
    }
};

// Focus is placed on the first button by hand, so the test fixes only the step from there to the
// next one. The click then runs the whole acceptance, seen in the stage and the single POST.
TEST_F(BusinessAgreementView, TheOwnerTabsFromAgreeToSignOutAndAccepts) {
    signedInAs(termsOwner);
    ASSERT_NE(mount(), nullptr);
    QQuickItem* agree = view.find(QStringLiteral("business-agreement-agree"));
    QQuickItem* signOut = view.find(QStringLiteral("business-agreement-sign-out"));
    ASSERT_NE(agree, nullptr);
    ASSERT_NE(signOut, nullptr);
    EXPECT_TRUE(agree->isVisible());
    EXPECT_FALSE(shows(QStringLiteral("business-agreement-error")));
    EXPECT_EQ(agree->property("label").toString(), QStringLiteral("Agree and continue"));
    EXPECT_EQ(signOut->property("label").toString(), QStringLiteral("Sign out"));
    agree->forceActiveFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), signOut);
    view.click(agree);
    ASSERT_TRUE(waitFor([&] { return session->stage() != CloudStage::agreement; }));
    EXPECT_EQ(countOf("POST", termsPath), 1);
}

TEST_F(BusinessAgreementView, StaffSeeNoAcceptButtonAndAnErrorShowsInItsLine) {
    signedInAs(termsStaff);
    ASSERT_NE(mount(), nullptr);
    EXPECT_FALSE(shows(QStringLiteral("business-agreement-agree")));
    EXPECT_TRUE(shows(QStringLiteral("business-agreement-sign-out")));
    EXPECT_TRUE(text(QStringLiteral("business-agreement-explanation")).startsWith(u"Terms Deli hasn’t"));
    // Reaches the state the item created for itself. The cast gives null for any other type, which
    // the assertion catches before use.
    auto* terms = qobject_cast<BusinessAgreementScreenState*>(
        view.find(QStringLiteral("business-agreement-screen"))->property("screenState").value<QObject*>());
    ASSERT_NE(terms, nullptr);
    // Staff have no button to press, so the refusal is brought about through the state. The frame
    // drawn afterwards lets the error line take its place before its visibility is read.
    runTask(terms->_run());
    view.grab();
    EXPECT_TRUE(shows(QStringLiteral("business-agreement-error")));
    EXPECT_EQ(text(QStringLiteral("business-agreement-error")),
              QStringLiteral("Only the business's owner can accept its terms."));
}

TEST_F(BusinessAgreementView, LightDarkAndPersian) {
    // One sign-in serves all pictures of an account. They are only checked to exist as files, not
    // compared; the Persian ones also have their title read, which shows that the locale reached
    // the screen.
    for (const QString& account : {termsOwner, termsStaff}) {
        signedInAs(account);
        for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
            ASSERT_NE(mount(shot.look, QString::fromLatin1(shot.locale)), nullptr);
            const QString name = QStringLiteral("business_agreement_") +
                                 (account == termsOwner ? "owner_" : "staff_") +
                                 QString::fromLatin1(shot.name);
            EXPECT_TRUE(QFileInfo::exists(sign_in_pictures::savePngOf(view, name)));
            if (QString::fromLatin1(shot.locale) == u"fa") {
                EXPECT_EQ(text(QStringLiteral("business-agreement-title")),
                          QString::fromUtf16(u"شرایط برنویک برای Terms Deli"));
            }
        }
    }
}

} // namespace
} // namespace brenvik::onboarding_exit_testing
