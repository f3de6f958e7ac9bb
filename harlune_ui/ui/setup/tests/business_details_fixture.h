/*
 * Provides the scripted helpers of the details page tests: an apps service, an app model, a file
 * picker, and functions that make pictures, files and sample details. A test sets the answers or
 * failures in public fields, runs the page, then reads the lists in which the helpers recorded
 * what they were asked. DetailsApps can also hold a load or a save at a shared gate until release
 * is called, which lets a test look at the page in the middle of an operation. Calls are recorded
 * before any hold or failure, so held and failed calls count too.
 */
#pragma once

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/state/testing/stub_apps_api.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace harlune::ui::testing {

// The apps service of the details page: answers a test sets, optionally held until released, and the
// records the page sent.
class DetailsApps : public StubAppsApi {
public:
    // Returned by a load when loadFailure is empty.
    CurrentDetails current{};
    std::optional<QString> loadFailure{};
    QStringList notes{};
    std::optional<QString> saveFailure{};
    // Set before the page starts its call; the call then stays suspended until release.
    bool holdSave = false;
    bool holdLoad = false;
    QList<qint64> loadedIds{};
    QList<QPair<qint64, BusinessDetails>> sent{};

    // Lets held loads and saves go on. The flags are cleared before the wake, because a woken call
    // checks its flag again and would wait once more if it were still set.
    void release() {
        holdSave = false;
        holdLoad = false;
        _gate.wake();
    }

    QCoro::Task<CurrentDetails> currentDetails(qint64 id) override {
        // Recorded first, so a test can count loads that are still held or that fail.
        loadedIds.append(id);
        // A loop and not a single check, because loads and saves share one gate and a wake alone
        // does not mean that this hold has ended.
        while (holdLoad)
            co_await _gate.wait();
        if (loadFailure)
            throw platform::UserError(*loadFailure);
        CurrentDetails answer = current; // co_return of a member would move it away
        co_return answer;
    }
    // Keeps the app id with the record the page sent, then holds, fails or answers with the notes,
    // in that order. With saveFailure set, the record is still in sent.
    QCoro::Task<QStringList> fillDetails(qint64 id, BusinessDetails details) override {
        sent.append({id, details});
        while (holdSave)
            co_await _gate.wait();
        if (saveFailure)
            throw platform::UserError(*saveFailure);
        QStringList answer = notes;
        co_return answer;
    }

private:
    platform::Wakeup _gate;
};

// The frame's model with a hearing the test scripts.
class DetailsAppModel : public FakeAppModel {
    Q_OBJECT
public:
    using FakeAppModel::FakeAppModel;
    // The words a hearing returns, unless hearingFailure is set.
    QString heard{};
    std::optional<QString> hearingFailure{};
    QStringList heardPaths{};
    // Whether each note existed when it was handed over.
    QList<bool> noteExisted{};

    QCoro::Task<QString> transcribeVoiceNote(QString filePath) override {
        heardPaths.append(filePath);
        // Looked up at the moment of the call, because the page deletes the note afterwards and a
        // later check could not tell whether the file had been there.
        noteExisted.append(QFile::exists(filePath));
        if (hearingFailure)
            throw platform::UserError(*hearingFailure);
        QString answer = heard;
        co_return answer;
    }
};

// A file chooser that answers the paths a test gives, and remembers what it was asked.
class ScriptedPicker : public FilePicker {
public:
    // The paths the next choose returns; left empty, it acts like a chooser closed without a pick.
    QStringList answer{};
    struct Asked {
        QString group;
        QStringList extensions;
        bool many = false;
    };
    QList<Asked> asked{};

    // Returns the scripted paths whole even when many is false, so a test can see whether the page
    // itself limits what it takes.
    QCoro::Task<QStringList> choose(QString groupLabel, QStringList extensions, bool many) override {
        asked.append({groupLabel, extensions, many});
        QStringList paths = answer;
        co_return paths;
    }
};

// A PNG picture of the given size.
inline QByteArray pngOf(int width, int height, QColor colour = QColor(200, 90, 40)) {
    // The image is created with undefined pixels, so it is filled before it is written.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the full path, or an empty string when the file cannot be opened or written in full. The
// file is closed when the function returns, so the caller can read it at once.
inline QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A filled-in website for the load tests: an address of two lines, 14 list entries, two kinds of
// example data and two of the six networks, so that both filled and empty social fields occur.
inline CurrentDetails sampleDetails() {
    CurrentDetails details;
    details.name = QStringLiteral("Bella Pizza");
    details.phone = QStringLiteral("020 7946 0000");
    details.email = QStringLiteral("hello@bella.example");
    details.address = QStringLiteral("1 High Street\nLondon");
    details.hours = QStringLiteral("Mon–Sat 12–22");
    details.about = QStringLiteral("Wood-fired pizza since 1998.");
    details.listTitle = QStringLiteral("Menu");
    details.listCount = 14;
    details.examples = {QStringLiteral("the sample menu"), QStringLiteral("reviews")};
    details.socials = {{QStringLiteral("instagram"), QStringLiteral("https://instagram.com/bella")},
                       {QStringLiteral("x"), QStringLiteral("@bella")}};
    return details;
}

} // namespace harlune::ui::testing
