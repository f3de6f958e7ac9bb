#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Where findTool looks before asking "which".
struct ToolSearch {
    // Searched in order; the first folder holding a file of the name wins.
    QStringList folders;
    // The program asked last, with the name as its one argument.
    QString which = QStringLiteral("which");
};

// The usual install folders: Homebrew's two, /usr/bin and ~/.local/bin (home from HOME).
ToolSearch defaultToolSearch();

// The full path of an installed command-line program, or nullopt. Never fails: a missing or failing
// "which" counts as not found.
QCoro::Task<std::optional<QString>> findTool(QString name, ToolSearch search = defaultToolSearch());

} // namespace platform
