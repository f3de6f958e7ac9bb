/*
 * Gives every call of the apps service a body that throws, so a test derives from it, overrides
 * the calls its view makes, and learns of any other by its name. The bodies contain no co_return
 * or co_await and are therefore plain functions even where they return a task: the exception
 * leaves at the call itself, before there is a task to await. All of them go through unused(), and
 * the class holds no state, so whatever a scripted call has to remember belongs in the subclass.
 */
#pragma once

#include "harlune_ui/state/apps_api.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::ui::testing {

// An apps service of which a test scripts only the calls it needs: every other call is a programming error
// (std::logic_error naming the call).
class StubAppsApi : public AppsApi {
public:
    // `auto task = stub.websiteUpdates();` already throws on that line. An override written as a
    // coroutine behaves differently: what it throws is held in its task and comes out at co_await.
    QCoro::Task<std::vector<WebsiteUpdate>> websiteUpdates() override { unused("websiteUpdates"); }
    QCoro::Task<QStringList> updateWebsite(qint64) override { unused("updateWebsite"); }
    QCoro::Task<std::vector<BuiltApp>> apps() override { unused("apps"); }
    QCoro::Task<std::optional<BuiltApp>> app(qint64) override { unused("app"); }
    QCoro::Task<std::vector<AppVersion>> versions(qint64) override { unused("versions"); }
    QCoro::Task<std::optional<AppDraft>> draft(qint64) override { unused("draft"); }
    QCoro::Task<Json> staffAccess(qint64) override { unused("staffAccess"); }
    QCoro::Task<QList<McpServer>> duzServers(qint64) override { unused("duzServers"); }
    QCoro::Task<SiteDomains> domains(qint64) override { unused("domains"); }
    // The name is typed by hand in each body and is all the message tells about the call, so a new
    // member needs its own name here. The arguments are not reported.
    QCoro::Task<std::optional<AddressCheck>> checkAddress(QString, qint64) override {
        unused("checkAddress");
    }
    QCoro::Task<CurrentDetails> currentDetails(qint64) override { unused("currentDetails"); }
    QCoro::Task<QList<SiteLink>> siteLinks(BuiltApp) override { unused("siteLinks"); }
    QCoro::Task<AiChangeCount> aiChanges() override { unused("aiChanges"); }
    // Nothing links these three with status() further down: a test that scripts start() for a view
    // which then reads the status has to override both.
    QCoro::Task<AppRun> start(qint64) override { unused("start"); }
    QCoro::Task<AppRun> stop(qint64) override { unused("stop"); }
    QCoro::Task<AppRun> pause(qint64) override { unused("pause"); }
    QCoro::Task<void> deleteApp(qint64) override { unused("deleteApp"); }
    QCoro::Task<QString> newPin(qint64) override { unused("newPin"); }
    QCoro::Task<QString> managerLink(qint64, QString) override { unused("managerLink"); }
    QCoro::Task<void> connectDuz(qint64) override { unused("connectDuz"); }
    QCoro::Task<void> disconnectDuz(qint64) override { unused("disconnectDuz"); }
    QCoro::Task<void> setOnlineTools(qint64, bool, bool) override { unused("setOnlineTools"); }
    QCoro::Task<void> setAccess(qint64, QString, Access) override { unused("setAccess"); }
    QCoro::Task<void> setStaffAccess(qint64, QString, std::optional<Json>) override {
        unused("setStaffAccess");
    }
    QCoro::Task<void> setStyle(qint64, QString, std::optional<QString>) override { unused("setStyle"); }
    QCoro::Task<std::optional<QString>> setAddress(qint64, QString) override { unused("setAddress"); }
    QCoro::Task<QStringList> fillDetails(qint64, BusinessDetails) override { unused("fillDetails"); }
    QCoro::Task<bool> undo(qint64) override { unused("undo"); }
    QCoro::Task<qint64> createFromTemplate(AppTemplate, SetupAnswers) override {
        unused("createFromTemplate");
    }
    QCoro::Task<std::optional<QString>> changeAnything(qint64, QString) override { unused("changeAnything"); }
    QCoro::Task<std::optional<QString>> changeLook(qint64, QString, std::optional<QString>) override {
        unused("changeLook");
    }
    QCoro::Task<std::optional<QString>> changePage(qint64, QString, QString) override {
        unused("changePage");
    }
    QCoro::Task<std::optional<QString>> changeTable(qint64, QString, QString) override {
        unused("changeTable");
    }
    QCoro::Task<void> removePart(qint64, std::optional<QString>, std::optional<QString>) override {
        unused("removePart");
    }
    QCoro::Task<int> addRows(qint64, QString, std::vector<Json>) override { unused("addRows"); }
    // The draft calls are just as separate: scripting startDraft() does not make draft() answer,
    // so a view that reads the draft again needs that one too.
    QCoro::Task<AppDraft> startDraft(qint64) override { unused("startDraft"); }
    QCoro::Task<DraftMessage> changeDraft(qint64, QString) override { unused("changeDraft"); }
    QCoro::Task<DraftMessage> draftPicture(qint64, QString, QString) override { unused("draftPicture"); }
    QCoro::Task<void> confirmDraft(qint64) override { unused("confirmDraft"); }
    QCoro::Task<void> discardDraft(qint64) override { unused("discardDraft"); }
    QCoro::Task<std::vector<Json>> readMenu(int, QStringList, QString, int) override { unused("readMenu"); }
    QCoro::Task<std::vector<Json>> rowsFromPicture(qint64, QString, QString) override {
        unused("rowsFromPicture");
    }
    QCoro::Task<int> saveMenu(qint64, std::vector<Json>, bool) override { unused("saveMenu"); }
    // Throws instead of answering null, so even a view that merely asks whether a build is under
    // way needs an override; a null pointer is the answer for "no job".
    std::shared_ptr<BuildJob> job() const override { unused("job"); }
    std::shared_ptr<BuildJob> newJob() override { unused("newJob"); }
    // Calls without a result throw as well, so a cancel the test did not expect is not silently
    // swallowed.
    void cancelJob() override { unused("cancelJob"); }
    QCoro::Task<void> build(std::shared_ptr<BuildJob>) override { unused("build"); }
    QCoro::Task<void> askQuestions(std::shared_ptr<BuildJob>) override { unused("askQuestions"); }
    QCoro::Task<void> makePlan(std::shared_ptr<BuildJob>) override { unused("makePlan"); }
    QCoro::Task<void> changePlan(std::shared_ptr<BuildJob>, QString) override { unused("changePlan"); }
    QCoro::Task<void> retryFrom(std::shared_ptr<BuildJob>) override { unused("retryFrom"); }
    void editPlan(std::shared_ptr<BuildJob>, AppSpec) override { unused("editPlan"); }
    QCoro::Task<std::optional<QString>> addPicture(std::shared_ptr<BuildJob>, QString) override {
        unused("addPicture");
    }
    void removePicture(std::shared_ptr<BuildJob>, int) override { unused("removePicture"); }
    // The members from here on answer directly instead of through a task, so the exception passes
    // straight through the view code that asked.
    AppRun status(qint64) const override { unused("status"); }
    bool isOverAllowance(qint64) const override { unused("isOverAllowance"); }
    // An empty optional is a valid answer of this call, so giving one by default would hide that
    // it was asked at all.
    std::optional<int> maxApps() const override { unused("maxApps"); }
    std::map<qint64, QString> editing() const override { unused("editing"); }
    QString siteUrl(const BuiltApp&) const override { unused("siteUrl"); }
    QString previewUrl(const BuiltApp&, const AppDraft&) const override { unused("previewUrl"); }

protected:
    // [[noreturn]] is what lets the bodies above end without a return value. Being protected, it
    // can also be called from a subclass for arguments it does not handle; unused("draft") gives
    // "this test's apps service does not answer draft".
    [[noreturn]] static void unused(const char* what) {
        throw std::logic_error(std::string("this test's apps service does not answer ") + what);
    }
};

} // namespace harlune::ui::testing
