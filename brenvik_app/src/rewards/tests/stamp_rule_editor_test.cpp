// The stamp card editor over a scripted save: the fields a new and an existing card start with, each scope's
// targets and picker, the body's keys in order, the days picked as 00:00 and 23:59 local time (across the
// clock changes), an unreadable stored start kept, counts that are not whole numbers stopped with a sentence,
// and failed saves that keep every field.

#include "brenvik_app/src/rewards/stamp_rule_editor.h"
#include "brenvik_app/src/rewards/tests/scripted_reward_customers.h"

#include "brenvik_environment/api_exception.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace brenvik {
namespace {

// The places carry two malformed parts on purpose: a plain string among the dishes of place_a, and
// an object where place_b should have a list. Opening a card on place_a must therefore give two
// dishes out of three elements, and moving to place_b must give none.
Json editorPlaces() {
    return Json::parse(R"([
        {"id": "place_a", "name": "Harbour", "items": [
            {"id": "d1", "name": "Flat white", "category": "Coffee", "price": 320},
            {"id": "d2", "name": "Croissant", "category": "Bakes", "price": 280},
            "not a dish"
        ]},
        {"id": "place_b", "name": "Market", "items": {"id": "odd"}}
    ])");
}

// The id holds a space so that a test can see it reach the save call unaltered. The start keeps a
// time of day, 09:30, that no picked day would give, which shows whether an untouched start is
// sent back as stored or rounded to midnight.
Json editorCard() {
    return Json::parse(R"({"id": "c 1", "place_id": "place_a", "name": "Coffee club", "scope": "items",
        "targets": ["d1", "d2"], "every_items": 8, "reward_item_id": "d1", "max_per_customer": 3,
        "active": true, "starts_at": "2027-03-01T09:30:00.000Z", "ends_at": "2027-06-30T22:59:00.000Z"})");
}

