// The details, place, hours and photos steps over a hosted engine: what each reads when it opens (the
// business's own data, else the partner record's or its kind's), what Next refuses and what it saves.

#include "brenvik_app/src/cloud/business/setup/setup_detail_steps.h"
#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"
#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/ui/social_fields/social_link.h"

#include <gtest/gtest.h>

namespace brenvik::setup_testing {
namespace {

constexpr double kMarlowLat = 53.9593;

class SetupDetailStepsTest : public SetupFlowTest {
protected:
    // The owner's business with its engine app, opened in a flow whose partner record is `partner`.
    void openBusiness(Json partner = Json::object()) {
        // Signing in and hosting happen only when they have not been done, so a test may call this
        // in a loop. A loop that needs an empty business must reset remote and engine first;
        // otherwise the same business is opened again with what earlier rounds saved.
        if (!session || !session->me())
            signIn(kOwner);
        if (!engine) {
            hostEngine();
            makeApp();
        }
        openFlowWith(std::move(partner));
    }
    void openFlowWith(Json partner) {
        flow = std::make_unique<SetupFlowState>();
        // Auto open goes off before the session and engine are set, because this helper runs
        // _open() itself and waits for it. On return the flow has finished opening.
        flow->setAutoOpen(false);
        // Stands in for the partner record lookup. The record is captured by value, since the
        // lambda stays with the flow after this function's argument has gone.
        flow->setSeams({.partnerProfile = [partner](CloudSession&, QString) -> QCoro::Task<Json> {
            co_return partner;
        }});
        flow->setSession(session.get());
        flow->setEngine(engine.get());
        runTask(flow->_open(), std::chrono::seconds(60));
    }
    void saveOnEngine(Json details) {
        engineCall(QStringLiteral("business.saveDetails"), {{"details", details}});
    }
    Json engineDetails() { return engineCall(QStringLiteral("business.details")); }
    Json engineHours() { return engineCall(QStringLiteral("business.hours")); }

    // The step shown on the flow, once its first read is over.
    template <typename State>
    State& show(std::unique_ptr<State>& state, bool placePins = true) {
        // The caller's pointer owns the state and the returned reference is only a shorthand for
        // it, so the pointer must outlive every use of the reference.
        state = std::make_unique<State>();
        // Only the steps with an address have a pin to fill. The check has to be made at compile
        // time, because setPinFill would not compile for the hours and photos states.
        if constexpr (std::is_base_of_v<SetupAddressBodyState, State>) {
            if (!placePins) {
                // Replaces the address search with a coroutine that does nothing, so a typed
                // address stays without a pin. It has to be set before setFlow(), which starts the
                // read.
                state->setPinFill(
                    [](harlune::ui::AddressSpot*, std::function<bool()>) -> QCoro::Task<void> { co_return; });
            }
        }
        state->setFlow(flow.get());
        // Ends on any state but "loading", so a failed read passes here too. Tests that need data
        // must check for "ready" themselves.
        EXPECT_TRUE(waitUntil([&] { return state->state() != u"loading"; }, std::chrono::seconds(30)));
        return *state;
    }
    template <typename State>
    bool save(State& state) {
        // Gives the step's own verdict: false when it refuses or cannot save, with the reason in
        // errorText().
        return runTask(state.save(), std::chrono::seconds(30));
    }
    // The "details" sent with the last "business.saveDetails".
    Json lastSentDetails() {
        // The requests are indexed from zero, so the last one is count - 1. With none sent the
        // result is a null Json, and a comparison with expected details then fails cleanly.
        const int count = remote->sentCount(QStringLiteral("business.saveDetails"));
        if (count == 0)
            return Json();
        return remote->sent(QStringLiteral("business.saveDetails"), count - 1)["n"]["details"];
    }

