/*
 * Sends change requests through the manager with scripted model replies and checks what is stored,
 * counted, logged and shown for each outcome. Tests fill `replies` in the order the model is
 * asked, use `onAsk` to look at or alter state while a change is under way, and read `prompts` to
 * see what was sent. changeDraft stores its result in the draft and answers with a chat message;
 * the calls on the live app save to the app itself and give back no text on success or the reason
 * on failure. Both paths share the busy labels and the monthly count of changes.
 */
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace harlune::testing::change_requests_test {
namespace {

using platform::testing::runTask;

// A bakery whose template core needs the menu's name and price fields.
AppSpec bakery() {
    // The core lists the menu's two fields and says nothing of opening_hours, so tests can alter
    // that table without touching the core. Stored specs are compared with a fresh bakery(), so
    // the value has to come back from JSON unchanged.
    return AppSpec::fromJson(Json::parse(R"({"name": "Rosa", "summary": "A bakery",
        "core": {"template": "own", "pages": [], "tables": {"menu": ["name", "price"]}, "blocks": {}},
        "tables": [
            {"id": "menu", "title": "Menu", "access": ["read"], "fields": [
                {"id": "name", "label": "Name", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]},
            {"id": "opening_hours", "title": "Opening hours", "kind": "single", "fields": [
                {"id": "hours", "label": "Hours", "type": "text"}]}],
        "pages": [{"id": "home", "title": "Home", "blocks": [{"type": "text", "text": "Welcome"}]}]})"));
}

// Answers the first question, which part to change. The reply queued after it is then taken as the
// new fields of the menu.
const QString pickMenu = QStringLiteral(R"({"kind": "table", "target": "menu"})");
const QString menuWithoutPrice =
    QStringLiteral(R"({"fields": [{"id": "name", "label": "Name", "type": "text"}]})");
// Keeps both fields the core needs and adds a third, so the change is accepted and can be
// recognised by a field count of 3.
const QString menuWithPhoto = QStringLiteral(
    R"({"fields": [{"id": "name", "label": "Name", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}, {"id": "photo", "label": "Photo", "type": "image"}]})");
const QString stillWorking = QStringLiteral("I’m still working on the last change. One moment.");

// A request of exactly `size` characters that goes to the model.
QString requestOf(int size) {
    // This text has 24 characters, so requestOf(80) adds 56 letters. Ending in a letter rather
    // than the space, the request keeps its length when it is trimmed.
    QString text = QStringLiteral("add a photo to the menu ");
    while (text.size() < size)
        text += QLatin1Char('a');
    return text.left(size);
}

// Joins the text of all messages, so a check for some words does not depend on which message
// carries them.
QString promptOfLook(const QList<ChatMessage>& messages) {
    QString text;
    for (const ChatMessage& message : messages)
        text += message.content();
    return text;
}

class ChangeRequestsTest : public ManagerFixture {
protected:
    qint64 addBakery() {
        return addApp(QStringLiteral("Rosa"), firstPort, QStringLiteral("stopped"),
                      QString::fromStdString(bakery().toJson().dump()));
    }
    qint64 changesThisMonth() { return manager->aiChanges().used; }
    // Reads the stored draft anew on each call; a copy taken earlier does not follow later
    // changes. A missing draft is recorded as a failure and replaced by an empty one, because
    // ASSERT cannot be used in a function that returns a value.
    AppDraft storedDraft(qint64 id) {
        const std::optional<AppDraft> draft = manager->draft(id);
        EXPECT_TRUE(draft);
        return draft.value_or(AppDraft{});
    }
};

TEST_F(ChangeRequestsTest, RefusedRequestsLeaveNoTrace) {
    const qint64 id = addBakery();
    // The long request is one character over the limit: 2,001 is refused here, while the label
    // test below gets 2,000 accepted.
    const struct {
        const char* name;
        QString request;
        bool busy;
        QString answer;
    } cases[] = {
        {"empty", QStringLiteral("   \n"), false, QStringLiteral("Tell me what to change.")},
        {"too long", requestOf(2001), false,
         QStringLiteral(
             "That’s a lot at once: ask for one or two changes at a time (under 2,000 characters).")},
        {"busy", QStringLiteral("make the cover smaller"), true, stillWorking},
    };
    for (const auto& c : cases) {
        // Sets the label by hand to stand for another step at work on the same app. The refused
        // request must neither replace nor remove it.
        if (c.busy)
            manager->busy.insert(id, QStringLiteral("Reading your picture…"));
        const DraftMessage answer = runTask(manager->changeDraft(id, c.request));
        EXPECT_EQ(answer.text, c.answer) << c.name;
        EXPECT_TRUE(answer.error) << c.name;
        EXPECT_FALSE(answer.mine) << c.name;
        // storedDraft() also fails when there is no draft, so a refused request must still leave
        // one that can be read, with an empty chat.
        EXPECT_TRUE(storedDraft(id).chat.empty()) << c.name;
        EXPECT_EQ(manager->failedRequests.value(id), 0) << c.name << ": a refusal is no failed request";
        EXPECT_EQ(manager->busy.value(id), c.busy ? QStringLiteral("Reading your picture…") : QString())
            << c.name << ": another step's label stays";
        manager->busy.remove(id);
    }
    EXPECT_TRUE(prompts.empty());
}

// The draft path raises for an unknown id, whereas changeAnything on the live app answers with the
// text "The app is gone."
TEST_F(ChangeRequestsTest, AMissingAppRaises) {
    EXPECT_ANY_THROW(runTask(manager->changeDraft(999, QStringLiteral("make it blue"))));
}

TEST_F(ChangeRequestsTest, LabelCutsLongRequests) {
    const qint64 id = addBakery();
    // The label shows up to 80 characters: a request of 80 appears whole, and one of 81 appears as
    // its first 80 followed by an ellipsis.
    const struct {
        int size;
        bool cut;
    } cases[] = {{80, false}, {81, true}, {2000, true}};
    for (const auto& c : cases) {
        const QString request = requestOf(c.size);
        QString seen;
        // The label has to be read while the model is being asked, since it is gone once
        // changeDraft returns.
        onAsk = [&] { seen = manager->busy.value(id); };
        replies = {pickMenu, menuWithPhoto};
        const DraftMessage answer = runTask(manager->changeDraft(id, request));
        const QString shown = c.cut ? request.left(80) + QStringLiteral("…") : request;
        EXPECT_EQ(seen, QStringLiteral("Working on “") + shown + QStringLiteral("”…")) << c.size;
        EXPECT_FALSE(manager->busy.contains(id)) << c.size;
        EXPECT_FALSE(answer.error) << c.size << ": " << answer.text.toStdString();
        // The next case starts from a menu without the photo again.
        AppDraft draft = storedDraft(id);
        // If the photo field stayed, the same scripted reply would match the menu as it stands and
        // the next case would find nothing to change.
        draft.spec = bakery();
        manager->saveDraft(id, draft);
    }
}

TEST_F(ChangeRequestsTest, AnAcceptedChangeGoesIntoTheDraftOnly) {
    const qint64 id = addBakery();
    // Creates the draft before the request, so its rev can serve as the starting point.
    const qint64 revBefore = manager->startDraft(id).rev;
    std::vector<QString> chatDuringWork;
    onAsk = [&] {
        // The model is asked twice, once for the pick and once for the fields, so the list is
        // emptied each time to hold one view of the chat and not two.
        chatDuringWork.clear();
        for (const DraftMessage& message : storedDraft(id).chat)
            chatDuringWork.push_back(message.text);
    };
    replies = {pickMenu, menuWithPhoto};
    // The spaces around the request are there on purpose: the chat must show the trimmed text.
    const DraftMessage answer =
        runTask(manager->changeDraft(id, QStringLiteral("  add a photo to the menu ")));

    EXPECT_FALSE(answer.error) << answer.text.toStdString();
    EXPECT_FALSE(answer.text.isEmpty());
    EXPECT_EQ(answer.at, clock.nowMs());
    EXPECT_EQ(chatDuringWork, std::vector<QString>{QStringLiteral("add a photo to the menu")})
        << "the request shows before the work is done";
    const AppDraft draft = storedDraft(id);
    // One step for the whole change, although two messages, the request and the answer, were added
    // to the chat.
    EXPECT_EQ(draft.rev, revBefore + 1);
    ASSERT_NE(draft.spec.table("menu"), nullptr);
    EXPECT_EQ(draft.spec.table("menu")->fields.size(), 3u);
    ASSERT_EQ(draft.chat.size(), 2u);
    EXPECT_TRUE(draft.chat[0].mine);
    EXPECT_EQ(draft.chat[0].text, QStringLiteral("add a photo to the menu"));
    // The returned message is the one stored, down to its time, so the caller need not add it to
    // the chat.
    EXPECT_EQ(draft.chat[1], answer);
    EXPECT_EQ(manager->app(id)->spec(), bakery()) << "the live app is untouched";
    EXPECT_EQ(changesThisMonth(), 1);
    EXPECT_FALSE(manager->busy.contains(id));
}

TEST_F(ChangeRequestsTest, OnlyCoreNotesIsAnErrorAndKeepsTheDraft) {
    const qint64 id = addBakery();
    const qint64 revBefore = manager->startDraft(id).rev;
    // The model drops the price the website needs.
    replies = {pickMenu, menuWithoutPrice};
    // The core wants name and price and the reply offers the name alone. The price is kept, which
    // leaves nothing changed, so the request ends as an error with the same rev, no counted change
    // and one failed request.
    const DraftMessage answer = runTask(manager->changeDraft(id, QStringLiteral("drop the prices")));
    EXPECT_TRUE(answer.error);
    EXPECT_TRUE(
        answer.text.startsWith(QStringLiteral("I left that as it is: your website needs it to work.\n")))
        << answer.text.toStdString();
    // The first line alone is not enough: text about what was kept has to follow it.
    EXPECT_GT(answer.text.size(),
              QStringLiteral("I left that as it is: your website needs it to work.\n").size());
    const AppDraft draft = storedDraft(id);
    EXPECT_EQ(draft.rev, revBefore);
    EXPECT_EQ(draft.spec, bakery());
    EXPECT_EQ(changesThisMonth(), 0);
    EXPECT_EQ(manager->failedRequests.value(id), 1);
}

TEST_F(ChangeRequestsTest, NothingToChangeAndFailuresAreAnswers) {
    const qint64 id = addBakery();
    // In the first case the entry 42 cannot be read as a field, so the table step brings no change
    // and the fallbacks follow. In the second, three unusable replies use up the tries for the
    // pick. The answers are compared by their beginning because the second goes on with details of
    // the error.
    const struct {
        const char* name;
        std::deque<QString> replies;
        QString answer;
    } cases[] = {
        {"nothing found",
         {pickMenu, QStringLiteral(R"({"fields": [42]})")},
         QStringLiteral("I couldn’t find anything to change for that. Try naming the part, e.g. “on the home "
                        "page, …” or “the bookings form should ask for…”.")},
        {"the model never answers",
         {QStringLiteral("nope"), QStringLiteral("nope"), QStringLiteral("nope")},
         QStringLiteral("I couldn’t do that: ")},
    };
    for (const auto& c : cases) {
        // Fallback tries find no reply left and fail.
        replies = c.replies;
        const DraftMessage answer = runTask(manager->changeDraft(id, QStringLiteral("tidy the menu")));
        EXPECT_TRUE(answer.error) << c.name;
        EXPECT_TRUE(answer.text.startsWith(c.answer)) << c.name << ": " << answer.text.toStdString();
        EXPECT_EQ(storedDraft(id).spec, bakery()) << c.name;
        // Both cases use the same app and its chat grows, so the newest message is the one to
        // compare.
        EXPECT_EQ(storedDraft(id).chat.back(), answer) << c.name;
        EXPECT_FALSE(manager->busy.contains(id)) << c.name;
    }
}

// Two failures give a count of 0 changes and 2 failed requests. A success makes it 1 change and
// leaves the 2 failures. The third failure then adds a change, making 2, and sets the failures
// back to 0, so the fourth starts again at 1.
TEST_F(ChangeRequestsTest, EveryThirdFailureCountsAsAChange) {
    const qint64 id = addBakery();
    const auto fail = [&] {
        // With no reply queued the model step fails, and these words match no rule that could do
        // the change without a model.
        replies.clear();
        const DraftMessage answer = runTask(manager->changeDraft(id, QStringLiteral("do the thing")));
        EXPECT_TRUE(answer.error);
    };
    fail();
    fail();
    EXPECT_EQ(changesThisMonth(), 0);
    EXPECT_EQ(manager->failedRequests.value(id), 2);
    // A success in between does not reset the failures.
    replies = {pickMenu, menuWithPhoto};
    EXPECT_FALSE(runTask(manager->changeDraft(id, QStringLiteral("add a photo to the menu"))).error);
    EXPECT_EQ(changesThisMonth(), 1);
    fail();
    EXPECT_EQ(changesThisMonth(), 2);
    EXPECT_EQ(manager->failedRequests.value(id), 0);
    fail();
    EXPECT_EQ(changesThisMonth(), 2);
    EXPECT_EQ(manager->failedRequests.value(id), 1);
}

TEST_F(ChangeRequestsTest, ASecondRequestWhileOneRunsIsRefusedWithoutTrace) {
    const qint64 id = addBakery();
    const qint64 other = addApp(QStringLiteral("Other"), firstPort + 1);
    std::optional<DraftMessage> second;
    std::optional<QString> live;
    std::optional<DraftMessage> otherApp;
    // Runs inside the first request while it waits for the model, so the calls in here truly
    // overlap with it.
    onAsk = [&] {
        // The model is asked more than once, but the overlapping calls are to be made a single
        // time.
        if (second)
            return;
        second = runTask(manager->changeDraft(id, QStringLiteral("make the cover smaller")));
        live = runTask(manager->changeAnything(id, QStringLiteral("make the cover smaller")));
        // These words are handled by a rule without the model. That keeps this request from taking
        // a reply queued for the first one.
        otherApp = runTask(manager->changeDraft(other, QStringLiteral("the picture at the top is too big")));
    };
    replies = {pickMenu, menuWithPhoto};
    const DraftMessage first = runTask(manager->changeDraft(id, QStringLiteral("add a photo to the menu")));
    EXPECT_FALSE(first.error);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, stillWorking);
    EXPECT_TRUE(second->error);
    EXPECT_EQ(live, stillWorking) << "live changes share the guard";
    ASSERT_TRUE(otherApp);
    EXPECT_FALSE(otherApp->error) << "another app's change runs side by side";
    const AppDraft draft = storedDraft(id);
    // The two messages are the first request and its answer; neither refused call added anything.
    ASSERT_EQ(draft.chat.size(), 2u);
    EXPECT_EQ(draft.chat[0].text, QStringLiteral("add a photo to the menu"));
}

TEST_F(ChangeRequestsTest, ChangesStoredInTheDraftMeanwhileStay) {
    const qint64 id = addBakery();
    // Saves a file and a message to the draft halfway through the change. The change must
    // therefore put its result into the draft as stored at the end; writing back the copy it
    // started with would lose both.
    onAsk = [&] {
        AppDraft meanwhile = storedDraft(id);
        meanwhile.files.append(QStringLiteral("/files/abc.jpg"));
        meanwhile.chat.push_back(DraftMessage{QStringLiteral("A photo arrived"), false, false, 5});
        manager->saveDraft(id, meanwhile);
        onAsk = nullptr;
    };
    replies = {pickMenu, menuWithPhoto};
    const DraftMessage answer = runTask(manager->changeDraft(id, QStringLiteral("add a photo to the menu")));
    const AppDraft draft = storedDraft(id);
    EXPECT_EQ(draft.files, QStringList{QStringLiteral("/files/abc.jpg")});
    // The order is the request, the message that came in meanwhile, then the answer, which is
    // added at the end.
    ASSERT_EQ(draft.chat.size(), 3u);
    EXPECT_EQ(draft.chat[1].text, QStringLiteral("A photo arrived"));
    EXPECT_EQ(draft.chat[2], answer);
    EXPECT_EQ(draft.spec.table("menu")->fields.size(), 3u);
}

// A pending photo: a failed step keeps it for the next request, which uses it and clears it.
TEST_F(ChangeRequestsTest, APendingPictureStaysUntilARequestUsesIt) {
    const qint64 id = addBakery();
    AppDraft draft = manager->startDraft(id);
    const QString photo = QStringLiteral("/files/k3j4h5g6f7d8s9a0.jpg");
    draft.picture = photo;
    draft.pictureNotes = QStringLiteral("Picture (photo): a chocolate cake");
    manager->saveDraft(id, draft);

    // Three unusable replies make the pick fail, so the request ends before anything is done with
    // the picture.
    replies = {QStringLiteral("nope"), QStringLiteral("nope"), QStringLiteral("nope")};
    const DraftMessage failed = runTask(manager->changeDraft(id, QStringLiteral("make it nicer")));
    EXPECT_TRUE(failed.error);
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("I couldn’t do that: "))) << failed.text.toStdString();
    EXPECT_EQ(storedDraft(id).picture, photo);
    EXPECT_EQ(storedDraft(id).pictureNotes, draft.pictureNotes);
    EXPECT_EQ(storedDraft(id).rev, draft.rev);

    // No new replies are queued: with a picture pending, these words have to lead to the cover
    // without a usable model answer.
    const DraftMessage used = runTask(manager->changeDraft(id, QStringLiteral("use it as the cover")));
    EXPECT_FALSE(used.error) << used.text.toStdString();
    const AppDraft after = storedDraft(id);
    // The picture and its notes go together, so the next request does not use the same photo
    // again.
    EXPECT_FALSE(after.picture);
    EXPECT_FALSE(after.pictureNotes);
    EXPECT_EQ(after.rev, draft.rev + 1);
    // siteValue gives a null pointer for a setting that is not there, so this check has to stop
    // the test before the pointer is read.
    ASSERT_NE(after.spec.siteValue("hero"), nullptr);
    EXPECT_EQ(*after.spec.siteValue("hero"), photo.toStdString());
}

