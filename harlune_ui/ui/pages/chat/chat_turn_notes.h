#pragma once

#include "harlune_core/services/llm/tool_event.h"
#include "harlune_model/llm/chat_message.h"
#include "harlune_ui/ui/pages/chat/chat_page_labels.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::ui {

/** @brief A stored tool result keeps this many characters; the rest becomes "…". */
inline constexpr int kToolResultShown = 600;
/** @brief The budget of a tool note's "full" rendering. */
inline constexpr int kToolResultFull = 6000;
/** @brief Earlier tool work handed to the next turn: this many read notes and this many actions. */
inline constexpr int kEarlierReads = 3;
inline constexpr int kEarlierActions = 8;
/** @brief A chat's stored title keeps this many characters of its first question. */
inline constexpr int kChatTitleLength = 48;

/** @brief The assistant's instructions for every turn and warm-up; never stored. */
ChatMessage chatSystemMessage(const QString& productName);

/** @brief The title of a new chat from its first question. */
QString chatTitleOf(const QString& question);

/** @brief `text` cut to `length` characters with "…" when longer, never splitting a surrogate pair. */
QString cutWithEllipsis(const QString& text, int length);

/** @brief The stored note of one tool use: compact JSON of server, tool, args, ok, denied, result, full. */
QString toolNoteJson(const ToolEvent& event, const ChatPageLabels& labels);

/** @brief Whether a tool only reads (by its shown name); every other tool is an action. */
bool isReadTool(const QString& tool);

/**
 * @brief Short notes of the tool work in `messages` for the next turn, oldest first: the newest successful
 * read tools (at most kEarlierReads) and the newest actions (at most kEarlierActions). Notes that are not
 * JSON objects are skipped.
 */
QStringList earlierNotes(const QList<ChatMessage>& messages);

/** @brief The newest non-empty "result" of the tool notes right above row `answerRow`; none without one. */
std::optional<QString> lastToolResult(const QList<ChatMessage>& messages, int answerRow);

/** @brief The distinct "tool" names of the tool notes, in order of first appearance. */
QStringList usedToolNames(const QList<ChatMessage>& messages);

} // namespace harlune::ui
