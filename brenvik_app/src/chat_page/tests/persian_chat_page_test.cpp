/*
 * Checks the chat page's Persian wording, first as bare labels and then on a rendered page. The
 * label test also compares the English wording with default-built labels. The page test loads
 * ChatPage on a scripted model, sends a question and then plays the agent's part itself: it calls
 * the callbacks of the captured request and gives the final answer through a gate. Waits stand
 * between the steps because loading, sending and finishing go on after the call that starts them.
 */
#include "brenvik_app/src/chat_page/persian_chat_labels.h"

#include "brenvik_app/l10n/localization_scope.h"
#include "harlune_ui/testing/scripted_chat_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/chat/chat_page_model.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::ChatPageModel;
using harlune::ui::testing::FlakyData;
using harlune::ui::testing::Look;
using harlune::ui::testing::ScriptedChatModel;
using harlune::ui::testing::ViewHarness;

TEST(PersianChatLabels, CarryEveryTextOfTheWording) {
    LocalizationScope root;
    root.setLocale(QStringLiteral("fa"));
    // A child of the scope, because the wording is looked up from the context object upwards.
    QObject page(&root);
    const harlune::ui::ChatPageLabels labels = chatPageLabelsFor(&page);
    EXPECT_EQ(labels.name, QStringLiteral("آوا"));
    EXPECT_EQ(labels.untitled, QStringLiteral("گفت‌وگو"));
    EXPECT_EQ(labels.pictureTooBig,
              QStringLiteral("عکسی بزرگ‌تر از ۶ مگابایت کنار گذاشته شد."));
    EXPECT_EQ(labels.tooManyPictures(3), QStringLiteral("حداکثر ۳ عکس در هر پیام."));
    // One picture is written with the word for one instead of a digit, so this covers the
    // message's singular form, and the line above its Persian digits.
    EXPECT_EQ(labels.picturesSent(1), QStringLiteral("(📷 یک عکس)"));
    EXPECT_EQ(labels.history.previous7Days, QStringLiteral("۷ روز گذشته"));
    // The argument has Latin digits; they turn Persian because numberOf() makes a number of the
    // text first.
    EXPECT_EQ(labels.chat.seconds(QStringLiteral("12")), QStringLiteral("۱۲ ثانیه"));
    EXPECT_TRUE(labels.chat.messageTime);
    EXPECT_TRUE(labels.history.historyTime);
    EXPECT_EQ(labels.ideas.size(), 4);

    // The English wording gives the page's own English texts.
    const harlune::ui::ChatPageLabels english = chatPageLabelsFor(nullptr);
    // Two separate sources of English texts are compared here, so changing one of these texts in
    // only one place fails the test.
    const harlune::ui::ChatPageLabels defaults;
    EXPECT_EQ(english.name, defaults.name);
    EXPECT_EQ(english.hello, defaults.hello);
    EXPECT_EQ(english.ideas, defaults.ideas);
    // This label is filled by position, so the check also guards part of that order.
    EXPECT_EQ(english.toolNote.errorFrom, defaults.toolNote.errorFrom);
    EXPECT_EQ(english.chat.stopAnswer, defaults.chat.stopAnswer);
    EXPECT_EQ(english.history.title, defaults.history.title);
    EXPECT_EQ(english.tools(3), defaults.tools(3));
    EXPECT_EQ(english.helpersWorking(2), defaults.helpersWorking(2));
    // The English wording brings no time function, and chatFrom() then leaves the label unset.
    EXPECT_FALSE(english.chat.messageTime);
}

// The chat page in Persian, right to left, as the cloud client shows it.
TEST(PersianChatPage, ShowsThePageInPersianRightToLeft) {
    // A static call: it clears what the class keeps beyond a single page, so chats opened by
    // another test do not show up here.
    ChatPageModel::forgetOpenChats();
    // Declared before the database so that the file is closed before the folder is removed. The
    // data and the model follow in the order they depend on each other.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<harlune::Db> db = harlune::Db::openFile(folder.filePath(QStringLiteral("engine.db")));
    FlakyData data(*db);
    ScriptedChatModel model;
    model.dataService = &data;
    model.userValue = harlune::User{7, QStringLiteral("Ann"), QStringLiteral("ann"), harlune::Role::owner};
    model.tools = 4;

    LocalizationScope scope;
    scope.setLocale(QStringLiteral("fa"));
    QObject context(&scope);
    // Built after the locale is set, since the plain texts are fixed at this point.
    const harlune::ui::ChatPageLabels labels = chatPageLabelsFor(&context);

    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Chat"}};
    QQuickItem* root =
        view.load(QStringLiteral("ChatPage { width: parent.width; height: 728; model: app; labels: words }"),
                  {1000, 760}, Look{false, true},
                  {{"app", QVariant::fromValue<QObject*>(&model)}, {"words", QVariant::fromValue(labels)}});
    ASSERT_TRUE(root) << view.errors().toStdString();
    // load() returning does not mean the page has finished starting, so the grab waits until the
    // model has recorded a warm-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.warmed.isEmpty(); }, 3000));
    view.grab();
    QQuickItem* window = view.window()->contentItem();
    EXPECT_EQ(
        harlune::ui::testing::findItem(window, QStringLiteral("chat-empty"))->property("text").toString(),
        labels.hello);
    EXPECT_EQ(
        harlune::ui::testing::findItem(window, QStringLiteral("chat-title"))->property("text").toString(),
        QStringLiteral("آوا"));
    EXPECT_EQ(
        harlune::ui::testing::findItem(window, QStringLiteral("chat-talk"))->property("label").toString(),
        labels.talk);
    // The count is the 4 given to the model above. The model's name follows untranslated.
    EXPECT_EQ(
        harlune::ui::testing::findItem(window, QStringLiteral("chat-subtitle"))->property("text").toString(),
        labels.tools(4) + QStringLiteral(" · stub-model"));
    view.savePng(QStringLiteral("chat-persian-empty"));

    // The page creates this object itself, so the test has to look for it below the root item.
    ChatPageModel* page = root->findChild<ChatPageModel*>();
    ASSERT_TRUE(page);
    page->input()->setText(QStringLiteral("امروز چند تماس داشتیم؟"));
    page->sendNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.requests.isEmpty(); }, 3000));
    // Copied out of the list, so the callbacks stay usable whatever happens to the list.
    const harlune::ui::AgentReplyRequest request = model.requests.last();
    request.onEvent(harlune::ui::testing::toolEvent(QStringLiteral("list_calls"), Json{{"day", "today"}},
                                                    QStringLiteral("[{\"id\":1},{\"id\":2}]")));
    // Read without a wait: the tool event has to change the status before onEvent() returns.
    EXPECT_EQ(page->status(), labels.usedTools(QStringLiteral("list_calls")));
    request.onText(QStringLiteral("امروز **دو** تماس داشتیم."));
    view.grab();
    view.savePng(QStringLiteral("chat-persian-answering"));
    // Streamed text does not end the turn. The page stays busy until the whole answer comes
    // through the gate.
    model.gates.back()->give(QStringLiteral("امروز **دو** تماس داشتیم."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 3000));
    // The new chat is titled in the owner's words and listed under its own title.
    ASSERT_EQ(page->chats().size(), 1);
    EXPECT_EQ(platform::stringOf(page->chats().first()["title"]), QStringLiteral("امروز چند تماس داشتیم؟"));
}

} // namespace
} // namespace brenvik
