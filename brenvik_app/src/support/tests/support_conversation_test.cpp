#include "brenvik_app/src/support/support_conversation.h"

#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "brenvik_app/src/support/support_chat.h"
#include "brenvik_app/src/support/support_photo.h"
#include "platform/async/wakeup.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace brenvik {
namespace {

using platform::testing::CloudStandin;
using platform::testing::runTask;

// PNG keeps colours exactly, so a test can tell two pictures apart by their bytes and compare a
// pixel after the picture has been to the service and back.
QByteArray supportConversationPicture(const QColor& colour) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps a ready answer in a task, the form the chooser must return. The lambda that calls it picks
// the path at once and is not a coroutine itself, so nothing of the fixture is needed later.
QCoro::Task<std::optional<QString>> supportConversationChosen(std::optional<QString> path) {
    co_return path;
}

// The same for the preview; no value stands for a preview that was cancelled.
QCoro::Task<std::optional<PhotoPreview>> supportConversationAnswer(std::optional<PhotoPreview> answer) {
    co_return answer;
}

// The conversation holds on to the client and the screen item, so it is declared after them and
// goes first.
class SupportConversationTest : public standin_client::StandinClientTest {
protected:
    SupportConversationTest() {
        api = signedInApi(standin_client::ownerId);
        _previousChooser = chooseFoodPhotoFile;
        // Counts each opening of the gallery, also when no file is queued. An empty queue gives no
        // path, just as a person closing the gallery without choosing would.
        chooseFoodPhotoFile = [this](QPointer<QQuickItem>) {
            ++choices;
            std::optional<QString> path;
            if (!files.empty()) {
                path = files.front();
                files.pop_front();
            }
            return supportConversationChosen(path);
        };
    }
    // Ends the conversation while the scripted chooser is still in place, then gives the global
    // back. Left behind, the lambda would point to a destroyed fixture.
    ~SupportConversationTest() override {
        conversation.reset();
        chooseFoodPhotoFile = _previousChooser;
    }

    // Replaces the conversation of an earlier call, so a reference returned before is no longer
    // valid afterwards.
    SupportConversation& open(std::optional<qint64> ticket = std::nullopt,
                              std::optional<QString> tenant = std::nullopt) {
        conversation = std::make_unique<SupportConversation>(*api, QStringLiteral("business"),
                                                             QStringLiteral("Orders"), tenant, ticket);
        conversation->setContext(&screen);
        // Notes the picture's bytes first and then takes the next queued answer, so a test can see
        // what was shown even if nothing was sent. Without a queued answer the preview counts as
        // cancelled.
        conversation->setPreview([this](QQuickItem*, QByteArray bytes, QString) {
            previewed.push_back(bytes);
            std::optional<PhotoPreview> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return supportConversationAnswer(answer);
        });
        return *conversation;
    }

    // A picture file the gallery offers next.
    void offer(const QByteArray& bytes) {
        // Queued files plus choices made gives a new name each time: two offers make pick-0 and
        // pick-1, and after one choice the next is 1 + 1, pick-2. Counting the queue alone would
        // reuse pick-1 while it still waits there.
        const QString path = folder.filePath(QStringLiteral("pick-%1.png").arg(files.size() + choices));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        files.push_back(path);
    }

    // Opens a ticket with a first message; its id.
    qint64 firstMessage(SupportConversation& with, const QString& text) {
        // A failed opening is reported by the expectation below, and the id then comes out as 0
        // instead of reading an empty optional.
        runTask(with.chat().send(text), std::chrono::seconds(20));
        EXPECT_TRUE(with.chat().ticket().has_value());
        return with.chat().ticket().value_or(0);
    }

    // The photo messages the service stored in the ticket, through its own list.
    std::vector<Json> storedPhotos(qint64 ticket) {
        // Asks the service with a plain request, so the answer shows what was stored and not what
        // the chat believes it sent.
        const Json answer = runTask(api->send("GET", QStringLiteral("/api/support/%1/messages").arg(ticket)),
                                    std::chrono::seconds(20));
        std::vector<Json> photos;
        for (const Json& message : answer.value("messages", Json::array()))
            if (message.value("kind", std::string()) == "photo")
                photos.push_back(message);
        return photos;
    }