TEST_F(ChangeRequestsTest, APhotoThatFindsNoRoomIsAnErrorAndStaysPending) {
    AppSpec spec = bakery();
    Json images = Json::array();
    // Fills the gallery with 24 different pictures, gallery100000000 to gallery100000023, which
    // leaves no room for one more.
    for (int i = 0; i < 24; ++i)
        images.push_back("/files/gallery" + std::to_string(100000000 + i) + ".jpg");
    spec.pages[0].blocks.push_back(
        Block{Json{{"type", "gallery"}, {"title", "Gallery"}, {"images", images}}});
    const qint64 id = addApp(QStringLiteral("Rosa"), firstPort, QStringLiteral("stopped"),
                             QString::fromStdString(spec.toJson().dump()));
    AppDraft draft = manager->startDraft(id);
    // Makes sure the gallery block came through storing and loading. Without it the request would
    // fail for another reason than a full gallery.
    ASSERT_EQ(draft.spec.pages[0].blocks.size(), 2u);
    draft.picture = QStringLiteral("/files/k3j4h5g6f7d8s9a0.jpg");
    manager->saveDraft(id, draft);

    const DraftMessage answer = runTask(manager->changeDraft(id, QStringLiteral("put it in the gallery")));
    EXPECT_TRUE(answer.error);
    EXPECT_TRUE(answer.text.contains(QStringLiteral("wasn’t added"))) << answer.text.toStdString();
    const AppDraft after = storedDraft(id);
    EXPECT_EQ(after.spec, draft.spec);
    EXPECT_EQ(after.rev, draft.rev);
    EXPECT_EQ(after.picture, draft.picture) << "the owner may still use it elsewhere";
    EXPECT_EQ(changesThisMonth(), 0);
}

