#pragma once

#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/caller/speech_shaper.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace harlune {

// The agent answering a room and the agents it may pass the call to (rows with "id", "name", "handles" and
// "transfer_when").
struct AgentChoice {
    Json agent;
    std::vector<Json> team;
};

// Ranks descriptions by their meaning against a question: up to `count` (key, score) pairs, best first.
using RankDescriptions = std::function<QCoro::Task<std::vector<std::pair<QString, double>>>(
    QString question, std::vector<std::pair<QString, QString>> descriptions, int count)>;

// The agent the caller asks for by name ("can I speak to Priya"), spoken names matched by their sound.
std::optional<QString> nameAsked(const QString& words, const QStringList& names);

// The hand-over the caller asks for, by name or by what the team's agents handle; none when the caller
// asks for no one or the ranking fails.
QCoro::Task<std::optional<HandOver>> transferByName(std::optional<AgentChoice> choice, QString latestMessage,
                                                    Conversation conversation, RankDescriptions rank);

// What the caller hears before a transfer by name.
QString transferLine(const QString& name);

} // namespace harlune
