/*
 * Tests the steps model without any QML, by setting its text controllers, moving through the steps
 * and reading back what it offers. Most tests build a model with stepsFor, use walkTo to reach a
 * step, act there, and then compare two views of the same state: the summary rows meant for the
 * reader and the answers meant for creating the app. The menu reading finds nothing here, so tests
 * that need dishes put them into the draft themselves. The tests share no state.
 */
#include "harlune_ui/ui/setup/setup_steps_model.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/ui/setup/count_each.h"
#include "harlune_ui/ui/setup/tests/setup_fixture.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// A new model for each call, so a test can hold several side by side. `market` is passed on as the
// model's second argument.
std::unique_ptr<SetupStepsModel> stepsFor(const AppTemplate& from, bool market = false) {
    return std::make_unique<SetupStepsModel>(from, market, noReading());
}

// Gives an empty string both for a missing row and for an empty value. To prove that a row is
// absent, use summaryLabels.
QString summaryValue(const SetupStepsModel& steps, const QString& label) {
    return rowWith(steps.summaryRows(), "label", label).value(QStringLiteral("value")).toString();
}

// Keeps the order of the rows, which one test relies on.
QStringList summaryLabels(const SetupStepsModel& steps) {
    QStringList labels;
    for (const QVariant& row : steps.summaryRows())
        labels.append(row.toMap().value(QStringLiteral("label")).toString());
    return labels;
}

// A price of nullopt makes a dish without a price, which is not the same as a price of 0.
MenuDish menuDish(std::string category, std::string name, std::optional<std::int64_t> price) {
    MenuDish d;
    d.category = std::move(category);
    d.name = std::move(name);
    d.price = price;
    return d;
}

// The list of steps follows from the template: the bare one has no menu and no work step, and the
// restaurant has both.
TEST(SetupSteps, WhichStepsATemplateHas) {
    struct Case {
        const char* name;
        AppTemplate from;
        QStringList steps;
    };
    AppTemplate names = bareTemplate();
    // One question of kind "names" is enough to bring in the work step, between features and
    // finish.
    names.setup = {SetupQuestion{.question = "Who works with you? Their names, one a line", .kind = "names"}};
    const std::vector<Case> cases = {
        {"restaurant",
         restaurantTemplate(),
         {"business", "place", "menu", "look", "features", "work", "finish"}},
        // "duz" is always offered, so the features step always shows.
        {"bare", bareTemplate(), {"business", "place", "look", "features", "finish"}},
        {"names only", names, {"business", "place", "look", "features", "work", "finish"}},
    };
    for (const Case& c : cases) {
        auto steps = stepsFor(c.from);
        EXPECT_EQ(steps->stepIds(), c.steps) << c.name;
        // The total is the template's own number of steps: "Step 1 of 7" for the restaurant, "Step
        // 1 of 5" for the bare one.
        EXPECT_EQ(steps->stepText(), QStringLiteral("Step 1 of %1").arg(c.steps.size())) << c.name;
    }
    auto bare = stepsFor(bareTemplate());
    ASSERT_EQ(bare->features().size(), 1u);
    EXPECT_EQ(bare->features().front().id, "duz");
    EXPECT_EQ(bare->heading(), "Set up your studio");
    EXPECT_EQ(bare->namePlaceholder(), "e.g. Studio Nine");
}

// A name of spaces counts as empty, so next() stays on step 0 with an error. One letter is enough
// to go on.
TEST(SetupSteps, TheNameIsNeededFirst) {
    auto steps = stepsFor(restaurantTemplate());
    steps->nameText()->setText(QStringLiteral("   "));
    steps->next();
    EXPECT_EQ(steps->step(), 0);
    EXPECT_EQ(steps->error(), "Type the name of your business.");
    steps->nameText()->setText(QStringLiteral("B"));
    // Tells the model that the name was edited, after which the error must be gone without another
    // next().
    steps->nameEdited();
    EXPECT_EQ(steps->error(), "");
    steps->next();
    EXPECT_EQ(steps->stepId(), "place");
    EXPECT_EQ(steps->error(), "");
}

