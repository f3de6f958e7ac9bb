/*
 * Prepares one model reply with tools and hands it to the loop for the chosen provider. run() adds
 * the dated rules to the conversation, narrows the tools to those that suit the question, and puts
 * the per-reply state into a shared ToolReply. That state is filled completely before the provider
 * loop starts, because the loop reaches it through callbacks and a pointer. A warm-up takes the
 * same path up to that point and then sends the prompt and tools through warm() instead, so that
 * it loads what a real reply would use.
 */
#include "harlune_core/services/llm/tool_loop.h"

#include "harlune_core/services/llm/builtin_tools.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/tool_reply.h"
#include "harlune_core/services/llm/tool_schemas.h"
#include "harlune_core/services/llm/tool_selector.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <array>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcToolLoop, "harlune.llm.loop")

const QString rules = QStringLiteral(
    "Tool rules: for a specific fact, the reference notes (data snapshots a few minutes old) are enough — "
    "answer "
    "from them. For a full list or a count, use a COMPLETE list in the notes if there is one; otherwise call "
    "the "
    "list or count tool. Never say you have no access before trying the tools. Never guess names, ids or "
    "numbers; reuse ids from results. Show the data you got; if a note says items are missing, say so. Use "
    "the "
    "Totals line for counts and calculate for sums. Lists: one short line per item (\"1. Name — Group\"), no "
    "sub-bullets or ids unless asked. Write money as £21.50 and dates as YYYY-MM-DD. If a tool fails, fix "
    "the "
    "input and retry once.");

bool isIn(const ToolBindings& list, const ToolBindingPtr& binding) {
    return std::find(list.begin(), list.end(), binding) != list.end();
}

// A provider loop the engine did not install fails the reply with a plain sentence.
template <typename Loop>
const Loop& loopOrFail(const Loop& loop) {
    // Checked when a target needs its loop, so an engine may leave out the loops it does not use.
    if (!loop)
        throw platform::UserError(QStringLiteral("This kind of model server is not available here."));
    return loop;
}

Json plainMessages(const std::vector<ChatMessage>& messages) {
    Json list = Json::array();
    for (const ChatMessage& message : messages)
        list.push_back(message.toJson());
    return list;
}

} // namespace

// Keeps addresses, not copies: the HTTP client and the clock must outlive this object, and this
// object must outlive its running replies.
ToolLoop::ToolLoop(platform::http::HttpClient& http, ProviderLoops loops, const platform::Clock& clock)
    : _http(&http)
    , _loops(std::move(loops))
    , _clock(&clock) {}

std::vector<ChatMessage> ToolLoop::prepare(const std::vector<ChatMessage>& messages) const {
    static const std::array<const char*, 7> days = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};
    const QDate today = QDateTime::fromMSecsSinceEpoch(_clock->nowMs()).toLocalTime().date();
    // Qt counts weekdays from 1 for Monday to 7 for Sunday, hence the minus one. The note holds
    // the date but no time, so it reads the same all day.
    const QString note = QStringLiteral("Today is ") + QLatin1String(days[today.dayOfWeek() - 1]) + u' ' +
                         today.toString(Qt::ISODate) + QStringLiteral(". ") + rules;
    std::vector<ChatMessage> prepared = messages;
    for (ChatMessage& message : prepared) {
        if (message.role() == QLatin1String("system")) {
            // run() calls prepare() itself; messages that were already prepared would get the note
            // a second time.
            message =
                ChatMessage(QStringLiteral("system"), message.content() + QStringLiteral("\n\n") + note);
            return prepared;
        }
    }
    prepared.insert(prepared.begin(), ChatMessage(QStringLiteral("system"), note));
    return prepared;
}

QString ToolLoop::question(const QString& text) {
    QString rest = text;
    // The note goes first, so a question marker inside it is not taken for the real one. Text
    // without either marker comes back unchanged.
    if (const qsizetype note = rest.indexOf(QLatin1String("\n\n(System note")); note >= 0)
        rest.truncate(note);
    const QLatin1String marker("\n\nQuestion: ");
    if (const qsizetype at = rest.indexOf(marker); at >= 0)
        rest = rest.mid(at + marker.size());
    return rest;
}

int ToolLoop::numCtx(qint64 chars, int contextSize) {
    // For 30000 characters the need is 12048, which gives 16384. With a contextSize of 12000 no
    // step fits and the result is 12000, less than the need.
    const qint64 need = chars / 3 + 2048;
    for (const int size : {8192, 16384, 32768, 65536})
        if (size >= need && size <= contextSize)
            return size;
    return contextSize;
}

