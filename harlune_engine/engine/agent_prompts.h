#pragma once

#include "harlune_core/data/db_row.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class Db;

// What the prompts read of the engine: the database, the signed-in local user's name and the product's
// name. The database is looked up on each call, since the engine opens it during start-up.
struct AgentPromptDeps {
    std::function<Db*()> db{};
    // The signed-in local user's full name; none while nobody is signed in.
    std::function<std::optional<QString>()> userName{};
    // The product name the owner knows the app by.
    std::function<QString()> productName{};
};

// The base system prompts of the three kinds of conversation: a caller on a phone line ("caller"), the
// owner talking to their assistant ("owner"), and a call the assistant placed to carry out a call task
// ("outbound#" and the task's id). Any other mode is a caller. The texts are fixed English, sent to the
// model word for word.
class AgentPrompts {
public:
    static inline const QString kOwnerMode = QStringLiteral("owner");
    static inline const QString kCallerMode = QStringLiteral("caller");
    static inline const QString kOutboundPrefix = QStringLiteral("outbound#");

    explicit AgentPrompts(AgentPromptDeps deps);

    // The base prompt of a mode for an agent row; without one, the first agent that answers calls (enabled
    // or not). lang is a language code such as "fa"; empty lets the model follow the person's language.
    QCoro::Task<QString> agentPrompt(QString mode, std::optional<DbRow> agent = std::nullopt,
                                     QString lang = QString());
    // What the assistant has to work with: connected systems, enabled skills and the documents of scopes.
    QCoro::Task<QString> capabilitiesNote(QSet<QString> scopes);
    // The call task of an outbound mode; none for other modes, a non-numeric id or an id without a row.
    QCoro::Task<std::optional<DbRow>> outboundTask(QString mode);
    // Whom an outbound call is made for: the task's from_name, else the signed-in user's first name.
    QString outboundFrom(const DbRow& task) const;

    // The first word of the signed-in user's name, or "the owner".
    QString ownerName() const;

    static QString outboundPrompt(const QString& name, const QString& from, const QString& to,
                                  const QString& goal);
    // The head of the owner's prompt: who the assistant is for the owner, and how it drafts a call task.
    static QString ownerPrompt(const QString& name, const QString& owner, const QString& product);
    static QString spokenStyle(const QString& lang);
    // The knowledge scopes a mode may read.
    static QSet<QString> scopesFor(const QString& mode);
    // The English name of a language code the prompts know; none for any other code.
    static std::optional<QString> languageName(const QString& lang);

private:
    Db& db() const;
    std::optional<DbRow> firstIncomingAgent();

    AgentPromptDeps _deps;
};

} // namespace harlune
