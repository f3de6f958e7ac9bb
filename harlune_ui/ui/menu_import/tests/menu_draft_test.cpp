/*
 * Checks how a menu draft collects pages and text, has them read, and decides whether its dishes
 * can be saved. The reading tests pass in a scripted reader that records each call and answers
 * from a queue, so queue order is call order. Where timing matters, a gate holds one answer back
 * while the test cancels or starts another read. The other tests cover the plain rules: the
 * blocking reason, batch sizes, the wording of errors, and edits to dishes and categories.
 */
#include "harlune_ui/ui/menu_import/menu_draft.h"

#include "harlune_ui/ui/menu_import/tests/menu_import_fixture.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::dish;
using testing::dishJson;
using testing::ScriptedReader;

// An `expected` of nullopt means that nothing blocks the draft.
struct ProblemCase {
    const char* label;
    std::vector<MenuDish> dishes;
    std::optional<QString> expected;
};

// The order is: nothing ticked, then missing names, then missing prices. The third case has one
// blank name and two missing prices, and only the name is reported. Unticked dishes count for none
// of these, so the unpriced one in the sixth case leaves the number at 3. A name made of spaces
// counts as missing.
TEST(MenuProblem, NamesTheFirstReasonInOrder) {
    const std::vector<ProblemCase> cases{
        {"empty draft", {}, QStringLiteral("Tick at least one dish.")},
        {"only unticked", {dish("A", "x", 100, false)}, QStringLiteral("Tick at least one dish.")},
        {"one nameless before the prices",
         {dish("A", "  ", 100), dish("A", "b", std::nullopt), dish("A", "c", std::nullopt)},
         QStringLiteral("1 ticked dish has no name: type it, or untick it.")},
        {"two nameless",
         {dish("A", "", 100), dish("A", " ", 100)},
         QStringLiteral("2 ticked dishes have no name: type it, or untick them.")},
        {"one unpriced",
         {dish("A", "a", std::nullopt), dish("A", "b", 100)},
         QStringLiteral("1 dish has no price: add it, or untick it.")},
        {"three unpriced, an unticked one ignored",
         {dish("A", "a", std::nullopt), dish("A", "b", std::nullopt), dish("A", "c", std::nullopt),
          dish("A", "", std::nullopt, false)},
         QStringLiteral("3 dishes have no price: add them, or untick them.")},
        {"all fine", {dish("A", "a", 450), dish("B", "b", 900, false)}, std::nullopt},
    };
    for (const ProblemCase& c : cases) {
        MenuDraft draft(c.dishes);
        EXPECT_EQ(menuProblem(draft), c.expected) << c.label;
    }
}

