// The menu drafts: batching, the reading run with its status lines, cancelling and superseding, the checks
// before saving, and the photo-storing queue against the stand-in's hosted engine.

#include "brenvik_app/src/cloud/business/menu_import/business_menu_draft.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_draft.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_apps/app_server/no_vision.h"
#include "platform/core/user_error.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace brenvik {
namespace {

using harlune::MenuDish;
using harlune::MenuPage;
using platform::testing::runTask;

// The price is in hundredths, so 450 stands for 4.50, and nullopt means no price. `keep` is left
// at its default, which the checks below count as ticked; a test that needs an unticked dish
// clears it itself.
MenuDish dish(const char* name, std::optional<std::int64_t> price, const char* category = "Mains") {
    MenuDish made;
    made.name = name;
    made.price = price;
    made.category = category;
    return made;
}

// Pages travel as base64 text. That text is plain ASCII, so reading it as Latin-1 loses nothing.
QString pageData(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// What one reading saw: the status line and progress at each call, and the calls themselves.
struct Recorder {
    // The four lists grow together, one entry per reader call, so the same index in each describes
    // the same call.
    QStringList statuses;
    std::vector<double> progress;
    std::vector<std::pair<int, int>> calls; // first page and number of pages (0 for the text)
    QStringList texts;
};

// Builds a reader that notes what the draft shows at the moment it is asked, then answers at once.
// `draft` and `seen` are captured by reference and must outlive the reading; `answer` is copied
// into the closure.
MenuReading recording(BusinessMenuDraft& draft, Recorder& seen,
                      std::function<std::vector<MenuDish>(int)> answer) {
    return [&draft, &seen, answer](QStringList pages, QString text, int first,
                                   int) -> QCoro::Task<std::vector<MenuDish>> {
        seen.statuses.append(draft.status());
        seen.progress.push_back(draft.progress());
        seen.calls.emplace_back(first, static_cast<int>(pages.size()));
        seen.texts.append(text);
        // The call is already recorded here, so `answer` gets a number counted from 1: the first
        // call sees 1, the fourth sees 4.
        co_return answer(static_cast<int>(seen.calls.size()));
    };
}

// Checks the hash against the system's own tool instead of a constant. The hash has to cover the
// decoded bytes, not the base64 text: `menuPhotoHash` receives the encoded page, while sha256sum
// reads the 5008 raw bytes (8 + 5000) from a file.
TEST(MenuDraftHash, EqualsSha256sumOfThePageBytes) {
    const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, '\x07');
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(bytes);
    // The other process opens the file by name, so bytes still in this object's write buffer would
    // be missing from its sum.
    file.flush();
    QProcess sum;
    platform::endWithApplication(sum);
    sum.start(QStringLiteral("sha256sum"), {file.fileName()});
    ASSERT_TRUE(sum.waitForFinished(10'000));
    // sha256sum prints the hash, then spaces and the file name; the part before the first space is
    // the hash.
    const QString expected = QString::fromLatin1(sum.readAllStandardOutput()).section(u' ', 0, 0);
    // A SHA-256 in hex has 64 digits. Without this check, a tool that printed nothing would show
    // up below as a wrong hash.
    ASSERT_EQ(expected.size(), 64);
    EXPECT_EQ(menuPhotoHash(pageData(bytes)), expected);
}

// Both limits apply together, and a batch closes as soon as the next page would break either one.
// Page order is kept, since the status lines name pages by their range.
TEST(MenuDraftBatches, AtMostThreePagesAndSixMillionCharacters) {
    const QString small(10, u'A');
    const QString half(3'000'000, u'A');
    const QString huge(6'000'001, u'A');
    struct Case {
        const char* what;
        QStringList pages;
        std::vector<int> sizes;
    };
    // Two halves make exactly 6,000,000 characters and still share a batch, so the limit is
    // inclusive; the small page after them would make 6,000,010 and opens the next. A page of
    // 6,000,001 is over the limit by itself, yet it is sent alone rather than dropped, and its
    // small neighbours do not join it.
    const Case cases[] = {
        {"seven small pages", QStringList(7, small), {3, 3, 1}},
        {"two halves fill a batch", {half, half, small}, {2, 1}},
        {"a huge page goes alone", {small, huge, small}, {1, 1, 1}},
        {"no pages", {}, {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        std::vector<int> sizes;
        for (const QStringList& batch : menuPageBatches(entry.pages))
            sizes.push_back(static_cast<int>(batch.size()));
        EXPECT_EQ(sizes, entry.sizes);
    }
}

// Seven pages make three batches (3, 3, 1) and the text is a fourth step. The steps run one after
// another, so the recorder sees the state before each answer.
TEST(MenuDraftReading, SevenPagesAndTextInFourSteps) {
    BusinessMenuDraft draft;
    for (int i = 0; i < 7; ++i)
        draft.pages().push_back(MenuPage{"p", pageData(QByteArray::number(i))});
    // The blanks around the text check that the reader gets it trimmed.
    draft.setText(QStringLiteral("  Soup 4.50  "));
    Recorder seen;
    runTask(draft.read(recording(draft, seen, [](int call) {
        return std::vector<MenuDish>{dish(("Dish " + std::to_string(call)).c_str(), 450)};
    })));
    // The last batch holds one page and still uses the range form, "7–7". The line is set before
    // the reader is called, otherwise the recorder would see the previous one.
    EXPECT_EQ(seen.statuses, (QStringList{QStringLiteral("Reading pages 1–3 of 7…"),
                                          QStringLiteral("Reading pages 4–6 of 7…"),
                                          QStringLiteral("Reading pages 7–7 of 7…"),
                                          QStringLiteral("Reading the text of your menu…")}));
    // Progress is the steps finished divided by all steps, the text included: 0/4, 1/4, 2/4, 3/4.
    // These quarters are exact in binary, so comparing doubles for equality works.
    EXPECT_EQ(seen.progress, (std::vector<double>{0, 0.25, 0.5, 0.75}));
    // Page numbers start at 1, so the batches begin at 1, 4 and 7. The text step passes no pages
    // and gives 1 as its first page.
    EXPECT_EQ(seen.calls, (std::vector<std::pair<int, int>>{{1, 3}, {4, 3}, {7, 1}, {1, 0}}));
    EXPECT_EQ(seen.texts.last(), QStringLiteral("Soup 4.50"));
    // Each of the four answers adds its dish to the draft. A reading that found dishes also uses
    // up its input: pages and text are empty afterwards, so reading again would not add the same
    // dishes twice.
    EXPECT_EQ(draft.dishes().size(), 4u);
    EXPECT_TRUE(draft.pages().empty());
    EXPECT_TRUE(draft.text().isEmpty());
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Review);
    EXPECT_TRUE(draft.status().isEmpty());
}

// The wording changes both the sentence and its digits. The reader finds no dishes here, which
// does not matter, because the status is recorded before the answer.
TEST(MenuDraftReading, PersianStatusWithPersianDigits) {
    BusinessMenuDraft draft;
    draft.setWording(QStringLiteral("faDigits"));
    draft.pages().push_back(MenuPage{"p", pageData("x")});
    Recorder seen;
    runTask(draft.read(recording(draft, seen, [](int) { return std::vector<MenuDish>{}; })));
    // U+200C is a zero-width non-joiner inside the Persian word. It is invisible in most editors
    // but part of the text, so it is written as an escape.
    EXPECT_EQ(seen.statuses, QStringList{QStringLiteral("در حال خواندن صفحه\u200Cهای ۱ تا ۱ از ۱…")});
}

// Text made of blanks counts as no text. With no pages either, the reading ends without calling
// the reader, and this is not reported as an error.
TEST(MenuDraftReading, NothingToReadChangesNothing) {
    BusinessMenuDraft draft;
    draft.setText(QStringLiteral("   "));
    Recorder seen;
    runTask(draft.read(recording(draft, seen, [](int) { return std::vector<MenuDish>{}; })));
    EXPECT_TRUE(seen.calls.empty());
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Choose);
    EXPECT_TRUE(draft.errors().isEmpty());
}

// Five pages would be two batches. The first one throws NoVision, the second is then not tried,
// and the text is still read, which gives two calls instead of three. The failure is reported
// once, and the dish from the text is kept beside it.
TEST(MenuDraftReading, NoVisionSkipsThePagesButReadsTheText) {
    BusinessMenuDraft draft;
    for (int i = 0; i < 5; ++i)
        draft.pages().push_back(MenuPage{"p", pageData(QByteArray::number(i))});
    draft.setText(QStringLiteral("Soup 4.50"));
    int calls = 0;
    runTask(draft.read([&calls](QStringList pages, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        ++calls;
        if (!pages.isEmpty())
            throw harlune::NoVision();
        co_return std::vector<MenuDish>{dish("Soup", 450)};
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(draft.errors(),
              QStringList{QStringLiteral("Photos cannot be read here. Paste your menu as text instead.")});
    EXPECT_EQ(draft.dishes().size(), 1u);
}

// When no dish comes back, whether the answer is empty or the reader throws, the pages stay and
// the phase returns to Choose, so the user can try again without adding the photos anew.
TEST(MenuDraftReading, FailuresAndNothingFoundKeepThePages) {
    BusinessMenuDraft draft;
    draft.pages().push_back(MenuPage{"p", pageData("x")});
    runTask(draft.read([](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        co_return std::vector<MenuDish>{};
    }));
    EXPECT_EQ(draft.errors(),
              QStringList{QStringLiteral(
                  "No dishes were found. Take a closer, straight-on photo or paste the menu text.")});
    EXPECT_EQ(draft.pages().size(), 1u);
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Choose);

    // The second reading starts from the same draft. Its error list holds just its own sentence,
    // so a new reading clears the errors of the one before.
    runTask(draft.read([](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        throw platform::UserError(QStringLiteral("The reader is down."));
        // This line is not reached, but it makes the lambda a coroutine. Without it the exception
        // would leave the call itself instead of arriving through the awaited task.
        co_return std::vector<MenuDish>{};
    }));
    EXPECT_EQ(draft.errors(), QStringList{QStringLiteral("The reader is down.")});
    EXPECT_EQ(draft.pages().size(), 1u);
}

// A reader whose answer waits until the test lets it go.
struct HeldReader {
    // Set `answer` before the reading starts, wait for `asked`, act on the draft, then call `go()`
    // and run the reading to its end. The reader holds a pointer to this object, so the object
    // must stay in place until the reading is over.
    std::vector<MenuDish> answer;
    bool asked = false;
    bool released = false;
    MenuReading reader() {
        return [this](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
            asked = true;
            // Sleeping between looks gives control back to the event loop. A plain loop would
            // block the test that has to set `released`.
            while (!released)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return answer;
        };
    }
    void go() { released = true; }
};

// Cancelling takes effect at once, while the reader is still busy. Its answer arrives later and
// must change neither the dishes nor the errors.
TEST(MenuDraftReading, CancelDropsTheLateAnswer) {
    BusinessMenuDraft draft;
    draft.dishes().push_back(dish("Bread", 200));
    draft.pages().push_back(MenuPage{"p", pageData("x")});
    HeldReader held;
    held.answer = {dish("Late soup", 450)};
    // The task is kept without being awaited, so the test can act in the middle of the reading. It
    // is moved into `runTask` at the end.
    auto reading = std::make_shared<QCoro::Task<void>>(draft.read(held.reader()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked; }, 2000));
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Reading);
    draft.cancel();
    // The draft had Bread before the reading began, so cancelling leads back to Review rather than
    // to Choose.
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Review);
    held.go();
    // Running the old reading to its end puts the late answer to the test, and keeps the coroutine
    // from outliving the draft and the held reader it uses.
    runTask(std::move(*reading));
    ASSERT_EQ(draft.dishes().size(), 1u);
    EXPECT_EQ(draft.dishes()[0].name, "Bread");
    EXPECT_TRUE(draft.errors().isEmpty());
}

// Two readings overlap on one draft. The newer starts and finishes while the older still waits, so
// the older answer comes last. The order of starting decides, not the order of arriving: "Old
// soup" is dropped.
TEST(MenuDraftReading, ANewerReadingSupersedesTheOlder) {
    BusinessMenuDraft draft;
    draft.pages().push_back(MenuPage{"p", pageData("x")});
    HeldReader slow;
    slow.answer = {dish("Old soup", 450)};
    auto older = std::make_shared<QCoro::Task<void>>(draft.read(slow.reader()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.asked; }, 2000));
    runTask(draft.read([](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        co_return std::vector<MenuDish>{dish("New soup", 500)};
    }));
    slow.go();
    runTask(std::move(*older));
    ASSERT_EQ(draft.dishes().size(), 1u);
    EXPECT_EQ(draft.dishes()[0].name, "New soup");
}

// Keys name dishes while their indexes shift. With first = {a, b, c}, inserting Bread at 1 gives
// {a, bread, b, c}; index 2 is then Cake, which becomes Tart and keeps key b; removing index 0
// leaves {bread, b, c}.
TEST(MenuDraftKeys, FollowTheirDishesThroughTheMutators) {
    BusinessMenuDraft draft;
    // Set before the dishes are replaced, so that the check below can see the approval withdrawn.
    draft.setApproved(true);
    draft.setDishes({dish("Soup", 450), dish("Cake", 300), dish("Tea", 200)});
    EXPECT_FALSE(draft.approved()) << "replacing the dishes is a change";
    const std::vector<quint64> first = draft.dishKeys();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(std::set<quint64>(first.begin(), first.end()).size(), 3u);
    EXPECT_EQ(std::count(first.begin(), first.end(), 0u), 0) << "0 is no dish's key";

    const quint64 bread = draft.insertDish(1, dish("Bread", 200));
    EXPECT_EQ(draft.dishKeys(), (std::vector<quint64>{first[0], bread, first[1], first[2]}));
    draft.editDish(2, [](MenuDish& edited) { edited.name = "Tart"; });
    EXPECT_EQ(draft.dishes()[2].name, "Tart");
    EXPECT_EQ(draft.indexOfKey(first[1]), 2);
    draft.removeDish(0);
    EXPECT_EQ(draft.dishKeys(), (std::vector<quint64>{bread, first[1], first[2]}));
    EXPECT_EQ(draft.indexOfKey(first[0]), -1) << "a removed dish's key finds nothing";
    // Out of range does nothing; an index past the end inserts at the end.
    draft.removeDish(7);
    draft.editDish(-1, [](MenuDish& edited) { edited.name = "never"; });
    // Three dishes are left at this point, so 99 becomes index 3. The draft then has four dishes,
    // and both 4 and -1 lie outside it, for which `dishKey` answers 0.
    const quint64 last = draft.insertDish(99, dish("Water", 100));
    EXPECT_EQ(draft.dishKeys().back(), last);
    EXPECT_EQ(draft.dishKey(4), 0u);
    EXPECT_EQ(draft.dishKey(-1), 0u);

    // Replaced dishes get keys never given before.
    draft.setDishes({dish("Soup", 450)});
    // Keys are not reused, even for a dish with the same name and price. A key remembered from
    // before the replacement therefore finds nothing instead of pointing at a different dish.
    EXPECT_EQ(std::count(first.begin(), first.end(), draft.dishKey(0)), 0);
    EXPECT_NE(draft.dishKey(0), bread);
}

// `dishes()` hands out the vector itself, so the draft is not told about changes made through it.
// Code that needs keys to survive an insertion has to use `insertDish`.
TEST(MenuDraftKeys, StayInRangeWhenTheVectorIsChangedDirectly) {
    BusinessMenuDraft draft;
    draft.setDishes({dish("Soup", 450)});
    const quint64 soup = draft.dishKey(0);
    // Changing a dish in place keeps its key; adding one renews them all.
    draft.dishes()[0].name = "Broth";
    EXPECT_EQ(draft.dishKey(0), soup);
    // There are now two dishes but one known key. The draft cannot tell which dish is new, so both
    // get fresh keys and the old key of Soup is no longer found.
    draft.dishes().push_back(dish("Cake", 300));
    ASSERT_EQ(draft.dishKeys().size(), 2u);
    EXPECT_NE(draft.dishKey(1), 0u);
    EXPECT_NE(draft.dishKey(0), draft.dishKey(1));
    EXPECT_EQ(draft.indexOfKey(soup), -1);
    draft.dishes().clear();
    EXPECT_TRUE(draft.dishKeys().empty());
    EXPECT_EQ(draft.dishKey(0), 0u);
    // Removing from an empty draft must be harmless; getting past this call is the check.
    draft.removeDish(0);
}

// The problems are checked in a fixed order and the first one found is reported: nothing ticked,
// then missing names, then missing prices. `problems()` gives nullopt when the draft can be saved.
TEST(MenuDraftChecks, ProblemsAndSummary) {
    struct Case {
        const char* what;
        std::vector<MenuDish> dishes;
        const char* wording;
        std::optional<QString> problem;
        QString summary;
    };
    // This dish has no price and a category of its own, but it is not ticked. In "prices missing"
    // it therefore adds to neither figure: the sentence says 2, not 3, and the summary has 2
    // categories without Drinks.
    MenuDish unticked = dish("Tea", std::nullopt, "Drinks");
    unticked.keep = false;
    // A name of one blank counts as missing. In the second case both dishes also lack a price, yet
    // the name is reported, with a count of 1. An empty category is not counted, so one ready dish
    // gives "1 dish · 0 categories".
    const Case cases[] = {
        {"nothing ticked",
         {unticked},
         "en",
         QStringLiteral("Tick at least one dish."),
         QStringLiteral("0 dishes · 0 categories")},
        {"a name missing first",
         {dish(" ", std::nullopt), dish("Soup", std::nullopt)},
         "en",
         QStringLiteral("Selected dishes without a name: 1. Enter names or untick them."),
         QStringLiteral("2 dishes · 1 category")},
        {"prices missing",
         {dish("Soup", std::nullopt), dish("Cake", std::nullopt, "Desserts"), unticked},
         "en",
         QStringLiteral("Selected dishes without a price: 2. Enter prices or untick them."),
         QStringLiteral("2 dishes · 2 categories")},
        {"ready", {dish("Soup", 450, "")}, "en", std::nullopt, QStringLiteral("1 dish · 0 categories")},
        {"persian",
         {dish("Soup", std::nullopt), dish("Cake", 300)},
         "faDigits",
         QStringLiteral("۱ غذای انتخاب\u200Cشده قیمت ندارند. قیمت را بنویسید یا انتخابشان را بردارید."),
         QStringLiteral("۲ غذا ، ۱ دسته")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        BusinessMenuDraft draft;
        draft.setWording(QString::fromUtf8(entry.wording));
        draft.dishes() = entry.dishes;
        EXPECT_EQ(draft.problems(), entry.problem);
        EXPECT_EQ(draft.summary(), entry.summary);
    }
}

// `changed()` queues the storing and `kept()` waits until the queue is done. A failure does not
// come out of `kept()`; it stays in `photoError()`, and while the page remains unstored a reading
// ends before the reader is called. Another `changed()` tries again.
TEST(SavedMenuDraftQueue, AFailedStoreBlocksReadingUntilRetried) {
    int requests = 0;
    bool refuse = true;
    MenuPhotoApi api([&](Json body) -> QCoro::Task<Json> {
        ++requests;
        if (refuse)
            throw platform::UserError(QStringLiteral("Menu photos are unavailable."));
        if (body["action"] == "keep")
            co_return Json{{"hash", body["hash"]}, {"name", body["name"]}, {"read_status", "unread"}};
        // Null is the answer to "find" for a photo the store does not have, and it leads the draft
        // on to "keep".
        co_return Json();
    });
    SavedMenuDraft draft(api, 3);
    draft.pages().push_back(MenuPage{"menu.jpg", pageData("page one")});
    draft.changed();
    runTask(draft.kept());
    EXPECT_EQ(draft.photoError(), QStringLiteral("Menu photos are unavailable."));
    int reads = 0;
    runTask(draft.read([&reads](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        ++reads;
        co_return std::vector<MenuDish>{};
    }));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Choose);
    refuse = false;
    // Reset so that the count below covers the retry and not the refused attempts.
    requests = 0;
    draft.changed();
    runTask(draft.kept());
    EXPECT_FALSE(draft.photoError());
    EXPECT_EQ(requests, 2); // find, then keep
    ASSERT_EQ(draft.photos().size(), 1u);
    EXPECT_EQ(draft.photos()[0]["hash"], menuPhotoHash(pageData("page one")).toStdString());
}

// A menu photo store in memory: "find" answers what it holds, "keep" holds a photo (waiting while `held`),
// "delete" drops one (or fails while `refuseDelete`); every action is recorded in order.
struct MemoryPhotoStore {
    // Keyed by the photo's hash, so keeping the same content twice leaves one entry.
    std::map<std::string, Json> photos;
    std::vector<std::string> actions;
    bool held = false;
    bool refuseDelete = false;