// Walks the restaurant's seven steps in order, so a row in the wrong place fails at the ASSERT on
// the step's id.
TEST(SetupSteps, ButtonsOfEachStep) {
    auto steps = stepsFor(restaurantTemplate());
    struct Expect {
        const char* step;
        bool back, cancel, skip;
        const char* skipLabel;
        const char* next;
    };
    const std::vector<Expect> expected = {
        {"business", false, true, false, "Skip", "Next"},
        {"place", true, false, true, "Skip", "Next"},
        {"menu", true, false, true, "Skip: add it later", "Next"},
        {"look", true, false, false, "Skip", "Next"},
        {"features", true, false, false, "Skip", "Next"},
        {"work", true, false, true, "Skip", "Next"},
        {"finish", true, false, false, "Skip", "Approve and create my website"},
    };
    // Without a name next() would stay on the first step and the second row would fail.
    steps->nameText()->setText(QStringLiteral("Bella"));
    for (const Expect& e : expected) {
        ASSERT_EQ(steps->stepId(), e.step);
        EXPECT_EQ(steps->backVisible(), e.back) << e.step;
        EXPECT_EQ(steps->cancelVisible(), e.cancel) << e.step;
        EXPECT_EQ(steps->skipVisible(), e.skip) << e.step;
        // The label matters only where the button shows. The "Skip" in rows with skip false is a
        // filler and isn't compared.
        if (e.skip) {
            EXPECT_EQ(steps->skipLabel(), e.skipLabel) << e.step;
        }
        EXPECT_EQ(steps->nextLabel(), e.next) << e.step;
        // Stops short of the last step, where next() would approve instead of moving.
        if (steps->step() < steps->stepCount() - 1)
            steps->next();
    }
    // A full-screen page has no "Cancel" and a plain "Skip" on the menu.
    steps->setDialog(false);
    // Back to the first step, the one that showed "Cancel" in the table: from step 6 this passes
    // -6.
    steps->go(-steps->step());
    EXPECT_FALSE(steps->cancelVisible());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Menu));
    EXPECT_EQ(steps->skipLabel(), "Skip");

    // The last step's button reads the same on a short template.
    auto bare = stepsFor(bareTemplate());
    ASSERT_TRUE(walkTo(*bare, SetupStep::Finish));
    EXPECT_EQ(bare->nextLabel(), "Approve and create my website");
    QSignalSpy finished(bare.get(), &SetupStepsModel::finished);
    bare->next();
    EXPECT_EQ(finished.count(), 1);
}

// Typed menu text that hasn't been read holds the step back, so it can't be lost without notice.
// With the text cleared, next() passes and the menu counts as "later".
TEST(SetupSteps, MenuStepBlocksUnreadPagesAndTakesNothingGiven) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Menu));
    steps->draft()->text()->setText(QStringLiteral("Margherita 9.50"));
    steps->next();
    EXPECT_EQ(steps->stepId(), "menu");
    EXPECT_EQ(steps->error(), "Tap \u201cRead my menu\u201d first, or Skip to add your menu later.");
    steps->draft()->text()->setText({});
    steps->next();
    EXPECT_EQ(steps->stepId(), "look");
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    EXPECT_EQ(summaryValue(*steps, "Menu"), "You\u2019ll add it later");
    // The key follows the row's label, so the row stays findable whatever its value says.
    EXPECT_EQ(rowWith(steps->summaryRows(), "label", "Menu").value("key"), "finish-menu");
    EXPECT_TRUE(steps->answers().menu.empty());
    EXPECT_EQ(steps->examplesLabel(),
              "Add example items to start from (a sample menu, services, photos and reviews)");
}

