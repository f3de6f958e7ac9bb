// One support conversation's screen as people use it, opened over a window, over the cloud stand-in: the
// ticket line, the photo flow with its preview and the pictures of photo messages; pictures in light, dark
// and Persian right to left.

#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "brenvik_app/src/support/support_chat.h"
#include "brenvik_app/src/support/support_conversation.h"
#include "brenvik_app/src/support/support_opener.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using platform::testing::runTask;

// Encodes a one-colour PNG in memory. Callers vary the colour or the size so that two pictures
// differ in their bytes, and the default 640 by 420 is what the height check in the photo message
// test is worked out from.
QByteArray supportViewPicture(const QColor& colour, QSize size = {640, 420}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps a path that is already known in the task type the chooser must return. The path is taken
// by value, so it lives in the coroutine's own frame, and the chooser lambda, which is no
// coroutine itself, needs nothing of its own after it returns.
QCoro::Task<std::optional<QString>> supportViewChosen(std::optional<QString> path) {
    co_return path;
}

class SupportConversationViews : public standin_client::StandinClientTest {
protected:
    SupportConversationViews() {
        api = signedInApi(standin_client::ownerId);
        // The chooser is a global, so the previous one is kept here and put back by the
        // destructor; otherwise a later test would call a lambda holding a destroyed fixture.
        _previousChooser = chooseFoodPhotoFile;
        chooseFoodPhotoFile = [this](QPointer<QQuickItem>) {
            std::optional<QString> path;
            // Each call takes the oldest queued file. With nothing queued the answer is an empty
            // optional, which means no file was chosen.
            if (!files.empty()) {
                path = files.front();
                files.pop_front();
            }
            return supportViewChosen(path);
        };
    }
    ~SupportConversationViews() override {
        // The views go first, then the deletions they left for later are delivered, while api and
        // the base fixture still exist.
        harness.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        chooseFoodPhotoFile = _previousChooser;
    }

    // Loads a bare page with one row to open support from, and returns that row. Each call
    // replaces the harness, so items found through an earlier one are gone.
    QQuickItem* mount(const QString& wording, Look look = {}, QSize size = {820, 900}) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // The page is 32 smaller than the window each way, so 820 by 900 gives 788 by 868. Any
        // wording other than "en" turns mirroring on for the page and its children.
        QQuickItem* page = harness->load(
            QStringLiteral(
                "Item { width: %1; height: %2; property string wording: \"%3\"; "
                "LayoutMirroring.enabled: wording !== \"en\"; LayoutMirroring.childrenInherit: true; "
                "Item { objectName: \"support-row\" } }")
                .arg(size.width() - 32)
                .arg(size.height() - 32)
                .arg(wording),
            size, look);
        EXPECT_NE(page, nullptr) << harness->errors().toStdString();
        harness->grab();
        return harness->find(QStringLiteral("support-row"));
    }

    // Opens the screen for a ticket, or for a new conversation when ticket is empty. It returns
    // once the ticket line is visible, which can be before the ticket's status has arrived, so
    // tests wait for the text itself with lineBecomes(). The caller keeps the result for leave().
    Started<bool> openConversation(std::optional<qint64> ticket,
                                   const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* row = mount(wording, look);
        Started<bool> opened = startVoid(openSupportConversation(
            row, *api, QStringLiteral("business"), QStringLiteral("Orders"), std::nullopt, ticket));
        EXPECT_TRUE(waitShown(*harness, QStringLiteral("support-ticket-line")));
        return opened;
    }

    // Writes the bytes to a file of its own, offered-1.png, offered-2.png and so on, and queues
    // it. The chooser hands the files out in the order they were offered.
    void offer(const QByteArray& bytes) {
        const QString path = folder.filePath(QStringLiteral("offered-%1.png").arg(++offered));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        files.push_back(path);
    }

    // Gives an empty string while the line is not shown, so it can be polled before the screen is
    // ready.
    QString ticketLine() {
        QQuickItem* line = shown(*harness, QStringLiteral("support-ticket-line"));
        return line ? line->property("text").toString() : QString();
    }
    bool lineBecomes(const QString& text) {
        return QTest::qWaitFor([&] { return ticketLine() == text; }, 10000);
    }
    // The picture the preview shows now.
    QByteArray previewed() {
        // Reads the encoded bytes rather than pixels, so a test can compare them exactly with the
        // PNG it offered. Without a preview the result is empty.
        QQuickItem* picture = shown(*harness, QStringLiteral("support-photo-picture"));
        return picture ? picture->property("bytes").toByteArray() : QByteArray();
    }
    // A button that is not shown counts as not enabled.
    bool attachEnabled() {
        QQuickItem* attach = shown(*harness, QStringLiteral("support-attach"));
        return attach && attach->isEnabled();
    }
    // Writes the window's picture under the build folder for people to look at. The test fails if
    // saving fails, but the pixels are compared with nothing.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    // Goes back and waits for the task from openConversation() to end, which shows that closing
    // the screen also finishes the call that opened it.
    void leave(const Started<bool>& opened) {
        ASSERT_TRUE(press(*harness, QStringLiteral("page-back")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened.done(); }, 5000));
    }

    // Declared before harness, so it is destroyed after the views that use it.
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<ViewHarness> harness;
    QTemporaryDir folder;
    // Paths the chooser has yet to hand out, oldest first.
    std::deque<QString> files;
    int offered = 0;