// The local time zone for one test, with the old one put back.
class EditorZone {
public:
    // The old value is read in the initializers, before the body overwrites it. Whether the
    // variable existed is kept apart, because qgetenv gives an empty array both for an unset
    // variable and for one set to nothing.
    explicit EditorZone(const char* zone)
        : _old(qgetenv("TZ"))
        , _had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // The C library caches the zone, so changing the variable is not enough: tzset makes it
        // read the new one.
        tzset();
    }
    // Runs at the end of the test body, also when a failed ASSERT leaves it early, so the zone of
    // one test does not reach the next.
    ~EditorZone() {
        if (_had) {
            qputenv("TZ", _old);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray _old{};
    bool _had = false;
};

// One call as the save function received it. An empty id means the editor asked for a new card, a
// set one that it is changing that card.
struct EditorSaveCall {
    QString tenant{};
    Json body{};
    std::optional<QString> id{};
};

class StampRuleEditorTest : public ::testing::Test {
protected:
    // The save is a coroutine whose arguments are taken by value, so they stay in its frame while
    // it waits at the gate. With hold off it has nothing to wait for, which is why many tests read
    // the outcome straight after save().
    StampCardSave scriptedSave() {
        return [this](QString tenant, Json body, std::optional<QString> id) -> QCoro::Task<void> {
            // Recorded before the wait and before the failure, so a test can count calls while a
            // save is still held and also after one that throws.
            calls.push_back({tenant, body, id});
            // A public signal: a private one (objectNameChanged) reaches QCoro's queued slot without its
            // hidden argument, which UBSan rejects.
            if (hold)
                co_await qCoro(&gate, &rewards_testing::ScriptedCustomersGate::opened);
            // Rethrowing a stored exception lets the same fixture fail with whatever type a case
            // needs, and doing it after the gate allows a failure that arrives late.
            if (failure)
                std::rethrow_exception(failure);
        };
    }
    // Leaving the card out opens the editor for a new one. The clock passed in reads the fixture's
    // now on each call, so a test can move time on after the page has opened.
    void openEditor(std::optional<Json> card, Json places = editorPlaces()) {
        editor.open(scriptedSave(), QStringLiteral("biz"), std::move(places), std::move(card),
                    [this] { return now; });
    }

    // The odd minute and second make this moment easy to tell from a picked midnight: it is sent
    // as 14:25:07 where a picked start ends in 00:00:00.
    QDateTime now = QDateTime(QDate(2027, 2, 10), QTime(14, 25, 7), Qt::LocalTime);
    std::vector<EditorSaveCall> calls{};
    std::exception_ptr failure{};
    bool hold = false;
    rewards_testing::ScriptedCustomersGate gate{};
    // Declared last and so destroyed first, while the calls, the failure and the gate that its
    // save function uses still exist.
    StampRuleEditorState editor{};
};

// Nothing is stored for a new card, so each value here is a default: the first place in the list,
// a threshold of 10, a blank limit, no end. The reward and the name have no default worth checking
// here.
TEST_F(StampRuleEditorTest, ANewCardStartsPausedOnTheWholeMenuOfTheFirstPlace) {
    openEditor(std::nullopt);
    EXPECT_FALSE(editor.editing());
    EXPECT_EQ(editor.title(), QStringLiteral("New stamp card"));
    EXPECT_EQ(editor.place(), QStringLiteral("place_a"));
    EXPECT_EQ(editor.scope(), QStringLiteral("menu"));
    EXPECT_FALSE(editor.targetsShown());
    EXPECT_EQ(editor.every(), QStringLiteral("10"));
    EXPECT_EQ(editor.maximum(), QString());
    EXPECT_EQ(editor.start(), now) << "a new card starts now, with its time of day";
    EXPECT_FALSE(editor.hasEnd());
    EXPECT_EQ(editor.endText(), QStringLiteral("No end date"));
    EXPECT_FALSE(editor.active());
    ASSERT_EQ(editor.dishes().size(), 2) << "the element that is not a record is skipped";
    EXPECT_EQ(editor.dishes()[1].toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Croissant"));
}

TEST_F(StampRuleEditorTest, AnExistingCardShowsItsOwnValuesAndKeepsItsRestaurant) {
    openEditor(editorCard());
    EXPECT_TRUE(editor.editing());
    EXPECT_EQ(editor.title(), QStringLiteral("Edit stamp card"));
    EXPECT_EQ(editor.name(), QStringLiteral("Coffee club"));
    EXPECT_EQ(editor.scope(), QStringLiteral("items"));
    EXPECT_EQ(editor.targets(), (QStringList{QStringLiteral("d1"), QStringLiteral("d2")}));
    EXPECT_EQ(editor.every(), QStringLiteral("8"));
    EXPECT_EQ(editor.maximum(), QStringLiteral("3"));
    EXPECT_EQ(editor.reward(), QStringLiteral("d1"));
    EXPECT_TRUE(editor.active());
    // Compared in UTC, so the check does not depend on the zone of the machine. The end is only
    // checked for being held in local time, and after the ASSERT, because reading through an empty
    // end would be undefined.
    EXPECT_EQ(editor.start().toUTC(), QDateTime(QDate(2027, 3, 1), QTime(9, 30), Qt::UTC));
    ASSERT_TRUE(editor.hasEnd());
    EXPECT_EQ(editor.end()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(editor.startText(), QStringLiteral("1 March 2027"));

    // The choice is dropped as a whole: the reward must also survive, since a change of place that
    // took effect would clear it.
    editor.choosePlace(QStringLiteral("place_b"));
    EXPECT_EQ(editor.place(), QStringLiteral("place_a")) << "the restaurant of a card is fixed";
    EXPECT_EQ(editor.reward(), QStringLiteral("d1"));
}

// The scope is chosen before the targets because choosing a scope empties them. The dishes d1 and
// d2 belong to place_a only, so keeping them after the move would send ids that place_b does not
// have.
TEST_F(StampRuleEditorTest, ChangingTheRestaurantClearsTheRewardAndTheTargets) {
    openEditor(std::nullopt);
    editor.chooseScope(QStringLiteral("items"));
    editor.pickTargets({QStringLiteral("d1")});
    editor.pickReward({QStringLiteral("d2")});
    editor.choosePlace(QStringLiteral("place_b"));
    EXPECT_EQ(editor.place(), QStringLiteral("place_b"));
    EXPECT_EQ(editor.reward(), QString());
    EXPECT_TRUE(editor.targets().isEmpty());
    EXPECT_TRUE(editor.dishes().isEmpty()) << "items that are not a list give no dishes";
    // The key is built from the place and the scope, so it changes when either does, and the view
    // can look up the picker that belongs to the current pair.
    EXPECT_EQ(editor.targetsKey(), QStringLiteral("rule-targets-place_b-items"));
}

// What the editor must show for one scope, and the targets picked under it. Those are dish ids,
// except for the category scope, where they are category names.
struct EditorScopeCase {
    const char* scope = "";
    bool shown = false;
    bool multiple = false;
    bool categories = false;
    const char* title = "";
    QStringList picked{};
};

class StampRuleEditorScopeTest : public StampRuleEditorTest,
                                 public ::testing::WithParamInterface<EditorScopeCase> {};

// The card starts with the scope items and two targets. In the items case the same scope is chosen
// again, and the targets must still come back empty.
TEST_P(StampRuleEditorScopeTest, EachScopeHasItsOwnPickerAndSendsItsTargets) {
    const EditorScopeCase& scopeCase = GetParam();
    openEditor(editorCard());
    editor.chooseScope(QString::fromLatin1(scopeCase.scope));
    EXPECT_TRUE(editor.targets().isEmpty()) << "a new scope starts with no targets";
    EXPECT_EQ(editor.targetsShown(), scopeCase.shown);
    EXPECT_EQ(editor.targetsMultiple(), scopeCase.multiple);
    EXPECT_EQ(editor.targetsCategories(), scopeCase.categories);
    EXPECT_EQ(editor.targetsTitle(), QString::fromUtf8(scopeCase.title));
    EXPECT_EQ(editor.targetsKey(),
              QStringLiteral("rule-targets-place_a-") + QString::fromLatin1(scopeCase.scope));
    editor.pickTargets(scopeCase.picked);
    // Made as an explicit empty array because the menu scope picks nothing: its targets must be
    // sent as [] and not as null, which a default Json would be.
    Json expected = Json::array();
    for (const QString& target : scopeCase.picked)
        expected.push_back(target.toStdString());
    const Json body = editor.body();
    EXPECT_EQ(body.at("scope"), scopeCase.scope);
    EXPECT_EQ(body.at("targets"), expected);
}

// The group case picks d2 before d1, against the order of the menu, so it fails if the targets are
// sorted on their way to the body. The scope doubles as the test name, which works because each is
// a single word used once.
INSTANTIATE_TEST_SUITE_P(
    Scopes, StampRuleEditorScopeTest,
    ::testing::Values(EditorScopeCase{"item", true, false, false, "Choose earning dishes", {"d2"}},
                      EditorScopeCase{"items", true, true, false, "Choose earning dishes", {"d1", "d2"}},
                      EditorScopeCase{"group", true, true, false, "Choose earning dishes", {"d2", "d1"}},
                      EditorScopeCase{"category", true, true, true, "Choose categories", {"Coffee", "Bakes"}},
                      EditorScopeCase{"menu", false, true, false, "Choose earning dishes", {}}),
    [](const auto& named) { return std::string(named.param.scope); });

// Unlike a known scope, an unknown one must leave the targets alone as well, so both from the card
// are still there.
TEST_F(StampRuleEditorTest, AnUnknownScopeIsIgnored) {
    openEditor(editorCard());
    editor.chooseScope(QStringLiteral("everything"));
    EXPECT_EQ(editor.scope(), QStringLiteral("items"));
    EXPECT_EQ(editor.targets().size(), 2);
}

// In UTC the stored times must come back as the same text, which shows that opening a card and
// building its body changes neither of them. The card's id is absent here because it travels as a
// separate argument of the save.
TEST_F(StampRuleEditorTest, TheBodyHasTheCardKeysInOrderAndNoId) {
    EditorZone zone("UTC0");
    openEditor(editorCard());
    editor.setName(QStringLiteral("  Coffee club  "));
    const Json body = editor.body();
    std::vector<std::string> keys;
    for (auto entry = body.begin(); entry != body.end(); ++entry)
        keys.push_back(entry.key());
    // The expected order is not alphabetical, so this also fails if the Json type sorts its keys
    // instead of keeping the order in which they were added.
    EXPECT_EQ(keys, (std::vector<std::string>{"place_id", "name", "scope", "targets", "every_items",
                                              "reward_item_id", "max_per_customer", "active", "starts_at",
                                              "ends_at"}));
    EXPECT_EQ(body.at("name"), "  Coffee club  ") << "the name goes as typed";
    EXPECT_EQ(body.at("every_items"), 8);
    EXPECT_EQ(body.at("max_per_customer"), 3);
    EXPECT_EQ(body.at("starts_at"), "2027-03-01T09:30:00.000Z");
    EXPECT_EQ(body.at("ends_at"), "2027-06-30T22:59:00.000Z");
    EXPECT_EQ(body.at("active"), true);
}

// An empty error means the save must go out with the two sent values; otherwise nothing may be
// sent and those values are not looked at. A default Json is null, which in the limit stands for
// no limit.
struct EditorCountCase {
    const char* name = "";
    const char* every = "";
    const char* maximum = "";
    Json sentEvery{};
    Json sentMaximum{};
    const char* error = "";
};

class StampRuleEditorCountTest : public StampRuleEditorTest,
                                 public ::testing::WithParamInterface<EditorCountCase> {};

// The range 2 to 100 is the service's to enforce: whole numbers outside it are sent as typed.
TEST_P(StampRuleEditorCountTest, CountsAreSentAsWholeNumbersOrStoppedWithASentence) {
    const EditorCountCase& countCase = GetParam();
    openEditor(std::nullopt);
    editor.setEvery(QString::fromUtf8(countCase.every));
    editor.setMaximum(QString::fromUtf8(countCase.maximum));
    // No gate is held here, so the call has either reached the script or been stopped by the time
    // save() returns.
    editor.save();
    // Tests the first character of the text: an empty string starts with its terminator, which is
    // zero, and so takes the branch where the save is sent.
    if (*countCase.error) {
        EXPECT_TRUE(calls.empty()) << "nothing is sent";
        EXPECT_EQ(editor.error(), QString::fromUtf8(countCase.error));
        EXPECT_EQ(editor.every(), QString::fromUtf8(countCase.every)) << "the field keeps its text";
    } else {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].body.at("every_items"), countCase.sentEvery);
        EXPECT_EQ(calls[0].body.at("max_per_customer"), countCase.sentMaximum);
        EXPECT_EQ(editor.error(), QString());
    }
}

// Spaces around a number are ignored, so " 12 " is sent as 12. A blank limit, even one of spaces,
// is sent as null, while a blank threshold is an error, because a card cannot do without one. The
// last two cases have a good threshold, so only the limit can stop them.
INSTANTIATE_TEST_SUITE_P(
    Counts, StampRuleEditorCountTest,
    ::testing::Values(
        EditorCountCase{"lowest", "2", "", Json(2), Json(), ""},
        EditorCountCase{"highest", "100", "1", Json(100), Json(1), ""},
        EditorCountCase{"belowRange", "1", "", Json(1), Json(), ""},
        EditorCountCase{"aboveRange", "101", "", Json(101), Json(), ""},
        EditorCountCase{"spacesAround", " 12 ", " 4 ", Json(12), Json(4), ""},
        EditorCountCase{"limitOfSpaces", "5", "   ", Json(5), Json(), ""},
        EditorCountCase{"letters", "ten", "", Json(), Json(), "Enter a whole number of items to buy."},
        EditorCountCase{"fraction", "2.5", "", Json(), Json(), "Enter a whole number of items to buy."},
        EditorCountCase{"blankThreshold", "", "", Json(), Json(), "Enter a whole number of items to buy."},
        EditorCountCase{"limitLetters", "5", "lots", Json(), Json(),
                        "Enter a whole number of free items per customer, or leave it blank."},
        EditorCountCase{"limitFraction", "5", "1.5", Json(), Json(),
                        "Enter a whole number of free items per customer, or leave it blank."}),
    [](const auto& named) { return std::string(named.param.name); });

// A local day in a zone, and the UTC texts expected when that day is picked both as the start and
// as the end.
struct EditorDayCase {
    const char* name = "";
    const char* zone = "";
    QDate day{};
    const char* startUtc = "";
    const char* endUtc = "";
};

class StampRuleEditorDayTest : public StampRuleEditorTest,
                               public ::testing::WithParamInterface<EditorDayCase> {};

TEST_P(StampRuleEditorDayTest, APickedStartIsMidnightAndAPickedEndIsOneMinuteBeforeTheNextDay) {
    const EditorDayCase& dayCase = GetParam();
    EditorZone zone(dayCase.zone);
    // The fixture built its now before this zone was set, so it is built again under it, and
    // before the editor opens and reads it.
    now = QDateTime(QDate(2027, 2, 10), QTime(14, 25, 7), Qt::LocalTime);
    openEditor(std::nullopt);
    const QString day = dayCase.day.toString(QStringLiteral("yyyy-MM-dd"));
    // beginPick says which field the next pickDay fills, so each pick needs its own. The start
    // goes first because it sets the earliest day offered for the end; the same day is allowed for
    // both.
    editor.beginPick(QStringLiteral("start"));
    editor.pickDay(day);
    editor.beginPick(QStringLiteral("end"));
    EXPECT_EQ(editor.pickFirst(), day) << "the end cannot go before the start day";
    editor.pickDay(day);
    const Json body = editor.body();
    EXPECT_EQ(body.at("starts_at"), dayCase.startUtc);
    EXPECT_EQ(body.at("ends_at"), dayCase.endUtc);
}

// Each end must be worked out as a local time of its own, not as the start plus 23 hours 59
// minutes. On 28 March London starts at 00:00Z but 23:59 is already summer time, 22:59Z; adding
// would give 23:59Z, an hour late. On 31 October it is the reverse: midnight is 23:00Z the day
// before and 23:59 is 23:59Z. Tehran, at three and a half hours ahead, puts the start on the
// previous UTC day.
INSTANTIATE_TEST_SUITE_P(
    Days, StampRuleEditorDayTest,
    ::testing::Values(EditorDayCase{"utc", "UTC0", QDate(2027, 3, 5), "2027-03-05T00:00:00.000Z",
                                    "2027-03-05T23:59:00.000Z"},
                      EditorDayCase{"londonSpringForward", "Europe/London", QDate(2027, 3, 28),
                                    "2027-03-28T00:00:00.000Z", "2027-03-28T22:59:00.000Z"},
                      EditorDayCase{"londonFallBack", "Europe/London", QDate(2027, 10, 31),
                                    "2027-10-30T23:00:00.000Z", "2027-10-31T23:59:00.000Z"},
                      EditorDayCase{"tehran", "Asia/Tehran", QDate(2027, 3, 21), "2027-03-20T20:30:00.000Z",
                                    "2027-03-21T20:29:00.000Z"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(StampRuleEditorTest, TheDayPickerKeepsItsBoundsAndAnEarlierStartDropsTheEnd) {
    EditorZone zone("UTC0");
    openEditor(editorCard());
    editor.beginPick(QStringLiteral("start"));
    EXPECT_EQ(editor.pickingField(), QStringLiteral("start"));
    EXPECT_EQ(editor.pickFirst(), QStringLiteral("2026-01-01")) << "the year before now's";
    EXPECT_EQ(editor.pickShown(), QStringLiteral("2027-03-01"));
    EXPECT_EQ(editor.pickLast(), QStringLiteral("2032-01-01"));
    // Cancelling only ends the picking. The end picked next still opens on 30 June and the start
    // is still 1 March, as the refusal below relies on.
    editor.cancelPick();
    EXPECT_EQ(editor.pickingField(), QString());

    editor.beginPick(QStringLiteral("end"));
    EXPECT_EQ(editor.pickShown(), QStringLiteral("2027-06-30"));
    editor.pickDay(QStringLiteral("2027-02-27"));
    EXPECT_EQ(editor.end()->date(), QDate(2027, 6, 30)) << "a day before the start is not taken";

    // The end is 30 June at this point. A start of 1 May lies before it and keeps it; a start of 1
    // July would leave a card that ends before it begins, so the end is dropped and sent as null,
    // with its key still in the body.
    editor.beginPick(QStringLiteral("start"));
    editor.pickDay(QStringLiteral("2027-05-01"));
    EXPECT_TRUE(editor.hasEnd()) << "an end after the new start stays";
    editor.beginPick(QStringLiteral("start"));
    editor.pickDay(QStringLiteral("2027-07-01"));
    EXPECT_FALSE(editor.hasEnd()) << "a start after the end removes the end";
    EXPECT_EQ(editor.body().at("ends_at"), Json());

    editor.beginPick(QStringLiteral("end"));
    editor.pickDay(QStringLiteral("2027-08-02"));
    editor.removeEnd();
    EXPECT_FALSE(editor.hasEnd());
}

// The editor has to keep two things apart: the day it shows, which falls back to now, and the text
// it sends, which stays the stored one. Saving an unrelated change would otherwise overwrite a
// start nobody touched.
TEST_F(StampRuleEditorTest, AnUnreadableStoredStartIsSentBackUnchangedUntilADayIsPicked) {
    EditorZone zone("UTC0");
    Json card = editorCard();
    card["starts_at"] = "first of March";
    openEditor(card);
    EXPECT_EQ(editor.start(), now) << "today is shown";
    // An hour passes between opening and saving, so the clock at the save differs from the clock
    // at the opening, and neither may end up in the body.
    now = now.addSecs(3600);
    editor.save();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].body.at("starts_at"), "first of March")
        << "the stored start must not become the time the page opened";

    // Picking a day replaces the stored text for good, so the second save sends the picked
    // midnight.
    editor.beginPick(QStringLiteral("start"));
    editor.pickDay(QStringLiteral("2027-04-02"));
    editor.save();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].body.at("starts_at"), "2027-04-02T00:00:00.000Z");
}

