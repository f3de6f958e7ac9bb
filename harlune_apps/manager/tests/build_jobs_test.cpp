/*
 * Follows a build job through the manager, from the description through the questions to a plan
 * and its changes, and checks what the job holds and what listeners are told at each step. The
 * model is scripted: a test fills replies before a call, the requests made are recorded in
 * prompts, and runTask() drives the coroutine to its end. Failures are expected in the job's error
 * field instead of as exceptions. The last tests cover cancelling a job and the pictures attached
 * to it.
 */
#include "harlune_apps/manager/app_building.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// A complete plan the manager accepts at the first try. Its name differs from the business name
// used below, so a test can see which of the two ends up in the plan.
const char* const kPlanReply =
    R"({"name":"Model Name","summary":"Repairs for bikes.","tagline":"Back on the road","currency":"£",
        "tables":[{"id":"services","title":"Services","purpose":"repairs offered","kind":"list","access":"see"}],
        "pages":[{"id":"home","title":"Home","purpose":"welcome and services"}]})";

// The job's label and stage each time the manager told its listeners.
struct Seen {
    std::optional<std::string> busy;
    std::string stage;
    bool operator==(const Seen&) const = default;
};

// Records the label and stage of the current job at each notice, so a test can compare the whole
// sequence a listener would see and not just the final state.
class BuildJobsTest : public ManagerFixture {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        // The job is made before the listener is added, so the notice for newJob() itself is not
        // in seen and each test starts with an empty record.
        current = manager->newJob();
        manager->addListener([this] {
            if (current)
                seen.push_back(Seen{current->busy, current->stage});
        });
    }

    // The user's words of the last request to the model (the builder's system message comes first).
    QString lastPrompt() const {
        // Needs at least one recorded request, since back() is taken without a check.
        for (const ChatMessage& message : prompts.back()) {
            if (message.role() == QStringLiteral("user"))
                return message.content();
        }
        return QString();
    }

    std::shared_ptr<BuildJob> current;
    std::vector<Seen> seen;
};

TEST_F(BuildJobsTest, NewJobBecomesTheCurrentJobAndTellsTheListeners) {
    int told = 0;
    manager->addListener([&] { ++told; });
    const std::shared_ptr<BuildJob> fresh = manager->newJob();
    EXPECT_EQ(manager->job, fresh);
    // The fixture still holds the replaced job through its own pointer, so the two can be
    // compared.
    EXPECT_NE(fresh, current);
    EXPECT_EQ(fresh->stage, "describe");
    EXPECT_EQ(told, 1);
}

TEST_F(BuildJobsTest, RunJobShowsTheLabelWhileTheWorkRunsAndKeepsAFailureInTheJob) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases{
        {"finishes", [] {}, std::nullopt},
        {"builder refusal", [] { throw BuildError(QStringLiteral("The model gave no plan.")); },
         "The model gave no plan."},
        {"other failure", [] { throw std::runtime_error("disk full"); }, "disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // A leftover from an earlier run. It has to be cleared before the work starts, which
        // errorInside then shows.
        current->error = "an older failure";
        std::optional<std::string> busyInside;
        // Starts with a value, so finding it empty afterwards proves that the work really ran and
        // read a cleared error.
        std::optional<std::string> errorInside = "unset";
        // A coroutine lambda reaches its captures through the lambda object, which must therefore
        // outlive the coroutine. The named variable lives until runTask() has returned.
        auto work = [&]() -> QCoro::Task<void> {
            busyInside = current->busy;
            errorInside = current->error;
            c.fail();
            co_return;
        };
        const bool done = runTask(manager->runJob(current, QStringLiteral("Working…"), work));
        EXPECT_EQ(done, !c.error);
        EXPECT_EQ(busyInside, std::optional<std::string>("Working…"));
        EXPECT_EQ(errorInside, std::nullopt);
        EXPECT_EQ(current->busy, std::nullopt);
        EXPECT_EQ(current->error, c.error);
        // Exactly two notices, one with the label set and one with it cleared, also when the work
        // throws. The stage is not runJob()'s to change.
        EXPECT_EQ(seen, (std::vector<Seen>{{"Working…", "describe"}, {std::nullopt, "describe"}}));
    }
}

