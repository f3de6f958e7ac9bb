/*
 * Answers a caller's list question straight from a snapshot file on disk, so that the turn needs
 * no tool call. The servers the caller may use give the allowed folder names, and the question's
 * word stems then pick one file in those folders. The file is used only when it is small enough
 * and no newer server activity is recorded. In the other cases the result is empty and the turn
 * goes on without a snapshot.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/knowledge_feeds.h"
#include "harlune_engine/engine/turn_words.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace harlune {

namespace {

// The words a snapshot file is about: "list_menu_items.md" is about "menu" and "item".
QStringList fileWords(QString fileName) {
    if (fileName.endsWith(QStringLiteral(".md")))
        fileName.chop(3);
    // The prefix is cut wherever it stands, so "get_list_items" leaves "get_items".
    const qsizetype list = fileName.indexOf(QStringLiteral("list_"));
    if (list >= 0)
        fileName.remove(list, 5);
    QStringList words;
    for (const QString& part : fileName.split(u'_'))
        words.append(TurnWords::stem(part));
    return words;
}

} // namespace

QString ContextBuilder::snapshotFolder() const {
    return QFileInfo(_db.path()).absoluteDir().filePath(QStringLiteral("mcp"));
}

// Whole minutes, rounded down: 119,999 ms gives 1. A time ahead of the clock gives 0.
qint64 ContextBuilder::minutesSince(qint64 ms) const {
    return std::max<qint64>(0, (_clock.nowMs() - ms) / 60'000);
}

std::optional<QString> ContextBuilder::listSnapshot(const QString& question, const QSet<QString>& scopes,
                                                    const std::optional<QString>& number) {
    if (!TurnWords::listQuestion(question))
        return std::nullopt;
    const QDir folder(snapshotFolder());
    if (!folder.exists())
        return std::nullopt;

    const bool owner = scopes.contains(QStringLiteral("me"));
    const QList<McpServer> servers = _mcp.servers();
    QSet<QString> allowed;
    for (const McpServer& server : servers) {
        if (server.row().integer(QStringLiteral("enabled")) != 1 ||
            !scopes.contains(server.row().text(QStringLiteral("scope"))) ||
            serverNotForCaller(server, number))
            continue;
        // Without the "me" scope, a matching scope is not enough: the server must also be a
        // customer app server.
        if (!owner && !isCustomerAppServer(server))
            continue;
        // The name depends on servers of lower id with the same slug, so the full list is passed,
        // including those skipped above.
        allowed.insert(KnowledgeFeeds::snapshotFolderName(server.id(), server.name(), servers));
    }

    // File words and question words go through the same stemming, otherwise plural and singular
    // would not meet.
    QSet<QString> stems;
    for (const QString& word : TurnWords::threeLetterWords(question.toLower()))
        stems.insert(TurnWords::stem(word));

    std::optional<QFileInfo> choice;
    for (const QString& sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!allowed.contains(sub))
            continue;
        const QDir serverFolder(folder.filePath(sub));
        for (const QFileInfo& file : serverFolder.entryInfoList(QDir::Files, QDir::Name)) {
            const QStringList words = fileWords(file.fileName());
            const bool about = std::any_of(words.cbegin(), words.cend(),
                                           [&](const QString& word) { return stems.contains(word); });
            if (!about)
                continue;
            // A smaller file is the more exact answer, but a two-word name ("menu items") beats it.
            if (!choice || file.size() < choice->size() || words.size() > 1)
                choice = file;
        }
    }
    // Size is checked after the choice, so an oversized file ends the search instead of giving way
    // to another match.
    if (!choice || choice->size() > maxSnapshotBytes)
        return std::nullopt;
    // Activity after the file was written may have changed the data. With no recorded activity the
    // file's age alone does not rule it out.
    const qint64 modified = choice->lastModified().toMSecsSinceEpoch();
    if (const std::optional<qint64> activity = _mcp.lastActivity(); activity && *activity > modified)
        return std::nullopt;
    QFile file(choice->filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(
            QStringLiteral("The list snapshot %1 could not be read.").arg(choice->fileName()));
    return QStringLiteral("COMPLETE list (snapshot from ") + QString::number(minutesSince(modified)) +
           QStringLiteral(" min ago, nothing left out \u2014 use it; no need to call a tool):\n") +
           QString::fromUtf8(file.readAll());
}

} // namespace harlune