// A missing start has no text to keep, so here the time of opening is sent, with its seconds. The
// end is treated differently from an unreadable start: text that cannot be read counts as none and
// is not held on to.
TEST_F(StampRuleEditorTest, AMissingStartOnACardIsSentAsTheTimeThePageOpened) {
    EditorZone zone("UTC0");
    Json card = editorCard();
    card.erase("starts_at");
    card["ends_at"] = "never";
    openEditor(card);
    EXPECT_FALSE(editor.hasEnd()) << "an unreadable end is no end";
    EXPECT_EQ(editor.body().at("starts_at"), "2027-02-10T14:25:07.000Z");
}

TEST_F(StampRuleEditorTest, ASaveSendsOnceWhileBusyAndSignalsSuccess) {
    hold = true;
    openEditor(editorCard());
    QSignalSpy savedSpy(&editor, &StampRuleEditorState::saved);
    // The save is now waiting at the gate. The second call must be refused by the editor itself,
    // since the script would record it.
    editor.save();
    EXPECT_TRUE(editor.saving());
    editor.save();
    ASSERT_EQ(calls.size(), 1u) << "a second tap while saving sends nothing";
    EXPECT_EQ(calls[0].tenant, QStringLiteral("biz"));
    EXPECT_EQ(calls[0].id, QStringLiteral("c 1"));
    gate.release();
    // The waiting save resumes through the event loop and not inside release(), so the test has to
    // run the loop until the editor is idle before it looks at the signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.saving(); }));
    EXPECT_EQ(savedSpy.count(), 1);
    EXPECT_EQ(editor.error(), QString());
}