    std::unique_ptr<ControlApi> api;
    QQuickItem screen;
    QTemporaryDir folder;
    std::deque<QString> files;
    int choices = 0;
    std::deque<std::optional<PhotoPreview>> answers;
    std::vector<QByteArray> previewed;
    std::unique_ptr<SupportConversation> conversation;

private:
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> _previousChooser;
};

// The screen is shared with the team chat; here the calls, the phone, the about part, the quick
// replies and the report must all be turned off.
TEST_F(SupportConversationTest, TheChatScreenIsTheSupportOne) {
    TeamChatPageState* state = open().chatState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->title(), QStringLiteral("Brenvik support"));
    EXPECT_FALSE(state->callShown());
    EXPECT_FALSE(state->videoShown());
    EXPECT_FALSE(state->phoneShown());
    EXPECT_FALSE(state->showAbout());
    EXPECT_FALSE(state->quickRepliesShown());
    EXPECT_TRUE(state->reportKind().isEmpty());
    EXPECT_EQ(conversation->chat().app(), QStringLiteral("business"));
    EXPECT_EQ(conversation->chat().page(), QStringLiteral("Orders"));
    // The same chat on every use.
    EXPECT_EQ(&conversation->chat(), &conversation->chat());
}

TEST_F(SupportConversationTest, ANewConversationShowsTheFirstMessageLineUntilItsTicketComes) {
    SupportConversation& opened = open();
    EXPECT_EQ(opened.headerLine(), QStringLiteral("Send your first message to get a ticket number."));
    // Listens from before the first send. The test asks for at least one change and not an exact
    // number, since what matters is that a header bound to the signal is refreshed.
    QSignalSpy changes(&opened, &SupportConversation::changed);
    runTask(opened.chat().send(QStringLiteral("The printer stopped.")), std::chrono::seconds(20));
    ASSERT_EQ(recorded("POST", QStringLiteral("/api/support")).size(), 1u);
    ASSERT_TRUE(opened.chat().ticket().has_value());
    EXPECT_EQ(opened.headerLine(), QStringLiteral("Ticket #%1 · open").arg(*opened.chat().ticket()));
    EXPECT_GE(changes.count(), 1);
}

TEST_F(SupportConversationTest, AnOpenedTicketShowsItsNumberAndStatusInTheWording) {
    open(42);
    EXPECT_EQ(conversation->headerLine(), QStringLiteral("Ticket #42 · open"));
    conversation->setWording(QStringLiteral("fa"));
    // The number is in Persian digits between U+2066 and U+2069, which set it apart as a
    // left-to-right piece inside the right-to-left line. The wording also becomes the chat's
    // language, which goes along with voice messages.
    EXPECT_EQ(conversation->headerLine(), QStringLiteral("تیکت #\u2066۴۲\u2069 · باز"));
    EXPECT_EQ(conversation->chat().language(), QStringLiteral("fa"));
}

TEST_F(SupportConversationTest, ChooseAnotherThenSendSendsOnlyTheSecondPicture) {
    SupportConversation& opened = open();
    // Opens the ticket first, so the photo goes to that ticket's message path; clearing the log
    // afterwards leaves just the photo flow's requests to count.
    const qint64 ticket = firstMessage(opened, QStringLiteral("See the screen"));
    const QByteArray first = supportConversationPicture(Qt::red);
    const QByteArray second = supportConversationPicture(Qt::blue);
    offer(first);
    offer(second);
    // The first answer sends the flow back to the gallery, the second lets the picture go.
    answers = {PhotoPreview::another, PhotoPreview::send};
    const qint64 before = teamMessagesChanged().value();
    cloud->clearRequests();

    runTask(opened._photo(), std::chrono::seconds(20));
    EXPECT_EQ(choices, 2);
    ASSERT_EQ(previewed.size(), 2u);
    EXPECT_EQ(previewed[0], first);
    EXPECT_EQ(previewed[1], second);
    const std::vector<Json> posts = recorded("POST", QStringLiteral("/api/support/%1/messages").arg(ticket));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["body"].value("kind", std::string()), "photo");
    EXPECT_EQ(posts[0]["body"].value("photo", std::string()), second.toBase64().toStdString());
    EXPECT_EQ(storedPhotos(ticket).size(), 1u);
    // One step for the whole flow: the message list is told about the picture that was sent, not
    // about the one that was put back.
    EXPECT_EQ(teamMessagesChanged().value(), before + 1);
    EXPECT_FALSE(opened.photoRunning());
}