    // Every address search goes to the geo stand-in.
    harlune::ui::testing::GeoPeer geo;
};

// The kind must match exactly. "Bakery" with a capital and the empty kind both fall through to the
// general hours, all seven days from 11:00 to 22:00.
TEST(SetupDefaultHours, EachKindOpensAtItsUsualHours) {
    const struct {
        const char* kind;
        QList<int> days;
        const char* opens;
        const char* closes;
    } cases[] = {
        {"cafe", {1, 2, 3, 4, 5, 6}, "08:00", "17:00"},
        {"juice", {1, 2, 3, 4, 5, 6}, "08:00", "17:00"},
        {"bakery", {1, 2, 3, 4, 5, 6}, "07:00", "16:00"},
        {"takeaway", {1, 2, 3, 4, 5, 6, 7}, "16:00", "23:00"},
        {"pizza", {1, 2, 3, 4, 5, 6, 7}, "16:00", "23:00"},
        {"food_truck", {1, 2, 3, 4, 5}, "11:00", "15:00"},
        {"dessert", {1, 2, 3, 4, 5, 6, 7}, "12:00", "22:00"},
        {"restaurant", {1, 2, 3, 4, 5, 6, 7}, "11:00", "22:00"},
        {"Bakery", {1, 2, 3, 4, 5, 6, 7}, "11:00", "22:00"},
        {"", {1, 2, 3, 4, 5, 6, 7}, "11:00", "22:00"},
    };
    for (const auto& one : cases) {
        // Calls the function directly, with no flow or engine; the hours step test further down
        // shows when a step falls back on these values.
        const OpeningHours hours = defaultHoursFor(QString::fromUtf8(one.kind));
        EXPECT_EQ(hours.days, one.days) << one.kind;
        EXPECT_EQ(hours.opens, QString::fromUtf8(one.opens)) << one.kind;
        EXPECT_EQ(hours.closes, QString::fromUtf8(one.closes)) << one.kind;
    }
}

TEST_F(SetupDetailStepsTest, DetailsOpenWithTheBusinessesOwnDataElseThePartnerRecords) {
    // Holds both a trading and a registered address, to show that the trading one wins. The
    // expected text joins address and postcode with a comma: "7 Mill Lane, Leeds" and "LS1 4AP"
    // become "7 Mill Lane, Leeds, LS1 4AP".
    const Json partner{{"foodContactPhone", "0113 496 0123"},
                       {"foodContactEmail", "kitchen@olive.example"},
                       {"tradingAddress", "7 Mill Lane, Leeds"},
                       {"tradingPostcode", "LS1 4AP"},
                       {"registeredAddress", "1 Head Office Road, York"},
                       {"registeredPostcode", "YO1 7HH"}};
    // Both trading keys are removed from a copy, which leaves the registered address as the only
    // one to fall back on.
    Json registeredOnly = partner;
    registeredOnly.erase("tradingAddress");
    registeredOnly.erase("tradingPostcode");
    const struct {
        const char* name;
        Json own;
        Json partner;
        const char* phone;
        const char* email;
        const char* address;
        // True only for the row whose own data has coordinates. A partner address brings text but
        // no pin, and the pin search is off in this test.
        bool pinned;
    } cases[] = {
        {"own contact and address",
         {{"phone", "0113 496 0000"},
          {"email", "hello@olive.example"},
          {"address", "2 Marlow Street, York"},
          {"lat", 53.95},
          {"lng", -1.08}},
         partner,
         "0113 496 0000",
         "hello@olive.example",
         "2 Marlow Street, York",
         true},
        {"nothing of its own",
         {{"phone", ""}, {"email", ""}, {"address", ""}, {"lat", nullptr}, {"lng", nullptr}},
         partner,
         "0113 496 0123",
         "kitchen@olive.example",
         "7 Mill Lane, Leeds, LS1 4AP",
         false},
        {"registered address only",
         {{"address", ""}},
         registeredOnly,
         "0113 496 0123",
         "kitchen@olive.example",
         "1 Head Office Road, York, YO1 7HH",
         false},
        {"no partner record", {{"address", ""}}, Json::object(), "", "", "", false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // The rows share one engine business, as openBusiness() keeps an engine that is already
        // there. Each row's save lands on what the rows before it left, so keep that in mind when
        // adding or moving one.
        openBusiness(one.partner);
        // Written after the flow has opened, yet the step shows it: the step reads the engine
        // itself and does not rely on what the flow loaded.
        saveOnEngine(one.own);
        // Declared inside the loop so that the step is destroyed before the next round replaces
        // the flow it was given.
        std::unique_ptr<SetupDetailsState> details;
        SetupDetailsState& step = show(details, false);
        ASSERT_EQ(step.state(), QStringLiteral("ready")) << step.errorText().toStdString();
        EXPECT_EQ(step.phone()->text(), QString::fromUtf8(one.phone));
        EXPECT_EQ(step.email()->text(), QString::fromUtf8(one.email));
        EXPECT_EQ(step.spot()->address()->text(), QString::fromUtf8(one.address));
        EXPECT_EQ(step.spot()->hasPin(), one.pinned);
    }
}

TEST_F(SetupDetailStepsTest, DetailsSaveSendsTheInputsAsTypedWithEverySocialNetwork) {
    openBusiness({{"foodContactPhone", "0113 496 0123"}});
    saveOnEngine({{"about", "Sourdough"}});
    std::unique_ptr<SetupDetailsState> details;
    SetupDetailsState& step = show(details, false);
    ASSERT_EQ(step.state(), QStringLiteral("ready"));
    EXPECT_EQ(step.phone()->text(), QStringLiteral("0113 496 0123"));
    EXPECT_EQ(step.about()->text(), QStringLiteral("Sourdough"));
    // One empty input for every network the social fields offer.
    for (const harlune::ui::SocialNetwork& network : harlune::ui::socialNetworks()) {
        // Networks without a saved link get an input too, so the view can bind to every one
        // without asking first.
        ASSERT_TRUE(step.social(network.id)) << network.id.toStdString();
        EXPECT_EQ(step.social(network.id)->text(), QString());
    }
    EXPECT_EQ(step.socialControllers().size(), 6);

    // The person clears the partner's phone: the empty phone is what goes.
    step.phone()->setText(QString());
    step.email()->setText(QStringLiteral(" hello@olive.example "));
    step.social(QStringLiteral("tiktok"))->setText(QStringLiteral("https://www.tiktok.com/@olive.bakes"));
    ASSERT_TRUE(save(step));
    const Json sent = lastSentDetails();
    EXPECT_EQ(sent["phone"], "");
    // The spaces around the address go out as typed; the step does not trim.
    EXPECT_EQ(sent["email"], " hello@olive.example ");
    EXPECT_EQ(sent["about"], "Sourdough");
    // Without a pin the coordinates are sent as null and are not left out.
    EXPECT_TRUE(sent["lat"].is_null());
    EXPECT_TRUE(sent["lng"].is_null());
    ASSERT_TRUE(sent["socials"].is_object());
    // All six networks go with each save, the untouched ones as empty strings. Only "tiktok" was
    // filled in here.
    EXPECT_EQ(sent["socials"].size(), 6u);
    EXPECT_EQ(sent["socials"]["tiktok"], "https://www.tiktok.com/@olive.bakes");
    EXPECT_EQ(sent["socials"]["facebook"], "");
    // Checked on the engine as well, which shows that the empty phone was stored and not merely
    // sent.
    EXPECT_EQ(engineDetails()["phone"], "");
}

TEST_F(SetupDetailStepsTest, ATypedAddressWithoutAPinGetsTheFirstGeocodingHitUnlessTheSearchFails) {
    openBusiness();
    // Text without coordinates is the one combination that makes the step search for a pin by
    // itself.
    saveOnEngine({{"address", "2 Marlow Street"}, {"lat", nullptr}, {"lng", nullptr}});
    std::unique_ptr<SetupPlaceState> place;
    SetupPlaceState& step = show(place);
    ASSERT_EQ(step.state(), QStringLiteral("ready"));
    ASSERT_TRUE(step.spot()->hasPin());
    EXPECT_NEAR(*step.spot()->lat(), kMarlowLat, 1e-3);
    EXPECT_EQ(step.spot()->address()->text(), QStringLiteral("2 Marlow Street"));

    // A failing geocoder never fails the read: the pin stays empty.
    geo.fault(Json{{"path", "/nominatim/search"}, {"status", 502}});
    // The place step's pin was never saved, so this second step again reads an address without
    // coordinates and has to search, this time against the failing geocoder.
    std::unique_ptr<SetupDetailsState> details;
    SetupDetailsState& again = show(details);
    EXPECT_EQ(again.state(), QStringLiteral("ready"));
    EXPECT_FALSE(again.spot()->hasPin());
    EXPECT_EQ(again.spot()->address()->text(), QStringLiteral("2 Marlow Street"));
}

TEST_F(SetupDetailStepsTest, ThePlaceStepNeedsThePinAndSaysWhatIsMissing) {
    openBusiness();
    saveOnEngine({{"address", ""}, {"lat", nullptr}, {"lng", nullptr}});
    std::unique_ptr<SetupPlaceState> place;
    // With the pin search off, the coordinates are exactly those each row sets.
    SetupPlaceState& step = show(place, false);
    ASSERT_EQ(step.state(), QStringLiteral("ready"));
    const QString typeIt = QStringLiteral("Type your address or postcode: customers need it to find you.");
    const QString pickIt =
        QStringLiteral("Pick your address from the list (or put the pin on your door): Brenvik "
                       "Food shows you only once you’re on the map.");
    // A pin counts only with both coordinates, and text only if it is more than spaces. The second
    // row has neither, so it asks for an address; the fourth has text and half a pin, so it asks
    // for the pin. The fifth is accepted with no text at all: the pin alone is enough.
    const struct {
        const char* text;
        std::optional<double> lat;
        std::optional<double> lng;
        bool accepted;
        QString error;
    } cases[] = {
        {"", std::nullopt, std::nullopt, false, typeIt},
        {"   ", std::nullopt, 53.9, false, typeIt},
        {"2 Marlow Street", std::nullopt, std::nullopt, false, pickIt},
        {"2 Marlow Street", 53.9, std::nullopt, false, pickIt},
        {"", 53.96, -1.08, true, {}},
        {" 2 Marlow Street ", 53.95, -1.07, true, {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.text);
        // Clears the previous row's refusal, so that an empty errorText() on an accepted row
        // belongs to this save.
        step.clearError();
        step.spot()->set(one.lat, one.lng);
        step.spot()->address()->setText(QString::fromUtf8(one.text));
        // The count runs through the whole test, so each row compares with the value just before
        // its own save: one more when accepted, unchanged when refused.
        const int before = remote->sentCount(QStringLiteral("business.saveDetails"));
        EXPECT_EQ(save(step), one.accepted);
        EXPECT_EQ(step.errorText(), one.error);
        EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveDetails")), before + (one.accepted ? 1 : 0));
        if (one.accepted) {
            // Compares the whole object, so it also shows that this step sends these three keys
            // and nothing else, with the spaces around the address kept.
            EXPECT_EQ(lastSentDetails(), (Json{{"address", one.text}, {"lat", *one.lat}, {"lng", *one.lng}}));
            EXPECT_NEAR(engineDetails()["lat"].get<double>(), *one.lat, 1e-9);
        }
    }
    // Persian wording of the refusal.
    flow->setWording(QStringLiteral("fa"));
    // The same input as the first row. The step already exists, so the Persian message shows that
    // the wording is taken from the flow when it refuses.
    step.spot()->set(std::nullopt, std::nullopt);
    step.spot()->address()->setText(QString());
    EXPECT_FALSE(save(step));
    EXPECT_EQ(step.errorText(),
              QStringLiteral("نشانی یا کد پستی را بنویسید: مشتریان برای پیدا کردن شما به آن نیاز دارند."));
}

// The flow is satisfied with less than the place step is: address text without a pin is enough to
// go straight to the hours, though the place step's own Next would refuse it. Only an empty
// address leads to the place step.
TEST_F(SetupDetailStepsTest, AKnownAddressFromTheDetailsStepPassesOverThePlaceStep) {
    const struct {
        const char* name;
        const char* address;
        std::optional<double> lat;
        const char* after;
    } cases[] = {
        {"address and pin", "2 Marlow Street, York", 53.95, "hours"},
        {"address only", "2 Marlow Street, York", std::nullopt, "hours"},
        {"nothing", "", std::nullopt, "place"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // Both are dropped so that openBusiness() hosts a new engine. Otherwise the address saved
        // by one row would still be there for the next, and the "nothing" row would start with an
        // address.
        remote.reset();
        engine.reset();
        openBusiness();
        ASSERT_EQ(flow->stepId(), QStringLiteral("details"));
        std::unique_ptr<SetupDetailsState> details;
        SetupDetailsState& step = show(details, false);
        ASSERT_EQ(step.state(), QStringLiteral("ready"));
        step.spot()->address()->setText(QString::fromUtf8(one.address));
        // Latitude and longitude are set or left empty together; the fixed -1.08 is only used when
        // the row has a latitude.
        step.spot()->set(one.lat, one.lat ? std::optional<double>(-1.08) : std::nullopt);
        next();
        EXPECT_FALSE(flow->hasError()) << flow->errorText().toStdString();
        EXPECT_EQ(flow->stepId(), QString::fromUtf8(one.after));
    }
}

TEST_F(SetupDetailStepsTest, HoursOpenAtTheBusinessesOwnElseAtThoseOfItsKind) {
    // A null hours value means that the row never calls "business.saveHours". The cafe row saves
    // hours without a day, and this counts as having none: its 09:00 to 18:00 is dropped together
    // with the empty days, and the cafe's usual 08:00 to 17:00 is shown.
    const struct {
        const char* name;
        const char* kind;
        Json hours;
        QList<int> days;
        const char* opens;
        const char* closes;
    } cases[] = {
        {"a bakery without hours", "bakery", Json(), {1, 2, 3, 4, 5, 6}, "07:00", "16:00"},
        {"a cafe closed all week",
         "cafe",
         Json{{"days", Json::array()}, {"opens", "09:00"}, {"closes", "18:00"}},
         {1, 2, 3, 4, 5, 6},
         "08:00",
         "17:00"},
        {"a bakery with its own hours",
         "bakery",
         Json{{"days", Json::array({2, 4})}, {"opens", "09:05"}, {"closes", "17:30"}},
         {2, 4},
         "09:05",
         "17:30"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // Starts each row on a new business, so that the hours or kind saved by an earlier row
        // cannot be taken for its own.
        remote.reset();
        engine.reset();
        openBusiness();
        // The kind has to be on the engine before the step reads, since it decides which default
        // hours are shown.
        saveOnEngine({{"business_kind", one.kind}});
        if (!one.hours.is_null())
            engineCall(QStringLiteral("business.saveHours"), one.hours);
        std::unique_ptr<SetupHoursState> hours;
        SetupHoursState& step = show(hours);
        ASSERT_EQ(step.state(), QStringLiteral("ready")) << step.errorText().toStdString();
        ASSERT_TRUE(step.hours());
        EXPECT_EQ(step.hours()->days, one.days);
        EXPECT_EQ(step.hours()->opens, QString::fromUtf8(one.opens));
        EXPECT_EQ(step.hours()->closes, QString::fromUtf8(one.closes));
        // The editor must start from the same hours as the step; otherwise Next could save
        // something other than what is on the screen.
        EXPECT_EQ(step.editor()->hours(), *step.hours());
    }
}

TEST_F(SetupDetailStepsTest, TheHoursEditorsChangesAreWhatNextSaves) {
    openBusiness();
    std::unique_ptr<SetupHoursState> hours;
    SetupHoursState& step = show(hours);
    ASSERT_EQ(step.state(), QStringLiteral("ready"));
    HoursEditorState& editor = *step.editor();

    // Open all day, then off again: back to 11:00 to 22:00 whatever was there.
    editor.chooseTime(true, 6, 30);
    editor.setAllDay(true);
    EXPECT_TRUE(editor.allDay());
    ASSERT_TRUE(save(step));
    // Open all day is stored as 00:00 to 00:00; there is no separate flag in the saved hours
    // checked here.
    EXPECT_EQ(engineHours()["opens"], "00:00");
    EXPECT_EQ(engineHours()["closes"], "00:00");
    editor.setAllDay(false);
    // Day 7 was on, so this turns it off and leaves 1 to 6.
    editor.toggleDay(7);
    ASSERT_TRUE(save(step));
    EXPECT_EQ(engineHours()["opens"], "11:00");
    EXPECT_EQ(engineHours()["closes"], "22:00");
    EXPECT_EQ(engineHours()["days"], Json::array({1, 2, 3, 4, 5, 6}));

    // Every day off: Next refuses and nothing is sent.
    for (int day = 1; day <= 6; ++day)
        editor.toggleDay(day);
    // The step's hours follow the editor at once, before any save.
    EXPECT_TRUE(step.hours()->days.isEmpty());
    // Taken after the two successful saves, so an unchanged count shows that the refusal happened
    // before anything was sent.
    const int sent = remote->sentCount(QStringLiteral("business.saveHours"));
    EXPECT_FALSE(save(step));
    EXPECT_EQ(step.errorText(), QStringLiteral("Choose the days you open."));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveHours")), sent);
    flow->setWording(QStringLiteral("fa"));
    EXPECT_FALSE(save(step));
    EXPECT_EQ(step.errorText(), QStringLiteral("روزهایی را که باز هستید انتخاب کنید."));
}

TEST_F(SetupDetailStepsTest, FailedReadsSayWhyAndOnlyThePhotosStepStillGoesOn) {
    // Before the business's engine is connected every read fails.
    signIn(kOwner);
    hostEngine();
    // The flow is built by hand because openBusiness() would connect the engine. An engine is
    // hosted, but setEngine() is never called on this flow.
    flow = std::make_unique<SetupFlowState>();
    flow->setAutoOpen(false);
    flow->setSession(session.get());
    std::unique_ptr<SetupDetailsState> details;
    std::unique_ptr<SetupPlaceState> place;
    std::unique_ptr<SetupHoursState> hours;
    std::unique_ptr<SetupPhotosState> photos;
    // Holds plain pointers to the common base type, so one loop can check all four steps. The
    // unique pointers above own them and must stay in scope. Calling show() inside the table means
    // that all four reads are over before the loop starts.
    const struct {
        const char* name;
        SetupLoadingBodyState* step;
        bool saves;
    } cases[] = {
        {"details", &show(details), false},
        {"place", &show(place), false},
        {"hours", &show(hours), false},
        {"photos", &show(photos), true},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        EXPECT_EQ(one.step->state(), QStringLiteral("failed"));
        EXPECT_FALSE(one.step->errorText().isEmpty());
        // After a failed read, a save in the first three steps could overwrite stored data with
        // empty inputs, so they refuse. The photos step has nothing of its own to save at Next and
        // lets the person go on.
        EXPECT_EQ(runTask(one.step->save(), std::chrono::seconds(10)), one.saves);
    }
}

TEST_F(SetupDetailStepsTest, AReadTheEngineRefusesLeavesOnlyItsMessage) {
    openBusiness();
    // Unlike the test before, the engine is connected and answers, but asks for a further
    // confirmation on these two reads. The place step has no request of its own in this list: it
    // reads "business.details" as the details step does.
    remote->requireStepUp(QStringLiteral("business.details"), QStringLiteral("business"));
    remote->requireStepUp(QStringLiteral("business.hours"), QStringLiteral("business"));
    std::unique_ptr<SetupDetailsState> details;
    std::unique_ptr<SetupPlaceState> place;
    std::unique_ptr<SetupHoursState> hours;
    const struct {
        const char* name;
        SetupLoadingBodyState* step;
    } cases[] = {{"details", &show(details)}, {"place", &show(place)}, {"hours", &show(hours)}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        EXPECT_EQ(one.step->state(), QStringLiteral("failed"));
        EXPECT_FALSE(one.step->errorText().isEmpty());
        // Saving stays refused although the flow itself is open and connected.
        EXPECT_FALSE(runTask(one.step->save(), std::chrono::seconds(10)));
    }
    // Returning false is not enough: nothing may have reached the engine either, or the unread
    // data could have been replaced.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveDetails")), 0);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveHours")), 0);
}

TEST_F(SetupDetailStepsTest, ThePhotosStepShowsTheBusinessesPicturesAndNeverRefuses) {
    openBusiness();
    std::unique_ptr<SetupPhotosState> photos;
    SetupPhotosState& step = show(photos);
    ASSERT_EQ(step.state(), QStringLiteral("ready")) << step.errorText().toStdString();
    // A business without pictures gives empty strings, and the step is "ready", not "failed".
    EXPECT_EQ(step.logo(), QString());
    EXPECT_EQ(step.cover(), QString());
    // Pictures are optional, so Next succeeds with both of them missing.
    EXPECT_TRUE(save(step));
    EXPECT_EQ(step.words().value(QStringLiteral("cover")), QStringLiteral("Cover photo"));
    flow->setWording(QStringLiteral("fa"));
    // words() is asked again on the same step, so the new wording must reach it without a new
    // read.
    EXPECT_EQ(step.words().value(QStringLiteral("cover")), QStringLiteral("عکس کاور"));
}

TEST_F(SetupDetailStepsTest, TheBodiesShowTheirControlsOnceRead) {
    openBusiness();
    // Saved with a pin, so that the bodies with an address open filled in and do not search for
    // one.
    saveOnEngine(
        {{"phone", "0113 496 0000"}, {"address", "2 Marlow Street, York"}, {"lat", 53.95}, {"lng", -1.08}});
    const struct {
        const char* body;
        QStringList keys;
    } bodies[] = {
        {"SetupDetailsBody",
         {"details-phone", "details-email", "details-about", "details-about-counter", "setup-details-socials",
          "biz-address"}},
        {"SetupPlaceBody", {"setup-place-picker", "biz-address"}},
        {"SetupHoursBody", {"day-1", "day-7", "hours-all-day", "hours-opens", "hours-closes"}},
        {"SetupPhotosBody", {"picture-logo", "picture-cover", "setup-photos-note"}},
    };
    for (const auto& body : bodies) {
        for (const StepLook& one : kStepLooks) {
            // Names both the body and the look, since the same keys are checked once for every
            // pair of them.
            SCOPED_TRACE(std::string(body.body) + " " + one.name);
            ASSERT_TRUE(showBody(QLatin1String(body.body), one, 1300));
            for (const QString& key : body.keys)
                EXPECT_TRUE(waitShown(key)) << key.toStdString();
            // Only the place body has this picker. For the other bodies the lookup gives null and
            // the hint check is passed over.
            if (QQuickItem* picker = harness->find(QStringLiteral("setup-place-picker"))) {
                const QString english =
                    QStringLiteral("Customers see you on the map once the pin is on your door.");
                const QString persian =
                    QStringLiteral("وقتی سنجاق روی درِ کسب‌وکارتان باشد، "
                                   "مشتریان شما را روی نقشه می‌بینند.");
                EXPECT_EQ(picker->property("hint").toString(),
                          QString::fromUtf8(one.wording) == u"en" ? english : persian);
            }
            savePicture(QString::fromLatin1(body.body).toLower() + u'_' + QLatin1String(one.name));
        }
    }
}

TEST_F(SetupDetailStepsTest, TheDetailsViewEditsTheInputsAndThePersianTextsAreThePages) {
    openBusiness();
    // Set before the view is loaded, so the first texts it shows are already Persian; the switch
    // to English comes at the end.
    flow->setWording(QStringLiteral("fa"));
    QQuickItem* root = harness->load(
        QStringLiteral("Item { width: 600; height: 900\nSetupDetailsBody { objectName: \"view\"; width: 560; "
                       "flowState: stepFlow } }"),
        {600, 900}, Look{.rtl = true},
        {{QStringLiteral("stepFlow"), QVariant::fromValue<QObject*>(flow.get())}});
    // A QML error in the text above shows up here as a null root, with the harness's messages in
    // the output.
    ASSERT_TRUE(root) << harness->errors().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("details-phone")));
    // The view makes its own step state from the flow it is given. The test takes that one, since
    // a state of its own would not be bound to the inputs on the screen.
    auto* step = harness->find(QStringLiteral("view"))->property("bodyState").value<SetupDetailsState*>();
    ASSERT_TRUE(step);
    // Typed into the control, then read from the state: this is the direction from the view to the
    // step. The about text below goes the other way, from the state to the counter.
    retype(QStringLiteral("details-phone"), QStringLiteral("0113 496 0999"));
    EXPECT_EQ(step->phone()->text(), QStringLiteral("0113 496 0999"));
    EXPECT_EQ(harness->property(QStringLiteral("details-about-counter"), "text"), QStringLiteral("۰/۳۰۰"));
    step->about()->setText(QStringLiteral("نان"));
    // Three letters are typed, so the counter goes from 0 to 3 of 300, in Persian digits under
    // this wording.
    EXPECT_EQ(harness->property(QStringLiteral("details-about-counter"), "text"), QStringLiteral("۳/۳۰۰"));
    const QVariantMap words = step->words();
    EXPECT_EQ(words.value(QStringLiteral("phone")), QStringLiteral("تلفن"));
    EXPECT_EQ(words.value(QStringLiteral("email")), QStringLiteral("ایمیل (اختیاری)"));
    EXPECT_EQ(words.value(QStringLiteral("phoneHint")), QStringLiteral("مثلاً ۰۲۱ ۱۲۳۴ ۵۶۷۸"));
    // A change of wording reaches the view.
    flow->setWording(QStringLiteral("en"));
    // The about text has not changed, so the same count now appears in Latin digits: the view
    // follows the flow's wording without being loaded again.
    EXPECT_EQ(harness->property(QStringLiteral("details-about-counter"), "text"), QStringLiteral("3/300"));
    EXPECT_EQ(harness->property(QStringLiteral("details-phone"), "placeholderText"),
              QStringLiteral("e.g. 0113 496 0000"));
}

TEST_F(SetupDetailStepsTest, TheFlowWalksThroughTheBodiesItIsGiven) {
    openBusiness();
    saveOnEngine({{"address", "2 Marlow Street, York"}, {"lat", 53.95}, {"lng", -1.08}});
    // stepBodies maps a step's id to the component shown for it. The view is given the session and
    // engine, not the test's flow, so the checks below go through shownFlow().
    const QString view = QStringLiteral(
        "BusinessSetupFlow { objectName: \"view\"; anchors.fill: parent; session: setupSession; "
        "engine: setupEngine\n"
        "stepBodies: ({details: detailsBody, place: placeBody, hours: hoursBody, photos: photosBody})\n"
        "Component { id: detailsBody; SetupDetailsBody {} }\n"
        "Component { id: placeBody; SetupPlaceBody {} }\n"
        "Component { id: hoursBody; SetupHoursBody {} }\n"
        "Component { id: photosBody; SetupPhotosBody {} } }");
    QQuickItem* root =
        harness->load(QStringLiteral("Item { width: 720; height: 1000\n%1 }").arg(view), {720, 1000}, Look{},
                      {{QStringLiteral("setupSession"), QVariant::fromValue<QObject*>(session.get())},
                       {QStringLiteral("setupEngine"), QVariant::fromValue<QObject*>(engine.get())}});
    ASSERT_TRUE(root) << harness->errors().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("details-phone")));
    retype(QStringLiteral("details-phone"), QStringLiteral("0113 496 0777"));
    harness->click(QStringLiteral("setup-next"));
    // Next saves before it moves on, so each click on it is followed by a wait for the flow to be
    // idle. Reading the step or the engine earlier could see the old state.
    ASSERT_TRUE(waitIdle());
    // The address is known, so the place step is passed over.
    ASSERT_TRUE(waitShown(QStringLiteral("day-7"))) << shownFlow()->stepId().toStdString();
    EXPECT_EQ(shownFlow()->stepId(), QStringLiteral("hours"));
    // Read back from the engine: the number typed in the view was saved on the way to the next
    // step.
    EXPECT_EQ(engineDetails()["phone"], "0113 496 0777");

    // Every chip off: Next stays and says why; one back on and it goes.
    // Each chip is made anew on every change: wait for one to turn off before pressing the next.
    for (int day = 1; day <= 7; ++day) {
        const QString chip = QStringLiteral("day-%1").arg(day);
        harness->click(chip);
        // The chip is looked up on every try, and the null check covers the moment when the old
        // one has gone and the new one is not there yet.
        ASSERT_TRUE(waitUntil([&] { return item(chip) && !item(chip)->property("selected").toBool(); },
                              std::chrono::seconds(10)))
            << chip.toStdString();
    }
    harness->click(QStringLiteral("setup-next"));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitShown(QStringLiteral("setup-hours-error")));
    EXPECT_EQ(harness->property(QStringLiteral("setup-hours-error"), "text"),
              QStringLiteral("Choose the days you open."));
    // The refusal leaves the flow on the same step, with the message in the body itself.
    EXPECT_EQ(shownFlow()->stepId(), QStringLiteral("hours"));
    // One day is enough to pass. The refusal before does not block the next try, and the engine
    // then holds just day 3.
    harness->click(QStringLiteral("day-3"));
    harness->click(QStringLiteral("setup-next"));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitShown(QStringLiteral("picture-cover")));
    EXPECT_EQ(engineHours()["days"], Json::array({3}));
    harness->click(QStringLiteral("setup-next"));
    ASSERT_TRUE(waitIdle());
    // No picture was chosen, and Next still leaves the photos step. Which step follows is left
    // open here.
    EXPECT_NE(shownFlow()->stepId(), QStringLiteral("photos"));
}

} // namespace
} // namespace brenvik::setup_testing
