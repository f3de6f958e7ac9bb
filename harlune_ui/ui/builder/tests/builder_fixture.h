/*
 * Stands in for the apps service with plain containers: reads hand out copies of them, and most
 * changes only write a line of text. A test fills the fields, gives the object to an app model,
 * runs the code under test and then compares the log, the run states or the stored answers. Where
 * a call both records and checks, it records first, so a call that is made to fail still appears
 * in the log. State moves in few places: run states, the app list on a delete, the last setup
 * answers and the build job.
 */
#pragma once

#include "harlune_ui/state/testing/stub_apps_api.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/core/user_error.h"

#include <QSet>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace harlune::ui::testing {

// An apps service a test fills with apps and their states; every change is recorded in `calls` and any call
// named in `failing` raises a UserError "<name> went wrong.".
class ScriptedApps : public StubAppsApi {
public:
    std::vector<BuiltApp> list{};
    std::optional<int> limit{};
    // An id without an entry counts as stopped, see status().
    std::map<qint64, AppRun> runs{};
    QSet<qint64> over{};
    std::map<qint64, QString> busy{};
    QList<SiteLink> links{};
    std::vector<AppVersion> history{};
    std::optional<AppDraft> pending{};
    QList<McpServer> servers{};
    // Holds the names given to check(), which can differ from the method's: deleteApp listens to
    // "delete". "changePageText" is special, as it makes changePage answer with a text and not
    // throw.
    QSet<QString> failing{};
    // One line per recorded call, in call order, with the id after "=" and further arguments after
    // commas.
    QStringList calls{};
    std::optional<SetupAnswers> created{};
    // The id each create returns. It is not counted up, so a test that makes two apps must change
    // it in between.
    qint64 nextId = 41;
    bool undoAnswer = true;

    // Builds an app from a stored row. The spec goes in as JSON text, and the port follows the id:
    // id 41 gets port 8041. The row says "stopped" whatever `runs` holds for that id.
    static BuiltApp row(qint64 id, const QString& name, const Json& spec, const QString& request = {}) {
        Json row = Json::object();
        row["id"] = id;
        row["name"] = name.toStdString();
        row["request"] = request.toStdString();
        row["spec"] = spec.dump();
        row["port"] = 8000 + id;
        row["pin"] = "482913";
        row["status"] = "stopped";
        return BuiltApp{row};
    }

    // Called inside coroutine bodies, so the error reaches the caller when the task is awaited,
    // not at the plain call.
    void check(const char* what) const {
        if (failing.contains(QString::fromLatin1(what)))
            throw platform::UserError(QString::fromLatin1(what) + QStringLiteral(" went wrong."));
    }
    void record(const QString& call) { calls << call; }