// A new card lacks an id in both places, the argument and the body. No reward was picked either,
// and that is sent as null instead of being left out or stopped by the editor.
TEST_F(StampRuleEditorTest, ANewCardIsSavedWithoutAnId) {
    openEditor(std::nullopt);
    editor.save();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].id.has_value());
    EXPECT_EQ(calls[0].body.at("place_id"), "place_a");
    EXPECT_EQ(calls[0].body.at("reward_item_id"), Json());
    EXPECT_FALSE(calls[0].body.contains("id"));
}

// The exception is held as a pointer, so one list can mix the service's own error type with an
// unrelated one.
struct EditorFailureCase {
    const char* name = "";
    std::exception_ptr failure{};
    const char* shown = "";
};

class StampRuleEditorFailureTest : public StampRuleEditorTest,
                                   public ::testing::WithParamInterface<EditorFailureCase> {};

TEST_P(StampRuleEditorFailureTest, AFailedSaveShowsOneSentenceAndKeepsEveryField) {
    failure = GetParam().failure;
    openEditor(editorCard());
    editor.setName(QStringLiteral("Renamed"));
    editor.setEvery(QStringLiteral("6"));
    QSignalSpy savedSpy(&editor, &StampRuleEditorState::saved);
    editor.save();
    EXPECT_EQ(editor.error(), QString::fromUtf8(GetParam().shown));
    EXPECT_FALSE(editor.saving());
    EXPECT_EQ(savedSpy.count(), 0);
    EXPECT_EQ(editor.name(), QStringLiteral("Renamed"));
    EXPECT_EQ(editor.every(), QStringLiteral("6"));
    EXPECT_EQ(editor.targets().size(), 2);

    // The second save is held at the gate so that the error can be read while it is still running.
    // Without the hold, an error cleared only on success would look the same as one cleared at the
    // start.
    failure = nullptr;
    hold = true;
    editor.save();
    EXPECT_EQ(editor.error(), QString()) << "the next save clears the error first";
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.saving(); }));
    EXPECT_EQ(savedSpy.count(), 1);
}

