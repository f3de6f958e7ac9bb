/*
 * Tests the automations, contacts and activity pages from their text rules up to the page on
 * screen. The first tests feed the pure functions that turn stored steps, rules and form answers
 * into lines, labels and refusals. The later ones run the create, switch and remove actions over a
 * real engine and read back both the stored row and the newest activity line. The page tests then
 * click through the same actions, so what is shown, what is stored and what the engine reads are
 * compared with each other.
 */
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/call_end.h"
#include "harlune_ui/ui/pages/admin/records_actions.h"
#include "harlune_ui/ui/pages/admin/records_logic.h"
#include "harlune_ui/ui/pages/admin/records_page_models.h"
#include "harlune_ui/ui/pages/admin/tests/admin_fixture.h"

namespace harlune::ui::testing {
namespace {

struct LinesCase {
    const char* name;
    // The value as it stands in the row: a Json string that itself contains the text of a JSON
    // list. The raw literals are not parsed here, which lets a case hold text that isn't valid
    // JSON.
    Json steps;
    QList<StepLine> expected;
};

// The line expected first in each case, made from the row's trigger. The last field is false for
// Starts and Loop lines and true for Then lines throughout these cases.
const StepLine kStarts{"Starts", "blue", "After every call", false};

class AutomationLinesCases : public ::testing::TestWithParam<LinesCase> {};

TEST_P(AutomationLinesCases, PillsFollowTheStepsText) {
    const LinesCase& c = GetParam();
    const Json row{{"id", 1}, {"name", "A"}, {"trigger", "After every call"}, {"steps", c.steps}};
    EXPECT_EQ(automationLines(row), c.expected);
}

// After the Starts line comes one line for each entry that is a text, so ["One", 2, null, {"a":1}]
// gives two lines in total. Steps that can't be read as a list, be it broken JSON, an object or
// null, give a single Then line with a message, so the card never looks as if the automation had
// no steps. The loop words are matched with their capitals and at the very start of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomationLinesCases,
    ::testing::Values(
        LinesCase{"LoopsStartWithForEachOrRepeat",
                  R"(["Text the owner","For each caller","Repeat until done","repeat lower case"])",
                  {kStarts,
                   {"Then", "neutral", "Text the owner", true},
                   {"Loop", "amber", "For each caller", false},
                   {"Loop", "amber", "Repeat until done", false},
                   {"Then", "neutral", "repeat lower case", true}}},
        // Blanks before "Repeat until" make it an ordinary step.
        LinesCase{"LeadingBlanksAreNotALoop",
                  R"(["  Repeat until done"])",
                  {kStarts, {"Then", "neutral", "  Repeat until done", true}}},
        LinesCase{"EntriesThatAreNotTextsAreLeftOut",
                  R"(["One", 2, null, {"a":1}])",
                  {kStarts, {"Then", "neutral", "One", true}}},
        LinesCase{"JunkJsonSaysSo",
                  "not json [",
                  {kStarts, {"Then", "neutral", "These steps can\u2019t be read.", true}}},
        LinesCase{"AnObjectIsNotAList",
                  R"({"steps":["a"]})",
                  {kStarts, {"Then", "neutral", "These steps can\u2019t be read.", true}}},
        LinesCase{
            "NullSteps", nullptr, {kStarts, {"Then", "neutral", "These steps can\u2019t be read.", true}}},
        LinesCase{"BidiControlsOut",
                  "[\"\u202eevil\u202c step\"]",
                  {kStarts, {"Then", "neutral", "evil step", true}}}),
    [](const ::testing::TestParamInfo<LinesCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(AutomationLines, AHugeStepIsCut) {
    // The steps must be dumped to text first, since the row holds the list as a string.
    const Json row{{"trigger", "After every call"},
                   {"steps", platform::dumpJson(Json::array({std::string(100'000, 'x')}))}};
    const QList<StepLine> lines = automationLines(row);
    ASSERT_EQ(lines.size(), 2);
    // Index 0 is the Starts line, so the step is at index 1. Its 100,000 characters must come down
    // to at most 301.
    EXPECT_LE(lines[1].text.size(), 301);
}

TEST(StoredSteps, OnlyLinesWithTextAsTyped) {
    // Empty lines go, but the blanks before "Repeat until they answer" are stored as typed. They
    // carry meaning later: automationLines shows such an indented line as an ordinary step and not
    // as a loop.
    EXPECT_EQ(storedSteps(QStringLiteral("Call back\n   Repeat until they answer\n\nThank them")),
              QStringLiteral(R"(["Call back","   Repeat until they answer","Thank them"])"));
    // A line of nothing but blanks counts as empty too, so three of the four lines vanish.
    EXPECT_EQ(storedSteps(QStringLiteral("One step\n\n  \n")), QStringLiteral(R"(["One step"])"));
}

TEST(RecordRefusals, EmptyAnswersAreRefused) {
    const QString automation = QStringLiteral("Add a name and at least one step.");
    // A refusal is the text to show and nullopt means the answers are fine. One missing field is
    // enough to refuse, and the same text is used whichever of the two is missing.
    EXPECT_EQ(automationRefusal({{"name", "A"}, {"steps", ""}}), automation);
    EXPECT_EQ(automationRefusal({{"name", ""}, {"steps", "x"}}), automation);
    EXPECT_EQ(automationRefusal({{"name", "A"}, {"steps", "x"}}), std::nullopt);
    const QString contact = QStringLiteral("Add a name and number.");
    EXPECT_EQ(contactRefusal({{"name", "A"}, {"number", ""}}), contact);
    EXPECT_EQ(contactRefusal({{"name", ""}, {"number", "1"}}), contact);
    EXPECT_EQ(contactRefusal({{"name", "A"}, {"number", "1"}}), std::nullopt);
}

TEST(RuleLook, EveryRuleAndAnUnknownOne) {
    // The last two entries, "normal" and the empty rule, fall back to an empty label with the
    // green tone, so a rule without a look of its own still yields both values.
    const QList<std::tuple<QString, QString, QString>> cases{{"ai", "AI answers", "green"},
                                                             {"vip", "VIP \u00b7 ring me first", "amber"},
                                                             {"message", "Take a message", "green"},
                                                             {"block", "Block", "red"},
                                                             {"normal", "", "green"},
                                                             {"", "", "green"}};
    for (const auto& [rule, label, tone] : cases) {
        const QVariantMap look = ruleLook(rule);
        EXPECT_EQ(look.value("label").toString(), label) << rule.toStdString();
        EXPECT_EQ(look.value("tone").toString(), tone) << rule.toStdString();
    }
}

TEST(ShownColumn, TextOnlyWithoutDirectionControlsAndCut) {
    // No model is set on the page, as `shown` depends on its argument alone.
    AutomationsPageModel page;
    // The direction controls go but the tags stay as plain characters: the function cleans text,
    // it doesn't strip markup.
    EXPECT_EQ(page.shown(QStringLiteral("\u2067<b>Sam</b>\u2069")), QStringLiteral("<b>Sam</b>"));
    // A value that isn't a text becomes an empty string and not "42".
    EXPECT_EQ(page.shown(QVariant(42)), QString());
    EXPECT_EQ(page.shown(QVariant()), QString());
    EXPECT_LE(page.shown(QString(1'000'000, QLatin1Char('n'))).size(), 301);
}

using RecordsOnEngine = AdminOnEngine;

TEST_F(RecordsOnEngine, AnAutomationIsCreatedOffSwitchedAndRemovedWithActivityLines) {
    // Holds the refusal, if any; nullopt below means that the automation was stored.
    const auto refused =
        runTask(createAutomation(model.get(), {{"name", "Follow up"},
                                               {"trigger", "After every call"},
                                               {"steps", "Text them\n\n  Repeat until answered"}}));
    EXPECT_EQ(refused, std::nullopt);
    QList<Json> stored = rows("automations");
    ASSERT_EQ(stored.size(), 1);
    // The empty line is gone and the two leading blanks have survived the trip through the
    // database.
    EXPECT_EQ(stored[0]["steps"], R"(["Text them","  Repeat until answered"])");
    // A new automation starts switched off and has to be turned on by a separate step.
    EXPECT_EQ(stored[0]["enabled"], 0);
    EXPECT_EQ(stored[0]["trigger"], "After every call");
    EXPECT_EQ(lastAudit(), QStringLiteral("Created automation Follow up"));

    const qint64 id = stored[0]["id"].get<qint64>();
    runTask(switchAutomation(model.get(), id, QStringLiteral("Follow up"), true));
    EXPECT_EQ(rows("automations")[0]["enabled"], 1);
    // The activity line is checked after each step because lastAudit sees just the newest one; the
    // next action would hide it.
    EXPECT_EQ(lastAudit(), QStringLiteral("Turned on automation Follow up"));
    runTask(switchAutomation(model.get(), id, QStringLiteral("Follow up"), false));
    EXPECT_EQ(lastAudit(), QStringLiteral("Turned off automation Follow up"));

    runTask(removeRecord(model.get(), QStringLiteral("automations"), QStringLiteral("automation"), id,
                         QStringLiteral("Follow up")));
    EXPECT_TRUE(rows("automations").isEmpty());
    EXPECT_EQ(lastAudit(), QStringLiteral("Removed automation Follow up"));
}

TEST_F(RecordsOnEngine, ARefusedFormStoresNothing) {
    EXPECT_EQ(runTask(createAutomation(model.get(),
                                       {{"name", "X"}, {"trigger", "After every call"}, {"steps", ""}})),
              QStringLiteral("Add a name and at least one step."));
    EXPECT_EQ(runTask(addContact(model.get(), {{"name", ""}, {"number", "0123"}, {"rule", "ai"}})),
              QStringLiteral("Add a name and number."));
    // The refusal text alone wouldn't prove that nothing was written, so both tables are read as
    // well.
    EXPECT_TRUE(rows("automations").isEmpty());
    EXPECT_TRUE(rows("contacts").isEmpty());
}

TEST_F(RecordsOnEngine, AContactWrittenByThePageIsReadBackByTheCallEngine) {
    EXPECT_EQ(runTask(addContact(model.get(),
                                 {{"name", "Dana Reyes"}, {"number", "+44 7700 900123"}, {"rule", "vip"}})),
              std::nullopt);
    const QList<Json> stored = rows("contacts");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]["number"], "+44 7700 900123");
    EXPECT_EQ(stored[0]["rule"], "vip");
    EXPECT_EQ(lastAudit(), QStringLiteral("Added contact Dana Reyes"));
    // The call engine names the caller from the same table, matching the number however it is written.
    EXPECT_EQ(model->engine().callEnd().contactName(QStringLiteral("07700900123")),
              QStringLiteral("Dana Reyes"));
    // Reads the column with plain SQL, past the data API, to show that the rule is stored as the
    // bare text vip.
    const QList<DbRow> raw = model->engine().db().select(QStringLiteral("SELECT rule FROM contacts"), {});
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(raw[0].text(QStringLiteral("rule")), QStringLiteral("vip"));
}

TEST_F(RecordsOnEngine, TheAutomationsPageAddsThroughTheFormAndShowsItsLines) {
    load(QStringLiteral("AutomationsPage"));
    EXPECT_TRUE(shown("automations-note"));
    clickItem(view.window(), view.find("new-automation"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("form-title"); }, 3000));
    // The form opens with a trigger already chosen, so the test needs to fill in just the name and
    // the steps.
    EXPECT_EQ(inWindow("form-trigger")->property("value").toString(), QStringLiteral("Every day at 08:00"));
    typeInto(view.window(), inWindow("form-name"), QStringLiteral("Daily summary"));
    // Pressed with a name but no steps, to see the refusal inside the page's own form.
    clickItem(view.window(), inWindow("form-save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("form-error"); }, 3000));
    EXPECT_EQ(inWindow("form-error")->property("text").toString(),
              QStringLiteral("Add a name and at least one step."));
    inWindow("form-steps")
        ->setProperty("text", QStringLiteral("Collect messages\nFor each message\n  Repeat until done"));
    clickItem(view.window(), inWindow("form-save"));
    // The form closes before the list has necessarily reloaded, hence the separate wait for the
    // row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("form-title"); }, 3000));
    ASSERT_TRUE(rowsShown(1));
    const qint64 id = rows("automations")[0]["id"].get<qint64>();
    QQuickItem* card = view.find(QStringLiteral("automation-%1").arg(id));
    ASSERT_TRUE(card);
    EXPECT_EQ(findItem(card, "automation-name")->property("text").toString(),
              QStringLiteral("Daily summary"));
    QStringList pills;
    // Four lines: the trigger and three steps. "For each message" is a loop, while "  Repeat until
    // done" is a Then line because of its leading blanks.
    for (int i = 0; i < 4; ++i)
        pills << findItem(findItem(card, QStringLiteral("step-%1").arg(i)), "step-pill")
                     ->property("label")
                     .toString();
    EXPECT_EQ(pills, (QStringList{"Starts", "Then", "Loop", "Then"}));

    clickItem(view.window(), view.find(QStringLiteral("automation-switch-%1").arg(id)));
    // The click only starts the switch, so the table is polled until the new value has been
    // written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows("automations")[0]["enabled"] == 1; }, 3000));
    view.savePng(QStringLiteral("admin-automations-one"));
    clickItem(view.window(), view.find(QStringLiteral("automation-remove-%1").arg(id)));
    ASSERT_TRUE(rowsShown(0));
    EXPECT_EQ(lastAudit(), QStringLiteral("Removed automation Daily summary"));
}

TEST_F(RecordsOnEngine, TheContactsPageShowsRulesAndAnEmptyState) {
    load(QStringLiteral("ContactsPage"));
    EXPECT_TRUE(view.find("contacts-empty")->isVisible());
    // Inserted directly and not through addContact, which would refuse the second contact for its
    // empty number. The page must cope with such rows all the same.
    runTask(db().insert(QStringLiteral("contacts"),
                        Json{{"name", "Sam"}, {"number", "0161 496 0000"}, {"rule", "block"}}));
    runTask(
        db().insert(QStringLiteral("contacts"),
                    Json{{"name", "\u202eMallory" + std::string(400, 'y')}, {"number", ""}, {"rule", 7}}));
    // The rows were written behind the page's back, so the model has to tell its listeners before
    // the list can show them.
    model->notifyListeners();
    ASSERT_TRUE(rowsShown(2));
    // In `id` order Sam, inserted first, is at index 0 and the odd contact at index 1.
    const QList<Json> stored = rows("contacts");
    QQuickItem* sam = view.find(QStringLiteral("contact-%1").arg(stored[0]["id"].get<qint64>()));
    QQuickItem* odd = view.find(QStringLiteral("contact-%1").arg(stored[1]["id"].get<qint64>()));
    ASSERT_TRUE(sam && odd);
    EXPECT_EQ(findItem(sam, "contact-rule")->property("label").toString(), QStringLiteral("Block"));
    // The rule is the number 7 and not a text, so the pill stays without a label instead of
    // showing "7".
    EXPECT_EQ(findItem(odd, "contact-rule")->property("label").toString(), QString());
    const QString oddName = findItem(odd, "tile-title")->property("text").toString();
    // U+202E would turn the direction of the text after it. The stored name has 408 characters
    // with it, so the cut to 301 is tested on the same row.
    EXPECT_FALSE(oddName.contains(QChar(0x202e)));
    EXPECT_LE(oddName.size(), 301);
    // The newest contact is listed first, and only the last tile has no divider.
    EXPECT_TRUE(odd->property("noDivider").toBool() == false && sam->property("noDivider").toBool());
    EXPECT_FALSE(view.find("contacts-empty")->isVisible());
    view.savePng(QStringLiteral("admin-contacts-two"));
}

TEST_F(RecordsOnEngine, TheActivityPageShowsTheNewest200Of250) {
    for (int i = 1; i <= 250; ++i)
        model->engine().db().audit(QStringLiteral("Owner"), QStringLiteral("Entry %1").arg(i));
    load(QStringLiteral("LogsPage"));
    Rows* list = root->findChild<Rows*>();
    // The list itself may hold more than the page shows; the limit of 200 is applied to the
    // entries on screen.
    ASSERT_GE(list->count(), 250);
    QStringList whats;
    QQuickItem* newest = nullptr;
    for (QQuickItem* item : itemsUnder(root)) {
        // The name prefix isn't enough, as "audit-what" and "audit-meta" inside each entry share
        // it. An item without the `shownEntry` property reads as false and is skipped, and so are
        // entries beyond the limit.
        if (!item->objectName().startsWith(QLatin1String("audit-")) ||
            !item->property("shownEntry").toBool() || !item->isVisible())
            continue;
        whats << findItem(item, "audit-what")->property("text").toString();
        if (whats.last() == QLatin1String("Entry 250"))
            newest = item;
    }
    EXPECT_EQ(whats.size(), 200);
    // 250 entries less the newest 200 leaves 1 to 50 out, so Entry 51 is the oldest one shown and
    // Entry 50 the first one missing.
    EXPECT_TRUE(whats.contains(QStringLiteral("Entry 51")));
    EXPECT_FALSE(whats.contains(QStringLiteral("Entry 50")));
    // Stops the test here if Entry 250 was not found, since the next check looks inside that item.
    ASSERT_TRUE(newest);
    EXPECT_TRUE(findItem(newest, "audit-meta")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Owner \u00b7 Today ")));
}

TEST_F(RecordsOnEngine, ShotsOfTheThreePages) {
    // These two actions also write activity lines, which gives the third page something to show.
    // Each page is then drawn in three looks, nine pictures in all.
    runTask(createAutomation(model.get(), {{"name", "Morning brief"},
                                           {"trigger", "Every day at 08:00"},
                                           {"steps", "Read messages\nFor each caller\nSend a summary"}}));
    runTask(
        addContact(model.get(), {{"name", "Dana Reyes"}, {"number", "+44 7700 900123"}, {"rule", "vip"}}));
    shots(QStringLiteral("AutomationsPage"));
    shots(QStringLiteral("ContactsPage"));
    shots(QStringLiteral("LogsPage"));
}

} // namespace
} // namespace harlune::ui::testing
