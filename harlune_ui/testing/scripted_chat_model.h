#pragma once

#include "harlune_core/data/db.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/core/user_error.h"

#include <memory>
#include <tuple>
#include <vector>

namespace harlune::ui::testing {

/** @brief The engine database through the page's data service, with writes that fail on demand. */
class FlakyData : public DataApi {
public:
    explicit FlakyData(Db& db)
        : _local(db) {}

    bool failChatInsert = false;
    bool failQuestionInsert = false;

    /** What reading a chat's messages gives instead of the stored rows (rows from a remote engine, say). */
    std::optional<QList<Json>> messageRows{};

    QCoro::Task<QList<Json>> all(QString table, std::optional<QString> where, std::optional<QList<Json>> args,
                                 std::optional<QString> orderBy) override {
        if (messageRows && table == u"chat_messages")
            return given(*messageRows);
        return _local.all(std::move(table), std::move(where), std::move(args), std::move(orderBy));
    }
    QCoro::Task<qint64> count(QString table, std::optional<QString> where) override {
        return _local.count(std::move(table), std::move(where));
    }
    QCoro::Task<qint64> insert(QString table, Json values) override {
        if ((failChatInsert && table == u"chats") ||
            (failQuestionInsert && table == u"chat_messages" && values.value("role", "") == "user"))
            throw platform::UserError(QStringLiteral("The disk is full."));
        return _local.insert(std::move(table), std::move(values));
    }
    QCoro::Task<void> update(QString table, qint64 id, Json values) override {
        return _local.update(std::move(table), id, std::move(values));
    }
    QCoro::Task<void> delete_(QString table, qint64 id) override {
        return _local.delete_(std::move(table), id);
    }
    QCoro::Task<std::optional<QString>> setting(QString key) override {
        return _local.setting(std::move(key));
    }
    QCoro::Task<void> setSetting(QString key, QString value) override {
        return _local.setSetting(std::move(key), std::move(value));
    }
    QCoro::Task<void> seedDefaults(QString name) override { return _local.seedDefaults(std::move(name)); }
    QCoro::Task<void> unlinkSkills(qint64 sourceId) override { return _local.unlinkSkills(sourceId); }
    QString path() const override { return _local.path(); }

private:
    static QCoro::Task<QList<Json>> given(QList<Json> rows) { co_return rows; }

    LocalData _local;
};

/**
 * @brief An engine model whose assistant answers when the test says: every agentReply() waits on its own
 * gate; the test streams text and events through the request's callbacks and then releases the gate with
 * the reply (or "throw:" + a message to fail). Replies still held when the model goes end as cancelled.
 */
class ScriptedChatModel : public FakeAppModel {
public:
    using FakeAppModel::FakeAppModel;

    bool ready = true;
    QString label = QStringLiteral("stub-model");
    bool ollama = false;
    std::optional<QString> currentModel{};
    QList<AgentReplyRequest> requests{};
    std::vector<std::unique_ptr<DialogReply>> gates{};
    QList<QList<ChatMessage>> warmed{};
    QList<std::tuple<QString, QString, QList<ChatMessage>>> remembered{};
    int tools = 0;
    QList<OllamaModel> installed{};

    bool aiReady() const override { return ready; }
    QList<OllamaModel> installedModels() const override { return installed; }
    QString modelLabel() const override { return label; }
    bool usingOllama() const override { return ollama; }
    std::optional<QString> llmModel() const override { return currentModel; }
    QCoro::Task<QString> agentReply(AgentReplyRequest request) override {
        requests << request;
        gates.push_back(std::make_unique<DialogReply>());
        // A reply the test never gives ends with CancelledError when the model goes.
        DialogReply::Answer released = gates.back()->answer();
        const QString value = (co_await released).toString();
        if (value.startsWith(QStringLiteral("throw:")))
            throw platform::UserError(value.mid(6));
        co_return value;
    }
    QCoro::Task<void> prewarm(QList<ChatMessage> messages, bool) override {
        warmed << messages;
        co_return;
    }
    QCoro::Task<void> rememberChat(QString id, QString title, QList<ChatMessage> messages) override {
        remembered << std::make_tuple(id, title, messages);
        co_return;
    }
    QCoro::Task<QList<ToolBinding>> toolsFor() override {
        QList<ToolBinding> list;
        for (int i = 0; i < tools; ++i)
            list << ToolBinding{i, QStringLiteral("S"), McpTool::fromJson(Json{{"name", "t"}}),
                                QStringLiteral("t")};
        co_return list;
    }
};

/** @brief An installed model of that name. */
inline OllamaModel installedModel(const QString& name) {
    OllamaModel model;
    model.name = name;
    return model;
}

/** @brief A tool event as the engine reports one. */
inline ToolEvent toolEvent(const QString& fnName, Json args, QString result = {}, bool ok = true,
                           bool denied = false, const QString& server = QStringLiteral("Shop")) {
    ToolEvent event;
    event.binding =
        makeBinding(3, server, McpTool::fromJson(Json{{"name", platform::toStdString(fnName)}}), fnName);
    event.args = std::move(args);
    event.result = std::move(result);
    event.ok = ok;
    event.denied = denied;
    return event;
}

} // namespace harlune::ui::testing