private:
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> _previousChooser;
};

TEST_F(SupportConversationViews, ANewConversationGetsItsTicketNumberWithTheFirstMessage) {
    const Started<bool> opened = openConversation(std::nullopt);
    EXPECT_EQ(ticketLine(), QStringLiteral("Send your first message to get a ticket number."));
    EXPECT_EQ(shown(*harness, QStringLiteral("chat-title"))->property("text").toString(),
              QStringLiteral("Brenvik support"));
    // The screen is built from chat parts that can also offer calls, a menu and quick replies; a
    // support conversation must show none of these.
    for (const char* absent : {"chat-call", "chat-video", "chat-menu", "chat-about", "chat-quick-replies"})
        EXPECT_FALSE(shown(*harness, QString::fromLatin1(absent))) << absent;
    savePng(QStringLiteral("support_conversation_new_light"));

    QQuickItem* input = shown(*harness, QStringLiteral("chat-input"));
    ASSERT_NE(input, nullptr);
    typeInto(harness->window(), input, QStringLiteral("The printer stopped printing."));
    ASSERT_TRUE(press(*harness, QStringLiteral("chat-send")));
    // The number is not known in advance, so the wait is for the prefix alone; the exact number is
    // then read from the service.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticketLine().startsWith(QStringLiteral("Ticket #")); }, 10000));
    const Json tickets = runTask(api->send("GET", QStringLiteral("/api/support")), std::chrono::seconds(20));
    // The list comes newest first, so entry 0 is the ticket this message made.
    const qint64 made = tickets.at("tickets").at(0).at("id").get<qint64>();
    EXPECT_EQ(ticketLine(), QStringLiteral("Ticket #%1 · open").arg(made));
    // One post in all: opening the screen made no ticket, and sending made a single one.
    EXPECT_EQ(recorded("POST", QStringLiteral("/api/support")).size(), 1u);
    leave(opened);
}

TEST_F(SupportConversationViews, AnOpenedTicketShowsTheStatusTheServiceSends) {
    const Started<bool> opened = openConversation(51);
    EXPECT_TRUE(lineBecomes(QStringLiteral("Ticket #51 · answered"))) << ticketLine().toStdString();
    savePng(QStringLiteral("support_conversation_ticket_light"));
    leave(opened);
}

TEST_F(SupportConversationViews, ChooseAnotherReplacesThePictureAndSendSendsOnlyThatOne) {
    const Started<bool> opened = openConversation(51);
    // The two pictures differ in colour and in shape, so neither the preview nor the request can
    // match the wrong one.
    const QByteArray first = supportViewPicture(QColor(0xD9, 0x4F, 0x3D));
    const QByteArray second = supportViewPicture(QColor(0x2B, 0x6C, 0xB0), {420, 640});
    offer(first);
    offer(second);
    // The counter is compared with its own earlier value, not with a fixed number. Requests are
    // cleared after the screen has opened, so the record starts at the photo flow.
    const qint64 before = teamMessagesChanged().value();
    cloud->clearRequests();

    ASSERT_TRUE(press(*harness, QStringLiteral("support-attach")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("support-photo-preview")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewed() == first; }, 5000));
    // Attach stays disabled while a picture waits in the preview, so a second flow cannot start
    // over the first.
    EXPECT_FALSE(attachEnabled());
    EXPECT_EQ(shown(*harness, QStringLiteral("support-photo-title"))->property("text").toString(),
              QStringLiteral("Send this picture?"));
    savePng(QStringLiteral("support_photo_preview_light"));

    ASSERT_TRUE(press(*harness, QStringLiteral("support-photo-another")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewed() == second; }, 5000));
    ASSERT_TRUE(press(*harness, QStringLiteral("support-photo-send")));
    // The change counter moving on by one marks the message as sent; the recorded requests are
    // read after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return teamMessagesChanged().value() == before + 1; }, 10000));
    const std::vector<Json> posts = recorded("POST", QStringLiteral("/api/support/51/messages"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["body"].value("kind", std::string()), "photo");
    // The photo travels as base64 text in the JSON body. Matching the second picture, with one
    // post in all, shows that the replaced one was dropped.
    EXPECT_EQ(posts[0]["body"].value("photo", std::string()), second.toBase64().toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return attachEnabled(); }, 5000));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-photo-preview")));
    leave(opened);
}

TEST_F(SupportConversationViews, CancelInThePreviewSendsNothing) {
    const Started<bool> opened = openConversation(51);
    offer(supportViewPicture(Qt::darkGreen));
    cloud->clearRequests();
    ASSERT_TRUE(press(*harness, QStringLiteral("support-attach")));
    ASSERT_TRUE(press(*harness, QStringLiteral("support-photo-cancel")));
    // Attach becoming enabled again marks the end of the flow. Looking for posts before that could
    // miss one still on its way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return attachEnabled(); }, 5000));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-photo-preview")));
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/support/51/messages")).empty());
    leave(opened);
}

