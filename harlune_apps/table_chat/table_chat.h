#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/table_chat/table_menu.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/http/request.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace harlune {

class AppServer;

// The server's model call: (messages, tools, run callback) -> the final reply text.
using ChatAsk = std::function<QCoro::Task<QString>(std::vector<ChatMessage> messages, ToolBindings tools,
                                                   ToolLoop::Call run)>;

// The ask call over the engine's tool loop: every tool call approved, no built-in tools, at most 700 reply
// tokens, and the model `target` picks anew for every call.
ChatAsk askThrough(ToolLoop& loop, std::function<ModelTarget()> target);

// Sends one event of a chat turn: (name, data).
using ChatEmit = std::function<void(const QString& name, const Json& data)>;

// A money text of a reply and where it stands.
struct MoneyText {
    QString text;
    qsizetype at = 0;
};

// The table assistant of a restaurant's table page: the routes under "/api/_chat", one chat turn answered as
// server-sent events, and placing the basket the assistant showed. It keeps nothing between turns; the
// server's guards keep the rate-limit counts.
class TableChat {
public:
    using Request = platform::http::Request;

    // `ask` empty: the server has no model for the table chat.
    TableChat(AppServer& server, ChatAsk ask);

    // The route seam of the app server, given the path after "/api/".
    QCoro::Task<void> chatRoutes(Request request, SiteReply reply, QString routePath);
    // One chat turn of a table; answers the request.
    QCoro::Task<void> chatReply(Request request, SiteReply reply, QString table, Json photo, QString key,
                                Json messages);
    // The guest's conversation as the model gets it, or none when it is not a non-empty list.
    static std::optional<std::vector<ChatMessage>> chatMessages(const Json& messages, const Json& photo);
    // Whether base64 text starts with a JPEG, PNG, GIF or WebP signature.
    static bool looksLikeImage(const QString& base64);
    // The assistant's turn: sends its events through `sendEvent`.
    QCoro::Task<void> tableChat(QString label, QString number, std::vector<ChatMessage> messages,
                                ChatEmit sendEvent);
    QString chatPrompt(const QString& label, TablePay pay, bool canOrder) const;
    // The money texts of a reply whose amount the tools never returned, in order, repeats kept.
    static QStringList pricesIn(const QString& reply, const QSet<qint64>& allowed);
    static std::vector<MoneyText> moneyTextsIn(const QString& reply, const QSet<qint64>& allowed);
    // Places a basket the guest confirmed: (status, answer).
    QCoro::Task<std::pair<int, Json>> placeTableOrder(QString number, Json items, QString key, Json notes,
                                                      QString origin);

    TableMenu& menu() { return _menu; }

private:
    struct Turn;
    QCoro::Task<ToolOutcome> runTool(std::shared_ptr<Turn> turn, ToolBindingPtr binding, Json args);
    QCoro::Task<QString> exec(std::shared_ptr<Turn> turn, QString name, Json args);
    QCoro::Task<Json> openingInfo(QString menuId);
    void logFailure(const QString& what) const;

    AppServer& _server;
    ChatAsk _ask;
    TableMenu _menu;
};

} // namespace harlune
