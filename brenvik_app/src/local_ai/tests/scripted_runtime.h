/*
 * Plays the part of the model runtime for tests, from installing a file to streaming an answer. An
 * install writes a file and makes it active, createModel hands out a model, the model hands out
 * chats, and a chat plays the next queued answer item by item. Models and chats keep a reference
 * to the runtime and record their queries and closings in it, so it must outlive them. Set the
 * failures and holds before starting the step they affect; a held step goes on when the test fires
 * its wakeup.
 */
#pragma once

#include "brenvik_app/src/local_ai/edge_runtime.h"
#include "platform/async/wakeup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <deque>

namespace brenvik::testing {

// A runtime whose files are real (in a temporary folder) and whose installs, loads and answers follow the
// test's script. Every call is recorded in `calls`.
class ScriptedRuntime : public EdgeRuntime {
public:
    // One answer serves one query. Its items come out one per next(); then the failure is thrown
    // or, without one, the stream ends with an empty value.
    struct Answer {
        std::vector<RuntimeAnswerItem> items;
        std::exception_ptr failure; // thrown while streaming, after the items
    };

    QTemporaryDir dir;
    QStringList calls;
    // A test can fill these beforehand to act as if an engine or resolver were already registered.
    QStringList engines, resolvers;
    // Set at the end of an install, even when the file was already there. deleteModel leaves it
    // alone; clearActiveModel resets it.
    std::optional<QString> active;
    // What an install writes when the file is missing; empty: the install fails with `installFailure`.
    QByteArray installBytes;
    // Thrown whenever it is set and the file is missing, whatever installBytes holds.
    std::exception_ptr installFailure;
    std::exception_ptr initFailure;
    std::exception_ptr loadFailure;
    // When set, installs report these percents and then wait for `releaseInstall`.
    std::vector<int> percents;
    bool holdInstall = false;
    platform::Wakeup releaseInstall;
    std::deque<Answer> answers;
    // When set, the start-up waits for `releaseInit`.
    bool holdInit = false;
    platform::Wakeup releaseInit;
    // When set, creating a model waits for `releaseCreate`, and an answer waits for `releaseAnswer`.
    bool holdCreate = false;
    platform::Wakeup releaseCreate;
    bool holdAnswer = false;
    platform::Wakeup releaseAnswer;
    // Goes up when createModel succeeds and down at each close(). A second close of the same model
    // counts again, so it shows as a number too low.
    int openModels = 0;
    int chatsClosed = 0;
    std::vector<RuntimeChatOptions> chatOptions;
    std::vector<std::pair<QString, size_t>> queries; // prompt, image count
    std::vector<RuntimeModelOptions> modelOptions;

    // Sizes of the files installs write, by file name; others are as long as installBytes. Files are sparse,
    // so a catalogue-sized model costs no disk.
    QHash<QString, qint64> installSizes;