TEST_F(SupportConversationViews, PhotoMessagesShowTheirPictureOrWhyNot) {
    // This conversation is made without a screen, so that the photo items can be tested alone. It
    // is a local object the views point to, and must outlive them.
    SupportConversation conversation(*api, QStringLiteral("business"), QStringLiteral("Orders"), std::nullopt,
                                     51);
    const ChatMessage sent =
        runTask(conversation.chat().sendPhoto(supportViewPicture(QColor(0xF2, 0xA9, 0x3B))),
                std::chrono::seconds(20));
    mount(QStringLiteral("en"));
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // Two photo items share the conversation: one has the id of the message just sent, the other
    // an id 1000 higher, which stands for a message without a picture to fetch.
    QQuickItem* root = harness->load(
        QStringLiteral(
            "Column { spacing: 12; SupportPhoto { conversation: supportConversation; messageId: %1 } "
            "SupportPhoto { conversation: supportConversation; messageId: %2 } }")
            .arg(sent.id)
            .arg(sent.id + 1000),
        {360, 520}, {},
        {{QStringLiteral("supportConversation"), QVariant::fromValue<QObject*>(&conversation)}});
    ASSERT_NE(root, nullptr) << harness->errors().toStdString();
    const QString shownName = QStringLiteral("support-photo-%1").arg(sent.id);
    const QString missingName = QStringLiteral("support-photo-%1").arg(sent.id + 1000);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on each poll, because the image may not be there until the photo has
            // arrived.
            QQuickItem* photo = harness->find(shownName);
            QQuickItem* image = photo ? findItem(photo, QStringLiteral("support-photo-image")) : nullptr;
            return image && image->isVisible();
        },
        10000));
    QQuickItem* picture = findItem(harness->find(shownName), QStringLiteral("support-photo-image"));
    EXPECT_EQ(picture->width(), 280);
    // The sent picture is 640 by 420, so at a width of 280 its height is 280 * 420 / 640 = 183.75.
    // The tolerance of 1 leaves room for rounding to whole pixels.
    EXPECT_NEAR(picture->height(), 280.0 * 420 / 640, 1);
    QQuickItem* missing = harness->find(missingName);
    ASSERT_NE(missing, nullptr);
    QQuickItem* status = findItem(missing, QStringLiteral("support-photo-status"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->isVisible(); }, 10000));
    EXPECT_EQ(status->property("text").toString(),
              QStringLiteral("Photo unavailable. Reopen the conversation to try again."));
    // The failure text replaces the loading sign rather than joining it.
    EXPECT_FALSE(findItem(missing, QStringLiteral("support-photo-loading"))->isVisible());
    savePng(QStringLiteral("support_photo_messages_light"));
    // The conversation is destroyed at the end of this body, before the fixture's harness, so the
    // views that point to it are dropped here.
    harness.reset();
}

TEST_F(SupportConversationViews, PicturesInDarkAndPersian) {
    {
        // Each block opens and closes its own screen, so the first is finished before mount()
        // replaces the harness.
        const Started<bool> opened = openConversation(51, QStringLiteral("en"), Look{true, false});
        EXPECT_TRUE(lineBecomes(QStringLiteral("Ticket #51 · answered")));
        savePng(QStringLiteral("support_conversation_ticket_dark"));
        offer(supportViewPicture(QColor(0x2B, 0xB6, 0x73)));
        ASSERT_TRUE(press(*harness, QStringLiteral("support-attach")));
        ASSERT_TRUE(waitShown(*harness, QStringLiteral("support-photo-preview")));
        savePng(QStringLiteral("support_photo_preview_dark"));
        ASSERT_TRUE(press(*harness, QStringLiteral("support-photo-cancel")));
        leave(opened);
    }
    {
        const Started<bool> opened = openConversation(51, QStringLiteral("fa"), Look{false, true});
        // The number is in Persian digits between a left-to-right isolate and its closing mark,
        // which keep it in order within right-to-left text. The marks are part of the string and
        // must match.
        EXPECT_TRUE(lineBecomes(QStringLiteral("تیکت #\u2066۵۱\u2069 · پاسخ داده شده")))
            << ticketLine().toStdString();
        savePng(QStringLiteral("support_conversation_ticket_persian"));
        // The first block's file was taken from the queue when attach was pressed, so this one
        // needs its own.
        offer(supportViewPicture(QColor(0x2B, 0xB6, 0x73)));
        ASSERT_TRUE(press(*harness, QStringLiteral("support-attach")));
        ASSERT_TRUE(waitShown(*harness, QStringLiteral("support-photo-preview")));
        EXPECT_EQ(shown(*harness, QStringLiteral("support-photo-send"))->property("label").toString(),
                  QStringLiteral("ارسال"));
        savePng(QStringLiteral("support_photo_preview_persian"));
        ASSERT_TRUE(press(*harness, QStringLiteral("support-photo-cancel")));
        leave(opened);
    }
}

} // namespace
} // namespace brenvik