TEST_F(BuildJobsTest, AskQuestionsKeepsTheQuestionsAndTheChoicesOfThoseWithOptions) {
    current->request = "A bike repair shop";
    current->businessName = "Spoke & Co";
    // A choice from an earlier round, which the new round must drop instead of adding to it.
    current->choices = {{"Old question", BuildChoice{true, {"A"}}}};
    replies = {R"({"features":["Repair tracking"],"questions":[
        {"q":"Do you collect bikes from customers?","options":["Yes","No"],"multi":false},
        {"q":"What should customers tell you first?"}]})"};

    runTask(manager->askQuestions(current));

    EXPECT_TRUE(lastPrompt().startsWith(QStringLiteral(
        "The user wants this app:\n\"A bike repair shop\n(The business is called Spoke & Co.)\"")));
    // The first question is the manager's own and offers the features; the model's two follow in
    // their order. Only a minimum is checked, so more questions may come after them.
    ASSERT_GE(current->questions.size(), 4);
    EXPECT_EQ(current->questions[0], "Which features do you need?");
    EXPECT_EQ(current->questions[1], "Do you collect bikes from customers?");
    EXPECT_EQ(current->questions[2], "What should customers tell you first?");
    // Choices exist only for questions with options, so the two lists do not share indexes: the
    // third question is free text and has no entry here.
    ASSERT_GE(current->choices.size(), 2);
    EXPECT_EQ(current->choices[0].first, "Which features do you need?");
    EXPECT_TRUE(current->choices[0].second.multi);
    EXPECT_EQ(current->choices[1].first, "Do you collect bikes from customers?");
    EXPECT_EQ(current->choices[1].second.options, (std::vector<std::string>{"Yes", "No"}));
    for (const auto& [question, choice] : current->choices) {
        EXPECT_NE(question, "Old question");
        EXPECT_NE(question, "What should customers tell you first?");
        EXPECT_FALSE(choice.options.empty());
    }
    EXPECT_EQ(current->error, std::nullopt);
    // The label is cleared first and the stage moves in a separate, third notice, once the work
    // has succeeded.
    EXPECT_EQ(seen, (std::vector<Seen>{{"Reading what you want…", "describe"},
                                       {std::nullopt, "describe"},
                                       {std::nullopt, "questions"}}));
}

TEST_F(BuildJobsTest, AskQuestionsWithoutABusinessNameSendsTheRequestAlone) {
    current->request = "A bike repair shop";
    replies = {R"({"features":[],"questions":[]})"};
    runTask(manager->askQuestions(current));
    // The closing quote follows the request directly, so no line about a business name was added.
    // Empty lists from the model still lead to the questions stage.
    EXPECT_TRUE(
        lastPrompt().startsWith(QStringLiteral("The user wants this app:\n\"A bike repair shop\"\n")));
    EXPECT_EQ(current->stage, "questions");
}

TEST_F(BuildJobsTest, AFailedQuestionRoundLeavesTheStageAndTheEarlierQuestions) {
    current->request = "A bike repair shop";
    current->questions = {"Earlier question"};
    // No reply left: the model call itself fails, which is not a refusal the questions may ignore.
    runTask(manager->askQuestions(current));
    EXPECT_EQ(current->error, std::optional<std::string>("no scripted reply left"));
    EXPECT_EQ(current->busy, std::nullopt);
    EXPECT_EQ(current->stage, "describe");
    EXPECT_EQ(current->questions, (std::vector<std::string>{"Earlier question"}));
}

TEST_F(BuildJobsTest, MakePlanNamesThePlanAfterTheBusinessAndPicksAStyle) {
    struct Case {
        const char* name;
        std::string businessName;
        std::optional<std::string> style;
        std::string planName;
        std::string planStyle;
    };
    const std::string request = "A Persian kebab restaurant";
    const std::vector<Case> cases{
        {"the model's name, the style its words suggest", "", std::nullopt, "Model Name",
         guessCuisine(request)},
        {"the business's name, the owner's style", "Shiraz Grill", "classic", "Shiraz Grill", "classic"},
    };
    // Guards the second case: if the words already suggested classic, that case could not show
    // that the owner's choice wins.
    ASSERT_NE(guessCuisine(request), "classic");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh job for each case, so no plan, style or answer carries over. The listener reads
        // current and so follows the new job.
        current = manager->newJob();
        current->request = request;
        current->businessName = c.businessName;
        current->style = c.style;
        current->answers = {{"Do you deliver?", "Yes, within 3 miles"}};
        replies = {kPlanReply};
        runTask(manager->makePlan(current));
        ASSERT_TRUE(current->plan.has_value()) << current->error.value_or("");
        EXPECT_EQ(current->plan->name, c.planName);
        EXPECT_EQ(current->plan->style(), c.planStyle);
        EXPECT_TRUE(lastPrompt().contains(QStringLiteral("Q: Do you deliver?\nA: Yes, within 3 miles")));
        EXPECT_EQ(current->stage, "plan");
        EXPECT_EQ(current->busy, std::nullopt);
    }
}

