/*
 * Drives the offers screen against a hosted engine, first as bare state and then through its
 * offscreen pages, and checks both what is shown and what went over the link. Each test starts the
 * engine before storing offers or setting up the programme through it, then hands the model to a
 * screen state or shows the screen, and waits for the load before acting. Saves, reloads and menus
 * arrive later, so steps that depend on them wait for a visible condition. The recorder of sent
 * requests is shared by the whole test, so it is cleared where earlier traffic would spoil a count
 * or an index.
 */
#include "brenvik_app/src/cloud/business/hub/tests/offers_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::offers_testing {
namespace {

// Searches the view's rows by the text of their id. The view is asked for anew on each call and
// the row is returned by value, so a row taken before a change does not follow it and has to be
// fetched again.
QVariantMap offerRow(const OffersScreenState& screen, const QString& id) {
    // The list from toList() is a value the loop keeps alive, so it does not matter that the map
    // from view() is gone once the loop has begun.
    for (const QVariant& row : screen.view().value(QStringLiteral("offers")).toList()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id)
            return row.toMap();
    }
    // An unknown id gives an empty map, whose values are invalid, so a missing row fails the
    // comparisons of its fields instead of crashing the test.
    return {};
}

// The screen's state over the hosted engine, without a view.
class OffersScreenLoad : public OffersEngineTest {};

// Two offers with opposite traits cover the row texts: one with a code, an end and no title, the
// other with a title of its own, no code and switched off.
TEST_F(OffersScreenLoad, LoadsTheEnginesOffersAndProgramme) {
    startEngine();
    // No title is given, so the expected one has to be put together from the value, first_order
    // and channel: 10, true and "app" become "10% off your first app order".
    const QString first = storeOffer(Json{{"kind", "percent"},
                                          {"value", 10},
                                          {"first_order", true},
                                          {"channel", "app"},
                                          {"code", "WELCOME10"},
                                          {"ends", "2027-06-30"}});
    // The offer's own title replaces the composed one, and without a code the subtitle says that
    // it applies by itself. It is stored with active false, which the row shows as on = false.
    const QString second = storeOffer(Json{
        {"kind", "free_delivery"}, {"min_spend_pence", 2000}, {"title", "Free Fridays"}, {"active", false}});
    OffersScreenState screen;
    // Handing over the engine starts the load by itself; load() is not called here. The offers
    // stay unset until the answer has come, hence the wait before reading them.
    screen.setEngine(model.get());
    ASSERT_TRUE(waitUntil([&] { return screen.offers().has_value(); }));
    EXPECT_FALSE(screen.loadError());
    EXPECT_EQ(screen.view().value("state"), "ready");

    const QVariantMap welcome = offerRow(screen, first);
    EXPECT_EQ(welcome.value("title"), "10% off your first app order");
    EXPECT_EQ(welcome.value("subtitle"), QStringLiteral("Code WELCOME10 · until 2027-06-30"));
    EXPECT_EQ(welcome.value("on"), true);
    // The key is "offer-" followed by the id, the same name under which the view tests further
    // down find and press the row.
    EXPECT_EQ(welcome.value("key"), "offer-" + first);
    const QVariantMap fridays = offerRow(screen, second);
    EXPECT_EQ(fridays.value("title"), "Free Fridays");
    EXPECT_EQ(fridays.value("subtitle"), "Applied by itself");
    EXPECT_EQ(fridays.value("on"), false);
    // No programme was saved, so the line describes what points would do and the button offers to
    // set them up.
    EXPECT_EQ(screen.view().value("pointsLine"),
              "Off. Customers can collect points on every order and get money off later.");
    EXPECT_EQ(screen.view().value("pointsButton"), "Set up");
    // The test stores no templates, yet the view has some after loading.
    EXPECT_FALSE(screen.view().value("templates").toList().isEmpty());

    // The wording is changed with no reload and no wait, so the texts have to be built again at
    // once from the offers already held. The composed title follows the language: 10% becomes ۱۰٪.
    screen.setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(offerRow(screen, first).value("title"), QStringLiteral("۱۰٪ تخفیف برای اولین سفارش در برنامه"));
    // The code keeps its Latin digits; the date's become Persian.
    EXPECT_EQ(offerRow(screen, first).value("subtitle"), QStringLiteral("کد WELCOME10 ، تا ۲۰۲۷-۰۶-۳۰"));
}

