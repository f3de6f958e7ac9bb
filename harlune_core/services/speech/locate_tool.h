#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// Where locateTool looks: "which" first, then the folders in order.
struct ToolLocations {
    QString which = QStringLiteral("which");
    QStringList folders = {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                           QStringLiteral("/usr/bin")};
};

// The path of an installed program: what "which" answers, else the first folder holding a file of that
// name; nullopt when neither finds it. Never fails.
QCoro::Task<std::optional<QString>> locateTool(QString name, ToolLocations locations = {});

} // namespace harlune