// Change runs on the live app

TEST_F(ChangeRequestsTest, LiveRunSavesCountsAndLogs) {
    const qint64 id = addBakery();
    QStringList labels;
    QObject::connect(manager.get(), &AppsManager::changed, manager.get(),
                     [&] { labels.append(manager->busy.value(id, QStringLiteral("<none>"))); });
    const std::optional<QString> outcome =
        runTask(manager->changeAnything(id, QStringLiteral("the picture at the top is too big")));
    // No text means success; a text would be the reason to show to the user.
    EXPECT_FALSE(outcome) << outcome.value_or(QString()).toStdString();
    const AppSpec saved = manager->app(id)->spec();
    ASSERT_NE(saved.siteValue("hero_height"), nullptr);
    // The bakery sets no height, which counts as tall, so one step smaller is medium.
    EXPECT_EQ(*saved.siteValue("hero_height"), "medium");
    EXPECT_EQ(changesThisMonth(), 1);
    ASSERT_FALSE(logLines.empty());
    // The log line is made of the app's name and the busy label, so a new label wording changes
    // the log too.
    EXPECT_EQ(logLines.back(),
              QStringLiteral("Changed app Rosa: Working on “the picture at the top is too big”…"));
    ASSERT_FALSE(labels.isEmpty());
    // Only the first and last labels are checked, which leaves room for further signals in
    // between.
    EXPECT_EQ(labels.first(), QStringLiteral("Working on “the picture at the top is too big”…"));
    EXPECT_EQ(labels.last(), QStringLiteral("<none>"));
    EXPECT_FALSE(manager->busy.contains(id));
}

