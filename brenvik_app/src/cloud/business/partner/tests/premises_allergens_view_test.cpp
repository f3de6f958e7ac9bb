// The premises and allergens steps' views over a real cloud session on the stand-in: controls by their keys,
// typing, the finder's pick, adding a branch, and pictures in light, dark and Persian right to left.

#include "brenvik_app/src/cloud/business/partner/allergens_body.h"
#include "brenvik_app/src/cloud/business/partner/branches_body.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {
namespace premises_view_cases {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::SessionTest;

// The tests sign in to this tenant and every screen loads it; it is also the tenant in the request
// path that the allergens test looks up.
const QString kBodiesTenant = QStringLiteral("biz_bakery");

// Each test calls show() to load a fresh screen and put one view over it. It then works on the
// controls by object name through the harness, and compares them with the state object that show()
// returns.
class PremisesAllergensViewTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kBodiesTenant);
    }
    void TearDown() override {
        // The view holds a raw pointer to the screen, and the screen one to the session. They
        // therefore go in that order, view first, and the base class is torn down last.
        harness.reset();
        screen.reset();
        SessionTest::TearDown();
    }

    // `view` ("BranchesBody" or "AllergensBody") over a loaded screen; its state, or null.
    template <typename State>
    State* show(const char* view, const QString& wording, Look look = {}) {
        // The old view must go before the next line replaces the screen it points to. State
        // pointers from an earlier show() should not be used after this.
        harness.reset();
        screen = std::make_unique<PartnerOnboardingState>();
        screen->setWording(wording);
        screen->setSession(session.get());
        screen->setTenant(kBodiesTenant);
        // The view is built only over a loaded screen. If loading does not finish in time the
        // result is null, which is why every caller checks it before going on.
        if (!waitOn(*screen, [&] { return screen->loaded(); }))
            return nullptr;
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // Both places are filled by one arg() call. "BranchesBody" with "en" gives BranchesBody {
        // ... wording: "en" }, where theScreen is the name bound in the load call below.
        const QString body =
            QStringLiteral("%1 { objectName: \"body\"; width: 640; screen: theScreen; wording: \"%2\" }")
                .arg(QLatin1String(view), wording);
        // The view gets the screen as a plain QObject pointer; the fixture's unique_ptr goes on
        // owning it.
        if (!harness->load(body, {680, 900}, look,
                           {{QStringLiteral("theScreen"), QVariant::fromValue<QObject*>(screen.get())}})) {
            ADD_FAILURE() << harness->errors().toStdString();
            return nullptr;
        }
        harness->grab();
        // A State that does not fit the view's real state type comes out of the QVariant as null,
        // so asking for the wrong one stops at the caller's ASSERT_TRUE.
        return harness->find(QStringLiteral("body"))->property("viewState").value<State*>();
    }
    bool shown(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool press(const QString& name) {
        // The result of the press is kept while the view is drawn again, so the caller learns
        // whether the control was pressed and can look at the redrawn view straight away.
        const bool pressed = harlune::ui::testing::press(*harness, name);
        harness->grab();
        return pressed;
    }
    void savePicture(const QString& name) {
        // Saving an image does not create folders, so the path is made first. mkpath also succeeds
        // when the folder is already there.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    // Members are destroyed in reverse order, so with the screen declared first the harness still
    // goes before it.
    std::unique_ptr<PartnerOnboardingState> screen;
    std::unique_ptr<ViewHarness> harness;
};

// One pass through the form's life: empty, typed, a rating picked and dropped again, the branch
// added, then removed. Each part starts from the state the part before it left, so the order
// matters.
TEST_F(PremisesAllergensViewTest, TypingPickingAndAddingABranchByTheKeys) {
    auto* body = show<BranchesBodyState>("BranchesBody", QStringLiteral("en"));
    ASSERT_TRUE(body);
    for (const char* key : {"branch-name", "branch-address", "branch-postcode", "branch-council",
                            "branch-find-rating", "branch-registered", "branch-add"})
        EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;
    EXPECT_EQ(harness->property(QStringLiteral("branch-heading"), "text").toString(),
              QStringLiteral("Your premises"));
    // Adding is closed on an empty form. It opens below once name, address and postcode are typed,
    // while the council is still empty.
    EXPECT_FALSE(harness->property(QStringLiteral("branch-add"), "enabled").toBool());

    harness->type(QStringLiteral("branch-name"), QStringLiteral("acme bakery"));
    harness->type(QStringLiteral("branch-address"), QStringLiteral("1 Parliament Street"));
    harness->type(QStringLiteral("branch-postcode"), QStringLiteral("SW1A 1AA"));
    EXPECT_EQ(body->name(), QStringLiteral("acme bakery"));
    EXPECT_EQ(body->postcode(), QStringLiteral("SW1A 1AA"));
    EXPECT_TRUE(harness->property(QStringLiteral("branch-add"), "enabled").toBool());

    // The finder takes the button's place and searches what was typed.
    ASSERT_TRUE(press(QStringLiteral("branch-find-rating")));
    EXPECT_FALSE(shown(QStringLiteral("branch-find-rating")));
    // The matches come from a search that answers later, so the card is waited for and not
    // expected at once.
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("premises-501234")));
    ASSERT_TRUE(press(QStringLiteral("premises-501234")));
    // One pick fills two things: the rating id, and the council that nobody has typed. The council
    // must reach both the state and the visible input.
    EXPECT_EQ(body->fhrsId(), std::optional<qint64>(501234));
    EXPECT_EQ(body->council(), QStringLiteral("Westminster"));
    EXPECT_EQ(harness->property(QStringLiteral("branch-council"), "text").toString(),
              QStringLiteral("Westminster"));
    EXPECT_TRUE(shown(QStringLiteral("premises-not-listed")));
    // "Not listed yet" closes the finder again.
    ASSERT_TRUE(press(QStringLiteral("premises-not-listed")));
    // Only the id is dropped. The council stays, as the "Westminster" in the added branch's
    // subtitle shows further down.
    EXPECT_FALSE(body->fhrsId().has_value());
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("branch-find-rating")));
    EXPECT_FALSE(shown(QStringLiteral("premises-not-listed")));

    ASSERT_TRUE(press(QStringLiteral("branch-registered")));
    EXPECT_TRUE(body->registered());
    EXPECT_TRUE(harness->property(QStringLiteral("branch-registered"), "checked").toBool());

    ASSERT_TRUE(press(QStringLiteral("branch-add")));
    // Both halves are needed: adding() is also false before an add begins and after one that
    // stored nothing, while rows alone would not show that the add has ended.
    ASSERT_TRUE(waitOn(*body, [&] { return !body->adding() && !body->rows().isEmpty(); }));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("branch-br_1")));
    EXPECT_EQ(harness->property(QStringLiteral("branch-br_1-title"), "text").toString(),
              QStringLiteral("acme bakery"));
    // Address and postcode are joined by a space; the council and the registration follow, each
    // after " · ". The last part is there because branch-registered was pressed before adding.
    EXPECT_EQ(harness->property(QStringLiteral("branch-br_1-subtitle"), "text").toString(),
              QStringLiteral("1 Parliament Street SW1A 1AA · Westminster · Registered with the council"));
    EXPECT_TRUE(shown(QStringLiteral("branch-br_1-remove")));
    // A stored branch empties the form for the next one: no name, a new heading and no tick.
    // Otherwise the next branch would start with the details of the last.
    EXPECT_EQ(harness->property(QStringLiteral("branch-name"), "text").toString(), QString());
    EXPECT_EQ(harness->property(QStringLiteral("branch-heading"), "text").toString(),
              QStringLiteral("Another branch"));
    EXPECT_FALSE(harness->property(QStringLiteral("branch-registered"), "checked").toBool());

    ASSERT_TRUE(press(QStringLiteral("branch-br_1-remove")));
    // Removal also ends later. The rows are waited for first, and the view is then drawn again
    // before the card is expected to be gone.
    ASSERT_TRUE(waitOn(*body, [&] { return body->rows().isEmpty(); }));
    harness->grab();
    EXPECT_FALSE(shown(QStringLiteral("branch-br_1")));
}