QCoro::Task<QString> ToolLoop::run(Approve approve, std::vector<ChatMessage> messages, Call call,
                                   ModelTarget target, ToolBindings tools, ToolRunOptions options) {
    const bool cloud = std::holds_alternative<CloudTarget>(target);
    // The most tools to select by question; a cloud model gets far more than a local or
    // self-hosted one.
    const int limit = cloud ? 40 : 6;
    int budget = 40000;
    if (const auto* server = std::get_if<OpenAiTarget>(&target))
        budget = server->server.maxCtx < 16384 ? 7000 : 14000;
    else if (const auto* local = std::get_if<LocalTarget>(&target))
        budget = local->contextSize < 16384 ? 7000 : 14000;

    const std::vector<ChatMessage> prepared = prepare(messages);
    QString asked;
    QStringList recent;
    // Walks back from the newest message: the latest user question becomes asked, and up to three
    // questions go into recent, newest first. Without a user message both stay empty.
    for (auto it = prepared.rbegin(); it != prepared.rend(); ++it) {
        if (it->role() != QLatin1String("user"))
            continue;
        if (recent.isEmpty())
            asked = question(it->content());
        recent << question(it->content());
        if (recent.size() == 3)
            break;
    }

    // Shared because the callbacks below hold it as well, which keeps it alive for as long as the
    // provider loop can call them.
    auto reply = std::make_shared<ToolReply>(*this, std::move(approve), std::move(call), target, tools,
                                             options, *_clock);
    reply->budget = budget;
    for (const ToolBindingPtr& binding : tools)
        reply->byName.insert(binding->fnName, binding);

    ToolBindings selected;
    if (int(tools.size()) <= limit) {
        selected = tools;
    } else {
        for (const ToolBindingPtr& binding : options.preferred) {
            // Preferred tools may fill half the limit, 3 of 6 or 20 of 40, which leaves room for
            // tools that match the question.
            if (int(selected.size()) >= limit / 2)
                break;
            // The check is by object, so a preferred binding that is an equal copy of one in tools
            // is skipped.
            if (isIn(tools, binding) && !isIn(selected, binding))
                selected.push_back(binding);
        }
        for (const ToolBindingPtr& binding : ToolSelector::pick(asked, tools, limit)) {
            if (int(selected.size()) >= limit)
                break;
            if (!isIn(selected, binding))
                selected.push_back(binding);
        }
        // A short follow-up question may match very little, so the last few questions are tried
        // together.
        if (selected.size() < 4)
            for (const ToolBindingPtr& binding : ToolSelector::pick(recent.join(u' '), tools, limit))
                if (!isIn(selected, binding))
                    selected.push_back(binding);
    }
    const ToolBindingPtr findTools = tools.size() >= 7 ? BuiltinTools::findTools(tools) : nullptr;

    ToolBindings ordered;
    if (options.sticky) {
        // Remembered tools come first and in their old order, then the new ones: a, b remembered
        // and b, c selected give a, b, c. This keeps the start of the tool list steady between
        // replies. Names that are no longer in tools drop out here.
        for (const QString& name : *options.sticky) {
            const ToolBindingPtr binding = reply->byName.value(name);
            if (binding && !isIn(ordered, binding))
                ordered.push_back(binding);
        }
    }
    for (const ToolBindingPtr& binding : selected)
        if (!isIn(ordered, binding))
            ordered.push_back(binding);
    if (options.sticky) {
        // The caller's own list is rewritten, and this happens before the warm-up branch, so a
        // real reply after a warm-up starts from the same tools.
        options.sticky->clear();
        for (std::size_t n = 0; n < ordered.size() && n < 12; ++n)
            options.sticky->append(ordered[n]->fnName);
    }

    // Looked up by function name, so the object offered is the one from tools; a name not found
    // there is left out.
    for (const ToolBindingPtr& binding : options.always)
        if (const ToolBindingPtr found = reply->byName.value(binding->fnName))
            reply->always.push_back(found);
    ToolBindings& offered = reply->offered;
    if (options.builtins)
        offered.push_back(BuiltinTools::calculator());
    if (findTools)
        offered.push_back(findTools);
    for (const ToolBindingPtr& binding : reply->always)
        offered.push_back(binding);
    // At most 12 tools, even when more were selected: a cloud model with 20 tools has all 20 in
    // ordered but is offered the first 12.
    if (reply->always.empty())
        for (std::size_t n = 0; n < ordered.size() && n < 12; ++n)
            offered.push_back(ordered[n]);
    // Helper agents run at a greater depth and so do not get these two from here.
    if (!tools.empty() && options.depth == 0 && reply->always.empty() && looksMultiStep(asked)) {
        offered.push_back(BuiltinTools::planTool());
        offered.push_back(BuiltinTools::delegateTool());
    }

    reply->ids = IdMemory(options.knownIds);
    for (const ChatMessage& message : prepared)
        reply->ids.remember(message.content());

    // Stands after the tool list is complete, because the warm-up has to send the same tools. A
    // failure is only logged, as the reply is empty either way.
    if (options.warmOnly) {
        try {
            co_await warm(target, prepared, offered);
        } catch (const std::exception& error) {
            qCDebug(lcToolLoop) << "Warm-up failed:" << error.what();
        }
        co_return QString();
    }

    ProviderLoopContext context;
    context.http = _http;
    context.loop = this;
    context.messages = prepared;
    // The address, not a copy: the provider loop sees later changes to the list. It stays valid
    // because reply lives until this coroutine ends.
    context.offered = &reply->offered;
    context.exec = [reply](QString name, Json args) { return reply->exec(std::move(name), std::move(args)); };
    context.nudge = [reply](const QString&) { return reply->nudge(); };
    context.onText = options.onText;
    context.maxTokens = options.maxTokens;
    context.usage = options.usage;

    if (const auto* local = std::get_if<LocalTarget>(&target)) {
        LocalTarget settings = *local;
        co_return co_await loopOrFail(_loops.local)(std::move(context), std::move(settings));
    }
    if (const auto* server = std::get_if<OpenAiTarget>(&target)) {
        OpenAiServer settings = server->server;
        co_return co_await loopOrFail(_loops.openAiCompat)(std::move(context), std::move(settings));
    }
    // The other two kinds of target have returned by now. A new kind needs its own branch above,
    // or std::get throws here.
    CloudConfig config = std::get<CloudTarget>(target).config;
    switch (config.provider) {
    case CloudProvider::openai:
    case CloudProvider::azure:
        co_return co_await loopOrFail(_loops.openAi)(std::move(context), std::move(config));
    case CloudProvider::anthropic:
        co_return co_await loopOrFail(_loops.anthropic)(std::move(context), std::move(config));
    case CloudProvider::google:
        co_return co_await loopOrFail(_loops.gemini)(std::move(context), std::move(config));
    }
    // A provider without a case above ends with an empty reply, not with an error.
    co_return QString();
}