TEST_F(OffersScreenLoad, ASwitchSavesTheWholeOfferBusyUntilTheReloadCame) {
    startEngine();
    // The colour plays no part in switching. It is stored to prove that a switch sends back keys
    // it does not itself change, since a save with fewer keys could lose them.
    const QString id = storeOffer(Json{{"kind", "amount"}, {"value", 500}, {"colour", "teal"}});
    const QString other = storeOffer(Json{{"kind", "percent"}, {"value", 10}, {"active", false}});
    OffersScreenState screen;
    screen.setEngine(model.get());
    ASSERT_TRUE(waitUntil([&] { return screen.offers().has_value(); }));
    // Drops the requests of the first load, so that the counts below come from the switches alone.
    remote->clearSent();

    // The second argument is the wanted state, not a flip of the present one: this offer is on and
    // is switched to false.
    screen.toggle(id, false);
    // Checked without waiting: the row is marked busy inside toggle() itself. That is what lets
    // the immediate second toggle below be turned away.
    EXPECT_TRUE(screen.busy(id));
    EXPECT_FALSE(screen.busy(other));
    EXPECT_EQ(offerRow(screen, id).value("busy"), true);
    EXPECT_TRUE(offerRow(screen, id).value("subtitle").toString().startsWith(QStringLiteral("Saving… · ")));
    // While busy a second change of the same offer is not sent; another offer changes beside it.
    screen.toggle(id, true);
    screen.toggle(other, true);
    EXPECT_TRUE(screen.busy(other));
    // Busy ends only after the save and the reload behind it, so once both are free the rows below
    // can be read without another wait.
    ASSERT_TRUE(waitUntil([&] { return !screen.busy(id) && !screen.busy(other); }));
    // Three switches gave two saves, as the repeated one was dropped. This is an ASSERT because
    // the messages at index 0 and 1 are read next.
    ASSERT_EQ(remote->sentCount(QStringLiteral("business.saveOffer")), 2);
    // One reload follows each of the two saves; the load at the start was cleared away.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.offers")), 2);
    // With no index given, the first message of that name is returned; the other offer's save is
    // at index 1.
    const Json sent = remote->sent(QStringLiteral("business.saveOffer"))["n"]["offer"];
    EXPECT_EQ(sent["id"], id.toStdString());
    EXPECT_EQ(sent["colour"], "teal");
    EXPECT_EQ(sent["value"], 500);
    EXPECT_EQ(sent["active"], false);
    EXPECT_EQ(remote->sent(QStringLiteral("business.saveOffer"), 1)["n"]["offer"]["id"], other.toStdString());
    // These come from the reloaded offers, so they show that the engine stored both changes and
    // that the dropped toggle to true had no effect.
    EXPECT_EQ(offerRow(screen, id).value("on"), false);
    EXPECT_EQ(offerRow(screen, other).value("on"), true);
    EXPECT_FALSE(screen.actionError());
}

TEST_F(OffersScreenLoad, ARefusedSwitchShowsTheEnginesTextAndReloads) {
    startEngine();
    const QString id = storeOffer(Json{{"kind", "percent"}, {"value", 10}});
    OffersScreenState screen;
    screen.setEngine(model.get());
    ASSERT_TRUE(waitUntil([&] { return screen.offers().has_value(); }));
    // Taken off elsewhere meanwhile.
    runTask(deleteOffer(rpc(), id));

    // The screen still holds the offer from its own load and knows nothing of the deletion, so the
    // switch goes out and it is the engine that refuses it.
    screen.toggle(id, false);
    // A refused save must free the row too, otherwise the offer could not be switched again.
    ASSERT_TRUE(waitUntil([&] { return !screen.busy(id); }));
    EXPECT_EQ(screen.actionError(), QStringLiteral("That offer isn’t there any more."));
    EXPECT_EQ(screen.view().value("actionError"), QStringLiteral("That offer isn’t there any more."));
    // The reload after the refusal brings the list without the deleted offer. The error text is
    // still there after that reload, so a load that succeeds does not wipe the message of a failed
    // action.
    EXPECT_TRUE(screen.offers()->offers.empty());
}

