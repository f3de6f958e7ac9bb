#pragma once

#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace harlune::look_peers {

// The npm peers of the site look tests (culori, playwright-core, axe-core), installed by scripts/deps.sh.
inline QString lookPeers() {
    return QDir::cleanPath(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
                           QStringLiteral("/browser"));
}

// Runs one of the peers' node scripts and reads the JSON it prints; nullopt (with a test failure) when it
// could not run or printed something else.
inline std::optional<Json> runLookPeer(const QStringList& arguments, std::chrono::seconds timeout) {
    if (!QFileInfo::exists(lookPeers() + QStringLiteral("/node_modules/culori"))) {
        ADD_FAILURE() << "the npm peers in " << lookPeers().toStdString()
                      << " are not installed; run scripts/deps.sh";
        return std::nullopt;
    }
    platform::ProcessCommand command;
    command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
    command.arguments = arguments;
    command.workingDirectory = lookPeers();
    const platform::CapturedRun run = platform::testing::runTask(
        platform::runAndCapture(command, timeout, 64 * 1024 * 1024), timeout + std::chrono::seconds(10));
    if (!run.exit.succeeded()) {
        ADD_FAILURE() << arguments.join(' ').toStdString() << " failed: " << run.standardError.toStdString();
        return std::nullopt;
    }
    std::optional<Json> parsed = platform::parseJson(run.standardOutput);
    if (!parsed)
        ADD_FAILURE() << arguments.join(' ').toStdString() << " printed "
                      << run.standardOutput.left(400).toStdString();
    return parsed;
}

} // namespace harlune::look_peers
