#pragma once

// Pillow as the reference for picture shrinking: a script beside the fixtures makes pictures and shrinks
// them the reference way, run as a child process (argument list, no shell).

#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>

namespace brenvik::pillow {

inline platform::CapturedRun runPython(const QString& python, QStringList arguments) {
    platform::ProcessCommand command;
    command.program = python;
    command.arguments = std::move(arguments);
    // A 4000 by 3000 camera picture takes Pillow about a second on a slow machine.
    return platform::testing::runTask(platform::runAndCapture(command, std::chrono::seconds(60)),
                                      std::chrono::seconds(70));
}

// The Python that has Pillow (Debian's first: a user's own Python may lack it); empty when none has.
inline QString pythonWithPillow() {
    static const QString found = [] {
        QStringList candidates{QStringLiteral("/usr/bin/python3")};
        if (const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
            !onPath.isEmpty())
            candidates << onPath;
        for (const QString& python : candidates) {
            try {
                if (runPython(python, {QStringLiteral("-c"), QStringLiteral("import PIL")}).exit.succeeded())
                    return python;
            } catch (const std::exception&) {
            }
        }
        return QString();
    }();
    return found;
}

class Reference {
public:
    explicit Reference(QString python)
        : _python(std::move(python)) {}

    // What the script prints for `arguments`; throws when it fails.
    QByteArray say(QStringList arguments) const {
        arguments.prepend(platform::testing::sourcePath(QStringLiteral(PICTURE_REFERENCE_SCRIPT)));
        const platform::CapturedRun run = runPython(_python, arguments);
        if (!run.exit.succeeded())
            throw std::runtime_error("pillow_reference.py failed: " + run.standardError.toStdString());
        return run.standardOutput.trimmed();
    }

    // A picture the script makes: `arguments` then the file it writes.
    QByteArray make(QStringList arguments) const {
        const QString out = path(QStringLiteral("made"));
        say(arguments << out);
        return read(out);
    }

    // Pillow's shrink of `picture`.
    QByteArray shrunk(const QByteArray& picture) const {
        const QString in = write(QStringLiteral("in"), picture);
        const QString out = path(QStringLiteral("out.jpg"));
        say({QStringLiteral("shrink"), in, out});
        return read(out);
    }

    // The JPEG's quantisation tables, as Pillow reads them.
    QByteArray quantisation(const QByteArray& jpeg) const {
        return say({QStringLiteral("quant"), write(QStringLiteral("tables.jpg"), jpeg)});
    }

    QString write(const QString& name, const QByteArray& bytes) const {
        const QString file = path(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + file.toStdString());
        return file;
    }

private:
    QString path(const QString& name) const { return _folder.filePath(name); }

    static QByteArray read(const QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.toStdString());
        return in.readAll();
    }

    QString _python;
    QTemporaryDir _folder;
};

} // namespace brenvik::pillow
