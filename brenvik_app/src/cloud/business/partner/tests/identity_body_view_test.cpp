// The identity step as a view over a real cloud session on the stand-in: inputs by their keys, the company
// search through the picker to the officers' chips, the way out for non-companies, the read-only record,
// and pictures in light, dark and Persian right to left.

#include "brenvik_app/src/cloud/business/partner/identity_body.h"

#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace identity_views {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;
using session_testing::SessionTest;

const QString kViewTenant = QStringLiteral("biz_bakery");

class IdentityBodyViewTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kViewTenant);
    }
    void TearDown() override {
        // The view goes before the screen it points to; the screen in turn was given a bare
        // pointer to the fixture's session, so it goes while the fixture still stands.
        harness.reset();
        screen.reset();
    }

    // Gives null when the view doesn't load or has no such state, so callers assert on the result.
    // The checks inside are EXPECT because ASSERT can't be used in a function that returns a
    // value. A second call replaces screen and view, so don't keep the pointer from an earlier
    // one.
    IdentityBodyState* show(const QString& wording, Look look = {}) {
        // A view from an earlier call must be gone before the next line destroys its screen.
        harness.reset();
        screen = std::make_unique<PartnerOnboardingState>();
        screen->setWording(wording);
        screen->setSession(session.get());
        screen->setTenant(kViewTenant);
        // The view is created after the profile is in, so tests start from loaded inputs and not
        // from a loading state.
        EXPECT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // The wording goes into the QML source as it stands, so it must be a plain key such as
        // "en"; a quote in it would break the source. The screen got the same key above, which
        // keeps both in one language.
        QQuickItem* root = harness->load(
            QStringLiteral(
                "IdentityBody { objectName: \"view\"; width: 640; screen: theScreen; wording: \"%1\" }")
                .arg(wording),
            {680, 1640}, look, {{QStringLiteral("theScreen"), QVariant::fromValue<QObject*>(screen.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = root ? harness->find(QStringLiteral("view")) : nullptr;
        return view ? view->property("viewState").value<IdentityBodyState*>() : nullptr;
    }

    // The full name is needed: inside the class a bare shown() finds this one-argument member and
    // not the free function. The same holds for press() below.
    bool shown(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    QVariant propertyOf(const QString& name, const char* property) {
        return harness->property(name, property);
    }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    // Writes the picture without comparing it to an earlier one; the test fails only if saving
    // fails. mkpath also succeeds when the folder is already there.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    // Declared before the harness on purpose: members are destroyed in reverse, so the view still
    // goes first if TearDown didn't run.
    std::unique_ptr<PartnerOnboardingState> screen;
    std::unique_ptr<ViewHarness> harness;
};

// Later choices win over typed text: the legal name goes from "Olivia Owen" to the company's name,
// and the role from "Owner" to the officer's "secretary".
TEST_F(IdentityBodyViewTest, TypingFillsTheInputsAndAnOfficerChipFillsThePerson) {
    IdentityBodyState* body = show(QStringLiteral("en"));
    ASSERT_TRUE(body);
    ASSERT_TRUE(shown(QStringLiteral("partner-company-search")));
    // No structure yet: the drop-down shows none, and the company inputs wait for one.
    EXPECT_EQ(propertyOf(QStringLiteral("partner-structure"), "currentIndex").toInt(), -1);
    EXPECT_FALSE(shown(QStringLiteral("partner-company-number")));

    harness->type(QStringLiteral("partner-legal-name"), QStringLiteral("Olivia Owen"));
    harness->type(QStringLiteral("partner-trading-address"), QStringLiteral("1 Market Street"));
    harness->type(QStringLiteral("partner-trading-postcode"), QStringLiteral("NN1 1AA"));
    harness->type(QStringLiteral("partner-rep-role"), QStringLiteral("Owner"));
    EXPECT_EQ(body->text(QStringLiteral("legalName")), QStringLiteral("Olivia Owen"));
    EXPECT_EQ(body->text(QStringLiteral("tradingAddress")), QStringLiteral("1 Market Street"));
    EXPECT_EQ(body->text(QStringLiteral("tradingPostcode")), QStringLiteral("NN1 1AA"));
    EXPECT_EQ(body->text(QStringLiteral("repRole")), QStringLiteral("Owner"));
    ASSERT_TRUE(press(QStringLiteral("partner-authority")));
    EXPECT_TRUE(body->authority());

    harness->type(QStringLiteral("partner-company-search"), QStringLiteral("acme"));
    EXPECT_EQ(body->search(), QStringLiteral("acme"));
    // The row is keyed by company number and comes with the search's answer, so it is waited for
    // rather than read at once.
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("company-12345678")));
    ASSERT_TRUE(press(QStringLiteral("company-12345678")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("officer-Olivia Owen")));
    // The chips alone don't prove that the look-up's progress line is gone, so its end is awaited,
    // for at most five seconds, before the next check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !body->lookingUpShown(); }, 5000));
    EXPECT_FALSE(shown(QStringLiteral("partner-company-applying")));
    EXPECT_EQ(propertyOf(QStringLiteral("officer-Olivia Owen-label"), "text"),
              QStringLiteral("Olivia Owen · director"));
    // The name comes from a look-up, so markup in it has to show as characters and not be
    // rendered.
    EXPECT_EQ(propertyOf(QStringLiteral("officer-Olivia Owen-label"), "textFormat").toInt(),
              int(Qt::PlainText));
    EXPECT_EQ(propertyOf(QStringLiteral("partner-company-number"), "text"), QStringLiteral("12345678"));
    EXPECT_EQ(propertyOf(QStringLiteral("partner-legal-name"), "text"),
              QStringLiteral("OLIVIA'S BAKERY LTD"));
    EXPECT_EQ(propertyOf(QStringLiteral("partner-structure"), "currentIndex").toInt(), 0);

    ASSERT_TRUE(press(QStringLiteral("officer-Adam Admin")));
    EXPECT_EQ(body->text(QStringLiteral("repName")), QStringLiteral("Adam Admin"));
    EXPECT_EQ(body->text(QStringLiteral("repRole")), QStringLiteral("secretary"));
    EXPECT_EQ(propertyOf(QStringLiteral("partner-rep-name"), "text"), QStringLiteral("Adam Admin"));
    EXPECT_EQ(propertyOf(QStringLiteral("partner-rep-role"), "text"), QStringLiteral("secretary"));
    savePicture(QStringLiteral("identity-body-company-light"));

    // What the person typed and picked is what the step stores.
    EXPECT_TRUE(runTask(body->save()));
    // Read from the screen's profile, not from the body, so it shows that save() got the values
    // through to the shared state.
    EXPECT_EQ(partnerText(screen->profile(), "repName"), QStringLiteral("Adam Admin"));
    EXPECT_EQ(partnerText(screen->profile(), "companyNumber"), QStringLiteral("12345678"));
    // Ticked before the company was picked, so this also shows that neither pick clears it. A
    // missing key reads as false and fails.
    EXPECT_EQ(screen->profile().value("repAuthority", false), true);
}

TEST_F(IdentityBodyViewTest, NotACompanyHidesTheSearchAndTheCompanyInputs) {
    IdentityBodyState* body = show(QStringLiteral("en"));
    ASSERT_TRUE(body);
    // Starts from a structure that shows the company number. With none chosen that input is hidden
    // anyway, and the check after the press would prove nothing.
    body->chooseStructure(QStringLiteral("ltd"));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("partner-company-number")));
    ASSERT_TRUE(press(QStringLiteral("not-a-company")));
    EXPECT_EQ(body->structure(), QStringLiteral("sole_trader"));
    EXPECT_FALSE(shown(QStringLiteral("partner-company-search")));
    EXPECT_FALSE(shown(QStringLiteral("partner-company-number")));
    EXPECT_EQ(propertyOf(QStringLiteral("partner-structure"), "currentIndex").toInt(), 2);
    EXPECT_EQ(propertyOf(QStringLiteral("partner-structure"), "displayText"), QStringLiteral("Sole trader"));
    EXPECT_EQ(body->legalNameLabel(), QStringLiteral("Your full legal name"));
    savePicture(QStringLiteral("identity-body-sole-trader-light"));
}

