#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// Where locateTool looks: the folders of the search path first, as "which" does, then the usual install
// folders in order.
struct ToolLocations {
    // Default: the application's PATH.
    QStringList searchPath = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    QStringList folders = {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                           QStringLiteral("/usr/bin")};
};

// The path of an installed program: the first executable file of that name on the search path (what
// "which" answers, found without starting it: a tool lookup sits on the speech paths, where a process
// start costs more than the whole look), else the first install folder holding a file of that name;
// nullopt when neither finds it. Never fails.
QCoro::Task<std::optional<QString>> locateTool(QString name, ToolLocations locations = {});

} // namespace harlune