// Review is approved by next() itself: it either reports the draft's problem and stays, or marks
// the draft approved and moves on.
TEST(SetupSteps, AReviewedMenuIsApprovedOnlyWhenEveryTickedDishHasAName) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Menu));
    // The first dish has no name, which is the problem. The second has no price.
    steps->draft()->setDishes({menuDish("Pizza", "", 950), menuDish("Pizza", "Marinara", std::nullopt)});
    steps->draft()->setPhase(MenuDraft::Phase::Review);
    EXPECT_EQ(steps->nextLabel(), "Approve this menu");
    steps->next();
    EXPECT_EQ(steps->stepId(), "menu");
    // Checked first, because the comparison below would also hold if both sides were empty.
    ASSERT_FALSE(steps->error().isEmpty());
    EXPECT_EQ(steps->error(), menuProblem(*steps->draft()).value_or(QString()));
    // Any change of the draft clears the line.
    const std::vector<MenuDish> dishes{menuDish("Pizza", "Margherita", 950), menuDish("Drinks", "Cola", 250)};
    steps->draft()->setDishes(dishes);
    steps->draft()->setPhase(MenuDraft::Phase::Review);
    EXPECT_EQ(steps->error(), "");
    steps->next();
    EXPECT_TRUE(steps->draft()->approved());
    EXPECT_EQ(steps->stepId(), "look");
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    // The summary line is built from the same dishes by MenuReader, so the test doesn't repeat its
    // wording.
    EXPECT_EQ(summaryValue(*steps, "Menu"), QString::fromStdString(MenuReader::summary(dishes)));
    EXPECT_EQ(steps->answers().menu, dishes);
    // With a real menu the offer no longer mentions a sample menu, only photos and reviews.
    EXPECT_EQ(steps->examplesLabel(), "Add example photos and reviews to start from");
    EXPECT_EQ(steps->examplesNote(), "Your own menu goes on it either way.");
    EXPECT_EQ(steps->previewDishes().size(), 2);
}

// Skip is more than moving on: it empties the dishes and the typed text and puts the draft back to
// Choose, so nothing half reviewed gets into the answers.
TEST(SetupSteps, SkippingTheMenuAfterAReadLeavesNoDishes) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Menu));
    steps->draft()->setDishes({menuDish("Pizza", "Margherita", 950)});
    steps->draft()->setPhase(MenuDraft::Phase::Review);
    steps->draft()->text()->setText(QStringLiteral("typed"));
    steps->skip();
    EXPECT_EQ(steps->stepId(), "look");
    EXPECT_EQ(steps->draft()->dishCount(), 0);
    EXPECT_EQ(steps->draft()->text()->text(), "");
    EXPECT_EQ(steps->draft()->phase(), MenuDraft::Phase::Choose);
    EXPECT_TRUE(steps->answers().menu.empty());
}

// Going on with next() keeps the place, and skip() clears it, even when the place was filled in on
// an earlier visit.
TEST(SetupSteps, SkippingThePlaceClearsAddressAndPin) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Place));
    steps->spot()->set(51.5, -0.12, QStringLiteral("12 Harbour Street"));
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    // The words "(on the map)" are there because the address came with a pin. An address that is
    // only typed has none, as the filled-in restaurant shows.
    EXPECT_EQ(summaryValue(*steps, "Address"), "12 Harbour Street (on the map)");
    EXPECT_EQ(steps->answers().lat, 51.5);
    EXPECT_EQ(steps->answers().lng, -0.12);
    // From the last step, 6, this passes -5 and lands on step 1, the place.
    steps->go(-steps->step() + 1);
    ASSERT_EQ(steps->stepId(), "place");
    steps->skip();
    const SetupAnswers answers = steps->answers();
    EXPECT_EQ(answers.address, "");
    // The pin must be absent, not 0: latitude 0 and longitude 0 would be a real point on the map.
    EXPECT_FALSE(answers.lat.has_value());
    EXPECT_FALSE(answers.lng.has_value());
    EXPECT_EQ(summaryValue(*steps, "Address"), "Not given");
}

// Questions put off stay in the setup map with an empty answer, and "__later__" names them one a
// line, in the order asked.
TEST(SetupSteps, SkippingTheWorkStepPutsItsQuestionsOffForLater) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Work));
    steps->skip();
    EXPECT_EQ(steps->stepId(), "finish");
    const Json setup = steps->answers().setup;
    EXPECT_EQ(setup[tablesQuestion], "");
    EXPECT_EQ(setup[seatsQuestion], "");
    EXPECT_EQ(setup[hoursQuestion], "");
    EXPECT_EQ(setup["__later__"], std::string(tablesQuestion) + "\n" + seatsQuestion + "\n" + hoursQuestion);
    // Three questions but two names: the seats question goes with the tables and isn't listed by
    // itself.
    EXPECT_EQ(summaryValue(*steps, "Set later"), "Tables, Opening hours");
    EXPECT_FALSE(summaryLabels(*steps).contains("Tables"));
}