// Handles local and OpenAI-compatible servers; for a cloud target it returns without sending
// anything.
QCoro::Task<void> ToolLoop::warm(ModelTarget target, std::vector<ChatMessage> prepared,
                                 ToolBindings offered) {
    const Json declarations = toolDeclarations(offered);
    if (const auto* local = std::get_if<LocalTarget>(&target)) {
        const Json messages = plainMessages(prepared);
        // Messages and tool declarations are measured together, since both take up room in the
        // context window.
        Json measured = Json::array();
        measured.push_back(messages);
        measured.push_back(declarations);
        // The window is at least 16384 where the model allows it. With a contextSize of 32768,
        // 3000 characters give 16384 and 60000 give 32768. Ollama loads a model again when num_ctx
        // changes, so a later request with another window would lose the warm-up.
        const int numCtxValue = std::max(std::min(local->contextSize, 16384),
                                         numCtx(platform::dumpJsonQ(measured).size(), local->contextSize));
        Json body = Json::object();
        body["model"] = platform::toStdString(local->model);
        body["messages"] = messages;
        if (!offered.empty())
            body["tools"] = declarations;
        body["stream"] = false;
        // In Ollama a negative value keeps the model in memory with no time limit; otherwise it
        // would be unloaded after a while without requests.
        body["keep_alive"] = -1;
        if (local->noThink)
            body["think"] = false;
        Json options = Json::object();
        options["num_ctx"] = numCtxValue;
        options["num_predict"] = 0;
        body["options"] = options;
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(local->baseUrl + QStringLiteral("/api/chat"));
        request.body = QByteArray::fromStdString(platform::dumpJson(body));
        request.setHeader("Content-Type", "application/json");
        // The answer can take long, because the server may first have to load the model from disk.
        request.timeout = std::chrono::seconds(180);
        co_await _http->sendJson(std::move(request));
        co_return;
    }
    if (const auto* server = std::get_if<OpenAiTarget>(&target)) {
        CompatBodyOptions bodyOptions;
        bodyOptions.stream = false;
        bodyOptions.tools = declarations;
        Json body = OpenAiCompat::body(server->server, plainMessages(prepared), 1, bodyOptions);
        // Lives in this coroutine until the request below is finished. The reply itself is
        // dropped.
        OpenAiCompat compat(*_http);
        OpenAiServer settings = server->server;
        co_await compat.streamReply(std::move(settings), std::move(body));
    }
}

} // namespace harlune
