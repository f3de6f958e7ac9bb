#pragma once

#include "platform/process/process_command.h"
#include "platform/testing/checkout_paths.h"

#include <QFileInfo>
#include <QString>

namespace platform::testing {

// A file in this folder's fixtures/.
inline QString processFixture(const QString& name) {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/") + name;
}

// A command-line match for the `sleep` the tests start as a long-running child.
inline bool isSleep(const QStringList& commandLine) {
    return commandLine.value(0).endsWith(u"sleep");
}

inline ProcessCommand command(QString program, QStringList arguments = {}) {
    ProcessCommand made;
    made.program = std::move(program);
    made.arguments = std::move(arguments);
    return made;
}

} // namespace platform::testing