    // The returned api points back at this store, so the store must outlive the drafts that use
    // it. The tests declare the store first for that reason.
    MenuPhotoApi api() {
        return MenuPhotoApi([this](Json body) -> QCoro::Task<Json> {
            const std::string action = body["action"].get<std::string>();
            const std::string hash = body["hash"].get<std::string>();
            // Recorded before any waiting or failing, so a held "keep" and a refused "delete" also
            // appear in the list.
            actions.push_back(action);
            if (action == "find") {
                const auto found = photos.find(hash);
                co_return found == photos.end() ? Json() : found->second;
            }
            if (action == "keep") {
                while (held)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                Json record{{"hash", hash}, {"name", body["name"]}, {"read_status", "unread"}};
                photos[hash] = record;
                co_return record;
            }
            if (action == "delete") {
                // Thrown before the erase: a refused delete leaves the photo in the store.
                if (refuseDelete)
                    throw platform::UserError(QStringLiteral("The photo couldn’t be deleted."));
                photos.erase(hash);
            }
            co_return Json();
        });
    }
};

// Photos are matched by the hash of their content, not by name: the page is "here.jpg" and the
// stored photo "tablet.jpg". The "find" succeeds, so no "keep" with the whole photo follows.
TEST(SavedMenuDraftQueue, APhotoTheStoreHasIsFoundAndNotSentAgain) {
    MemoryPhotoStore store;
    const QString page = pageData("kept on another device");
    const std::string hash = menuPhotoHash(page).toStdString();
    store.photos[hash] = Json{{"hash", hash}, {"name", "tablet.jpg"}, {"read_status", "read"}};
    SavedMenuDraft draft(store.api(), 3);
    draft.pages().push_back(MenuPage{"here.jpg", page});
    draft.changed();
    runTask(draft.kept());
    EXPECT_EQ(store.actions, (std::vector<std::string>{"find"}));
    ASSERT_EQ(draft.photos().size(), 1u);
    // The store's own description is kept, not one made from the page.
    EXPECT_EQ(draft.photos()[0]["name"], "tablet.jpg");
    EXPECT_FALSE(draft.photoError());
}

TEST(SavedMenuDraftQueue, RemovingWaitsForThePendingSaveAndAFailedDeleteChangesNothing) {
    MemoryPhotoStore store;
    SavedMenuDraft draft(store.api(), 3);
    const QString page = pageData("page to remove");
    draft.pages().push_back(MenuPage{"one.jpg", page});
    draft.changed();
    runTask(draft.kept());
    ASSERT_EQ(draft.photos().size(), 1u);
    // A copy, because the draft's list of photos changes while the removal is under way.
    const Json kept = draft.photos()[0];

    // A second page is being saved while the first is removed: the delete goes only after the keep.
    store.held = true;
    draft.pages().push_back(MenuPage{"two.jpg", pageData("second page")});
    draft.changed();
    auto removing = std::make_shared<QCoro::Task<void>>(draft.remove(kept));
    // Long enough for about ten of the store's 5 ms waits, so a delete that did not wait for the
    // save would show up by now.
    QTest::qWait(50);
    EXPECT_EQ(std::count(store.actions.begin(), store.actions.end(), "delete"), 0);
    // Must come before `runTask`: the removal waits for the held "keep", and nothing could release
    // it once the test itself waits.
    store.held = false;
    runTask(std::move(*removing));
    ASSERT_GE(store.actions.size(), 2u);
    EXPECT_EQ(store.actions[store.actions.size() - 2], "keep");
    EXPECT_EQ(store.actions.back(), "delete");
    // The photo and its unread page are both gone; the other stays.
    ASSERT_EQ(draft.photos().size(), 1u);
    EXPECT_EQ(draft.photos()[0]["name"], "two.jpg");
    ASSERT_EQ(draft.pages().size(), 1u);
    EXPECT_EQ(draft.pages()[0].name, "two.jpg");

    store.refuseDelete = true;
    // Unlike a failed save, a failed delete reaches the caller as an exception. The draft drops
    // the photo and its page after the store has agreed, so both are still there.
    EXPECT_THROW(runTask(draft.remove(draft.photos()[0])), platform::UserError);
    EXPECT_EQ(draft.photos().size(), 1u);
    EXPECT_EQ(draft.pages().size(), 1u);
}

class SavedMenuDraftEngine : public ::testing::Test {
protected:
    // The model has to be ready before the first call, which creates the app that the photos
    // belong to. The longer limit covers building it from a template.
    void SetUp() override {
        remote = std::make_unique<testing::RemoteEngine>();
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
        app = runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                                  Json{{"name", "Olive"}, {"duz", false}}),
                      std::chrono::seconds(60))
                  .get<qint64>();
    }
    // GoogleTest calls TearDown even when SetUp failed, so the model may not exist yet.
    void TearDown() override {
        if (model)
            model->dispose();
    }
    // The engine's menu photos, counting the actions sent.
    MenuPhotoApi countingApi() {
        const MenuPhotoApi real = makeMenuPhotoApi(*model);
        return MenuPhotoApi([this, real](Json body) -> QCoro::Task<Json> {
            // The action is read before the body is moved on to the real sender; afterwards the
            // body may be empty.
            actions.push_back(body["action"].get<std::string>());
            co_return co_await real.sender()(std::move(body));
        });
    }
    int sent(const char* action) const {
        return static_cast<int>(std::count(actions.begin(), actions.end(), action));
    }
    std::vector<std::string> actions;
    // Declared before the model, so it is destroyed after it: members go in reverse order, and the
    // model still has its engine when it ends.
    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    qint64 app = 0;
};

