// The agreement step, its signed-copy dialog and the ownership panel as views over a real cloud session on
// the stand-in: controls by their keys, a signature from the form to the signed row, and pictures in light,
// dark and Persian right to left.

#include "brenvik_app/src/cloud/business/partner/agreement_body.h"
#include "brenvik_app/src/cloud/business/partner/ownership_panel.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace agreement_views {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;
using session_testing::SessionTest;

// Drives the QML types AgreementBody and OwnershipPanel inside a ViewHarness and checks what is
// shown by object name. The show helpers load a view, wait until its state object has finished
// reading and hand that state back, so a test can mix calls on the state with presses on the
// controls. They share the screen and harness members, and a later call replaces the earlier view.
// An answer set on the cloud object must be in place before the helper that reads it runs.
// Pictures are written out for people to look at; the tests check that they were saved, not what
// they contain.
const QString kViewTenant = QStringLiteral("biz_bakery");

class AgreementOwnershipViewTest : public SessionTest {
protected:
    // The base set-up comes first because the sign-in works on the session it prepares.
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kViewTenant);
    }
    // The view goes before the screen: load() hands QML a bare pointer to the screen, so the view
    // must not outlive it.
    void TearDown() override {
        harness.reset();
        screen.reset();
    }

    // Loads a QML snippet and returns the item whose objectName is "view", so the snippet must use
    // that name. A failed load records the harness's errors and gives null. It uses EXPECT because
    // gtest's ASSERT macros can't be used in a function that returns a value.
    QQuickItem* load(const QString& body, Look look, QSize size = {660, 900}) {
        // The new harness is fully built before this assignment releases the old one, so for a
        // moment both exist.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // Both names are passed whichever view is loaded. In a test that never made a screen,
        // theScreen is a null pointer, which the ownership snippet doesn't refer to.
        QQuickItem* root =
            harness->load(body, size, look,
                          {{QStringLiteral("theScreen"), QVariant::fromValue<QObject*>(screen.get())},
                           {QStringLiteral("theSession"), QVariant::fromValue<QObject*>(session.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
    }

    // Builds a fresh screen and a view over it, and returns the view's state once its read has
    // ended, well or badly. Calling it again in one test reads the service afresh, which is how a
    // signature made earlier shows up as a stored row.
    AgreementBodyState* showAgreement(const QString& wording, Look look = {}) {
        // The old view still points to the old screen, which the next line destroys, so the view
        // has to go first.
        harness.reset();
        screen = std::make_unique<PartnerOnboardingState>();
        screen->setWording(wording);
        screen->setSession(session.get());
        screen->setTenant(kViewTenant);
        // The screen's own read is waited for before the view exists; the view's read is a second
        // wait further down.
        EXPECT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
        QQuickItem* view = load(QStringLiteral("AgreementBody { objectName: \"view\"; width: 620; "
                                               "screen: theScreen; wording: \"%1\" }")
                                    .arg(wording),
                                look);
        if (!view)
            return nullptr;
        auto* state = view->property("viewState").value<AgreementBodyState*>();
        if (state) {
            // Without this wait a test could look for the form or the error while the view is
            // still loading.
            EXPECT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
        }
        return state;
    }

    // Needs no screen: the panel takes the session, the tenant and the right to manage as plain
    // properties. It returns the state once the panel is no longer busy, so an answer meant for
    // this read has to be set before the call.
    OwnershipPanelState* showOwnership(const QString& wording, bool canManage, Look look = {}) {
        QQuickItem* view =
            load(QStringLiteral("OwnershipPanel { objectName: \"view\"; width: 600; "
                                "session: theSession; tenant: \"biz_bakery\"; canManage: %2; "
                                "wording: \"%1\" }")
                     .arg(wording, canManage ? QStringLiteral("true") : QStringLiteral("false")),
                 look, {640, 520});
        if (!view)
            return nullptr;
        auto* state = view->property("viewState").value<OwnershipPanelState*>();
        if (state) {
            EXPECT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
        }
        return state;
    }

    bool shown(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    // An item that isn't shown gives an invalid QVariant. That differs from any expected text, but
    // toBool() turns it into false, so a false "enabled" alone doesn't prove that the control is
    // there.
    QVariant propertyOf(const QString& name, const char* property) {
        QQuickItem* item = harlune::ui::testing::shown(*harness, name);
        return item ? item->property(property) : QVariant();
    }
    void savePicture(const QString& name) {
        // QImage-style saving doesn't create folders, so the folder is made first; mkpath also
        // succeeds when it already exists.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }
    void answerOnce(const QString& path, const Json& body) {
        CloudStandin::Fault answer = answerWith(path, 200, body);
        answer.count = 1;
        cloud->fault(answer);
    }

    // Declared before the harness on purpose of lifetime: members are destroyed in reverse order,
    // so the view still goes before its screen.
    std::unique_ptr<PartnerOnboardingState> screen;
    std::unique_ptr<ViewHarness> harness;
};

// Goes through signing as a person would, using the controls; the state is only read, to show that
// typing and ticking reach it.
TEST_F(AgreementOwnershipViewTest, TheFormSignsAndTheSignedRowOpensItsCopy) {
    AgreementBodyState* body = showAgreement(QStringLiteral("en"));
    ASSERT_TRUE(body);
    ASSERT_TRUE(shown(QStringLiteral("agreement-form")));
    EXPECT_EQ(propertyOf(QStringLiteral("agreement-version"), "label"), QStringLiteral("Version 2026.1"));
    EXPECT_EQ(propertyOf(QStringLiteral("agreement-label"), "tone"), QStringLiteral("green"));
    EXPECT_TRUE(shown(QStringLiteral("agreement-text")));
    // Accepting stays off until the name, the role and both ticks are in. The same check after the
    // first tick is still false, and only the second tick turns it true.
    EXPECT_FALSE(propertyOf(QStringLiteral("agreement-accept"), "enabled").toBool());

    harness->type(QStringLiteral("agreement-name"), QStringLiteral("Olivia Owen"));
    harness->type(QStringLiteral("agreement-role"), QStringLiteral("Director"));
    EXPECT_EQ(body->name(), QStringLiteral("Olivia Owen"));
    EXPECT_EQ(body->role(), QStringLiteral("Director"));
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("agreement-agree")));
    EXPECT_TRUE(body->agree());
    EXPECT_FALSE(propertyOf(QStringLiteral("agreement-accept"), "enabled").toBool());
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("agreement-authority")));
    EXPECT_TRUE(body->maySign());
    EXPECT_TRUE(propertyOf(QStringLiteral("agreement-accept"), "enabled").toBool());
    savePicture(QStringLiteral("agreement-body-form-light"));

    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("agreement-accept")));
    // The press only starts the request, so the row is waited for. Its key ends in the signature's
    // id, here sig_1 for the first signature.
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("signed-sig_1")));
    // The form's disappearance gets its own wait of up to five seconds, as the row's arrival
    // doesn't prove that the form has already gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(QStringLiteral("agreement-form")); }, 5000));
    EXPECT_FALSE(shown(QStringLiteral("agreement-due")));
    savePicture(QStringLiteral("agreement-body-signed-light"));

    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("signed-view-sig_1")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("signed-copy-text")));
    EXPECT_EQ(propertyOf(QStringLiteral("signed-copy-title"), "text"),
              QStringLiteral("Signed: version 2026.1"));
    const QString copy = propertyOf(QStringLiteral("signed-copy-text"), "text").toString();
    EXPECT_TRUE(copy.startsWith(QStringLiteral("# Partner agreement"))) << copy.toStdString();
    // The expected text stops after "on " because the date that follows depends on when the test
    // runs.
    EXPECT_TRUE(copy.contains(QStringLiteral("Accepted by Olivia Owen (Director) on ")))
        << copy.toStdString();
    // Only the label at the start of its own line is checked, not the digest after it.
    EXPECT_TRUE(copy.contains(QStringLiteral("\nSHA-256: "))) << copy.toStdString();
    savePicture(QStringLiteral("signed-copy-dialog-light"));
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("signed-copy-close")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(QStringLiteral("signed-copy-text")); }, 5000));
}