// A batch closes at three pages or when the next page would take it above 6,000,000 characters.
// Two pages of 2,500,000 make 5,000,000 and a third would make 7,500,000, so four such pages split
// 2 and 2. The limit itself is allowed, as 3,000,000 twice shows. A page of 6,000,001 is neither
// dropped nor cut: it gets a batch of its own.
TEST(PageBatches, GroupsByThreePagesAndSixMillionCharacters) {
    const QString small(10, u'a');
    const QString big(2'500'000, u'b');
    const QString huge(6'000'001, u'c');
    struct Case {
        const char* label;
        QStringList pages;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases{
        {"seven small", QStringList(7, small), {3, 3, 1}},
        {"characters limit: two big fit, a third does not", {big, big, big, big}, {2, 2}},
        {"exactly six million fits", {QString(3'000'000, u'x'), QString(3'000'000, u'y')}, {2}},
        {"one page above the limit stands alone", {small, huge, small}, {1, 1, 1}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> sizes;
        for (const QStringList& batch : pageBatches(c.pages))
            sizes.push_back(static_cast<int>(batch.size()));
        EXPECT_EQ(sizes, c.sizes) << c.label;
    }
}

// One leading word such as `BuildError:` is cut off, while an ordinary phrase before a colon
// stays. Texts about a lost connection are replaced as a whole, with or without such a leading
// word.
TEST(CleanedReason, DropsTheLeadingErrorWordAndWordsDroppedConnections) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("BuildError: The model said no."), QStringLiteral("The model said no.")},
        {QStringLiteral("FormatException: bad"), QStringLiteral("bad")},
        {QStringLiteral("RpcFailure: busy"), QStringLiteral("busy")},
        {QStringLiteral("Plain words: kept"), QStringLiteral("Plain words: kept")},
        {QStringLiteral("SocketException: refused"),
         QStringLiteral("the connection dropped. Check the internet and try again.")},
        {QStringLiteral("Connection reset by peer"),
         QStringLiteral("the connection dropped. Check the internet and try again.")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(cleanedReason(text), expected) << text.toStdString();
}

// Names run p1, p2 and so on, and each page repeats its own letter, so no two pages of a test have
// the same content.
std::vector<MenuPage> pictures(int count, int characters) {
    std::vector<MenuPage> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(MenuPage{"p" + std::to_string(i + 1), QString(characters, QChar(u'a' + i))});
    return pages;
}

// Seven pages make batches of 3, 3 and 1, starting at pages 1, 4 and 7. The second batch fails,
// yet the third is still read and the dishes of the first are kept; the failure only leaves a
// problem line naming pages 4–6.
TEST(MenuDraftRead, SevenPagesReadInThreeStepsWithProgress) {
    MenuDraft draft;
    draft.addPages(pictures(7, 10));
    // The function from `reading()` shares its call list and answer queue with `reader`, so the
    // test can look at the calls after the read.
    ScriptedReader reader;
    reader.answers->push_back({{dishJson("Starters", "Soup", 4.5)}});
    reader.answers->push_back({{}, ScriptedReader::Fail::Connection});
    reader.answers->push_back({{dishJson("Mains", "Pie", 12)}});
    std::vector<std::pair<QString, double>> seen;
    // Changes outside the Reading phase are left out, so `seen` holds one entry for each step. The
    // fraction counts finished steps, failed ones included: 0, 1/3, 2/3.
    draft.addListener([&] {
        if (draft.phase() == MenuDraft::Phase::Reading)
            seen.emplace_back(draft.progress(), draft.fraction());
    });
    platform::testing::runTask(draft.read(reader.reading()));

    ASSERT_EQ(reader.calls->size(), 3u);
    EXPECT_EQ((*reader.calls)[0].first, 1);
    EXPECT_EQ((*reader.calls)[0].photos.size(), 3);
    EXPECT_EQ((*reader.calls)[1].first, 4);
    EXPECT_EQ((*reader.calls)[2].first, 7);
    EXPECT_EQ((*reader.calls)[2].total, 7);
    EXPECT_TRUE((*reader.calls)[2].text.isEmpty());
    const std::vector<std::pair<QString, double>> expected{
        {QStringLiteral("Reading pages 1–3 of 7…"), 0.0},
        {QStringLiteral("Reading pages 4–6 of 7…"), 1.0 / 3},
        {QStringLiteral("Reading page 7 of 7…"), 2.0 / 3}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(draft.problems(), QStringList{QStringLiteral(
                                    "Pages 4–6: the connection dropped. Check the internet and try again.")});
    EXPECT_EQ(draft.dishCount(), 2);
    EXPECT_EQ(draft.phase(), MenuDraft::Phase::Review);
    EXPECT_EQ(draft.pageCount(), 0) << "a read that found dishes clears the pages";
    EXPECT_TRUE(draft.progress().isEmpty());
}

// Five pages would make two picture batches, but the first answer says the reader cannot see
// photos, so pages 4 and 5 are never sent. The text still gets its own call, trimmed, without
// photos and with a total of 0. That makes two calls, and the problem is told once without page
// numbers.
TEST(MenuDraftRead, NoVisionSkipsTheOtherPagesButReadsTheText) {
    MenuDraft draft;
    draft.addPages(pictures(5, 10));
    draft.text()->setText(QStringLiteral("  STARTERS\nSoup 4.50  "));
    ScriptedReader reader;
    reader.answers->push_back({{}, ScriptedReader::Fail::NoVision});
    reader.answers->push_back({{dishJson("Starters", "Soup", 4.5)}});
    platform::testing::runTask(draft.read(reader.reading()));

    ASSERT_EQ(reader.calls->size(), 2u);
    EXPECT_EQ((*reader.calls)[1].text, QStringLiteral("STARTERS\nSoup 4.50"));
    EXPECT_TRUE((*reader.calls)[1].photos.isEmpty());
    EXPECT_EQ((*reader.calls)[1].first, 1);
    EXPECT_EQ((*reader.calls)[1].total, 0);
    EXPECT_EQ(draft.problems(),
              QStringList{QStringLiteral("The AI here can’t read photos. Paste your menu as text instead.")});
    EXPECT_EQ(draft.dishCount(), 1);
    EXPECT_TRUE(draft.text()->text().isEmpty());
}

// A read that fails completely goes back to Choose and keeps what was typed, so the owner can try
// again. The problem line starts with the source, here the text, followed by the reason without
// its error word.
TEST(MenuDraftRead, OnlyTextIsOneStep) {
    MenuDraft draft;
    draft.text()->setText(QStringLiteral("Soup 4.50"));
    ScriptedReader reader;
    reader.answers->push_back({{}, ScriptedReader::Fail::Plain, QStringLiteral("BuildError: No answer.")});
    QStringList progress;
    draft.addListener([&] { progress << draft.progress(); });
    platform::testing::runTask(draft.read(reader.reading()));
    ASSERT_EQ(reader.calls->size(), 1u);
    EXPECT_TRUE(progress.contains(QStringLiteral("Reading the text of your menu…")));
    EXPECT_EQ(draft.problems(), QStringList{QStringLiteral("Your text: No answer.")});
    EXPECT_EQ(draft.phase(), MenuDraft::Phase::Choose);
    EXPECT_EQ(draft.text()->text(), QStringLiteral("Soup 4.50")) << "nothing found keeps the text";
}

// The answer repeats the soup already in the draft, since 4.5 in the reader's JSON is 450 in a
// dish, so nothing is added. The text is cleared all the same, unlike after a failed read, and the
// owner is told that no dishes were found.
TEST(MenuDraftRead, NothingNewGivesTheNoDishesProblem) {
    MenuDraft draft({dish("Starters", "Soup", 450)});
    draft.text()->setText(QStringLiteral("Soup 4.50"));
    ScriptedReader reader;
    reader.answers->push_back({{dishJson("Starters", "Soup", 4.5)}});
    platform::testing::runTask(draft.read(reader.reading()));
    EXPECT_EQ(draft.dishCount(), 1);
    EXPECT_TRUE(draft.text()->text().isEmpty());
    EXPECT_EQ(draft.problems(), QStringList{QStringLiteral(
                                    "No dishes were found in what you gave. Take the photos straight on and "
                                    "closer, or paste the menu as text.")});
}

TEST(MenuDraftRead, NoInputStartsNothing) {
    MenuDraft draft;
    ScriptedReader reader;
    platform::testing::runTask(draft.read(reader.reading()));
    EXPECT_TRUE(reader.calls->empty());
    EXPECT_EQ(draft.phase(), MenuDraft::Phase::Choose);
}

// The gate holds the only answer, so the read is still waiting when it is cancelled. Cancelling
// returns to Review at once because the draft already has a dish. The task must still be run to
// its end after the release, as only then does the late answer arrive and get dropped.
TEST(MenuDraftRead, CancelDropsTheLateAnswer) {
    MenuDraft draft({dish("Starters", "Soup", 450)});
    draft.addPages(pictures(1, 10));
    draft.setApproved(true);
    testing::StepGate gate;
    ScriptedReader reader;
    reader.answers->push_back({{dishJson("Mains", "Pie", 12)}, ScriptedReader::Fail::None, {}, &gate});
    auto reading = draft.read(reader.reading());
    ASSERT_EQ(draft.phase(), MenuDraft::Phase::Reading);
    draft.cancel();
    EXPECT_EQ(draft.phase(), MenuDraft::Phase::Review);
    EXPECT_TRUE(draft.progress().isEmpty());
    gate.release();
    platform::testing::runTask(std::move(reading));
    EXPECT_EQ(draft.dishCount(), 1) << "the late dishes are dropped";
    EXPECT_EQ(draft.pageCount(), 1) << "pages are kept";
    EXPECT_EQ(draft.phase(), MenuDraft::Phase::Review);
}

// Both reads use the same draft and text. The first takes the stale answer and waits at the gate
// while the second runs through. When the first resumes it must see that it has been overtaken, or
// "Stale" would join or replace "Fresh".
TEST(MenuDraftRead, ANewerReadOvertakesTheOlder) {
    MenuDraft draft;
    draft.text()->setText(QStringLiteral("menu"));
    testing::StepGate gate;
    ScriptedReader reader;
    reader.answers->push_back({{dishJson("Old", "Stale", 1)}, ScriptedReader::Fail::None, {}, &gate});
    reader.answers->push_back({{dishJson("New", "Fresh", 2)}});
    auto first = draft.read(reader.reading());
    platform::testing::runTask(draft.read(reader.reading()));
    gate.release();
    platform::testing::runTask(std::move(first));
    ASSERT_EQ(draft.dishCount(), 1);
    EXPECT_EQ(draft.dishes()[0].name, "Fresh");
}

// `addPages` returns how many pages it took: 12 of 13, then 0 once the draft is full. Adding a
// category makes a ticked dish without a name under the trimmed name, which changes what would be
// saved, so the approval goes. A blank name is refused.
TEST(MenuDraft, PagesStopAtTwelveAndEditsClearTheApproval) {
    MenuDraft draft;
    EXPECT_EQ(draft.addPages(pictures(13, 4)), 12);
    EXPECT_EQ(draft.pageCount(), 12);
    EXPECT_EQ(draft.addPages(pictures(1, 4)), 0);
    EXPECT_TRUE(draft.hasInput());
    draft.setApproved(true);
    draft.removePage(0);
    EXPECT_TRUE(draft.approved()) << "taking a page off only rebuilds";
    draft.addCategory(QStringLiteral("  Desserts "));
    EXPECT_FALSE(draft.approved());
    EXPECT_EQ(draft.dishes().back().category, "Desserts");
    EXPECT_TRUE(draft.dishes().back().keep);
    EXPECT_FALSE(draft.addCategory(QStringLiteral("   ")));
}

// Text made only of blanks and line breaks is no input; one visible character is enough.
TEST(MenuDraft, HasInputNeedsPagesOrText) {
    MenuDraft draft;
    EXPECT_FALSE(draft.hasInput());
    draft.text()->setText(QStringLiteral("  \n "));
    EXPECT_FALSE(draft.hasInput());
    draft.text()->setText(QStringLiteral("x"));
    EXPECT_TRUE(draft.hasInput());
}

// The starters sit at 0 and 2, so the new dish lands at 3, behind the last of them and before the
// cake. After the sides are put in front there are three starters; renaming the mains to "
// Starters " trims the name and moves the pie in with them, which makes 4.
TEST(MenuDraft, RenameMergesAndAddGoesAfterTheCategory) {
    MenuDraft draft({dish("Starters", "Soup", 450), dish("Mains", "Pie", 1200),
                     dish("Starters", "Bread", 300), dish("Desserts", "Cake", 500)});
    draft.addDishTo(QStringLiteral("Starters"));
    ASSERT_EQ(draft.dishCount(), 5);
    EXPECT_EQ(draft.dishes()[3].category, "Starters");
    EXPECT_TRUE(draft.dishes()[3].name.empty());
    draft.addDishTo(QStringLiteral("Sides"));
    EXPECT_EQ(draft.dishes()[0].category, "Sides") << "a category no dish has starts the list";
    draft.renameCategory(QStringLiteral("Mains"), QStringLiteral(" Starters "));
    for (const MenuDish& d : draft.dishes())
        EXPECT_NE(d.category, "Mains");
    EXPECT_EQ(std::count_if(draft.dishes().begin(), draft.dishes().end(),
                            [](const MenuDish& d) { return d.category == "Starters"; }),
              4);
}

} // namespace
} // namespace harlune::ui