// The conversation has no ticket here, so a photo that slipped through would appear as a request
// to the opening path, which is why that path is the one checked.
TEST_F(SupportConversationTest, NothingIsSentWhenThePhotoFlowStopsEarly) {
    const struct {
        const char* name;
        bool offered;
        std::optional<PhotoPreview> answer;
        int previews;
    } cases[] = {
        {"gallery closed without a picture", false, PhotoPreview::send, 0},
        {"cancel in the preview", true, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SupportConversation& opened = open();
        previewed.clear();
        choices = 0;
        if (c.offered)
            offer(supportConversationPicture(Qt::green));
        // Set anew for each case. The first case never reaches the preview and leaves its "send"
        // unused; if that stayed queued, the second case would take it and send the picture.
        answers = {c.answer};
        const qint64 before = teamMessagesChanged().value();
        runTask(opened._photo(), std::chrono::seconds(20));
        EXPECT_EQ(choices, 1) << c.name;
        EXPECT_EQ(static_cast<int>(previewed.size()), c.previews) << c.name;
        EXPECT_TRUE(recorded("POST", QStringLiteral("/api/support")).empty()) << c.name;
        EXPECT_EQ(teamMessagesChanged().value(), before) << c.name;
        EXPECT_FALSE(opened.photoRunning()) << c.name;
    }
}

TEST_F(SupportConversationTest, ARefusedPictureShowsItsProblemAndIsNotPreviewed) {
    SupportConversation& opened = open();
    QSignalSpy snacks(&opened, &SupportConversation::snack);
    // The file is offered under a name ending in .png, so it is the content that gets it refused.
    // The queued "send" would let it through if the preview were reached.
    offer(QByteArray("GIF89a not a photo we take"));
    answers = {PhotoPreview::send};
    runTask(opened._photo(), std::chrono::seconds(20));
    EXPECT_TRUE(previewed.empty());
    ASSERT_EQ(snacks.count(), 1);
    EXPECT_EQ(snacks[0][0].toString(), QStringLiteral("Please choose a JPEG or PNG photo."));
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/support")).empty());
}

TEST_F(SupportConversationTest, AFailedPhotoSendShowsItsSentenceAndEnablesAttachAgain) {
    SupportConversation& opened = open();
    QSignalSpy snacks(&opened, &SupportConversation::snack);
    CloudStandin::Fault fault;
    fault.method = "POST";
    fault.path = QStringLiteral("/api/support");
    fault.kind = CloudStandin::FaultKind::answer;
    fault.status = 422;
    // The sentence in the service's answer is what the person gets to see, word for word.
    fault.body = R"({"error":{"code":"too_big","message":"That photo could not be stored."}})";
    cloud->fault(fault);
    offer(supportConversationPicture(Qt::red));
    answers = {PhotoPreview::send};
    const qint64 before = teamMessagesChanged().value();
    runTask(opened._photo(), std::chrono::seconds(20));
    ASSERT_EQ(snacks.count(), 1);
    EXPECT_EQ(snacks[0][0].toString(), QStringLiteral("That photo could not be stored."));
    // The flow must clear its running flag on failure too; otherwise attaching a photo would stay
    // blocked for the rest of the conversation.
    EXPECT_FALSE(opened.photoRunning());
    EXPECT_EQ(teamMessagesChanged().value(), before);
    EXPECT_FALSE(opened.chat().ticket().has_value());
}

TEST_F(SupportConversationTest, OnlyOnePhotoFlowRunsAtATime) {
    SupportConversation& opened = open();
    offer(supportConversationPicture(Qt::red));
    // The preview stays open until the test answers it.
    platform::Wakeup answerGate;
    // Takes the place of the preview from open() and waits on the gate, which keeps the first flow
    // running for as long as the test needs.
    opened.setPreview([this, &answerGate](QQuickItem*, QByteArray bytes,
                                          QString) -> QCoro::Task<std::optional<PhotoPreview>> {
        previewed.push_back(bytes);
        co_await answerGate.wait();
        co_return std::nullopt;
    });
    auto first = opened._photo();
    // Waits until the first flow has reached its preview, so the second call surely meets a flow
    // that is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewed.size() == 1u; }, 10000));
    EXPECT_TRUE(opened.photoRunning());
    // The second call must complete by itself while the first is still held; the count of one
    // choice shows it did not open the gallery.
    runTask(opened._photo(), std::chrono::seconds(5));
    EXPECT_EQ(choices, 1);
    // The gate has to open before the first flow is waited for, as that flow cannot end without
    // it. It ends as cancelled, so nothing is sent.
    answerGate.wake();
    runTask(std::move(first), std::chrono::seconds(20));
    EXPECT_FALSE(opened.photoRunning());
}

TEST_F(SupportConversationTest, PhotoMessagesFetchTheirMediaAndSayWhenTheyCannotShow) {
    SupportConversation& opened = open();
    const qint64 ticket = firstMessage(opened, QStringLiteral("Look"));
    const QByteArray picture = supportConversationPicture(Qt::red);
    runTask(opened.chat().sendPhoto(picture), std::chrono::seconds(20));
    const std::vector<Json> photos = storedPhotos(ticket);
    ASSERT_EQ(photos.size(), 1u);
    const qint64 photoId = photos[0].at("id").get<qint64>();

    // Parent of all the photos asked for below, which are deleted with it at the end of the test.
    QObject owner;
    auto* shown = qobject_cast<SupportPhoto*>(opened.photoFor(photoId, &owner));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parent(), &owner);
    EXPECT_EQ(shown->mediaPath(),
              QStringLiteral("/api/support/%1/messages/%2/media").arg(ticket).arg(photoId));
    EXPECT_TRUE(shown->loading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->loading(); }, 10000));
    EXPECT_EQ(shown->state(), SupportPhoto::State::Ready);
    EXPECT_EQ(shown->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(shown->statusText().isEmpty());

    // An id that no message has still gives an object; the problem shows up as its state once the
    // service has answered.
    auto* missing = qobject_cast<SupportPhoto*>(opened.photoFor(photoId + 1000, &owner));
    ASSERT_NE(missing, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !missing->loading(); }, 10000));
    EXPECT_EQ(missing->state(), SupportPhoto::State::Failed);
    EXPECT_EQ(missing->statusText(),
              QStringLiteral("Photo unavailable. Reopen the conversation to try again."));

    // Set after the good photo has loaded. The same id then gives undecodable bytes, which also
    // shows that a new photo object fetches its media again. An answer that is no picture is told
    // apart from a failed request, with a sentence of its own.
    CloudStandin::Fault garbled;
    garbled.method = "GET";
    garbled.path = QStringLiteral("/api/support/%1/messages/%2/media").arg(ticket).arg(photoId);
    garbled.kind = CloudStandin::FaultKind::answer;
    garbled.body = "these bytes are no picture";
    garbled.contentType = "image/png";
    cloud->fault(garbled);
    auto* broken = qobject_cast<SupportPhoto*>(opened.photoFor(photoId, &owner));
    ASSERT_NE(broken, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !broken->loading(); }, 10000));
    EXPECT_EQ(broken->state(), SupportPhoto::State::Undecodable);
    EXPECT_EQ(broken->statusText(), QStringLiteral("Photo could not be displayed."));
}

// Without a ticket there is no media path to build, so there is no object at all, whether the id
// is a number or not. Callers must expect null.
TEST_F(SupportConversationTest, ANewConversationHasNoPhotoToShow) {
    EXPECT_EQ(open().photoFor(3, nullptr), nullptr);
    EXPECT_EQ(conversation->photoFor(QStringLiteral("x"), nullptr), nullptr);
}

TEST_F(SupportConversationTest, DisposeEndsTheChatAndLaterPhotoFlowsDoNothing) {
    SupportConversation& opened = open();
    // Makes the screen's state exist before dispose(), so that ending a conversation that is
    // already on show is covered.
    opened.chatState();
    opened.dispose();
    EXPECT_FALSE(opened.isOpen());
    EXPECT_TRUE(opened.chat().closed());
    offer(supportConversationPicture(Qt::red));
    runTask(opened._photo(), std::chrono::seconds(5));
    // The picture on offer is not even asked for: the flow ends before the gallery opens.
    EXPECT_EQ(choices, 0);
    // Disposing twice must do no harm; the fixture's destructor also destroys the conversation
    // after this.
    opened.dispose();
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/support")).empty());
}

} // namespace
} // namespace brenvik
