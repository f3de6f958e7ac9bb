#pragma once

#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::testing {

// The folder of the token checkers: LiveKit's server SDK from npm (installed there by scripts/deps.sh)
// and a PyJWT script.
inline QString livekitFixtures() {
    return QDir::cleanPath(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
                           QStringLiteral("/../../../tests/fixtures/livekit"));
}

enum class TokenPeer { livekitSdk, pyJwt };

inline const char* tokenPeerName(TokenPeer peer) {
    return peer == TokenPeer::livekitSdk ? "livekit-server-sdk" : "python3-jwt";
}

// What the peer made of each token: {"ok":true,"claims":{...}} or {"ok":false,"error":"..."}. The secret
// travels in the environment only. An empty list (with a test failure) when the peer could not run.
inline std::vector<Json> checkTokens(TokenPeer peer, const QString& secret, const QStringList& tokens) {
    platform::ProcessCommand command;
    if (peer == TokenPeer::livekitSdk) {
        if (!QFileInfo::exists(livekitFixtures() + QStringLiteral("/node_modules/livekit-server-sdk"))) {
            ADD_FAILURE() << "livekit-server-sdk is not installed; run scripts/deps.sh";
            return {};
        }
        command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
        command.arguments = QStringList{QStringLiteral("verify_tokens.mjs")} + tokens;
    } else {
        // Debian's interpreter, which has Debian's python3-jwt, whatever python3 comes first on PATH.
        command.program = QStringLiteral("/usr/bin/python3");
        command.arguments = QStringList{QStringLiteral("verify_tokens.py")} + tokens;
    }
    command.workingDirectory = livekitFixtures();
    command.environment.insert(QStringLiteral("TOKEN_SECRET"), secret);
    const platform::CapturedRun run = platform::testing::runTask(
        platform::runAndCapture(command, std::chrono::seconds(30)), std::chrono::seconds(40));
    if (!run.exit.succeeded()) {
        ADD_FAILURE() << tokenPeerName(peer) << " checker failed: " << run.standardError.toStdString();
        return {};
    }
    std::vector<Json> results;
    for (const QByteArray& line : run.standardOutput.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<Json> parsed = platform::parseJson(line);
        if (!parsed) {
            ADD_FAILURE() << tokenPeerName(peer) << " printed " << line.toStdString();
            return {};
        }
        results.push_back(*parsed);
    }
    EXPECT_EQ(results.size(), size_t(tokens.size())) << tokenPeerName(peer);
    return results;
}

} // namespace harlune::testing
