/*
 * Drives the chat page's model without a view, over a scripted assistant whose replies the test
 * releases by hand, and a real database file in a temporary folder. A test sends through ask(),
 * feeds events into the recorded request and ends the turn with answer(). shown() and stored()
 * then give the page's and the database's version of a chat in the same form, ready to compare
 * with row().
 */
#pragma once

#include "harlune_ui/testing/scripted_chat_model.h"
#include "harlune_ui/ui/pages/chat/chat_page_model.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui::testing {

/** @brief The chat page's model over a scripted assistant and a real database in a folder of its own. */
class ChatPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Which chat is open is remembered outside the page objects, so one left by an earlier
        // test could be reopened here.
        ChatPageModel::forgetOpenChats();
        ASSERT_TRUE(folder.isValid());
        db = Db::openFile(folder.filePath(QStringLiteral("engine.db")));
        data = std::make_unique<FlakyData>(*db);
        model.dataService = data.get();
        model.userValue = User{7, QStringLiteral("Ann"), QStringLiteral("ann"), Role::owner};
        page = makePage();
    }

    std::unique_ptr<ChatPageModel> makePage() {
        auto made = std::make_unique<ChatPageModel>();
        made->setModel(&model);
        made->setAsker(
            [this](ToolBinding binding, Json args) { return ask(std::move(binding), std::move(args)); });
        return made;
    }

    // Replies with allow as it stands at the call, so a test can change the reply between
    // confirmations.
    QCoro::Task<bool> ask(ToolBinding binding, Json args) {
        asked << binding.fnName + QStringLiteral(" ") + platform::dumpJsonQ(args);
        co_return allow;
    }

    // warmed is not cleared for a second page, so there the wait ends at once and the test must
    // wait for the chat itself.
    void startPage() {
        page->startPage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.warmed.isEmpty(); }, 5000));
    }

    // Types and sends; waits until the assistant was asked.
    void ask(const QString& text) {
        // Counted before sending, because in later turns requests already holds older entries.
        const qsizetype before = model.requests.size();
        page->input()->setText(text);
        page->sendNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.requests.size() > before; }, 5000))
            << text.toStdString();
    }

    // Releases the newest gate only; an older run has to be given its reply directly.
    void answer(const QString& reply) {
        model.gates.back()->give(reply);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 5000));
    }

    QList<Json> rows(const QString& table, std::optional<qint64> chat = std::nullopt) {
        const std::optional<QString> where =
            chat ? std::optional<QString>(QStringLiteral("chat_id = ?")) : std::nullopt;
        const std::optional<QList<Json>> args =
            chat ? std::optional<QList<Json>>(QList<Json>{Json(*chat)}) : std::nullopt;
        return platform::testing::runTask(data->all(table, where, args, QStringLiteral("id")));
    }

    // (role, content) of the stored rows of a chat.
    QList<std::pair<QString, QString>> stored(qint64 chat) {
        QList<std::pair<QString, QString>> list;
        for (const Json& row : rows(QStringLiteral("chat_messages"), chat))
            list << std::make_pair(platform::stringOf(row["role"]), platform::stringOf(row["content"]));
        return list;
    }

    QList<std::pair<QString, QString>> shown() const {
        QList<std::pair<QString, QString>> list;
        for (const ChatMessage& message : page->messages()->messages())
            list << std::make_pair(message.role(), message.content());
        return list;
    }

    // Members are destroyed in reverse order: the page goes before the model it points to, and the
    // data wrapper before its database.
    QTemporaryDir folder;
    std::unique_ptr<Db> db;
    std::unique_ptr<FlakyData> data;
    ScriptedChatModel model;
    std::unique_ptr<ChatPageModel> page;
    QStringList asked;
    bool allow = true;
};

using Shown = QList<std::pair<QString, QString>>;

inline std::pair<QString, QString> row(const char* role, const QString& content) {
    return std::make_pair(QString::fromLatin1(role), content);
}

} // namespace harlune::ui::testing
