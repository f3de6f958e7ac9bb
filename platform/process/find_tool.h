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

// The usual install folders: Homebrew's two, /usr/bin and ~/.local/bin (home from HOME). Off macOS the
// folders of PATH come first, so a program the owner put on the PATH is the one used.
ToolSearch defaultToolSearch();
// The same, from the given PATH and home folder. Empty and relative PATH entries are skipped: they name
// whatever folder the program happens to run in.
ToolSearch toolSearchFor(const QString& pathVariable, const QString& home);

// The full path of an installed command-line program, or nullopt. Never fails: a missing or failing
// "which" counts as not found.
QCoro::Task<std::optional<QString>> findTool(QString name, ToolSearch search = defaultToolSearch());

} // namespace platform
