#pragma once

#include "harlune_ui/state/testing/stub_apps_api.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace harlune::ui::testing {

// The apps service of one app and its draft, for view tests: each call is recorded in `calls`; a failure
// set for a call name is thrown as the person's sentence; startDraft can be held until the test releases it.
class FakeModifyApps : public StubAppsApi {
public:
    std::optional<BuiltApp> theApp{};
    AppDraft theDraft{};
    AiChangeCount allowance{};
    AppRun run = AppRun::running;
    std::map<qint64, QString> busy{};
    std::map<QString, QString> failures{};
    QStringList calls{};
    bool holdDraft = false;
    platform::Wakeup draftGate{};
    bool holdChange = false;
    platform::Wakeup changeGate{};

    QCoro::Task<std::optional<BuiltApp>> app(qint64 id) override {
        calls << QStringLiteral("app=%1").arg(id);
        fail(QStringLiteral("app"));
        auto copy = theApp; // co_return of a member would move from it
        co_return copy;
    }
    QCoro::Task<AppDraft> startDraft(qint64 id) override {
        calls << QStringLiteral("startDraft=%1").arg(id);
        if (holdDraft) {
            auto waiting = draftGate.wait();
            co_await waiting;
        }
        fail(QStringLiteral("startDraft"));
        auto copy = theDraft; // co_return of a member would move from it
        co_return copy;
    }
    QCoro::Task<std::optional<AppDraft>> draft(qint64) override {
        calls << QStringLiteral("draft");
        auto copy = theDraft; // co_return of a member would move from it
        co_return copy;
    }
    QCoro::Task<DraftMessage> changeDraft(qint64, QString text) override {
        calls << QStringLiteral("changeDraft=") + text;
        if (holdChange) {
            auto waiting = changeGate.wait();
            co_await waiting;
        }
        fail(QStringLiteral("changeDraft"));
        theDraft.chat.push_back(DraftMessage{text, true, false, 1});
        theDraft.chat.push_back(DraftMessage{QStringLiteral("Done: ") + text, false, false, 2});
        ++theDraft.rev;
        DraftMessage last = theDraft.chat.back();
        co_return last;
    }
    QCoro::Task<DraftMessage> draftPicture(qint64, QString picture, QString use) override {
        calls << QStringLiteral("draftPicture=") + use;
        pictures << picture;
        fail(QStringLiteral("draftPicture"));
        co_return DraftMessage{QStringLiteral("Got your photo"), false, false, 3};
    }
    QCoro::Task<void> confirmDraft(qint64) override {
        calls << QStringLiteral("confirmDraft");
        fail(QStringLiteral("confirmDraft"));
        co_return;
    }
    QCoro::Task<void> discardDraft(qint64) override {
        calls << QStringLiteral("discardDraft");
        fail(QStringLiteral("discardDraft"));
        co_return;
    }
    QCoro::Task<AiChangeCount> aiChanges() override {
        calls << QStringLiteral("aiChanges");
        fail(QStringLiteral("aiChanges"));
        auto copy = allowance; // co_return of a member would move from it
        co_return copy;
    }
    QCoro::Task<AppRun> start(qint64) override {
        calls << QStringLiteral("start");
        run = AppRun::running;
        const AppRun now = run;
        co_return now;
    }
    AppRun status(qint64) const override { return run; }
    std::map<qint64, QString> editing() const override { return busy; }
    QString siteUrl(const BuiltApp&) const override { return QStringLiteral("http://127.0.0.1:1"); }
    QString previewUrl(const BuiltApp&, const AppDraft& draft) const override {
        return QStringLiteral("http://127.0.0.1:1/?preview=") + draft.token;
    }

    QStringList pictures{};

private:
    void fail(const QString& call) const {
        const auto found = failures.find(call);
        if (found != failures.end())
            throw platform::UserError(found->second);
    }
};

} // namespace harlune::ui::testing
