#pragma once

#include "harlune_ui/testing/view_harness.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>
#include <utility>

namespace harlune::desk::testing {

// The looks every picture of these views is taken in.
inline constexpr std::pair<const char*, harlune::ui::testing::Look> kRunsLooks[] = {
    {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};

// The fixture folders of the results and the live files.
inline QString runsFixture(const QString& name) {
    return platform::testing::sourcePath(QStringLiteral(TEST_RUNS_FIXTURES_DIR "/runs")) + u'/' + name;
}

// Copies the plain files of a fixture folder into `to` (made when missing).
inline bool copyFixture(const QString& name, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir from(runsFixture(name));
    for (const QString& file : from.entryList(QDir::Files)) {
        QFile::remove(to + u'/' + file);
        if (!QFile::copy(from.filePath(file), to + u'/' + file))
            return false;
    }
    return true;
}

inline bool appendText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(text) == text.size();
}

inline bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// One result line as the runner writes it.
inline QByteArray resultLine(const std::string& id, const std::string& app, bool passed) {
    Json line{{"id", id},
              {"app", app},
              {"intent", "journey_book_a_table"},
              {"setup", "your assistant"},
              {"style", "polite"},
              {"pass", passed},
              {"seconds", 12}};
    line["failures"] = passed ? Json::array() : Json::array({"no booking was saved"});
    line["calls"] =
        Json::array({Json{{"turns", Json::array({"AI: Hello", "CALLER: A table for two, please."})}}});
    return QByteArray::fromStdString(line.dump()) + '\n';
}

// Lines for `count` results "<prefix>-<i>" of one app, every third one failed.
inline QByteArray resultLines(int count, const std::string& app, const std::string& prefix = "case") {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += resultLine(prefix + '-' + std::to_string(i), app, i % 3 != 2);
    return text;
}

// Sets a file's modification time to `ms` since 1970.
inline bool touch(const QString& path, qint64 ms) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::fromMSecsSinceEpoch(ms), QFileDevice::FileModificationTime);
}

} // namespace harlune::desk::testing