// One "count" row edits two questions, the number of tables and their seats, so putting it off and
// taking it back must move both.
TEST(SetupSteps, SetLaterAndSetNowOnACountQuestionMoveBothQuestions) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Work));
    QVariantMap row = rowWith(steps->workRows(), "question", tablesQuestion);
    ASSERT_EQ(row.value("type"), "count");
    auto* editor = qobject_cast<CountEachModel*>(row.value("editor").value<QObject*>());
    ASSERT_TRUE(editor);
    editor->setCount(3);
    // Item 2 is the third table. The others keep 4 seats, so the answer becomes "4,4,6".
    editor->setItem(2, 6);
    // Passes on the row's own list of questions, as the row carries both of them.
    steps->setLater(row.value("questions").toStringList());
    row = rowWith(steps->workRows(), "key", QStringLiteral("setup-") + tablesQuestion);
    EXPECT_EQ(row.value("type"), "later");
    EXPECT_EQ(row.value("rowKey"), QStringLiteral("later-row-") + tablesQuestion);
    EXPECT_EQ(row.value("nowKey"), QStringLiteral("now-") + tablesQuestion);
    EXPECT_EQ(row.value("text"), "Tables: you\u2019ll set this later");
    EXPECT_EQ(steps->answers().setup[seatsQuestion], "");

    steps->setNow(row.value("questions").toStringList());
    row = rowWith(steps->workRows(), "question", tablesQuestion);
    ASSERT_EQ(row.value("type"), "count");
    // Taken from the new row and not reused from above, so the test holds whether or not the
    // editor was built again. The counts must have survived either way.
    auto* again = qobject_cast<CountEachModel*>(row.value("editor").value<QObject*>());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->each(), (std::vector<int>{4, 4, 6}));
    EXPECT_EQ(steps->answers().setup[tablesQuestion], "3");
    EXPECT_EQ(steps->answers().setup[seatsQuestion], "4,4,6");
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    // Differing seats are listed table by table. An untouched restaurant shows a single number, as
    // in "10 (seats: 4)".
    EXPECT_EQ(summaryValue(*steps, "Tables"), "3 (seats: 4, 4, 6)");
}

// A question with an ordinary field turns into the same kind of "later" row, and its default
// answer is back after setNow.
TEST(SetupSteps, AnyOtherQuestionPutOffShowsItsLaterRow) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Work));
    QVariantMap row = rowWith(steps->workRows(), "question", hoursQuestion);
    ASSERT_EQ(row.value("type"), "field");
    EXPECT_EQ(row.value("laterKey"), QStringLiteral("later-") + hoursQuestion);
    steps->setLater({hoursQuestion});
    row = rowWith(steps->workRows(), "key", QStringLiteral("setup-") + hoursQuestion);
    EXPECT_EQ(row.value("text"), "Opening hours: you\u2019ll set this later");
    steps->setNow({hoursQuestion});
    EXPECT_EQ(steps->answer(hoursQuestion)->text(), "12:00-22:00");
}