TEST_F(ChangeRequestsTest, LiveRunOutcomes) {
    const qint64 id = addBakery();
    manager->busy.insert(id, QStringLiteral("Reading your picture…"));
    // The live path refuses with the same text as the draft path, and the label of the step at
    // work stays.
    EXPECT_EQ(runTask(manager->changePage(id, QStringLiteral("home"), QStringLiteral("x"))), stillWorking);
    EXPECT_EQ(manager->busy.value(id), QStringLiteral("Reading your picture…"));
    manager->busy.remove(id);
    EXPECT_EQ(runTask(manager->changeAnything(999, QStringLiteral("x"))), QStringLiteral("The app is gone."));

    const auto failing = [](AppSpec) -> QCoro::Task<AppSpec> {
        throw BuildError(QStringLiteral("The model is confused."));
        // Never reached, yet needed: co_return makes this lambda a coroutine. Without it the
        // exception would be thrown by the call itself and not from within the task.
        co_return AppSpec{};
    };
    // The message of a BuildError becomes the outcome. The label is removed on this way out as
    // well, or the app would stay busy for good.
    EXPECT_EQ(runTask(manager->runChange(id, QStringLiteral("Trying…"), failing)),
              QStringLiteral("The model is confused."));
    EXPECT_FALSE(manager->busy.contains(id));
    EXPECT_EQ(manager->app(id)->spec(), bakery());
    EXPECT_EQ(changesThisMonth(), 0);
}

