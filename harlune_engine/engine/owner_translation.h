#pragma once

#include "harlune_core/services/knowledge/tool_ranker.h"
#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_model/llm/chat_message.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

// What the translation uses of the engine's AI and tools. Empty hooks answer as an engine without an AI
// source or tools.
struct OwnerTranslationDeps {
    std::function<bool()> aiReady{};
    // One plain streamed completion without tools on a named model (none: the current source).
    std::function<QCoro::Task<void>(QList<ChatMessage> messages, std::optional<QString> model,
                                    std::function<void(const QString& piece)> onPiece)>
        chatStream{};
    // "cloud", a local model name, or none.
    std::function<std::optional<QString>()> translationTarget{};
    // The tools of the enabled MCP servers for the scopes.
    std::function<ToolBindings(const QSet<QString>& scopes)> mcpToolsFor{};
    std::function<QCoro::Task<ToolRanker::Ranking>(QString question, ToolRanker::ToolSet tools, int limit)>
        rankTools{};
    // Measures the time limit; the system clock when null.
    const platform::Clock* clock = nullptr;
    // How often a waiting translation looks at the clock.
    std::chrono::milliseconds tick{50};
};

// The model and tool switch of a turn's first pass.
struct TurnModel {
    // None: the engine's main model.
    std::optional<ModelTarget> target;
    bool useTools = true;
};

// Short machine translations for the words of owners and callers in non-Latin scripts: an English line in
// front of the text so that searches over English descriptions find the right entries, and the test whether
// an owner's words on a local model need the business tools at all (small local models answer faster and
// better without a long tool list).
class OwnerTranslation {
public:
    static inline const QString kInstruction =
        QStringLiteral("Translate the user text to English. Keep names, codes and numbers. Output only the "
                       "translation, one line.");
    // A translation that sends nothing for this long is given up.
    static constexpr std::chrono::seconds idleLimit{6};
    static constexpr qsizetype maxLength = 300;
    static constexpr double toolScore = 0.42;
    static constexpr double readOnlyToolScore = 0.55;

    explicit OwnerTranslation(OwnerTranslationDeps deps);

    // The English translation, a space and the text, when at least 40 per cent of the text's non-space
    // characters are in a non-Latin script; otherwise, or on any failure, the text unchanged.
    QCoro::Task<QString> translatePrompt(QString text, std::optional<QString> model);
    // Whether a tool's description matches the owner's words closely enough for the turn to need tools.
    // A failing ranking reaches the caller.
    QCoro::Task<bool> translateForModel(QString message, QSet<QString> scopes);
    // The first pass's model: on a local language model only an owner whose words need tools gets the main
    // model with tools; every other turn there runs without tools.
    QCoro::Task<TurnModel> modelFor(QString mode, std::optional<ModelTarget> languageTarget,
                                    bool handOverByName, QString callerText, QSet<QString> scopes);

    // At least 40 per cent of the non-space characters are Hebrew, Arabic, Cyrillic, Indic, Thai, kana, CJK
    // or Hangul.
    static bool mostlyNonLatin(const QString& text);

private:
    QCoro::Task<QString> readTranslation(QString text, std::optional<QString> model);

    OwnerTranslationDeps _deps;
};

} // namespace harlune