TEST_F(OffersScreenLoad, AFailedLoadIsShownUntilALoadSucceeds) {
    startEngine();
    OffersScreenState screen;
    // A load without an engine is allowed: it ends in an error with a readable sentence instead of
    // being skipped, which would leave the screen with nothing to say.
    screen.load();
    ASSERT_TRUE(waitUntil([&] { return screen.loadError().has_value(); }));
    EXPECT_EQ(screen.loadError(), QStringLiteral("The business isn’t connected."));
    EXPECT_EQ(screen.view().value("state"), "error");
    EXPECT_EQ(screen.view().value("loadError"), QStringLiteral("The business isn’t connected."));

    // The engine's arrival loads again without a call to load(), and the success has to clear the
    // old error as well as fill the offers.
    screen.setEngine(model.get());
    ASSERT_TRUE(waitUntil([&] { return screen.offers().has_value(); }));
    EXPECT_FALSE(screen.loadError());
    EXPECT_EQ(screen.view().value("state"), "ready");
}

TEST_F(OffersScreenLoad, OnlyTheLatestOfOverlappingLoadsIsShown) {
    startEngine();
    storeOffer(Json{{"kind", "percent"}, {"value", 10}});
    OffersScreenState screen;
    // The first load goes over the link; the second fails at once without it.
    screen.setEngine(model.get());
    // Taking the engine away does not call back the request already on the link, so its answer is
    // still to come when the next load fails.
    screen.setEngine(nullptr);
    screen.load();
    ASSERT_TRUE(waitUntil([&] { return screen.loadError().has_value(); }));
    // The link answers in order: once this probe is answered, so was the first load.
    const OffersView probe = runTask(loadOffers(rpc()));
    // One offer in the probe proves that the engine had something to deliver: the first load's
    // answer would have filled the list had it been accepted.
    EXPECT_EQ(probe.offers.size(), 1u);
    // Lets queued deliveries run before the checks. Without it the late answer might merely not
    // have arrived yet, and the test would pass without proving that it is dropped.
    QCoreApplication::processEvents();
    // The two are the first load and the probe; the load without an engine sent nothing.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.offers")), 2);
    // The successful but older answer is ignored, and the newer failure stays on show. Taking it
    // would pair fresh-looking offers with an error that belongs to a later load.
    EXPECT_FALSE(screen.offers().has_value());
    EXPECT_EQ(screen.loadError(), QStringLiteral("The business isn’t connected."));
    EXPECT_EQ(screen.view().value("state"), "error");
}

// The screen and its editors offscreen, as the hub opens them.
class OffersScreenView : public OffersEngineTest {};

TEST_F(OffersScreenView, ANewOfferFromATemplateIsSavedWithItsDecimalPercent) {
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    // Nothing was stored, so the empty state takes the place of the rows.
    ASSERT_TRUE(shown(QStringLiteral("offers-empty")));
    savePicture(QStringLiteral("offers_empty_light"));

    ASSERT_TRUE(press(QStringLiteral("offer-new")));
    // The button opens a sheet of templates first, not the editor; the editor page comes once a
    // template is pressed.
    ASSERT_EQ(pages()->property("sheetsOpened").toInt(), 1);
    ASSERT_TRUE(press(QStringLiteral("template-10% off first app order")));
    ASSERT_TRUE(offerEditor());
    EXPECT_EQ(pages()->property("pageTitle").toString(), "New offer");
    EXPECT_EQ(offerEditor()->title(), "10% off first app order");
    // The editor keeps first_order as a choice named "first" and turns it back into first_order =
    // true when saving, as the sent offer below shows.
    EXPECT_EQ(offerEditor()->who(), "first");
    EXPECT_EQ(offerEditor()->channel(), "app");
    // Taking off makes sense for a stored offer only, so a new one has no such button.
    EXPECT_FALSE(shown(QStringLiteral("offer-delete")));

    remote->clearSent();
    // A half percent is a readable number, so the editor lets it through as 12.5 without rounding,
    // and the rule about whole percentages is left to the engine.
    retype(QStringLiteral("offer-value"), QStringLiteral("12.5"));
    ASSERT_TRUE(press(QStringLiteral("offer-save")));
    // First the request has to go out, then saving() has to fall. Waiting for the second alone
    // could succeed before the save had even begun.
    ASSERT_TRUE(waitUntil([&] { return remote->sentCount(QStringLiteral("business.saveOffer")) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !offerEditor()->saving(); }));
    const Json sent = remote->sent(QStringLiteral("business.saveOffer"))["n"]["offer"];
    EXPECT_EQ(sent["value"], 12.5);
    // A null id marks the offer as new; the engine gives it one when it accepts it.
    EXPECT_TRUE(sent["id"].is_null());
    EXPECT_EQ(sent["first_order"], true);
    // The engine's refusal is shown; the page and what was typed stay.
    EXPECT_EQ(textOf(QStringLiteral("offer-save-error")),
              QStringLiteral("A percentage off must be a whole number from 1 to 100."));
    EXPECT_EQ(offerEditor()->value(), "12.5");

    retype(QStringLiteral("offer-value"), QStringLiteral("15"));
    ASSERT_TRUE(press(QStringLiteral("offer-save")));
    // The page closes once the save has succeeded, so its closing serves as the sign of success.
    // The list is reloaded separately and needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return screen()->offers() && screen()->offers()->offers.size() == 1; }));
    // The title was taken from the template as plain text, so it still says 10% although the saved
    // value is 15.
    EXPECT_EQ(screen()->offers()->offers[0].title(), "10% off first app order");
    EXPECT_EQ(screen()->offers()->offers[0].value(), 15);
}