TEST_F(ChangeRequestsTest, LiveRunThatOnlyLosesTheCoreSavesNothing) {
    const qint64 id = addBakery();
    // One reply is enough, because changeTable names the table and no pick is asked for.
    replies = {menuWithoutPrice};
    const std::optional<QString> outcome =
        runTask(manager->changeTable(id, QStringLiteral("menu"), QStringLiteral("drop the prices")));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->startsWith(QStringLiteral("I left that as it is. "))) << outcome->toStdString();
    EXPECT_EQ(manager->app(id)->spec(), bakery());
    EXPECT_EQ(changesThisMonth(), 0);
    // The single line is the one about the core; no "Changed app" line is written when nothing was
    // saved.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Kept the core of Rosa: ")))
        << logLines[0].toStdString();
}

TEST_F(ChangeRequestsTest, LiveTableAndPageChanges) {
    const qint64 id = addBakery();
    QString seen;
    onAsk = [&] { seen = manager->busy.value(id); };
    replies = {QStringLiteral(
        R"({"fields": [{"id": "hours", "label": "Hours", "type": "text"}, {"id": "note", "label": "Note", "type": "text"}]})")};
    EXPECT_FALSE(
        runTask(manager->changeTable(id, QStringLiteral("opening_hours"), QStringLiteral("add a note"))));
    EXPECT_EQ(seen, QStringLiteral("Changing opening hours…"));
    // Kept in a local because table() gives a pointer into the spec, which has to outlive the
    // checks below.
    const AppSpec changed = manager->app(id)->spec();
    const TableSpec* hours = changed.table("opening_hours");
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->fields.size(), 2u);
    // The reply holds fields and nothing else, so the kind and title must come from the old table.
    EXPECT_TRUE(hours->single);
    EXPECT_EQ(hours->title, "Opening hours");

    replies = {QStringLiteral(
        R"({"blocks": [{"type": "text", "text": "Welcome"}, {"type": "text", "text": "Since 1990"}]})")};
    EXPECT_FALSE(runTask(manager->changePage(id, QStringLiteral("home"), QStringLiteral("say since 1990"))));
    EXPECT_EQ(seen, QStringLiteral("Changing the page…"));
    EXPECT_EQ(manager->app(id)->spec().page("home")->blocks.size(), 2u);
    EXPECT_EQ(changesThisMonth(), 2);
}

