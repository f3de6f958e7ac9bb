#pragma once

#include "harlune_engine/caller/caller_words.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// What the notes of one turn are made from besides the conversation. The engine reads these from its
// state, the business app and the app records before it builds the messages.
struct TurnFacts {
    // Owner turns are not filtered for instructions and get no caller notes.
    bool owner = false;
    // Empty when unknown.
    QString callerNumber;
    // The first name the caller was greeted by from their account; empty when none.
    QString greetedName;
    // The item names of the agent's business app; none when the agent has no app.
    std::optional<QStringList> itemNames;
    // The caller's app tools belong to a business in the UK.
    bool ukBusiness = false;
    // The reply language.
    QString language = QStringLiteral("en");
    QDate today;
    // Callers: the records saved on this call as the business holds them now.
    QStringList savedRecords;
    // Owner: what was done earlier in the conversation, with the system's answers.
    QStringList earlierActions;
};

// What the model is given for one turn.
struct ModelMessages {
    // The system prompt, then the conversation as the model should read it.
    Conversation messages;
    // The note about the number the caller calls from; "" when none. A hand-over greeting reuses it.
    QString numberNote;
};

// " You greeted them as <name> ...": their name comes from their account.
QString greetedNameNote(const QString& name);

// The system prompt and the conversation, with attempts to instruct the assistant replaced, the engine's
// holding lines and hold markers taken off earlier replies, and the notes, in their fixed order, appended
// to the caller's latest words when the conversation ends with them.
ModelMessages modelMessages(const QString& systemPrompt, const Conversation& conversation,
                            const TurnFacts& facts);

} // namespace harlune
