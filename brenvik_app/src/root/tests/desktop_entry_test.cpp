/*
 * Runs the install script as a child process over a temporary home folder and checks the desktop
 * entry it writes. SetUp makes a tiny program whose path has a space and double quotes, run()
 * starts the script under environment() and gives its exit code, and entryPath() and entry() look
 * at the result. The script and the later xdg-mime query use the same environment, so both work on
 * the temporary home instead of the real one.
 */
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DesktopEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        const QString folder = home.path() + QStringLiteral("/my apps");
        ASSERT_TRUE(QDir().mkpath(folder));
        program = folder + QStringLiteral("/brenvik \"business\"");
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        // A file made by QFile is not executable by default, so the owner's execute right is
        // added.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        // Without this variable the data folder falls back to .local/share under HOME, which is
        // where entryPath() looks.
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_DATA_DIRS"));
        return env;
    }

    int run(const QStringList& arguments, QString* output = nullptr) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        platform::endWithApplication(process);
        process.start(platform::testing::sourcePath(QStringLiteral("scripts/install_desktop_entry.sh")),
                      arguments);
        // Also false when the script could not be started. The -1 cannot be mistaken for an exit
        // code of the script, as those run from 0 to 255.
        if (!process.waitForFinished(30'000))
            return -1;
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString entryPath() const {
        return home.path() + QStringLiteral("/.local/share/applications/brenvik-business.desktop");
    }

    QString entry() const {
        QFile file(entryPath());
        // A missing entry reads as an empty string, so the text checks fail instead of the read.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir home;
    QString program;
};

TEST_F(DesktopEntryTest, InstallsAnEntryForBothSchemesOnce) {
    QString printed;
    ASSERT_EQ(run({program}, &printed), 0);
    EXPECT_EQ(printed, entryPath());
    const QString text = entry();
    // The path has a space and a double quote: quoted, with the quote escaped for the Exec key.
    const QString quoted = QString(program).replace(QStringLiteral("\""), QStringLiteral("\\\\\""));
    // In the file each quote of the path has two backslashes before it. Reading the value as a
    // string turns them into one, and the quoting rules of Exec then turn that one and the quote
    // into a plain quote.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + quoted + QStringLiteral("\" %u\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("\nMimeType=x-scheme-handler/brenvik;x-scheme-handler/brenvik-business;\n")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));

    // Where xdg-mime is not installed this part is skipped and the rest of the test still counts.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
        for (const QString& scheme : {QStringLiteral("brenvik"), QStringLiteral("brenvik-business")}) {
            QProcess query;
            query.setProcessEnvironment(environment());
            platform::endWithApplication(query);
            query.start(QStringLiteral("xdg-mime"),
                        {QStringLiteral("query"), QStringLiteral("default"), "x-scheme-handler/" + scheme});
            ASSERT_TRUE(query.waitForFinished(30'000));
            EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(),
                      QStringLiteral("brenvik-business.desktop"));
        }
    }

    // Running it again leaves the entry as it is.
    const QDateTime written = QFileInfo(entryPath()).lastModified();
    ASSERT_EQ(run({program}), 0);
    EXPECT_EQ(entry(), text);
    // The same text could also come from a second write, so the unchanged time is what shows that
    // the file was left alone.
    EXPECT_EQ(QFileInfo(entryPath()).lastModified(), written);
}

TEST_F(DesktopEntryTest, RefusesAProgramThatIsNotThere) {
    // Exactly 1, so a script that hangs or crashes, for which run() gives -1, fails here too.
    EXPECT_EQ(run({home.path() + QStringLiteral("/missing")}), 1);
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
}

} // namespace
