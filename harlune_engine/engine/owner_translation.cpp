/*
 * Puts an English line in front of text in a non-Latin script and decides which model and tools a
 * turn starts with. For an owner's turn on a local model, modelFor asks translateForModel, which
 * translates the words through translatePrompt, ranks the tool descriptions against them and holds
 * the best score against a threshold. A failed translation falls back to the original text, while
 * a failed ranking passes through to the caller. readTranslation stops reading as soon as one line
 * is there or the model goes quiet.
 */
#include "harlune_engine/engine/owner_translation.h"

#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/engine_log.h"
#include "platform/async/clock.h"
#include "platform/async/with_timeout.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <exception>
#include <memory>
#include <utility>

namespace harlune {

namespace {

// Thrown from the piece callback to stop reading: the stream is dropped once the line is complete.
struct EnoughRead {};

// Shared by the piece callback and the waiting coroutine, and held by shared_ptr because the
// stream can still call back after the wait has ended. givenUp makes such a late piece stop the
// stream.
struct TranslationRead {
    QString buffer;
    std::chrono::steady_clock::time_point lastPiece;
    bool givenUp = false;
};

// The length bound stops a model that sends no line break; the piece that crosses it is kept
// whole.
bool lineComplete(const QString& buffer) {
    return buffer.contains(u'\n') || buffer.size() > OwnerTranslation::maxLength;
}

} // namespace

OwnerTranslation::OwnerTranslation(OwnerTranslationDeps deps)
    : _deps(std::move(deps)) {}

bool OwnerTranslation::mostlyNonLatin(const QString& text) {
    static const QRegularExpression kNonLatin(QStringLiteral(
        "[\\x{0590}-\\x{08FF}\\x{0400}-\\x{04FF}\\x{0900}-\\x{0DFF}\\x{0E00}-\\x{0E7F}\\x{3040}-\\x{30FF}"
        "\\x{4E00}-\\x{9FFF}\\x{AC00}-\\x{D7AF}]"));
    static const QRegularExpression kSpace(QStringLiteral("\\s"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    qsizetype nonLatin = 0;
    for (auto it = kNonLatin.globalMatch(text); it.hasNext(); it.next())
        ++nonLatin;
    // Spaces do not count toward the share: 2 such characters among 5 give 0.4 * 5 = 2, which is
    // not above 2, so the text passes; 1 among 3 gives 1.2, above 1, and fails.
    const qsizetype length = QString(text).remove(kSpace).size();
    // A text without a single such character (an empty one included) is never worth translating.
    return nonLatin > 0 && !(0.4 * double(length) > double(nonLatin));
}

QCoro::Task<QString> OwnerTranslation::translatePrompt(QString text, std::optional<QString> model) {
    if (!mostlyNonLatin(text) || !_deps.aiReady || !_deps.aiReady() || !_deps.chatStream)
        co_return text;
    QString line;
    try {
        line = co_await readTranslation(text, std::move(model));
    } catch (const std::exception& error) {
        qCInfo(lcEngine) << "The words were not translated:" << error.what();
        line.clear();
    }
    co_return line.isEmpty() ? text : line + u' ' + text;
}

QCoro::Task<QString> OwnerTranslation::readTranslation(QString text, std::optional<QString> model) {
    const platform::Clock* clock = _deps.clock ? _deps.clock : &platform::systemClock();
    auto reading = std::make_shared<TranslationRead>();
    reading->lastPiece = clock->steadyNow();
    const auto onPiece = [reading, clock](const QString& piece) {
        if (reading->givenUp)
            throw EnoughRead{};
        reading->buffer += piece;
        reading->lastPiece = clock->steadyNow();
        if (lineComplete(reading->buffer))
            throw EnoughRead{};
    };
    const QList<ChatMessage> messages{ChatMessage(QStringLiteral("system"), kInstruction),
                                      ChatMessage(QStringLiteral("user"), text)};
    // The stream may outlive this wait (a model that hangs); it keeps its own state.
    auto race = std::make_shared<platform::detail::RaceState<void>>();
    auto runner =
        platform::detail::runRace<void>(_deps.chatStream(messages, std::move(model), onPiece), race);
    while (!race->done) {
        // Measured from the last piece, not from the start, so a slow but steady model may take
        // longer than idleLimit in all.
        if (clock->steadyNow() - reading->lastPiece >= idleLimit) {
            reading->givenUp = true;
            throw platform::TimeoutError(QStringLiteral("The translation"), idleLimit);
        }
        auto* signal = &race->signal;
        // The wait ends at the signal or after one tick, so the clock is looked at even when the
        // model sends nothing.
        co_await qCoro(signal, &platform::detail::RaceSignal::finished, _deps.tick);
    }
    if (race->error) {
        // EnoughRead is how the callback ends a good read, so it is dropped here; another error
        // goes on to translatePrompt.
        try {
            std::rethrow_exception(race->error);
        } catch (const EnoughRead&) {
        }
    }
    co_return platform::fields::trimmed(reading->buffer.section(u'\n', 0, 0));
}

QCoro::Task<bool> OwnerTranslation::translateForModel(QString message, QSet<QString> scopes) {
    const ToolBindings tools = _deps.mcpToolsFor ? _deps.mcpToolsFor(scopes) : ToolBindings{};
    if (tools.empty() || platform::fields::trimmed(message).isEmpty() || !_deps.rankTools)
        co_return false;
    std::optional<QString> model = _deps.translationTarget ? _deps.translationTarget() : std::nullopt;
    // chatStream takes a model's name or none for the current source, so "cloud" becomes none.
    if (model == AiSources::kCloudModel)
        model.reset();
    const QString question = co_await translatePrompt(message, model);
    ToolRanker::ToolSet descriptions;
    for (const ToolBindingPtr& binding : tools)
        descriptions.append(
            {binding->fnName, ToolRanker::toolText(binding->tool.name(), binding->tool.description())});
    const ToolRanker::Ranking ranked = co_await _deps.rankTools(question, descriptions, 1);
    if (ranked.isEmpty())
        co_return false;
    // The ranking returns the best match, which is looked up again to learn its kind. A score of
    // 0.5 is enough for a tool not marked read-only (0.42) and too low for a read-only one (0.55).
    for (const ToolBindingPtr& binding : tools)
        if (binding->fnName == ranked.first().first)
            co_return ranked.first().second >= (binding->tool.readOnly() ? readOnlyToolScore : toolScore);
    co_return false;
}

QCoro::Task<TurnModel> OwnerTranslation::modelFor(QString mode, std::optional<ModelTarget> languageTarget,
                                                  bool handOverByName, QString callerText,
                                                  QSet<QString> scopes) {
    const bool local = languageTarget && std::holds_alternative<LocalTarget>(*languageTarget);
    if (!local)
        co_return TurnModel{languageTarget, true};
    if (mode == AgentPrompts::kOwnerMode && !handOverByName) {
        const bool needsTools = co_await translateForModel(callerText, scopes);
        if (needsTools)
            co_return TurnModel{std::nullopt, true};
    }
    co_return TurnModel{languageTarget, false};
}

} // namespace harlune