TEST_F(OffersScreenView, AnUnreadableNumberIsRefusedBeforeAnythingIsSent) {
    startEngine();
    const QString id = storeOffer(Json{{"kind", "amount"}, {"value", 500}, {"min_spend_pence", 3000}});
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return shown("offer-" + id) != nullptr; }));
    ASSERT_TRUE(press("offer-" + id));
    ASSERT_TRUE(offerEditor());
    EXPECT_EQ(pages()->property("pageTitle").toString(), "Change the offer");
    // Money is stored in pence and edited in pounds: 500 is shown as "5" and 3000 as "30", without
    // needless decimals.
    EXPECT_EQ(offerEditor()->value(), "5");
    EXPECT_EQ(offerEditor()->minSpend(), "30");

    remote->clearSent();
    retype(QStringLiteral("offer-min"), QStringLiteral("thirty"));
    ASSERT_TRUE(press(QStringLiteral("offer-save")));
    harness->grab();
    // The text is read in the editor before a request is made, so an unreadable minimum costs no
    // trip to the engine. The earlier 12.5 percent differs in being a number, if not an allowed
    // one.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveOffer")), 0);
    EXPECT_EQ(textOf(QStringLiteral("offer-min-problem")), "Type an amount, like 20, or leave it empty.");
    EXPECT_TRUE(shown(QStringLiteral("offer-min-problem")));
    // Typing again clears the problem.
    retype(QStringLiteral("offer-min"), QStringLiteral("25"));
    EXPECT_EQ(textOf(QStringLiteral("offer-min-problem")), "");
    ASSERT_TRUE(press(QStringLiteral("offer-save")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    // The way back from pounds to pence: "25" is sent as 2500.
    EXPECT_EQ(remote->sent(QStringLiteral("business.saveOffer"))["n"]["offer"]["min_spend_pence"], 2500);
}

TEST_F(OffersScreenView, TakingAnOfferOffAsksFirst) {
    startEngine();
    const QString id = storeOffer(Json{{"kind", "percent"}, {"value", 20}, {"title", "Lunch"}});
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return shown("offer-" + id) != nullptr; }));
    ASSERT_TRUE(press("offer-" + id));
    ASSERT_TRUE(offerEditor());

    // Goes through the question twice, first with no and then with yes, to show that the answer
    // alone decides and that refusing leaves the page ready for another try.
    ASSERT_TRUE(press(QStringLiteral("offer-delete")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("confirm-no")) != nullptr; }));
    // The question names the offer by its title, so that the user sees which one is about to go.
    EXPECT_EQ(textOf(QStringLiteral("confirm-body-text")), "Lunch");
    ASSERT_TRUE(press(QStringLiteral("confirm-no")));
    // The dialog has to be gone before the button beneath it is pressed again.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("confirm-no")) == nullptr; }));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.deleteOffer")), 0);
    EXPECT_TRUE(openPage());

    ASSERT_TRUE(press(QStringLiteral("offer-delete")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("offer-delete-yes")) != nullptr; }));
    ASSERT_TRUE(press(QStringLiteral("offer-delete-yes")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    // The whole argument object is compared: the id goes out and nothing beside it.
    EXPECT_EQ(remote->sent(QStringLiteral("business.deleteOffer"))["n"], (Json{{"id", id.toStdString()}}));
    ASSERT_TRUE(waitUntil([&] { return screen()->offers() && screen()->offers()->offers.empty(); }));
}

TEST_F(OffersScreenView, TheOfferDishPickersComeFromTheMenu) {
    startEngine();
    makeRestaurant();
    // The offer is for chosen dishes but names none yet, so the single press below accounts for
    // the whole list of dishIds().
    const QString id = storeOffer(Json{{"kind", "percent"}, {"value", 10}, {"on", "items"}});
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return shown("offer-" + id) != nullptr; }));
    ASSERT_TRUE(press("offer-" + id));
    ASSERT_TRUE(offerEditor());
    // The menu is fetched after the editor has opened, by a load of its own. Until then there are
    // no dishes to press.
    ASSERT_TRUE(waitUntil([&] { return offerEditor()->menu().has_value(); }));
    const QVariantList dishes = offerEditor()->view().value("dishes").toList();
    ASSERT_FALSE(dishes.isEmpty());
    // The id is taken from the loaded menu rather than written down, so the test does not depend
    // on which dishes the fixture's restaurant has.
    const QString dish = dishes.first().toMap().value("id").toString();
    ASSERT_TRUE(waitUntil([&] { return shown("dish-" + dish) != nullptr; }));
    savePicture(QStringLiteral("offer_editor_light"));
    ASSERT_TRUE(press("dish-" + dish));
    EXPECT_EQ(offerEditor()->dishIds(), QStringList{dish});

    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("offer-save")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    EXPECT_EQ(remote->sent(QStringLiteral("business.saveOffer"))["n"]["offer"]["items"],
              Json::array({dish.toStdString()}));
}