// Switching delivery off must reach everything that hangs on it: its questions, its radius, the
// features that need it and the summary.
TEST(SetupSteps, DeliveryOffHidesItsQuestionsAndFeatures) {
    auto steps = stepsFor(restaurantTemplate());
    ASSERT_TRUE(walkTo(*steps, SetupStep::Features));
    QVariantMap delivery = rowWith(steps->featureRows(), "id", "delivery");
    ASSERT_FALSE(delivery.isEmpty());
    EXPECT_EQ(delivery.value("key"), "feature-delivery");
    EXPECT_TRUE(delivery.value("radius").toBool());
    EXPECT_EQ(delivery.value("questions").toList().size(), 4);
    EXPECT_EQ(rowWith(steps->featureRows(), "id", "collection").value("questions").toList().size(), 1);
    EXPECT_FALSE(rowWith(steps->featureRows(), "id", "drivers_take").isEmpty());
    steps->answer(feeQuestion)->setText(QStringLiteral("2.50"));
    steps->radiusText()->setText(QStringLiteral("5"));
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    EXPECT_EQ(summaryValue(*steps, "Delivery fee"), "2.50");
    EXPECT_EQ(summaryValue(*steps, "Delivers within"), "5 km");
    // The drivers' feature starts switched off but its row shows, so the summary lists it under
    // "Not on it" as long as delivery is on.
    EXPECT_TRUE(summaryValue(*steps, "Not on it").contains("Drivers pick deliveries themselves"));

    steps->setFeature("delivery", false);
    EXPECT_TRUE(rowWith(steps->featureRows(), "id", "drivers_take").isEmpty());
    delivery = rowWith(steps->featureRows(), "id", "delivery");
    EXPECT_TRUE(delivery.value("questions").toList().isEmpty());
    EXPECT_FALSE(delivery.value("radius").toBool());
    const QStringList labels = summaryLabels(*steps);
    EXPECT_FALSE(labels.contains("Delivery fee"));
    EXPECT_FALSE(labels.contains("Delivers within"));
    // With delivery off, the drivers' feature makes no sense in either list, so it must be missing
    // from both. Delivery itself is then the one named as not on it.
    EXPECT_FALSE(summaryValue(*steps, "It will have").contains("Drivers"));
    EXPECT_FALSE(summaryValue(*steps, "Not on it").contains("Drivers"));
    EXPECT_TRUE(summaryValue(*steps, "Not on it").contains("Delivery"));
    const SetupAnswers answers = steps->answers();
    // The hidden question keeps its key with an empty answer, while the radius has no key at all.
    EXPECT_EQ(answers.setup[feeQuestion], "");
    EXPECT_FALSE(answers.setup.contains("__delivery_radius_km__"));
    // The features travel as one text with an entry such as "delivery=0" for each one switched
    // off. The dependent feature must be off there too.
    EXPECT_NE(answers.setup["__features__"].get<std::string>().find("drivers_take=0"), std::string::npos);
    EXPECT_NE(answers.setup["__features__"].get<std::string>().find("delivery=0"), std::string::npos);
    // Back on, the answer typed before is there again.
    steps->setFeature("delivery", true);
    EXPECT_EQ(steps->answers().setup[feeQuestion], "2.50");
}

// The spaces typed around the name, phone and address must be gone from the answers, and from the
// name and address in the summary.
TEST(SetupSteps, TheSummaryOfAFilledInRestaurant) {
    auto steps = stepsFor(restaurantTemplate());
    steps->nameText()->setText(QStringLiteral("  Trattoria Bella "));
    steps->phoneText()->setText(QStringLiteral(" 020 7946 0123 "));
    // Only the text is set, with no pin, so lat must stay empty further down.
    steps->spot()->address()->setText(QStringLiteral("12 Harbour Street "));
    steps->setAccent(QStringLiteral("#2563EB"));
    steps->setYes(qrQuestion, false);
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    const QStringList labels = summaryLabels(*steps);
    // Rows for things not given differ: Email is left out, so Address comes right after Phone,
    // while Menu stays to say it comes later.
    EXPECT_EQ(labels.mid(0, 5), (QStringList{"Name", "Phone", "Address", "Menu", "Look"}));
    EXPECT_FALSE(labels.contains("Email"));
    EXPECT_EQ(summaryValue(*steps, "Name"), "Trattoria Bella");
    EXPECT_EQ(summaryValue(*steps, "Address"), "12 Harbour Street");
    EXPECT_EQ(summaryValue(*steps, "Look"),
              QString::fromStdString(SiteStyle::byId(steps->styleId().toStdString()).name) + ", your colour");
    // Nothing was set here, so these are the template's defaults: 10 tables with 4 seats each.
    EXPECT_EQ(summaryValue(*steps, "Tables"), "10 (seats: 4)");
    EXPECT_EQ(summaryValue(*steps, "Opening hours"), "12:00-22:00");
    EXPECT_FALSE(labels.contains("How many seats does a tabl\u2026"));
    EXPECT_FALSE(summaryValue(*steps, "It will have").contains("Guests order"));
    steps->setYes(qrQuestion, true);
    // A long question is cut in the summary, here to 27 characters and an ellipsis. A "yes" puts
    // it at the end of the list, after the features.
    EXPECT_TRUE(summaryValue(*steps, "It will have").endsWith(", Guests order from their tab\u2026"));
    EXPECT_EQ(rowWith(steps->summaryRows(), "label", "It will have").value("key"), "finish-yes");

    const SetupAnswers answers = steps->answers();
    EXPECT_EQ(answers.name, "Trattoria Bella");
    EXPECT_EQ(answers.phone, "020 7946 0123");
    EXPECT_EQ(answers.address, "12 Harbour Street");
    EXPECT_EQ(answers.accent, "#2563EB");
    EXPECT_EQ(answers.style, steps->styleId().toStdString());
    EXPECT_EQ(answers.setup[qrQuestion], "yes");
    EXPECT_FALSE(answers.lat.has_value());
    // Compares only the sizes, so the answers must hold as many features as the model offers.
    EXPECT_EQ(answers.features.size(), steps->features().size());
    EXPECT_TRUE(answers.duz());
}