    QCoro::Task<std::vector<BuiltApp>> apps() override {
        check("apps");
        // A copy: co_return would move the member out.
        auto copy = list;
        co_return copy;
    }
    // The first match wins, and an unknown id gives nullopt, not an error.
    QCoro::Task<std::optional<BuiltApp>> app(qint64 id) override {
        check("app");
        for (const BuiltApp& one : list)
            if (one.id() == id)
                co_return one;
        co_return std::nullopt;
    }
    // This read and the three after it do not look at `failing`, and they ignore which app is
    // asked for: any app gets the same answer.
    QCoro::Task<std::vector<AppVersion>> versions(qint64) override {
        auto copy = history;
        co_return copy;
    }
    QCoro::Task<std::optional<AppDraft>> draft(qint64) override {
        auto copy = pending;
        co_return copy;
    }
    QCoro::Task<QList<McpServer>> duzServers(qint64) override {
        auto copy = servers;
        co_return copy;
    }
    QCoro::Task<QList<SiteLink>> siteLinks(BuiltApp) override {
        auto copy = links;
        co_return copy;
    }
    QCoro::Task<AppRun> start(qint64 id) override {
        record(QStringLiteral("start=%1").arg(id));
        check("start");
        // The assignment's value is returned, so one line stores and reports the state. It stands
        // after check(), so a failing start leaves the old state. The id need not be in `list`.
        co_return runs[id] = AppRun::running;
    }
    QCoro::Task<AppRun> stop(qint64 id) override {
        record(QStringLiteral("stop=%1").arg(id));
        check("stop");
        co_return runs[id] = AppRun::stopped;
    }
    QCoro::Task<AppRun> pause(qint64 id) override {
        record(QStringLiteral("pause=%1").arg(id));
        check("pause");
        co_return runs[id] = AppRun::paused;
    }
    QCoro::Task<void> deleteApp(qint64 id) override {
        record(QStringLiteral("delete=%1").arg(id));
        check("delete");
        // Only the list entry goes; an entry in `runs` stays, so status() still gives the last
        // state for a deleted id.
        std::erase_if(list, [id](const BuiltApp& one) { return one.id() == id; });
        co_return;
    }
    QCoro::Task<QString> newPin(qint64 id) override {
        record(QStringLiteral("newPin=%1").arg(id));
        check("newPin");
        co_return QStringLiteral("111111");
    }
    QCoro::Task<QString> managerLink(qint64 id, QString view) override {
        record(QStringLiteral("managerLink=%1,%2").arg(id).arg(view));
        check("managerLink");
        // The view ends up at the end of the address: "menu" gives "/manage/sign-in?t=once-menu".
        co_return QStringLiteral("/manage/sign-in?t=once-") + view;
    }
    QCoro::Task<void> connectDuz(qint64 id) override {
        record(QStringLiteral("connectDuz=%1").arg(id));
        check("connectDuz");
        co_return;
    }
    QCoro::Task<void> disconnectDuz(qint64 id) override {
        record(QStringLiteral("disconnectDuz=%1").arg(id));
        check("disconnectDuz");
        co_return;
    }
    QCoro::Task<void> setAccess(qint64 id, QString table, Access access) override {
        // The two flags are logged as 1 or 0, so see without add ends in ",1,0".
        record(QStringLiteral("setAccess=%1,%2,%3,%4").arg(id).arg(table).arg(access.see).arg(access.add));
        check("setAccess");
        co_return;
    }
    QCoro::Task<void> setStyle(qint64 id, QString style, std::optional<QString> accent) override {
        // A missing accent is logged as "-", which tells it apart from an empty one. Passing both
        // texts to one arg() call fills them in a single pass, so a "%3" inside the style would
        // not be replaced.
        record(QStringLiteral("setStyle=%1,%2,%3").arg(id).arg(style, accent.value_or(QStringLiteral("-"))));
        check("setStyle");
        co_return;
    }
    QCoro::Task<QStringList> fillDetails(qint64 id, BusinessDetails details) override {
        // The JSON holds commas of its own, so a test must split this line at the first comma
        // only.
        record(
            QStringLiteral("fillDetails=%1,%2").arg(id).arg(QString::fromStdString(details.toJson().dump())));
        check("fillDetails");
        co_return QStringList{};
    }
    QCoro::Task<bool> undo(qint64 id) override {
        record(QStringLiteral("undo=%1").arg(id));
        check("undo");
        co_return undoAnswer;
    }
    QCoro::Task<qint64> createFromTemplate(AppTemplate from, SetupAnswers answers) override {
        record(QStringLiteral("create=") + QString::fromStdString(from.id));
        check("createFromTemplate");
        // Stored after check(), so `created` stays as it was when the create fails.
        created = answers;
        co_return nextId;
    }
    QCoro::Task<std::optional<QString>> changePage(qint64 id, QString page, QString text) override {
        record(QStringLiteral("changePage=%1,%2,%3").arg(id).arg(page, text));
        check("changePage");
        // Two ways to fail: "changePage" in `failing` throws above, while "changePageText" returns
        // "No." as a normal answer. Without either, nullopt means success.
        co_return failing.contains(QStringLiteral("changePageText"))
            ? std::optional<QString>(QStringLiteral("No."))
            : std::nullopt;
    }
    QCoro::Task<std::optional<QString>> changeTable(qint64 id, QString table, QString text) override {
        record(QStringLiteral("changeTable=%1,%2,%3").arg(id).arg(table, text));
        check("changeTable");
        co_return std::nullopt;
    }
    QCoro::Task<void> removePart(qint64 id, std::optional<QString> page,
                                 std::optional<QString> table) override {
        record(QStringLiteral("removePart=%1,%2,%3")
                   .arg(id)
                   .arg(page.value_or(QStringLiteral("-")), table.value_or(QStringLiteral("-"))));
        check("removePart");
        co_return;
    }
    QCoro::Task<int> saveMenu(qint64 id, std::vector<Json> rows, bool replace) override {
        // Logs the number of rows, not their content: two rows with replace on give
        // "saveMenu=41,2,1".
        record(QStringLiteral("saveMenu=%1,%2,%3").arg(id).arg(rows.size()).arg(replace));
        check("saveMenu");
        co_return static_cast<int>(rows.size());
    }
    std::shared_ptr<BuildJob> job() const override { return _job; }
    // Replaces the held job; whoever still shares the earlier one keeps it alive.
    std::shared_ptr<BuildJob> newJob() override {
        record(QStringLiteral("newJob"));
        _job = std::make_shared<BuildJob>();
        return _job;
    }
    void cancelJob() override { _job.reset(); }
    AppRun status(qint64 id) const override {
        const auto found = runs.find(id);
        // Uses find() because operator[] would insert an entry, which a const method cannot do.
        return found == runs.end() ? AppRun::stopped : found->second;
    }
    bool isOverAllowance(qint64 id) const override { return over.contains(id); }
    std::optional<int> maxApps() const override { return limit; }
    std::map<qint64, QString> editing() const override { return busy; }
    QString siteUrl(const BuiltApp& one) const override { return appSiteUrl(one); }

private:
    std::shared_ptr<BuildJob> _job{};
};

} // namespace harlune::ui::testing