    // With size -1 the file is as long as its bytes. Otherwise it is resized afterwards: 4 bytes
    // with size 1000 make a 1000-byte file that starts with those 4.
    void writeFile(const QString& name, const QByteArray& bytes, qint64 size = -1) {
        QFile file(modelPath(name));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) >= 0 && size >= 0)
            file.resize(size);
    }

    void startServices() override { calls << "startServices"; }
    bool hasEngine(const QString& engine) const override { return engines.contains(engine); }
    void registerEngine(const QString& engine) override {
        calls << "registerEngine " + engine;
        engines << engine;
    }
    bool hasResolver(const QString& engine) const override { return resolvers.contains(engine); }
    void registerResolver(const QString& engine) override {
        calls << "registerResolver " + engine;
        resolvers << engine;
    }
    QCoro::Task<void> initialiseModels() override {
        calls << "initialiseModels";
        if (holdInit)
            co_await releaseInit.wait();
        if (initFailure)
            std::rethrow_exception(initFailure);
        co_return;
    }
    QCoro::Task<QStringList> installedModels() override {
        // Reads the real folder, so a file put there with writeFile counts as installed without
        // any install.
        co_return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    }
    QString modelPath(const QString& fileName) const override { return QDir(dir.path()).filePath(fileName); }
    QCoro::Task<void> install(RuntimeInstall request) override {
        // The part after the last slash; a url without a slash is taken whole, since lastIndexOf
        // then gives -1.
        const QString name = request.url.mid(request.url.lastIndexOf('/') + 1);
        calls << "install " + name;
        // A file already present skips the progress, the hold, the failure and the cancel check,
        // and goes straight to being active.
        if (!QFile::exists(modelPath(name))) {
            for (int percent : percents) {
                if (request.onProgress)
                    request.onProgress(percent);
            }
            if (holdInstall) {
                co_await releaseInstall.wait();
                if (request.onProgress)
                    request.onProgress(100); // a late report, after any cancel
            }
            // Comes before the cancel check, so the scripted failure wins when both apply.
            if (installFailure)
                std::rethrow_exception(installFailure);
            // Looked at after the hold, so a cancel made during the wait leaves no file behind and
            // the active model unchanged.
            if (request.cancel && request.cancel->isCancelled())
                throw RuntimeCancelled();
            writeFile(name, installBytes, installSizes.value(name, -1));
        }
        active = name;
    }
    std::optional<QString> activeModel() const override { return active; }
    QCoro::Task<void> deleteModel(QString fileName) override {
        calls << "delete " + fileName;
        QFile::remove(modelPath(fileName));
        co_return;
    }
    void clearActiveModel() override {
        calls << "clearActive";
        active.reset();
    }

    class Model : public RuntimeModel {
    public:
        explicit Model(ScriptedRuntime& runtime)
            : _runtime(runtime) {}
        bool isClosed() const override { return _closed; }
        void close() override {
            _runtime.calls << "closeModel";
            _closed = true;
            --_runtime.openModels;
        }
        QCoro::Task<std::unique_ptr<RuntimeChat>> createChat(RuntimeChatOptions options) override {
            _runtime.chatOptions.push_back(options);
            // Chat is defined further down; this compiles because member function bodies are
            // handled once the enclosing class is complete.
            co_return std::make_unique<Chat>(_runtime);
        }

    private:
        ScriptedRuntime& _runtime;
        bool _closed = false;
    };

    class Chat : public RuntimeChat {
    public:
        explicit Chat(ScriptedRuntime& runtime)
            : _runtime(runtime) {}
        // Takes the front answer off the shared queue, so answers follow the order of queries
        // across all chats. The read position isn't reset, so give each chat one query.
        QCoro::Task<void> addQuery(QString prompt, std::vector<QByteArray> images) override {
            _runtime.queries.emplace_back(prompt, images.size());
            if (!_runtime.answers.empty()) {
                _answer = _runtime.answers.front();
                _runtime.answers.pop_front();
            }
            co_return;
        }
        QCoro::Task<std::optional<RuntimeAnswerItem>> next() override {
            // Only the first item waits; once released, the rest of the answer streams without a
            // pause.
            if (_runtime.holdAnswer && _next == 0)
                co_await _runtime.releaseAnswer.wait();
            if (_next < _answer.items.size())
                co_return _answer.items[_next++];
            if (_answer.failure)
                std::rethrow_exception(_answer.failure);
            co_return std::nullopt;
        }
        void close() override { ++_runtime.chatsClosed; }

    private:
        ScriptedRuntime& _runtime;
        Answer _answer;
        size_t _next = 0;
    };

    QCoro::Task<std::unique_ptr<RuntimeModel>> createModel(RuntimeModelOptions options) override {
        calls << "createModel " + active.value_or("none");
        // Recorded before the hold and the failure, so a load that fails still shows in
        // modelOptions and calls but not in openModels.
        modelOptions.push_back(options);
        if (holdCreate)
            co_await releaseCreate.wait();
        if (loadFailure)
            std::rethrow_exception(loadFailure);
        ++openModels;
        co_return std::make_unique<Model>(*this);
    }
};

inline RuntimeAnswerItem textItem(const QString& text) {
    return {true, text};
}

} // namespace brenvik::testing