// The recommended style comes first and is selected until another is picked. The pick moves the
// selection but not the order of the cards.
TEST(SetupSteps, StylesAndColours) {
    auto steps = stepsFor(restaurantTemplate());
    const QString recommended = steps->autoStyle();
    ASSERT_FALSE(recommended.isEmpty());
    QVariantList cards = steps->styleCards();
    // The code below reads cards[1], so there must be at least two.
    ASSERT_GE(cards.size(), 2);
    EXPECT_EQ(cards[0].toMap().value("id"), recommended);
    EXPECT_TRUE(cards[0].toMap().value("recommended").toBool());
    EXPECT_TRUE(cards[0].toMap().value("selected").toBool());
    const QString other = cards[1].toMap().value("id").toString();
    steps->pickStyle(other);
    cards = steps->styleCards();
    EXPECT_EQ(cards[0].toMap().value("id"), recommended);
    EXPECT_FALSE(cards[0].toMap().value("selected").toBool());
    EXPECT_TRUE(cards[1].toMap().value("selected").toBool());
    EXPECT_EQ(steps->answers().style, other.toStdString());
    // Persian words in the name pick the Persian style when it suits the kind of business.
    auto persian = stepsFor(restaurantTemplate());
    persian->nameText()->setText(QStringLiteral("\u0631\u0633\u062a\u0648\u0631\u0627\u0646 Persian kebab"));
    // The expected style is computed from the Latin words alone, so the model must reach the same
    // guess with a Persian word in front.
    EXPECT_EQ(persian->autoStyle().toStdString(), guessCuisine("Persian kebab restaurant Restaurant"));

    EXPECT_EQ(steps->swatches().size(), 8);
    EXPECT_EQ(steps->swatches()[0].toMap().value("key"), "colour-#2563EB");
    EXPECT_EQ(steps->accentNote(), "");
    // The style picked above stays in force, so the note is tested for that design with each of
    // the colours on offer.
    for (const QVariant& swatch : steps->swatches()) {
        const QString colour = swatch.toMap().value("colour").toString();
        steps->setAccent(colour);
        EXPECT_TRUE(rowWith(steps->swatches(), "colour", colour).value("selected").toBool());
        const SiteLook look = SiteLook::of(steps->styleId().toStdString(), colour.toStdString());
        const QString note = steps->accentNote();
        // No warnings means the design uses the colour as it is, and the note must be empty.
        if (look.warnings.empty()) {
            EXPECT_EQ(note, "") << colour.toStdString();
            continue;
        }
        const QString shown = QString::fromStdString(look.palette.accent).toUpper();
        // A lower luminance is a darker colour: if the design's accent has less than the chosen
        // colour, the note must say "darker".
        const char* way =
            luminance(look.palette.accent) < luminance(colour.toStdString()) ? "darker" : "lighter";
        EXPECT_EQ(note,
                  QStringLiteral("With this design your colour shows as %1: a little %2, so text and buttons "
                                 "stay easy to read.")
                      .arg(shown, QLatin1String(way)))
            << colour.toStdString();
    }
    // An empty colour takes the choice back, so both the note and the answer are empty again.
    steps->setAccent({});
    EXPECT_EQ(steps->accentNote(), "");
    EXPECT_EQ(steps->answers().accent, "");
}

