#pragma once

#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::testing::openssl_hmac {

// HMAC-SHA256 of `message` under `secret` as the openssl command line computes it, as the first 22
// characters of its base64url form: an independent check of the keys the server hands out.
inline QString opensslKey22(const QString& secret, const QByteArray& message) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("message"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(message);
    file.close();
    platform::ProcessCommand command;
    command.program = QStringLiteral("openssl");
    command.arguments = QStringList{QStringLiteral("dgst"),    QStringLiteral("-sha256"),
                                    QStringLiteral("-hmac"),   secret,
                                    QStringLiteral("-binary"), path};
    const platform::CapturedRun run =
        platform::testing::runTask(platform::runAndCapture(command, std::chrono::seconds(20)));
    EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput.size(), 32);
    return QString::fromLatin1(
        run.standardOutput.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).left(22));
}

} // namespace harlune::testing::openssl_hmac