// Three pages are queued, two of them with the same content. The repeated one is recognised by the
// draft itself and costs no request, which leaves two finds and two keeps. The photos follow the
// order of the pages, and the first name stays.
TEST_F(SavedMenuDraftEngine, PagesAreStoredOnceInOrderAndComeBackOnLoad) {
    SavedMenuDraft draft(countingApi(), app);
    const QString first = pageData("first page bytes");
    const QString second = pageData("second page bytes");
    draft.pages().push_back(MenuPage{"one.jpg", first});
    draft.changed();
    // The same page again, and a new one, queued behind the first step.
    draft.pages().push_back(MenuPage{"one again.jpg", first});
    draft.pages().push_back(MenuPage{"two.jpg", second});
    draft.changed();
    EXPECT_TRUE(draft.keeping());
    runTask(draft.kept(), std::chrono::seconds(30));
    ASSERT_EQ(draft.photos().size(), 2u);
    EXPECT_EQ(draft.photos()[0]["name"], "one.jpg");
    EXPECT_EQ(draft.photos()[1]["name"], "two.jpg");
    EXPECT_EQ(sent("keep"), 2);
    EXPECT_EQ(sent("find"), 2);

    // A second draft for the same app shares nothing with the first but the engine, so what
    // `load()` brings back really was stored. Its pages are still unread, hence the phase Choose.
    SavedMenuDraft again(makeMenuPhotoApi(*model), app);
    runTask(again.load(), std::chrono::seconds(30));
    ASSERT_EQ(again.pages().size(), 2u);
    EXPECT_EQ(again.pages()[1].content, second);
    EXPECT_EQ(again.phase(), BusinessMenuDraft::Phase::Choose);

    // Deleting drops the stored photo and its page.
    runTask(again.remove(again.photos()[0]), std::chrono::seconds(30));
    EXPECT_EQ(again.photos().size(), 1u);
    EXPECT_EQ(again.pages().size(), 1u);
    // One more fresh draft shows that the deletion reached the engine and not just the draft's own
    // lists.
    SavedMenuDraft third(makeMenuPhotoApi(*model), app);
    runTask(third.load(), std::chrono::seconds(30));
    EXPECT_EQ(third.photos().size(), 1u);
}