// pickPhotoNow and removePhoto take true for the logo and false for the cover.
TEST(SetupSteps, PhotosArePickedShrunkAndTakenOff) {
    QTemporaryDir folder;
    QImage wide(1200, 300, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before saving.
    wide.fill(Qt::red);
    const QString path = folder.filePath("logo.png");
    ASSERT_TRUE(wide.save(path));
    auto picker = std::make_shared<StepsPickerStub>();
    auto steps = stepsFor(restaurantTemplate());
    steps->setPicker(picker);
    // An empty answer stands for a picker closed without a choice, which must leave the logo
    // unset.
    picker->answer = {};
    platform::testing::runTask(steps->pickPhotoNow(true), 10s);
    EXPECT_EQ(steps->logo(), "");
    picker->answer = {path};
    platform::testing::runTask(steps->pickPhotoNow(true), 10s);
    ASSERT_FALSE(steps->logo().isEmpty());
    QImage logo;
    // The model keeps a photo as base64 text of an encoded image, so it is decoded twice before
    // its size can be read.
    ASSERT_TRUE(logo.loadFromData(QByteArray::fromBase64(steps->logo().toLatin1())));
    // The 1200 wide picture is shrunk to 800 as a logo, while the same file as a cover keeps its
    // 1200 below.
    EXPECT_EQ(logo.width(), 800);
    platform::testing::runTask(steps->pickPhotoNow(false), 10s);
    QImage cover;
    ASSERT_TRUE(cover.loadFromData(QByteArray::fromBase64(steps->cover().toLatin1())));
    EXPECT_EQ(cover.width(), 1200);
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    EXPECT_TRUE(summaryValue(*steps, "Look").endsWith(", your logo, your cover photo"));
    // Takes off the logo only: the cover must still be in the summary and in the answers.
    steps->removePhoto(true);
    EXPECT_EQ(steps->logo(), "");
    EXPECT_TRUE(summaryValue(*steps, "Look").endsWith(", your cover photo"));
    EXPECT_FALSE(summaryValue(*steps, "Look").contains("logo"));
    EXPECT_EQ(steps->answers().logo, "");
    EXPECT_EQ(steps->answers().cover, steps->cover().toStdString());
}

// A link of spaces counts as not given and gets no key, unlike the questions, which keep theirs
// with an empty answer.
TEST(SetupSteps, SocialLinksReachTheSetupMapTrimmed) {
    auto steps = stepsFor(restaurantTemplate());
    const QVariantMap social = steps->socialTexts();
    // A QVariantMap sorts its keys, so this is alphabetical and says nothing about the order on
    // the screen.
    EXPECT_EQ(social.keys(), (QStringList{"facebook", "instagram", "linkedin", "tiktok", "x", "youtube"}));
    qobject_cast<TextController*>(social.value("instagram").value<QObject*>())->setText(" @bella ");
    qobject_cast<TextController*>(social.value("x").value<QObject*>())->setText("   ");
    const Json setup = steps->answers().setup;
    EXPECT_EQ(setup["__social__instagram"], "@bella");
    EXPECT_FALSE(setup.contains("__social__x"));
    // A null controller gives an empty text, and the pairs keep the order they came in: "b" stays
    // before "a".
    EXPECT_EQ(trimmedTexts({{"b", social.value("instagram").value<TextController*>()}, {"a", nullptr}}),
              (std::vector<std::pair<QString, QString>>{{"b", "@bella"}, {"a", ""}}));
}

// Guards against any limit on length and any loss on the way from QString to UTF-8 and back.
TEST(SetupSteps, AMegabyteOfAnswersAndRightToLeftNamesGoThroughUnchanged) {
    auto steps = stepsFor(restaurantTemplate());
    const QString big(1'000'000, QLatin1Char('x'));
    // The last character lies outside the basic plane: two units in a QString and four bytes in
    // UTF-8.
    const QString name = QStringLiteral(
        "\u0631\u0633\u062a\u0648\u0631\u0627\u0646 \u0634\u0627\u0644\u06cc\u0632\u0627\u0631 \U0001F355");
    steps->nameText()->setText(name);
    steps->answer(hoursQuestion)->setText(big);
    ASSERT_TRUE(walkTo(*steps, SetupStep::Finish));
    const SetupAnswers answers = steps->answers();
    EXPECT_EQ(QString::fromStdString(answers.name), name);
    // The answer is plain ASCII, so one million characters must arrive as exactly one million
    // bytes.
    EXPECT_EQ(answers.setup[hoursQuestion].get<std::string>().size(), 1'000'000u);
    EXPECT_EQ(summaryValue(*steps, "Name"), name);
}

} // namespace
} // namespace harlune::ui