TEST_F(IdentityBodyViewTest, ARecordBeingCheckedShowsEveryInputReadOnly) {
    // Set before show(), whose load takes this answer. canManage is true, so missing rights can't
    // be what locks the inputs.
    cloud->fault(answerWith(
        QStringLiteral("/api/t/biz_bakery/partner"), 200,
        Json{{"canManage", true},
             {"profile", {{"state", "submitted"}, {"structure", "ltd"}, {"legalName", "ACME BAKERY LTD"}}},
             {"capabilities", {{"verificationEnabled", true}}}}));
    IdentityBodyState* body = show(QStringLiteral("en"));
    ASSERT_TRUE(body);
    EXPECT_FALSE(shown(QStringLiteral("partner-company-search")));
    // The profile has no company number, yet its input shows: the structure "ltd" decides that,
    // not the value.
    EXPECT_TRUE(shown(QStringLiteral("partner-company-number")));
    for (const char* key : {"partner-legal-name", "partner-company-number", "partner-trading-address",
                            "partner-trading-postcode", "partner-rep-name", "partner-rep-role"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(propertyOf(QString::fromLatin1(key), "readOnly").toBool());
    }
    // The drop-down and the tick are checked through `enabled`, the text inputs above through
    // `readOnly`.
    EXPECT_FALSE(propertyOf(QStringLiteral("partner-structure"), "enabled").toBool());
    EXPECT_FALSE(propertyOf(QStringLiteral("partner-authority"), "enabled").toBool());
    // The press itself must find its item; what counts is that the state stays false afterwards.
    ASSERT_TRUE(press(QStringLiteral("partner-authority")));
    EXPECT_FALSE(body->authority());
}

TEST_F(IdentityBodyViewTest, TheStepInLightDarkAndPersianRightToLeft) {
    // Wording and direction are separate settings, so the Persian case has to set both "fa" and
    // rtl.
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } cases[] = {{"light", "en", {}}, {"dark", "en", {.dark = true}}, {"persian", "fa", {.rtl = true}}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const QString wording = QString::fromLatin1(one.wording);
        IdentityBodyState* body = show(wording, one.look);
        ASSERT_TRUE(body);
        // The company is applied first and the search text set after it, so the picture holds both
        // the officers' chips and an open result list.
        runTask(body->useCompany(QStringLiteral("12345678")));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("officer-Olivia Owen")));
        body->searchController()->setText(QStringLiteral("acme"));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("company-12345678")));
        // Only the separator changes, from " · " to the Persian comma; the officer's name and role
        // stay as looked up.
        if (wording == u"fa") {
            EXPECT_EQ(propertyOf(QStringLiteral("officer-Olivia Owen-label"), "text"),
                      QStringLiteral("Olivia Owen ، director"));
            EXPECT_EQ(propertyOf(QStringLiteral("partner-structure"), "displayText"),
                      QStringLiteral("شرکت با مسئولیت محدود"));
        }
        savePicture(QStringLiteral("identity-body-") + QLatin1String(one.name));
    }
}

} // namespace identity_views
} // namespace
} // namespace brenvik