// The message of an ApiException is shown word for word. For another exception the general
// sentence is shown, so "disk gone" does not reach the person.
INSTANTIATE_TEST_SUITE_P(
    Failures, StampRuleEditorFailureTest,
    ::testing::Values(
        EditorFailureCase{
            "refused",
            std::make_exception_ptr(ApiException(422, QStringLiteral("invalid_card"),
                                                 QStringLiteral("Every must be between 2 and 100."))),
            "Every must be between 2 and 100."},
        EditorFailureCase{
            "other", std::make_exception_ptr(std::runtime_error("disk gone")),
            "Brenvik could not complete this request. Please try again. If this continues, contact "
            "support."}),
    [](const auto& named) { return std::string(named.param.name); });

// The late answer is a failure, so it brings a sentence that would appear in error() if the closed
// editor still listened. The order matters: close() comes while the save waits, and only then is
// the gate opened.
TEST_F(StampRuleEditorTest, AnAnswerAfterThePageClosedChangesNothing) {
    hold = true;
    failure =
        std::make_exception_ptr(ApiException(500, QStringLiteral("server_error"), QStringLiteral("Late.")));
    openEditor(editorCard());
    QSignalSpy savedSpy(&editor, &StampRuleEditorState::saved);
    editor.save();
    editor.close();
    gate.release();
    // Gives the released save its chance to resume. Without this the two checks would pass simply
    // because nothing had happened yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.error(), QString());
    EXPECT_EQ(savedSpy.count(), 0);
}

TEST_F(StampRuleEditorTest, PersianShowsSolarHijriDaysInPersianDigits) {
    EditorZone zone("UTC0");
    openEditor(editorCard());
    // The wording is set after the card is opened, so the texts must follow it when they are read
    // and not stay as they were at opening. It changes the calendar, the digits and the language
    // together.
    editor.setWording(QStringLiteral("faDigits"));
    // 1 March 2027 is 10 Esfand 1405.
    EXPECT_EQ(editor.startText(), QStringLiteral("۱۰ اسفند ۱۴۰۵"));
    EXPECT_EQ(editor.title(), QStringLiteral("ویرایش کارت مهر"));
    // The fifth choice is the whole menu, the same place it has at the end of the scope cases
    // above.
    EXPECT_EQ(editor.scopeChoices()[4].toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("همهٔ منو"));
    editor.removeEnd();
    EXPECT_EQ(editor.endText(), QStringLiteral("بدون تاریخ پایان"));
}

} // namespace
} // namespace brenvik