// The reading starts right after `changed()`, without waiting for `kept()`, so it has to let the
// storing finish first. The bytes are no image: the engine's refusal becomes one error, and the
// page stays for another try.
TEST_F(SavedMenuDraftEngine, AStoredPageThatCannotBeReadReportsItsFailure) {
    SavedMenuDraft draft(makeMenuPhotoApi(*model), app);
    draft.pages().push_back(MenuPage{"one.jpg", pageData("no picture at all")});
    draft.changed();
    int screenReads = 0;
    runTask(draft.read([&screenReads](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        ++screenReads;
        co_return std::vector<MenuDish>{};
    }),
            std::chrono::seconds(60));
    // The page went to the engine by its hash, not through the screen's reader.
    EXPECT_EQ(screenReads, 0);
    EXPECT_EQ(draft.errors().size(), 1);
    EXPECT_EQ(draft.pages().size(), 1u);
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Choose);
}

TEST_F(SavedMenuDraftEngine, ReadPhotoDuringAReadingDoesNothing) {
    SavedMenuDraft draft(makeMenuPhotoApi(*model), app);
    draft.pages().push_back(MenuPage{"one.jpg", pageData("page")});
    HeldReader held;
    draft.setText(QStringLiteral("Soup 4.50"));
    // With the page gone again, the text is all there is to read. That matters because text goes
    // to the reader passed in, while a stored page would go to the engine and `held` would not be
    // asked.
    draft.pages().clear();
    auto reading = std::make_shared<QCoro::Task<void>>(draft.read(held.reader()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked; }, 5000));
    // While a reading runs, `readPhoto` returns without adding the photo as a page or starting a
    // second reading. The empty page list below shows it.
    runTask(draft.readPhoto(Json{{"hash", "x"}, {"name", "other.jpg"}, {"base64", "AAAA"}}, held.reader()));
    EXPECT_TRUE(draft.pages().empty());
    held.go();
    runTask(std::move(*reading));
}

} // namespace
} // namespace brenvik
