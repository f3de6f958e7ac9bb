// The type and name steps as a person uses them in the set-up flow's view, with their pictures.

#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"

#include <QTest>

namespace brenvik::setup_testing {
namespace {

class SetupFirstStepsTest : public SetupFlowTest {
protected:
    // Follows the step's loader to the item it made and then to that item's bodyState. A missing
    // link gives null, so callers assert the result before using it. The view keeps ownership.
    SetupTypeBodyState* typeBody() {
        QQuickItem* loader = item(QStringLiteral("setup-step-type"));
        QQuickItem* body = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return body ? body->property("bodyState").value<SetupTypeBodyState*>() : nullptr;
    }
    // A label wins over text, so buttons and plain texts read alike. An item that isn't found
    // reads as an empty string, so expecting empty text doesn't prove the item is there.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    // The wait runs the event loop for 200 ms before the window is grabbed, so pending updates get
    // a chance to be drawn.
    void picture(const QString& name) {
        QTest::qWait(200);
        savePicture(name);
    }
};

TEST_F(SetupFirstStepsTest, OneOfferedTypeShowsItsKindsAtOnceAndNextChecksTheChoices) {
    signIn(kFresh);
    ASSERT_TRUE(showFlow());
    ASSERT_TRUE(waitShown(QStringLiteral("kind-restaurant")));
    EXPECT_EQ(textOf(QStringLiteral("setup-progress-text")), QStringLiteral("Step 1 of 11"));
    EXPECT_EQ(textOf(QStringLiteral("setup-title")), QStringLiteral("What kind of business?"));
    // With one type on offer there is nothing to choose between, so its kinds appear straight away
    // and the type's own tile stays hidden.
    EXPECT_FALSE(shown(QStringLiteral("business-type-food")));
    EXPECT_FALSE(shown(QStringLiteral("setup-back")));
    EXPECT_FALSE(shown(QStringLiteral("setup-skip")));
    EXPECT_FALSE(shown(QStringLiteral("feature-collection")));

    // No kind is chosen yet, so Next must stay on the step and say why.
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(textOf(QStringLiteral("setup-body-error")),
              QStringLiteral("Choose the one closest to your business."));

    ASSERT_TRUE(press(QStringLiteral("kind-restaurant")));
    ASSERT_TRUE(waitShown(QStringLiteral("feature-booking")));
    EXPECT_FALSE(shown(QStringLiteral("setup-body-error")));
    // Index 2 is the booking feature, the one that feature-booking-switch turns; a restaurant
    // starts with it on.
    EXPECT_TRUE(shownFlow()->features()[2].on);
    // Switching the booking off and choosing the same kind again keeps the switch.
    ASSERT_TRUE(press(QStringLiteral("feature-booking-switch")));
    ASSERT_TRUE(press(QStringLiteral("kind-restaurant")));
    EXPECT_FALSE(shownFlow()->features()[2].on);
    // Another kind starts from its own switches.
    ASSERT_TRUE(press(QStringLiteral("kind-pizza")));
    EXPECT_FALSE(shownFlow()->features()[2].on);
    // Collection and delivery both start on for a pizza place, so one press each turns both off,
    // while the third press turns booking on. Booking alone doesn't satisfy Next, which wants at
    // least one of the other two.
    ASSERT_TRUE(press(QStringLiteral("feature-collection-switch")));
    ASSERT_TRUE(press(QStringLiteral("feature-delivery-switch")));
    ASSERT_TRUE(press(QStringLiteral("feature-booking-switch")));
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(textOf(QStringLiteral("setup-body-error")),
              QStringLiteral("Choose collection, delivery or both."));
    // Delivery alone is enough to pass the check.
    ASSERT_TRUE(press(QStringLiteral("feature-delivery-switch")));
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-name")));
    EXPECT_EQ(textOf(QStringLiteral("setup-progress-text")), QStringLiteral("Step 2 of 11"));
    EXPECT_TRUE(shown(QStringLiteral("setup-back")));
}

TEST_F(SetupFirstStepsTest, ATypeComingSoonOffersToTellThePersonOnce) {
    signIn(kFresh);
    // Must come before showFlow, because the step asks for the list when it opens. Two types, one
    // of them not ready yet, make the step show tiles.
    cloud->control("POST", QStringLiteral("/_standin/business-types"),
                   Json{{"types", Json::array({Json{{"id", "beauty"}}, Json{{"id", "food"}}})}});
    ASSERT_TRUE(showFlow());
    ASSERT_TRUE(waitShown(QStringLiteral("business-type-beauty")));
    EXPECT_TRUE(shown(QStringLiteral("business-type-food")));
    // With several types the kinds wait until a type is pressed.
    EXPECT_FALSE(shown(QStringLiteral("kind-restaurant")));
    ASSERT_TRUE(press(QStringLiteral("business-type-beauty")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-type-tell-me")));
    // A type that isn't ready can be selected but not continued with; the message names the type
    // and points to the button.
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(
        textOf(QStringLiteral("setup-body-error")),
        QStringLiteral("Beauty & wellness businesses are coming soon. Tap “Tell me when it’s ready” and "
                       "we’ll let you know."));
    ASSERT_TRUE(press(QStringLiteral("business-type-tell-me")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-type-asked")));
    EXPECT_FALSE(shown(QStringLiteral("business-type-tell-me")));
    EXPECT_EQ(cloud->control("GET", QStringLiteral("/_standin/setup"))["interest"],
              Json::array({Json{{"account", accountId().toStdString()}, {"type", "beauty"}}}));
    // Having asked about one type doesn't bind the person to it: a ready type still opens its
    // kinds, and both tiles stay.
    ASSERT_TRUE(press(QStringLiteral("business-type-food")));
    ASSERT_TRUE(waitShown(QStringLiteral("kind-restaurant")));
    EXPECT_TRUE(shown(QStringLiteral("business-type-beauty")));
}

TEST_F(SetupFirstStepsTest, AFailedTypeListShowsTheErrorWithTryAgain) {
    signIn(kFresh);
    ASSERT_TRUE(showFlow());
    // The body exists only once the step has loaded, and waiting for a kind also lets the first,
    // ordinary load end before the loader is swapped.
    ASSERT_TRUE(waitShown(QStringLiteral("kind-restaurant")));
    SetupTypeBodyState* body = typeBody();
    ASSERT_TRUE(body);
    int asked = 0;
    // The co_return makes this a coroutine, so the throw travels in the returned task and surfaces
    // where that is awaited. Call 1 fails, call 2 gives the full list.
    body->setLoader([&asked](ControlApi&) -> QCoro::Task<QList<BusinessType>> {
        if (++asked == 1)
            throw platform::UserError(QStringLiteral("The list is out of reach."));
        co_return businessTypes();
    });
    // A fresh visit of the step loads again, through the test's loader.
    body->setFlow(nullptr);
    body->setFlow(shownFlow());
    ASSERT_TRUE(waitShown(QStringLiteral("business-type-retry")));
    EXPECT_EQ(textOf(QStringLiteral("business-type-failed")), QStringLiteral("The list is out of reach."));
    EXPECT_FALSE(shown(QStringLiteral("business-type-loading")));
    EXPECT_EQ(textOf(QStringLiteral("business-type-retry")), QStringLiteral("Try again"));
    ASSERT_TRUE(press(QStringLiteral("business-type-retry")));
    // Shops comes from the full list that the test's loader returns, so its tile proves the second
    // answer is the one shown.
    ASSERT_TRUE(waitShown(QStringLiteral("business-type-shops")));
    EXPECT_FALSE(shown(QStringLiteral("business-type-failed")));
    // One failed load and one press on Try again: nothing retries by itself.
    EXPECT_EQ(asked, 2);
}

TEST_F(SetupFirstStepsTest, TheNameStepDerivesTheBrandAndForgetsTheCompany) {
    signIn(kFresh);
    ASSERT_TRUE(showFlow());
    ASSERT_TRUE(waitShown(QStringLiteral("kind-cafe")));
    ASSERT_TRUE(press(QStringLiteral("kind-cafe")));
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-name")));
    SetupFlowState* state = shownFlow();
    // A picked company lasts only while the country is GB, so the test sets it instead of relying
    // on a default.
    state->setCountry(QStringLiteral("GB"));

    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(textOf(QStringLiteral("setup-body-error")), QStringLiteral("Type the company name."));

    retype(QStringLiteral("business-name"), QStringLiteral("Bean There Ltd."));
    // The brand is the company name without its legal ending, here "Ltd." with its full stop.
    EXPECT_EQ(textOf(QStringLiteral("business-brand")), QStringLiteral("Bean There"));
    // Picking fills in the number and the name together, and the brand follows with the register's
    // capitals kept: "BEAN THERE LIMITED" gives "BEAN THERE".
    state->pickCompany(QStringLiteral("01234567"), QStringLiteral("BEAN THERE LIMITED"));
    EXPECT_EQ(state->companyText(), QStringLiteral("01234567"));
    EXPECT_EQ(textOf(QStringLiteral("business-name")), QStringLiteral("BEAN THERE LIMITED"));
    EXPECT_EQ(textOf(QStringLiteral("business-brand")), QStringLiteral("BEAN THERE"));
    // Typing in the company name forgets the picked company; a country outside GB does too.
    harness->type(QStringLiteral("business-name"), QStringLiteral(" "));
    EXPECT_EQ(state->companyText(), QString());
    // Picked again, because the typed space has already cleared the number and the country needs
    // one to clear.
    state->pickCompany(QStringLiteral("01234567"), QStringLiteral("Bean There Ltd"));
    state->setCountry(QStringLiteral("IE"));
    EXPECT_EQ(state->companyText(), QString());

    // A brand typed by hand stops following the name; otherwise the next line would turn it into
    // "Bean Company".
    retype(QStringLiteral("business-brand"), QStringLiteral("Beans"));
    retype(QStringLiteral("business-name"), QStringLiteral("Bean Company Ltd"));
    EXPECT_EQ(textOf(QStringLiteral("business-brand")), QStringLiteral("Beans"));
    EXPECT_TRUE(shown(QStringLiteral("setup-connectors")));
    EXPECT_EQ(textOf(QStringLiteral("setup-next-up")), QString());
}

TEST_F(SetupFirstStepsTest, ABusinessWithItsAppOpensOnItsFirstStepLeftAndMovesWithSkip) {
    signInToWorkspace(kOwner, kBakery);
    hostEngine();
    makeApp();
    // Leaves details unmarked, which makes it the first step the flow finds to do.
    engineCall(
        QStringLiteral("business.markSetup"),
        Json{{"steps", Json::array({"place", "hours", "photos", "menu", "ordering", "tables", "website"})}});
    ASSERT_TRUE(showFlow(QStringLiteral("en"), {}, true));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-step-details")));
    EXPECT_EQ(textOf(QStringLiteral("setup-progress-text")), QStringLiteral("Step 3 of 11"));
    EXPECT_EQ(textOf(QStringLiteral("setup-step-placeholder")), QStringLiteral("How customers reach you"));
    EXPECT_EQ(textOf(QStringLiteral("setup-title")), QStringLiteral("How customers reach you"));
    // The step before is a before-business one: no Back.
    EXPECT_FALSE(shown(QStringLiteral("setup-back")));
    EXPECT_TRUE(shown(QStringLiteral("setup-skip")));
    // Place is already marked, yet Skip lands on it: moving goes to the neighbouring step, not to
    // the next one still to do.
    ASSERT_TRUE(press(QStringLiteral("setup-skip")));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-step-place")));
    EXPECT_TRUE(shown(QStringLiteral("setup-back")));
    EXPECT_FALSE(shown(QStringLiteral("setup-skip")));
    ASSERT_TRUE(press(QStringLiteral("setup-back")));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-step-details")));
    // Skip recorded details in the engine, after the seven steps marked above.
    EXPECT_EQ(engineCall(QStringLiteral("business.overview"))["setup"].back(), "details");

    // On the done step there is neither progress nor footer.
    shownFlow()->go(1);
    // Details is step 3 of 11, so the move above reaches step 4, seven more reach step 11 and the
    // eighth reaches done. The bound is exactly enough and keeps a stuck flow from looping
    // forever.
    for (int i = 0; i < 8 && shownFlow()->stepId() != u"done"; ++i)
        shownFlow()->go(1);
    ASSERT_TRUE(waitShown(QStringLiteral("setup-step-done")));
    EXPECT_FALSE(shown(QStringLiteral("setup-progress-text")));
    EXPECT_FALSE(shown(QStringLiteral("setup-next")));
    EXPECT_FALSE(shown(QStringLiteral("setup-next-up")));
}

TEST_F(SetupFirstStepsTest, Pictures) {
    signIn(kFresh);
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } shots[] = {{"setup-type-light", "en", {}},
                 {"setup-type-dark", "en", {.dark = true, .rtl = false}},
                 {"setup-type-persian-rtl", "faDigits", {.dark = false, .rtl = true}}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        // A new window for each look, so each one starts from the type step again.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(showFlow(QString::fromLatin1(shot.wording), shot.look));
        ASSERT_TRUE(waitShown(QStringLiteral("kind-restaurant")));
        ASSERT_TRUE(press(QStringLiteral("kind-restaurant")));
        ASSERT_TRUE(waitShown(QStringLiteral("feature-booking")));
        picture(QString::fromLatin1(shot.name));
        ASSERT_TRUE(press(QStringLiteral("setup-next")));
        ASSERT_TRUE(waitShown(QStringLiteral("business-name")));
        harness->type(QStringLiteral("business-name"), QStringLiteral("Olive Foods Ltd"));
        // Turns "setup-type-dark" into "setup-name-dark". A shot's name must contain "type", or
        // the second picture would overwrite the first.
        picture(QString::fromLatin1(shot.name).replace(QStringLiteral("type"), QStringLiteral("name")));
    }
    // Reads the window left by the last shot, so the Persian look has to stay last in the list.
    EXPECT_EQ(textOf(QStringLiteral("setup-progress-text")), QString::fromUtf8("مرحلهٔ ۲ از ۱۱"));
    EXPECT_EQ(textOf(QStringLiteral("setup-next")), QString::fromUtf8("بعدی"));
    EXPECT_EQ(textOf(QStringLiteral("setup-back")), QString::fromUtf8("قبلی"));
}

} // namespace
} // namespace brenvik::setup_testing