TEST_F(BuildJobsTest, APlanTheModelNeverGivesLeavesTheJobAsItWas) {
    current->request = "A bike repair shop";
    current->stage = "questions";
    // Three refused replies: no JSON, JSON without tables, and again no JSON. Each one costs a
    // request, which gives the three prompts counted below.
    replies = {"Sorry.", R"({"name":"No tables"})", "Still no."};
    runTask(manager->makePlan(current));
    EXPECT_EQ(current->stage, "questions");
    EXPECT_FALSE(current->plan.has_value());
    // The last try's complaint is the job's error.
    EXPECT_EQ(current->error, std::optional<std::string>("That was not valid JSON."));
    EXPECT_EQ(prompts.size(), 3);
}

TEST_F(BuildJobsTest, ChangePlanReplacesThePlanButNotTheStage) {
    current->request = "A bike repair shop";
    replies = {kPlanReply};
    runTask(manager->makePlan(current));
    ASSERT_TRUE(current->plan.has_value());
    seen.clear();
    replies = {R"({"name":"Changed","summary":"More.","tables":[
        {"id":"services","title":"Services","purpose":"repairs","kind":"list","access":"see"},
        {"id":"parts","title":"Parts","purpose":"parts for sale","kind":"list","access":"see"}],
        "pages":[{"id":"home","title":"Home","purpose":"welcome"}]})"};
    runTask(manager->changePlan(current, QStringLiteral("Sell parts too")));
    ASSERT_TRUE(current->plan.has_value());
    EXPECT_EQ(current->plan->name, "Changed");
    EXPECT_NE(current->plan->table("parts"), nullptr);
    EXPECT_TRUE(lastPrompt().contains(QStringLiteral("The user wants this change: \"Sell parts too\"")));
    // The stage was already plan after makePlan(), so only the label comes and goes and there is
    // no third notice.
    EXPECT_EQ(seen, (std::vector<Seen>{{"Changing the plan…", "plan"}, {std::nullopt, "plan"}}));
}

TEST_F(BuildJobsTest, ChangingAJobWithoutAPlanFailsWithoutAskingTheModel) {
    runTask(manager->changePlan(current, QStringLiteral("Add a shop")));
    EXPECT_EQ(current->error, std::optional<std::string>("There is no plan to change yet."));
    EXPECT_FALSE(current->plan.has_value());
    // The missing plan is noticed before any request is made, so the error does not come from the
    // empty list of replies.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(BuildJobsTest, CancelMarksTheCurrentJobAndForgetsIt) {
    int told = 0;
    manager->addListener([&] { ++told; });
    manager->cancelJob();
    // The manager lets go of the job, but whoever still holds the shared pointer can read the flag
    // on it.
    EXPECT_TRUE(current->cancelled);
    EXPECT_EQ(manager->job, nullptr);
    EXPECT_EQ(told, 1);
    // With no job nothing is marked, and the listeners still hear of it.
    manager->cancelJob();
    EXPECT_EQ(told, 2);
}

TEST_F(BuildJobsTest, RemovePictureTakesOutOnlyAPictureThatExists) {
    PictureNotes menu;
    menu.kind = "menu";
    current->pictures = {BuildPicture{"a", std::nullopt}, BuildPicture{"b", menu},
                         BuildPicture{"c", std::nullopt}};
    int told = 0;
    manager->addListener([&] { ++told; });
    // The nearest indexes outside three pictures: one below the first and one past the last. Both
    // are ignored without an error or a notice.
    for (const int outside : {-1, 3})
        manager->removePicture(current, outside);
    EXPECT_EQ(current->pictures.size(), 3);
    EXPECT_EQ(told, 0);
    // Taking out the middle picture shows that the others close up and keep their order.
    manager->removePicture(current, 1);
    ASSERT_EQ(current->pictures.size(), 2);
    EXPECT_EQ(current->pictures[0].b64, "a");
    EXPECT_EQ(current->pictures[1].b64, "c");
    EXPECT_EQ(told, 1);
}

TEST_F(BuildJobsTest, PictureNotesLeaveOutPicturesNotReadYet) {
    PictureNotes menu;
    menu.kind = "menu";
    PictureNotes logo;
    logo.kind = "logo";
    current->pictures = {BuildPicture{"a", menu}, BuildPicture{"b", std::nullopt}, BuildPicture{"c", logo}};
    // The notes keep the order of the pictures, so their positions no longer match once an unread
    // picture is left out: logo is picture 2 but note 1.
    EXPECT_EQ(pictureNotesOf(*current), (std::vector<PictureNotes>{menu, logo}));
}

} // namespace
} // namespace harlune::testing
