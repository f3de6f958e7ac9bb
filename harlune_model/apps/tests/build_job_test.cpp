/*
 * Checks how a BuildJob is written as JSON state and how a partial map is merged into it. toState
 * wraps the values in a "job" object, while apply takes the inner map directly. A key that is
 * absent leaves its member alone, a present key replaces it, and a malformed value throws a
 * RecordError before the job has changed. The text form of PictureNotes is checked at the end.
 */
#include "harlune_model/apps/build_job.h"
#include "platform/json/record_error.h"

#include <gtest/gtest.h>

using namespace harlune;

TEST(BuildJob, StartValuesAndState) {
    const BuildJob job;
    // The whole text is compared, so a new key, a changed default or another key order shows up
    // here. The plan and appId, which have no value yet, do not appear in it.
    EXPECT_EQ(
        job.toState().dump(),
        R"({"job":{"stage":"describe","request":"","businessName":"","answers":{},"features":{"website":true,"duz":true},)"
        R"("exampleData":false,"style":null,"address":"","setup":{}}})");
}

TEST(BuildJob, AppliesOnlyTheKeysPresent) {
    BuildJob job;
    job.request = "A cafe";
    // This old answer is here to show the difference between a map without "answers", which keeps
    // it, and one with "answers", which replaces the whole list instead of adding to it.
    job.answers = {{"old", "x"}};
    job.apply(Json::parse(R"({"stage":"plan"})"));
    EXPECT_EQ(job.stage, "plan");
    EXPECT_EQ(job.request, "A cafe");
    job.apply(
        Json::parse(R"({"answers":{"guests":4,"size":"Large","none":null},"exampleData":"no","address":null,
        "choices":{"style":{"multi":true,"options":["A",2]},"bad":"x"},"questions":["Q1",2],
        "steps":[{"title":"Tables","state":"done","note":"3 tables"}],"appId":7,"busy":"Working","style":"cafe",
        "pictures":[{"b64":"AAA","notes":null},{"b64":"BBB","notes":{}}],"plan":{"tables":[]},
        "setup":{"hours":"9-5"},"features":{"duz":false}})"));
    // Answers are stored as text in the order of the JSON: the number 4 becomes "4" and a JSON
    // null becomes the word "null".
    EXPECT_EQ(job.answers, (std::vector<std::pair<std::string, std::string>>{
                               {"guests", "4"}, {"size", "Large"}, {"none", "null"}}));
    // The text "no" switches the flag on; the JSON value false further down switches it off again.
    EXPECT_TRUE(job.exampleData);
    EXPECT_EQ(job.address, "");
    // The entry "bad" holds a string instead of an object and is left out without an error, unlike
    // the malformed choices in the next test.
    ASSERT_EQ(job.choices.size(), 1u);
    EXPECT_EQ(job.choices[0].first, "style");
    EXPECT_TRUE(job.choices[0].second.multi);
    EXPECT_EQ(job.choices[0].second.options, (std::vector<std::string>{"A", "2"}));
    EXPECT_EQ(job.questions, (std::vector<std::string>{"Q1", "2"}));
    ASSERT_EQ(job.steps.size(), 1u);
    EXPECT_EQ(job.steps[0].state, BuildState::done);
    EXPECT_EQ(job.steps[0].note, "3 tables");
    EXPECT_EQ(job.appId, 7);
    EXPECT_EQ(job.style, "cafe");
    ASSERT_EQ(job.pictures.size(), 2u);
    // Null notes mean that the picture has none, while an empty object gives notes filled with
    // their default values.
    EXPECT_FALSE(job.pictures[0].notes);
    EXPECT_EQ(job.pictures[1].notes->toJson().dump(),
              R"({"kind":"other","accent":null,"dark":false,"font":"sans","style":"","content":""})");
    ASSERT_TRUE(job.plan);
    EXPECT_EQ(job.plan->name, "My app");
    EXPECT_FALSE(job.features.duz);
    // Here null is a value of its own: it clears the plan and the appId, whereas leaving the keys
    // out would have kept both.
    job.apply(Json::parse(R"({"plan":null,"exampleData":false,"appId":null})"));
    EXPECT_FALSE(job.plan);
    EXPECT_FALSE(job.exampleData);
    EXPECT_FALSE(job.appId);
}

TEST(BuildJob, MalformedMapChangesNothingAndNamesTheKey) {
    struct Case {
        const char* state;
        const char* key;
    };
    // Most maps hold a valid stage ahead of the bad key. If apply wrote members while still
    // reading, the stage would already be "plan" when the error came, so finding "describe"
    // afterwards shows that nothing was taken over.
    const Case cases[] = {
        {R"({"stage":"plan","request":3})", "request"},
        {R"({"stage":null})", "stage"},
        {R"({"stage":"plan","answers":null})", "answers"},
        {R"({"stage":"plan","steps":[{"title":"A","state":"done"},{"state":"done"}]})", "steps"},
        {R"({"stage":"plan","steps":[{"title":"A","state":"finished"}]})", "steps"},
        {R"({"stage":"plan","appId":"7"})", "appId"},
        {R"({"stage":"plan","plan":[]})", "plan"},
        {R"({"stage":"plan","pictures":[{"b64":1}]})", "pictures"},
        {R"({"stage":"plan","choices":{"a":{"options":"x"}}})", "choices"},
    };
    for (const Case& c : cases) {
        BuildJob job;
        try {
            job.apply(Json::parse(c.state));
            ADD_FAILURE() << "accepted " << c.state;
        } catch (const platform::RecordError& error) {
            // The key is searched for together with its double quotes, so a message that merely
            // contains the same word elsewhere does not count.
            EXPECT_NE(error.message().toStdString().find(std::string("\"") + c.key + "\""), std::string::npos)
                << error.message().toStdString();
        }
        EXPECT_EQ(job.stage, "describe") << c.state;
    }
}

TEST(PictureNotes, AsText) {
    PictureNotes notes = PictureNotes::fromJson(
        Json::parse(R"({"kind":"menu","accent":"#AA0000","dark":true,"style":"bold","content":"Tea 2"})"));
    // Parts are joined by semicolons, and those without a value are left out: default notes shrink
    // to the picture's kind alone.
    EXPECT_EQ(notes.asText(),
              "Picture (menu); look: bold; main colour #AA0000; dark background; content: Tea 2");
    EXPECT_EQ(PictureNotes{}.asText(), "Picture (other)");
}
