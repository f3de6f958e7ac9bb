// Plain completions through whichever AI source is chosen.
#include "harlune_core/services/llm/cloud_llm.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_engine/engine/ai_source_error.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_model/models/catalog.h"
#include "platform/async/with_timeout.h"

namespace harlune {

namespace {

// The most context a plain completion asks Ollama for.
constexpr int kPlainContext = 16384;
// The temperature for chatText, and so for askBuilder; askForApp uses the other one in both of its
// branches.
constexpr double kTextTemperature = 0.2;
constexpr double kAppTemperature = 0.4;
// The model name under which the owner's server is asked to read pictures.
const QString kPictureModel = QStringLiteral("read-pictures");

// Only the pieces of the server's answer are used; the whole it returns is dropped.
QCoro::Task<void> piecesOnly(QCoro::Task<QString> stream) {
    // Awaiting the stream here turns a task with a result into one without, which is the type
    // collect takes. Its errors still pass through.
    co_await std::move(stream);
}

} // namespace

QCoro::Task<void> AiSources::chatStream(QList<ChatMessage> messages, ChatOptions options,
                                        std::optional<UsageTag> tag, PieceFn onPiece) {
    const std::optional<QString>& model = options.model;
    // Sources are tried in the order cloud, compatible server, Ollama. An explicit model name
    // overrides the chosen source: the cloud's own name selects it even when another source is
    // chosen, and another name passes it by. Only a call without a model follows the choice.
    if (_cloud && (model == kCloudModel || (!model && usesCloud()))) {
        if (!_deps.cloud)
            throw AiSourceError(QStringLiteral("The cloud AI is not available here."));
        // The providers' chat APIs take no JSON mode, temperature or usage label here.
        co_await _deps.cloud->chat(*_cloud, std::move(messages), std::move(onPiece));
        co_return;
    }

    std::optional<OpenAiServer> server;
    if (_openai && model == kServerModel)
        server = _openai->withUsage(options.usage);
    else if (_openai && model == kServerReadModel)
        server = _openai->withUsage(options.usage, kPictureModel);
    else if (!model && (usesBuiltin() || usesOpenAi())) {
        const ModelTarget target = currentTarget();
        // If the current target is not a compatible server, the variable stays empty and the call
        // goes on to Ollama below.
        if (const auto* compat = std::get_if<OpenAiTarget>(&target))
            server = compat->server.withUsage(options.usage);
    }
    if (server) {
        if (!_deps.compat)
            throw AiSourceError(QStringLiteral("The AI server cannot be reached from here."));
        OpenAiCompat::StreamOptions streamOptions;
        streamOptions.json = options.json;
        streamOptions.temperature = options.temperature;
        co_await _deps.compat->stream(*server, std::move(messages), streamOptions, std::move(onPiece),
                                      std::move(tag));
        co_return;
    }

    // A named model wins over the chosen one; an error is raised only if neither exists.
    const std::optional<QString> name = model ? model : _llmModel;
    if (!name)
        throw AiSourceError(QStringLiteral("No AI model is chosen yet: choose one on the AI page."));
    Ollama* ollama = _deps.ollama ? _deps.ollama() : nullptr;
    if (!ollama)
        throw AiSourceError(QStringLiteral("Ollama is not available on this computer."));
    OllamaChatOptions chat;
    const ModelTarget target = targetFor(model);
    const auto* local = std::get_if<LocalTarget>(&target);
    // Takes the smaller of the model's own context and the cap: 8192 stays 8192, while 32768
    // becomes 16384. A target that is not local gets the cap itself.
    chat.contextSize = local ? std::min(local->contextSize, kPlainContext) : kPlainContext;
    const Catalog* known = catalog();
    if (known) {
        // Only a catalogue entry with this exact id can switch thinking off; a model the catalogue
        // does not list keeps the default of the options.
        for (const LlmEntry& entry : known->llm) {
            if (entry.id == *name) {
                chat.noThink = entry.think == QStringLiteral("off");
                break;
            }
        }
    }
    chat.json = options.json;
    chat.temperature = options.temperature;
    // Adapts the piece callback, which returns nothing, to the one Ollama takes, which returns a
    // bool. It answers true for each piece, even after collect has given up and drops the text.
    auto forward = [onPiece = std::move(onPiece)](const QString& piece) {
        onPiece(piece);
        return true;
    };
    co_await ollama->chat(*name, std::move(messages), chat, std::move(forward));
}

QCoro::Task<QString> AiSources::chatText(QList<ChatMessage> messages, bool json, std::optional<QString> model,
                                         QString usage, std::optional<UsageTag> tag) {
    ChatOptions options;
    options.json = json;
    options.model = std::move(model);
    options.temperature = kTextTemperature;
    options.usage = std::move(usage);
    // The lambda owns its messages and options and passes copies to chatStream, so the stream does
    // not depend on this function's variables.
    auto stream = [this, messages = std::move(messages), options = std::move(options), tag = std::move(tag)](
                      PieceFn onPiece) { return chatStream(messages, options, tag, std::move(onPiece)); };
    co_return co_await collect(std::move(stream), _timeouts.chatIdle, QStringLiteral("The AI model"));
}

QCoro::Task<QString> AiSources::askBuilder(QList<ChatMessage> messages, bool json,
                                           std::optional<QString> model, std::optional<UsageTag> tag) {
    // A tag with an empty label is replaced as a whole, so its other field is cleared too.
    if (!tag || tag->label.isEmpty())
        tag = UsageTag{QStringLiteral("builder"), QString()};
    co_return co_await chatText(std::move(messages), json, std::move(model), QString(), std::move(tag));
}

QCoro::Task<QString> AiSources::askForApp(QList<ChatMessage> messages, bool json, QString usage) {
    std::function<QCoro::Task<void>(PieceFn)> stream;
    // With the owner's server chosen, the request goes straight to it and carries the app's usage
    // label. Otherwise chatStream gets no model name and so follows the chosen source.
    if (usesOpenAi() && _openai) {
        if (!_deps.compat)
            throw AiSourceError(QStringLiteral("The AI server cannot be reached from here."));
        OpenAiCompat::StreamOptions options;
        options.json = json;
        options.temperature = kAppTemperature;
        stream = [compat = _deps.compat, server = _openai->withUsage(usage), messages = std::move(messages),
                  options](PieceFn onPiece) {
            return piecesOnly(compat->stream(server, messages, options, std::move(onPiece)));
        };
    } else {
        ChatOptions options;
        options.json = json;
        options.temperature = kAppTemperature;
        stream = [this, messages = std::move(messages), options](PieceFn onPiece) {
            return chatStream(messages, options, std::nullopt, std::move(onPiece));
        };
    }
    co_return co_await collect(std::move(stream), _timeouts.appIdle, QStringLiteral("The AI model"));
}

QCoro::Task<QString> AiSources::collect(std::function<QCoro::Task<void>(PieceFn)> stream,
                                        std::chrono::milliseconds idle, QString what) {
    using Steady = std::chrono::steady_clock;
    // Shared with the stream, which may run on after this gave up waiting for it.
    struct Collected {
        QString text;
        Steady::time_point lastPiece = Steady::now();
        bool givenUp = false;
    };
    auto collected = std::make_shared<Collected>();
    auto state = std::make_shared<platform::detail::RaceState<void>>();
    PieceFn onPiece = [collected](const QString& piece) {
        // Empty pieces are ignored before the clock is touched, so a stream that sends only those
        // still times out.
        if (collected->givenUp || piece.isEmpty())
            return;
        collected->text += piece;
        collected->lastPiece = Steady::now();
    };
    auto runner = platform::detail::runRace<void>(stream(std::move(onPiece)), state);
    // Completion is checked before the deadline, so a stream that has already ended returns its
    // text or error however late this loop wakes.
    while (!state->done) {
        // The limit is on silence, not on total time. With 30 seconds allowed and pieces at 20 and
        // 45 seconds, the deadline moves from 30 to 50 and then to 75. Rounding up keeps a
        // remaining fraction of a millisecond from counting as zero and ending the wait early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(collected->lastPiece + idle - Steady::now());
        if (left <= std::chrono::milliseconds(0)) {
            // Set before the throw, so pieces that arrive later are dropped instead of growing a
            // text nobody will read.
            collected->givenUp = true;
            throw platform::TimeoutError(what, idle);
        }
        auto* signal = &state->signal;
        // Waits for the end of the stream or for the time left. Pieces do not wake it, so waking
        // up proves nothing by itself; the loop works out the deadline again from the latest
        // piece.
        co_await qCoro(signal, &platform::detail::RaceSignal::finished, left);
    }
    // A stream that fails part-way raises its error, and the text gathered so far is not returned.
    if (state->error)
        std::rethrow_exception(state->error);
    co_return collected->text;
}

} // namespace harlune
