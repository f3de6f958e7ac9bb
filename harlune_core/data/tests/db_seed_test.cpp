/*
 * Pins the starting content that Db::seed() writes: two assistants, six skills and two
 * automations. The owner's first name is worked into the assistants' texts, and a repeated call
 * must add nothing. The expected strings are written out in full, so a change of wording in the
 * seed data has to be repeated here.
 */
#include "harlune_core/testing/db_fixture.h"

using harlune::Db;
using harlune::DbRow;
using harlune::testing::DataFolderTest;

class DbSeedTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // Opening only creates the schema; each test calls seed() itself with the owner name it
        // needs.
        db = Db::open();
    }
    std::unique_ptr<Db> db;
};

TEST_F(DbSeedTest, SeedsAssistantsWithTheOwnersFirstName) {
    db->seed("Sam Rivers");
    // Ordering by id gives the order of insertion, so the receptionist comes first and the
    // outbound caller second.
    const auto agents = db->query("agents", {.orderBy = "id"});
    ASSERT_EQ(agents.size(), 2);
    const DbRow& duz = agents[0];
    EXPECT_EQ(duz.text("name"), "Duz");
    EXPECT_EQ(duz.text("role"), "Receptionist");
    EXPECT_EQ(duz.text("handles"), "incoming");
    EXPECT_EQ(duz.integer("enabled"), 1);
    EXPECT_EQ(duz.text("greeting"),
              "Hi, you've reached Sam's line. I'm Duz, Sam's assistant. How can I help?");
    EXPECT_TRUE(duz.text("instructions").startsWith("You answer phone calls for Sam. Be warm"));
    const DbRow& max = agents[1];
    EXPECT_EQ(max.text("name"), "Max");
    EXPECT_EQ(max.text("role"), "Outbound caller");
    EXPECT_EQ(max.text("handles"), "outgoing");
    EXPECT_EQ(max.text("greeting"), "Hi, I'm Sam's AI assistant, calling on Sam's behalf.");
    EXPECT_TRUE(max.text("instructions").startsWith("You make phone calls for Sam to achieve"));
    // Only the first name may appear in what callers hear or what the assistant is told, so the
    // surname is searched for in both texts.
    for (const DbRow& agent : agents)
        EXPECT_FALSE(agent.text("greeting").contains("Rivers") ||
                     agent.text("instructions").contains("Rivers"));
}

TEST_F(DbSeedTest, FirstNameIsCutAtAPlainSpaceOnly) {
    struct Case {
        const char* owner;
        const char* greeting;
    };
    // The name is cut at the first plain space and is not trimmed. "Cher" has none and stays
    // whole, " Sam" has one at position 0 and gives an empty name, and the tab in "Ana\tMaria
    // Lopez" does not count, so the result is "Ana\tMaria".
    const Case cases[] = {
        {"Cher", "Hi, I'm Cher's AI assistant, calling on Cher's behalf."},
        {" Sam", "Hi, I'm 's AI assistant, calling on 's behalf."},
        {"Ana\tMaria Lopez", "Hi, I'm Ana\tMaria's AI assistant, calling on Ana\tMaria's behalf."},
    };
    for (const Case& c : cases) {
        // Assistants left from the previous case would keep seed() from adding new ones, and the
        // old greeting would be read again.
        db->execute("DELETE FROM agents");
        db->seed(c.owner);
        // Without an order the newest row comes first, so this is the greeting of the outbound
        // caller, the last one seeded.
        EXPECT_EQ(db->query("agents").first().text("greeting"), c.greeting) << c.owner;
    }
}

TEST_F(DbSeedTest, SeedsSkillsAndAutomationsWithTypographicQuotesOnce) {
    db->seed("Sam Rivers");
    // The second call uses another owner and still changes no count, so content that is already
    // there wins over a new name.
    db->seed("Someone Else");
    EXPECT_EQ(db->count("agents"), 2);
    EXPECT_EQ(db->count("skills"), 6);
    EXPECT_EQ(db->count("automations"), 2);

    const auto skills = db->query("skills", {.orderBy = "id"});
    // The apostrophe is the curly U+2019, written as an escape so that it cannot be confused with
    // the plain one.
    EXPECT_EQ(skills[1].text("description"), u"Answers from Knowledge; says so when it doesn\u2019t know.");
    EXPECT_EQ(skills[2].text("name"), "Book appointments");
    EXPECT_EQ(skills[2].integer("enabled"), 0);
    EXPECT_EQ(skills[5].text("description"), "Ends sales calls politely in under 20 seconds.");

    const auto automations = db->query("automations", {.orderBy = "id"});
    // The steps are a JSON array stored as text, compared character by character, so spacing after
    // the commas matters too.
    EXPECT_EQ(automations[0].text("steps"),
              u"[\"Summarise yesterday\u2019s calls\",\"Send summary to my devices\"]");
    EXPECT_EQ(automations[1].text("trigger"), u"After a call ends with \u201cMessage taken\u201d");
    EXPECT_EQ(automations[1].text("steps"), "[\"Wait 2 hours\",\"If I have not called back, Max calls them\","
                                            "\"Repeat until reached (max 3 times)\"]");
    EXPECT_EQ(automations[1].integer("enabled"), 0);
}