// The read's failure still ends the loading, so showAgreement returns a state and the checks can
// look at what the view shows instead of its content.
TEST_F(AgreementOwnershipViewTest, AFailedReadShowsOnlyItsMessageInRed) {
    CloudStandin::Fault refusal =
        answerWith(QStringLiteral("/api/t/biz_bakery/partner/agreement"), 500,
                   Json{{"error", {{"code", "down"}, {"message", "The agreement can't be read just now."}}}});
    // A single refusal is enough, since the view reads the agreement once here.
    refusal.count = 1;
    cloud->fault(refusal);
    ASSERT_TRUE(showAgreement(QStringLiteral("en")));
    EXPECT_EQ(propertyOf(QStringLiteral("agreement-load-error"), "text"),
              QStringLiteral("The agreement can't be read just now."));
    EXPECT_FALSE(shown(QStringLiteral("agreement-content")));
    EXPECT_FALSE(shown(QStringLiteral("agreement-form")));
}

TEST_F(AgreementOwnershipViewTest, TheAgreementAndItsCopyInLightDarkAndPersianRightToLeft) {
    // Wording and look are separate inputs: the Persian case sets both the "fa" texts and the
    // right-to-left layout, while the dark case changes only the colours.
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } cases[] = {{"light", "en", {}}, {"dark", "en", {.dark = true}}, {"persian", "fa", {.rtl = true}}};
    // One acceptance for all three, so each picture has a signed row as well as the form's absence.
    bool accepted = false;
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const QString wording = QString::fromLatin1(one.wording);
        AgreementBodyState* body = showAgreement(wording, one.look);
        ASSERT_TRUE(body);
        savePicture(QStringLiteral("agreement-body-") + QLatin1String(one.name));
        if (!accepted) {
            body->setName(QStringLiteral("Olivia Owen"));
            body->setRole(QStringLiteral("Director"));
            // Signs through the state's task rather than the button, so only the name and role are
            // filled in and the ticks aren't touched. The task has finished when runTask returns,
            // so the error can be checked at once.
            runTask(body->accept(QStringLiteral("agr_2026_1")));
            ASSERT_TRUE(body->error().isEmpty()) << body->error().toStdString();
            accepted = true;
        }
        // Loading again makes the signed row come from a read of the stored record, in every
        // wording, and not from the acceptance that just ran.
        body = showAgreement(wording, one.look);
        ASSERT_TRUE(body);
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("signed-sig_1")));
        if (wording == u"fa") {
            EXPECT_EQ(propertyOf(QStringLiteral("signed-view-sig_1"), "label"), QStringLiteral("دیدن نسخه"));
        }
        ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("signed-view-sig_1")));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("signed-copy-text")));
        savePicture(QStringLiteral("signed-copy-dialog-") + QLatin1String(one.name));
    }
}