TEST_F(PremisesAllergensViewTest, TheAllergensInputsByTheirKeys) {
    auto* body = show<AllergensBodyState>("AllergensBody", QStringLiteral("en"));
    ASSERT_TRUE(body);
    EXPECT_TRUE(shown(QStringLiteral("allergen-note")));
    harness->type(QStringLiteral("allergen-procedures"), QStringLiteral("Separate boards."));
    EXPECT_EQ(body->text(), QStringLiteral("Separate boards."));
    // Earlier requests are cleared so that the first PUT found below is the one from this save.
    cloud->clearRequests();
    ASSERT_TRUE(press(QStringLiteral("allergen-confirmed")));
    EXPECT_TRUE(body->confirmed());
    EXPECT_TRUE(platform::testing::runTask(body->save()));
    // The default is false, so a body that leaves the field out fails just as one that sends false
    // does.
    EXPECT_EQ(recorded("PUT", QStringLiteral("/api/t/biz_bakery/partner"))
                  .at(0)
                  .at("body")
                  .value("allergenConfirmed", false),
              true);
}

TEST_F(PremisesAllergensViewTest, TheProceduresInputIsFourLinesHighAndGrowsToEight) {
    ASSERT_TRUE(show<AllergensBodyState>("AllergensBody", QStringLiteral("en")));
    harness->type(QStringLiteral("allergen-procedures"), QStringLiteral("Separate boards."));
    // Four lines high at least, growing to eight.
    QQuickItem* area = harness->find(QStringLiteral("allergen-procedures"));
    ASSERT_TRUE(area);
    // The limits are worked out from the control's own line height and padding, so a change of
    // font does not break the test. With a line of 20 and padding of 16, the first height must be
    // at least 95.5 and under 116, and the grown one over 156 and at most 176.5. The 0.5 allows
    // for rounding.
    const qreal line = area->property("lineHeight").toReal();
    const qreal padding = area->property("topPadding").toReal() + area->property("bottomPadding").toReal();
    ASSERT_GT(line, 0.0);
    EXPECT_GE(area->height() + 0.5, 4 * line + padding);
    EXPECT_LT(area->height(), 5 * line + padding);
    // Ten line breaks make eleven lines, more than the eight allowed, so this checks the upper
    // limit as well as the growth.
    harness->type(QStringLiteral("allergen-procedures"), QStringLiteral("\nA\nB\nC\nD\nE\nF\nG\nH\nI\nJ"));
    EXPECT_GT(area->height(), 7 * line + padding);
    EXPECT_LE(area->height(), 8 * line + padding + 0.5);
}