TEST_F(ChangeRequestsTest, LookFromAPictureNeedsAVisionModel) {
    const qint64 id = addBakery();
    // Takes away the model that reads pictures, so the request must end before any prompt is sent.
    vision = std::nullopt;
    QStringList labels;
    QObject::connect(manager.get(), &AppsManager::changed, manager.get(),
                     [&] { labels.append(manager->busy.value(id, QStringLiteral("<none>"))); });
    EXPECT_EQ(runTask(manager->changeLook(id, QString(), QStringLiteral("iVBORw0KGgo="))),
              QStringLiteral("No AI that can see pictures is downloaded."));
    // Exactly two signals: even a change refused this early sets its label and then clears it.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Changing the look…"), QStringLiteral("<none>")}));
    EXPECT_EQ(manager->app(id)->spec(), bakery());
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ChangeRequestsTest, LookFromAPictureReadsItThenAsksForTheLook) {
    const qint64 id = addBakery();
    replies = {QStringLiteral(
        R"({"kind": "website", "style": "bold and dark", "accent": "#112233", "dark": true, "font": "serif", "content": ""})")};
    // The look itself gets no usable answer and is decided by the words.
    runTask(manager->changeLook(id, QString(), QStringLiteral("iVBORw0KGgo=")));
    // At least two, since the look step may ask again after a failed try. The first prompt carries
    // the picture, and the second describes it in words for the look.
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].last().images(), QStringList{QStringLiteral("iVBORw0KGgo=")});
    EXPECT_EQ(models[0], QStringLiteral("llava"));
    EXPECT_TRUE(promptOfLook(prompts[1]).contains(QStringLiteral("Look like the picture. The picture: ")))
        << promptOfLook(prompts[1]).toStdString();
    EXPECT_FALSE(manager->busy.contains(id));
}

TEST_F(ChangeRequestsTest, EditPlanCleansAndTells) {
    auto job = std::make_shared<BuildJob>();
    AppSpec plan = bakery();
    // Adds the name field a second time, so the plan holds a duplicate when it is handed over.
    plan.tables[0].fields.push_back(plan.tables[0].fields[0]);
    QSignalSpy told(manager.get(), &AppsManager::changed);
    manager->editPlan(job, plan);
    ASSERT_TRUE(job->plan);
    EXPECT_EQ(*job->plan, plan.cleaned());
    // Listeners are told once for the edit, and no model is asked and no change counted.
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(changesThisMonth(), 0);
}

} // namespace
} // namespace harlune::testing::change_requests_test