// Walks one panel through warnings, confirmed, switched off and failed. Each answer serves one
// read, so the order of answer, then show, has to be kept for every state.
TEST_F(AgreementOwnershipViewTest, TheOwnershipPanelShowsItsStatesByTheirKeys) {
    const QString ownership = QStringLiteral("/api/t/biz_bakery/ownership");
    answerOnce(ownership,
               Json{{"enabled", true},
                    {"confirmed", false},
                    {"warnings", {"Your name isn't on the director list.", "Stripe verified someone else."}},
                    {"checks", {{{"result", "not_checkable"}, {"warning", "Pick your company first."}}}},
                    {"verified_phone", "+44 7700 900123"}});
    OwnershipPanelState* panel = showOwnership(QStringLiteral("en"), true);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(shown(QStringLiteral("ownership-panel")));
    EXPECT_TRUE(shown(QStringLiteral("ownership-unconfirmed")));
    // The colour is compared with the loaded harness's theme, so a change to the palette doesn't
    // break the check but a different role for the warning does.
    EXPECT_EQ(propertyOf(QStringLiteral("ownership-warning"), "color").value<QColor>(),
              harness->theme()->colors().amberInk);
    EXPECT_EQ(propertyOf(QStringLiteral("ownership-verified-phone"), "text"),
              QStringLiteral("Phone verified: +44 7700 900123"));
    EXPECT_EQ(propertyOf(QStringLiteral("ownership-recheck"), "label"), QStringLiteral("Check again"));
    savePicture(QStringLiteral("ownership-panel-warnings-light"));

    // This answer leaves out the warnings, checks and phone, so it also covers a record without
    // those keys.
    answerOnce(ownership, Json{{"enabled", true}, {"confirmed", true}});
    ASSERT_TRUE(showOwnership(QStringLiteral("en"), true, {.dark = true}));
    EXPECT_TRUE(shown(QStringLiteral("ownership-confirmed")));
    EXPECT_FALSE(shown(QStringLiteral("ownership-recheck")));
    savePicture(QStringLiteral("ownership-panel-confirmed-dark"));

    answerOnce(ownership, Json{{"enabled", false}});
    // The view itself still loads and has a state when the feature is off; it is the panel inside
    // it that must not be shown.
    ASSERT_TRUE(showOwnership(QStringLiteral("en"), true));
    EXPECT_FALSE(shown(QStringLiteral("ownership-panel")));

    CloudStandin::Fault refusal =
        answerWith(ownership, 503,
                   Json{{"error", {{"code", "down"}, {"message", "The check isn't available right now."}}}});
    refusal.count = 1;
    cloud->fault(refusal);
    panel = showOwnership(QStringLiteral("en"), true);
    ASSERT_TRUE(panel);
    EXPECT_EQ(propertyOf(QStringLiteral("ownership-load-error"), "text"),
              QStringLiteral("The check isn't available right now."));
    savePicture(QStringLiteral("ownership-panel-failed-light"));
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("ownership-retry")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("ownership-recheck")));
    EXPECT_FALSE(shown(QStringLiteral("ownership-retry")));
}

TEST_F(AgreementOwnershipViewTest, TheOwnershipPanelInPersianRightToLeft) {
    answerOnce(QStringLiteral("/api/t/biz_bakery/ownership"),
               Json{{"enabled", true},
                    {"confirmed", false},
                    {"warnings", {"Your name isn't on the director list."}},
                    {"verified_phone", "+44 7700 900123"}});
    ASSERT_TRUE(showOwnership(QStringLiteral("fa"), true, {.rtl = true}));
    EXPECT_EQ(propertyOf(QStringLiteral("ownership-title"), "text"),
              QStringLiteral("هنوز نتوانستیم شما را تطبیق دهیم"));
    savePicture(QStringLiteral("ownership-panel-persian"));
    // The stand-in's own view, for a person who cannot manage.
    ASSERT_TRUE(showOwnership(QStringLiteral("fa"), false, {.rtl = true}));
    EXPECT_TRUE(shown(QStringLiteral("ownership-panel")));
    // The same panel stays visible without the right to manage; what goes is the button that would
    // ask for a new check.
    EXPECT_FALSE(shown(QStringLiteral("ownership-recheck")));
    savePicture(QStringLiteral("ownership-panel-persian-viewer"));
}

} // namespace agreement_views
} // namespace
} // namespace brenvik