TEST_F(PremisesAllergensViewTest, BothBodiesInLightDarkAndPersianRightToLeft) {
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } cases[] = {{"light", "en", {}}, {"dark", "en", {.dark = true}}, {"persian", "fa", {.rtl = true}}};
    // The stored branch outlives the screens, as each show() loads the same tenant again. It is
    // added in the first round only; a second add would put another branch in the later pictures.
    bool stored = false;
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const QString wording = QString::fromLatin1(one.wording);
        if (!stored) {
            // One branch on the record, so the card shows beside the form.
            auto* body = show<BranchesBodyState>("BranchesBody", wording, one.look);
            ASSERT_TRUE(body);
            body->setName(QStringLiteral("Olivia's Bakery"));
            body->setAddress(QStringLiteral("1 Market Street"));
            body->setPostcode(QStringLiteral("NN1 1AA"));
            body->setCouncil(QStringLiteral("West Northamptonshire"));
            // The result is not looked at here. If the branch was not stored, the wait for
            // branch-br_1 below fails.
            platform::testing::runTask(body->_add());
            stored = true;
        }
        // Shown again even in the first round, so that the card comes from a fresh load of the
        // record and the form is empty.
        auto* branches = show<BranchesBodyState>("BranchesBody", wording, one.look);
        ASSERT_TRUE(branches);
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("branch-br_1")));
        // The heading is the one for a further branch, since one is already on the record.
        if (wording == u"fa") {
            EXPECT_EQ(harness->property(QStringLiteral("branch-heading"), "text").toString(),
                      QStringLiteral("شعبهٔ دیگر"));
            EXPECT_EQ(harness->property(QStringLiteral("branch-add"), "label").toString(),
                      QStringLiteral("افزودن این شعبه"));
        }
        branches->setName(QStringLiteral("Acme Bakery"));
        branches->setPostcode(QStringLiteral("SW1A 1AA"));
        // The finder searches with the name and postcode just set. Waiting for its match keeps a
        // half-loaded list out of the picture.
        branches->openFinder();
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("premises-501234")));
        savePicture(QStringLiteral("partner-branches-") + QLatin1String(one.name));

        // This replaces the branches view, so `branches` must not be used from here on.
        auto* allergens = show<AllergensBodyState>("AllergensBody", wording, one.look);
        ASSERT_TRUE(allergens);
        allergens->setText(QStringLiteral("We record allergens for every dish."));
        allergens->setConfirmed(true);
        harness->grab();
        savePicture(QStringLiteral("partner-allergens-") + QLatin1String(one.name));
    }
}

} // namespace premises_view_cases
} // namespace
} // namespace brenvik
