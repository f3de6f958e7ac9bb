// The stamp card editor against the cloud stand-in: a new card saved with POST and read back as stored, the
// same card edited with PUT to its id, and a card the service refuses, with its sentence on the page.

#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/rewards/stamp_rule_editor.h"
#include "brenvik_app/src/rewards/tests/rewards_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace brenvik::rewards_testing {
namespace {

// The editor saves through its own RewardsApi on the fixture's session, while the checks read the
// cards back through the fixture's api. What they compare is therefore the service's record, not
// the editor's state.
class StampRuleEditorStandinTest : public RewardsTest {
protected:
    // readyRewards comes first because it creates the session and the api that the next two lines
    // use. The answer is kept for its "places", which each editor is opened with.
    void SetUp() override {
        readyRewards();
        answer = runTask(rewardsApi().stampCards(kRewardsTenant));
        editorApi = std::make_shared<RewardsApi>(session->api());
    }
    // The editor goes first, then the other members, and only then does the base class take down
    // the session they use.
    ~StampRuleEditorStandinTest() override { editor.reset(); }

    // No card opens the editor for a new one; a card opens it for editing. Each call builds a
    // fresh editor, so nothing typed earlier carries over.
    void openEditor(std::optional<Json> card) {
        editor = std::make_unique<StampRuleEditorState>();
        editor->open(editorApi, kRewardsTenant, answer.at("places"), std::move(card));
    }
    // Saves and waits for the answer; true when the save succeeded.
    bool saveAndWait() {
        // The spy must be connected before save(), or a signal sent early would be missed. A
        // refusal also ends saving() but sends no signal, so the result is false. The check right
        // after save() also requires a request to be under way, so a card turned down before that
        // would fail here.
        QSignalSpy savedSpy(editor.get(), &StampRuleEditorState::saved);
        editor->save();
        EXPECT_TRUE(editor->saving());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->saving(); }, 10'000));
        return savedSpy.count() == 1;
    }
    // Asks the service again on each call and returns the first card with that name, or nothing if
    // there is none.
    std::optional<Json> storedCard(const std::string& name) {
        // Copied into a local because at() gives a reference into the temporary answer, which may
        // be gone while the loop runs.
        const Json cards = runTask(rewardsApi().stampCards(kRewardsTenant)).at("cards");
        for (const Json& card : cards) {
            if (card.value("name", std::string()) == name)
                return card;
        }
        return std::nullopt;
    }

    Json answer{};
    std::shared_ptr<RewardsApi> editorApi{};
    std::unique_ptr<StampRuleEditorState> editor{};
};

TEST_F(StampRuleEditorStandinTest, ANewCardIsStoredAsSentAndThenEditedUnderItsId) {
    openEditor(std::nullopt);
    ASSERT_EQ(editor->place(), kHarbourPlace) << "the first place is the default";
    editor->setName(QStringLiteral("Pastry round"));
    editor->chooseScope(QStringLiteral("items"));
    editor->pickTargets({QStringLiteral("dish_croissant"), QStringLiteral("dish_sourdough")});
    // The spaces must be ignored: the card is stored with the number 7.
    editor->setEvery(QStringLiteral(" 7 "));
    editor->pickReward({QStringLiteral("dish_croissant")});
    // beginPick names the date that the next pickDay fills, so each pair must stay together and in
    // this order.
    editor->beginPick(QStringLiteral("start"));
    const QDate startDay = QDate::currentDate();
    editor->pickDay(startDay.toString(QStringLiteral("yyyy-MM-dd")));
    editor->beginPick(QStringLiteral("end"));
    const QDate endDay = startDay.addDays(30);
    editor->pickDay(endDay.toString(QStringLiteral("yyyy-MM-dd")));
    ASSERT_TRUE(saveAndWait()) << editor->error().toStdString();
    ASSERT_EQ(sent("POST", growthPath(QStringLiteral("stamp-cards"))).size(), 1u);

    std::optional<Json> stored = storedCard("Pastry round");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->at("place_id"), kHarbourPlace.toStdString());
    EXPECT_EQ(stored->at("scope"), "items");
    EXPECT_EQ(stored->at("targets"), Json::array({"dish_croissant", "dish_sourdough"}));
    EXPECT_EQ(stored->at("every_items"), 7);
    EXPECT_EQ(stored->at("reward_item_id"), "dish_croissant");
    // The maximum was never set, and it is stored as null, not as zero.
    EXPECT_EQ(stored->at("max_per_customer"), Json());
    EXPECT_EQ(stored->at("active"), false) << "a new card starts paused";
    // The start is local midnight and the end is 23:59 local time, so the end day itself still
    // counts. Both are stored in UTC: one hour ahead of UTC, a start at 00:00 is stored as 23:00
    // of the day before.
    EXPECT_EQ(
        stored->at("starts_at"),
        QDateTime(startDay, QTime(0, 0), Qt::LocalTime).toUTC().toString(Qt::ISODateWithMs).toStdString());
    EXPECT_EQ(
        stored->at("ends_at"),
        QDateTime(endDay, QTime(23, 59), Qt::LocalTime).toUTC().toString(Qt::ISODateWithMs).toStdString());

    const std::string id = stored->at("id").get<std::string>();
    // Drops the first save's POST from the record, so the check for no POST below speaks only of
    // the second save.
    cloud->clearRequests();
    // Opened from the record the service returned, so this also tests turning stored values back
    // into fields, such as the number 7 into the text "7".
    openEditor(*stored);
    EXPECT_TRUE(editor->editing());
    EXPECT_EQ(editor->every(), QStringLiteral("7"));
    editor->setMaximum(QStringLiteral("2"));
    editor->setActive(true);
    ASSERT_TRUE(saveAndWait()) << editor->error().toStdString();
    EXPECT_TRUE(sent("POST", growthPath(QStringLiteral("stamp-cards"))).empty());
    ASSERT_EQ(sent("PUT", growthPath(QStringLiteral("stamp-cards/") + QString::fromStdString(id))).size(),
              1u);
    std::optional<Json> edited = storedCard("Pastry round");
    ASSERT_TRUE(edited.has_value());
    // The same id shows that the edit changed the card in place and did not add another.
    EXPECT_EQ(edited->at("id"), id);
    EXPECT_EQ(edited->at("max_per_customer"), 2);
    EXPECT_EQ(edited->at("active"), true);
    EXPECT_EQ(edited->at("starts_at"), stored->at("starts_at"))
        << "the start read back is sent back unchanged";
    EXPECT_EQ(edited->at("ends_at"), stored->at("ends_at"));
}

TEST_F(StampRuleEditorStandinTest, ARefusedCardShowsTheServicesSentenceAndStaysAsTyped) {
    std::optional<Json> seeded = storedCard("Coffee card");
    ASSERT_TRUE(seeded.has_value());
    openEditor(*seeded);
    // 101 is one above the highest value the service accepts. The editor sends it anyway, so the
    // sentence shown is the service's own.
    editor->setEvery(QStringLiteral("101"));
    EXPECT_FALSE(saveAndWait());
    EXPECT_EQ(editor->error(), QStringLiteral("\"every_items\" must be a whole number from 2 to 100."));
    EXPECT_EQ(editor->every(), QStringLiteral("101"));
    // Read from the service again, since the editor still holds the refused 101.
    std::optional<Json> after = storedCard("Coffee card");
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->at("every_items"), seeded->at("every_items")) << "nothing changed at the service";
}

} // namespace
} // namespace brenvik::rewards_testing