TEST_F(OffersScreenView, TheProgrammeIsSavedWithWholeNumbersOnly) {
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(textOf(QStringLiteral("loyalty-open")), "Set up");
    ASSERT_TRUE(press(QStringLiteral("loyalty-open")));
    ASSERT_TRUE(loyaltyEditor());
    EXPECT_EQ(pages()->property("pageTitle").toString(), "Points");
    // The fields of the programme are hidden while it is off and appear once it is switched on.
    EXPECT_FALSE(shown(QStringLiteral("loyalty-earn")));

    loyaltyEditor()->setOn(true);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("loyalty-earn")) != nullptr; }));
    // The fields start filled in, with 1 point per pound and a reward worth 5 pounds, so an owner
    // can save without typing.
    EXPECT_EQ(textOf(QStringLiteral("loyalty-earn")), "1");
    EXPECT_EQ(textOf(QStringLiteral("loyalty-worth")), "5");
    remote->clearSent();
    // Points are counted in whole numbers, so 1.5 is refused in the editor. The reward is money,
    // and 5.50 is accepted further down.
    retype(QStringLiteral("loyalty-earn"), QStringLiteral("1.5"));
    ASSERT_TRUE(press(QStringLiteral("loyalty-save")));
    harness->grab();
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveLoyalty")), 0);
    EXPECT_EQ(textOf(QStringLiteral("loyalty-earn-problem")), "Type a whole number, like 1.");

    retype(QStringLiteral("loyalty-earn"), QStringLiteral("2"));
    retype(QStringLiteral("loyalty-worth"), QStringLiteral("5.50"));
    ASSERT_TRUE(press(QStringLiteral("loyalty-save")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    const Json sent = remote->sent(QStringLiteral("business.saveLoyalty"))["n"]["loyalty"];
    EXPECT_EQ(sent["earn_per_pound"], 2);
    // 5.50 pounds become 550 pence, with no fraction lost.
    EXPECT_EQ(sent["reward_pence"], 550);
    EXPECT_EQ(sent["on"], true);
    // The page closes before the screen behind it has necessarily reloaded, so the line and button
    // are read after the new programme has arrived.
    ASSERT_TRUE(waitUntil([&] { return screen()->offers() && screen()->offers()->loyalty.on(); }));
    // The test typed the 2 and the 5.50; the 100 points were never entered and come from the
    // programme's starting values.
    EXPECT_EQ(textOf(QStringLiteral("loyalty-line")), "On: 2 points for every £1; 100 points = £5.50 off.");
    EXPECT_EQ(textOf(QStringLiteral("loyalty-open")), "Change");
}

TEST_F(OffersScreenView, StampDishesAreChosenFromTheMenu) {
    startEngine();
    makeRestaurant();
    // Saved straight through the engine before the screen exists, so the editor opens on a running
    // stamp programme and need not be clicked into that state.
    runTask(saveLoyalty(rpc(), Json{{"on", true}, {"reward", "stamps"}, {"stamps", 8}}));
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(press(QStringLiteral("loyalty-open")));
    ASSERT_TRUE(loyaltyEditor());
    ASSERT_TRUE(waitUntil([&] { return loyaltyEditor()->dishes().has_value(); }));
    // Must hold before front() is called, which is undefined on an empty list.
    ASSERT_FALSE(loyaltyEditor()->dishes()->empty());
    const QString dish = loyaltyEditor()->dishes()->front().id;
    ASSERT_TRUE(waitUntil([&] { return shown("stamp-dish-" + dish) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("loyalty-stamps")), "8");
    ASSERT_TRUE(press("stamp-dish-" + dish));
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("loyalty-save")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    const Json sent = remote->sent(QStringLiteral("business.saveLoyalty"))["n"]["loyalty"];
    EXPECT_EQ(sent["stamp_items"], Json::array({dish.toStdString()}));
    // The number of stamps and the kind of reward were not touched, yet they are sent along with
    // the chosen dish, so a small change does not reset the rest.
    EXPECT_EQ(sent["stamps"], 8);
    EXPECT_EQ(sent["reward"], "stamps");
}

// One look in which the pictures are taken. The name serves as the ending of the picture's name
// and as the trace of a failing case.
struct PictureCase {
    const char* name;
    // Going by the cases below, the first flag of the look is dark and the second is right to
    // left.
    Look look;
    const char* wording;
};

TEST_F(OffersScreenView, PicturesOfTheScreenAndBothEditors) {
    startEngine();
    makeRestaurant();
    const QString id = storeOffer(Json{{"kind", "percent"},
                                       {"value", 10},
                                       {"on", "items"},
                                       {"code", "SPRING25"},
                                       {"ends", "2027-04-30"},
                                       {"first_order", true},
                                       {"channel", "app"}});
    storeOffer(Json{{"kind", "amount"}, {"value", 500}, {"min_spend_pence", 3000}, {"active", false}});
    runTask(saveLoyalty(rpc(), Json{{"on", true},
                                    {"reward", "points"},
                                    {"earn_per_pound", 1},
                                    {"reward_points", 100},
                                    {"reward_pence", 500}}));
    // The engine and its offers are shared by the three cases, so a case must leave them as it
    // found them: pages are closed without saving.
    const PictureCase cases[] = {
        {"light", Look{}, "en"},
        {"dark", Look{true, false}, "en"},
        {"persian_rtl", Look{false, true}, "faDigits"},
    };
    for (const PictureCase& c : cases) {
        // An ASSERT inside the loop ends the whole test, so later cases are not run; the trace
        // tells which look it was.
        SCOPED_TRACE(c.name);
        // A fresh harness per look, so that no page, wording or colour of the previous case
        // carries over. The stored offers live outside it and keep their ids.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
        ASSERT_TRUE(showScreen(QString::fromLatin1(c.wording), c.look));
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(waitUntil([&] { return shown("offer-" + id) != nullptr; }));
        const QString suffix = QString::fromLatin1(c.name);
        savePicture(QStringLiteral("offers_screen_") + suffix);

        ASSERT_TRUE(press("offer-" + id));
        ASSERT_TRUE(offerEditor());
        ASSERT_TRUE(waitUntil([&] { return offerEditor()->menu().has_value(); }));
        harness->grab();
        savePicture(QStringLiteral("offer_editor_") + suffix);
        // The page is found by its object name and closed through the meta-object, as its close is
        // not callable from C++ directly. Were the page missing, the wait below would fail.
        QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")),
                                  "close");
        ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));

        ASSERT_TRUE(press(QStringLiteral("loyalty-open")));
        ASSERT_TRUE(loyaltyEditor());
        harness->grab();
        savePicture(QStringLiteral("loyalty_editor_") + suffix);
        // The texts are checked in the Persian case alone: its words and digits differ from the
        // English ones, so a missing translation would show.
        if (QString::fromLatin1(c.wording) == u"faDigits") {
            EXPECT_EQ(textOf(QStringLiteral("loyalty-save")), QStringLiteral("ذخیره"));
            EXPECT_EQ(loyaltyEditor()->view().value("expiryNote"), QStringLiteral("۰: بدون انقضا."));
            EXPECT_EQ(loyaltyEditor()->view().value("worthLabel"), QStringLiteral("پاداش (تخفیف به £)"));
            // The two invisible marks isolate the amount as left-to-right text. Without them the
            // pound sign and the digit could change places inside the Persian sentence.
            EXPECT_EQ(loyaltyEditor()->view().value("earnLabel"),
                      QStringLiteral("امتیاز بهازای هر \u2066£۱\u2069 خرید"));
        }
        QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")),
                                  "close");
        ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    }
}

} // namespace
} // namespace brenvik::offers_testing
