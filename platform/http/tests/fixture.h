#pragma once

#include "platform/testing/checkout_paths.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace platform::http::testing {

// A file of tests/fixtures/ (the test certificate and its key).
inline QByteArray readFixture(const QString& name) {
    QFile file(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
               QStringLiteral("/fixtures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace platform::http::testing
