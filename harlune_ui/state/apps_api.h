#pragma once

#include "harlune_apps/app_server/site_domains.h"
#include "harlune_apps/manager/app_versions.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/site_details.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_model/apps/access.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/business/current_details.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui {

// (label, address) of one place an app's website opens at.
using SiteLink = QPair<QString, QString>;

// The apps service of the engine pages: the business's apps, their running state, site settings, changes
// asked in words, drafts, menus and pictures, and the one AI build job. The engine's own process answers
// from its apps manager; the cloud client sends each operation over the link. Awaited operations fail with
// a platform::UserError the page shows; a picture that needs a model that can see fails with NoVision.
class AppsApi {
public:
    virtual ~AppsApi() = default;

    // Queries.
    // Newest first.
    virtual QCoro::Task<std::vector<BuiltApp>> apps() = 0;
    virtual QCoro::Task<std::optional<BuiltApp>> app(qint64 id) = 0;
    // Newest first.
    virtual QCoro::Task<std::vector<AppVersion>> versions(qint64 id) = 0;
    virtual QCoro::Task<std::optional<AppDraft>> draft(qint64 id) = 0;
    // {"tables": [{"id", "title", "single"}], "people": [{"key", "name", "role", "everything", "custom",
    // "access"}]}
    virtual QCoro::Task<Json> staffAccess(qint64 id) = 0;
    // The assistant's connections to the app; empty when it is not connected.
    virtual QCoro::Task<QList<McpServer>> duzServers(qint64 id) = 0;
    virtual QCoro::Task<SiteDomains> domains(qint64 id) = 0;
    virtual QCoro::Task<std::optional<AddressCheck>> checkAddress(QString address, qint64 id) = 0;
    virtual QCoro::Task<CurrentDetails> currentDetails(qint64 id) = 0;
    // On this computer first, then one for each address on the local network.
    virtual QCoro::Task<QList<SiteLink>> siteLinks(BuiltApp app) = 0;
    virtual QCoro::Task<std::vector<WebsiteUpdate>> websiteUpdates() = 0;
    virtual QCoro::Task<AiChangeCount> aiChanges() = 0;

    // Running, access and site settings. start, stop and pause answer the app's new run state.
    virtual QCoro::Task<AppRun> start(qint64 id) = 0;
    virtual QCoro::Task<AppRun> stop(qint64 id) = 0;
    virtual QCoro::Task<AppRun> pause(qint64 id) = 0;
    // ("delete" is a C++ keyword.)
    virtual QCoro::Task<void> deleteApp(qint64 id) = 0;
    // The app's new manager PIN.
    virtual QCoro::Task<QString> newPin(qint64 id) = 0;
    // An address on the running app's site (a path and its query) that opens its manager page signed in,
    // on `view` when that is not empty. It works once, within a minute, and holds no PIN.
    virtual QCoro::Task<QString> managerLink(qint64 id, QString view) = 0;
    virtual QCoro::Task<void> connectDuz(qint64 id) = 0;
    virtual QCoro::Task<void> disconnectDuz(qint64 id) = 0;
    virtual QCoro::Task<void> setOnlineTools(qint64 id, bool customers, bool team) = 0;
    virtual QCoro::Task<void> setAccess(qint64 id, QString table, Access access) = 0;
    // `access`: table id to "see" or "change"; none gives the person back the section's usual access.
    virtual QCoro::Task<void> setStaffAccess(qint64 id, QString section, std::optional<Json> access) = 0;
    virtual QCoro::Task<void> setStyle(qint64 id, QString style, std::optional<QString> accent) = 0;
    virtual QCoro::Task<std::optional<QString>> setAddress(qint64 id, QString address) = 0;
    // The notes of what the update changed.
    virtual QCoro::Task<QStringList> updateWebsite(qint64 id) = 0;
    // One note per change.
    virtual QCoro::Task<QStringList> fillDetails(qint64 id, BusinessDetails details) = 0;
    // False when there was no earlier version.
    virtual QCoro::Task<bool> undo(qint64 id) = 0;
    // The app made from the template with the owner's setup answers; the new app's id.
    virtual QCoro::Task<qint64> createFromTemplate(AppTemplate from, SetupAnswers answers) = 0;

    // Changes asked in words: none when the change was saved, else the text for the owner.
    virtual QCoro::Task<std::optional<QString>> changeAnything(qint64 id, QString text) = 0;
    // `pictureBase64`: a picture the look is taken from, or none.
    virtual QCoro::Task<std::optional<QString>> changeLook(qint64 id, QString text,
                                                           std::optional<QString> pictureBase64) = 0;
    virtual QCoro::Task<std::optional<QString>> changePage(qint64 id, QString page, QString text) = 0;
    virtual QCoro::Task<std::optional<QString>> changeTable(qint64 id, QString table, QString text) = 0;
    virtual QCoro::Task<void> removePart(qint64 id, std::optional<QString> page,
                                         std::optional<QString> table) = 0;
    // How many were added.
    virtual QCoro::Task<int> addRows(qint64 id, QString table, std::vector<Json> rows) = 0;

    // Drafts.
    virtual QCoro::Task<AppDraft> startDraft(qint64 id) = 0;
    // Never fails on an unreadable answer: that gives an error message of the chat.
    virtual QCoro::Task<DraftMessage> changeDraft(qint64 id, QString text) = 0;
    // `use`: "hero", "logo", "gallery" or "ai".
    virtual QCoro::Task<DraftMessage> draftPicture(qint64 id, QString picture, QString use) = 0;
    virtual QCoro::Task<void> confirmDraft(qint64 id) = 0;
    virtual QCoro::Task<void> discardDraft(qint64 id) = 0;

    // Menus and pictures (base64 texts).
    // `first`: the page number of the first of these photos within the whole menu of `total` pages.
    virtual QCoro::Task<std::vector<Json>> readMenu(int first, QStringList photos, QString text,
                                                    int total) = 0;
    virtual QCoro::Task<std::vector<Json>> rowsFromPicture(qint64 id, QString table, QString picture) = 0;
    // How many were added.
    virtual QCoro::Task<int> saveMenu(qint64 id, std::vector<Json> rows, bool replace) = 0;

    // The build job. newJob, cancelJob, editPlan and removePicture return at once; the others wait for the
    // engine, whose work on the job shows in job() and the listeners.
    // Null while no build is under way.
    virtual std::shared_ptr<BuildJob> job() const = 0;
    virtual std::shared_ptr<BuildJob> newJob() = 0;
    virtual void cancelJob() = 0;
    virtual QCoro::Task<void> build(std::shared_ptr<BuildJob> job) = 0;
    virtual QCoro::Task<void> askQuestions(std::shared_ptr<BuildJob> job) = 0;
    virtual QCoro::Task<void> makePlan(std::shared_ptr<BuildJob> job) = 0;
    virtual QCoro::Task<void> changePlan(std::shared_ptr<BuildJob> job, QString text) = 0;
    virtual QCoro::Task<void> retryFrom(std::shared_ptr<BuildJob> job) = 0;
    virtual void editPlan(std::shared_ptr<BuildJob> job, AppSpec spec) = 0;
    // What was read of the picture: the job's error text or none.
    virtual QCoro::Task<std::optional<QString>> addPicture(std::shared_ptr<BuildJob> job,
                                                           QString picture) = 0;
    virtual void removePicture(std::shared_ptr<BuildJob> job, int index) = 0;

    // Answered at once from what is known here.
    // Stopped for an app nothing is known of.
    virtual AppRun status(qint64 id) const = 0;
    // The app lies beyond the number of apps allowed.
    virtual bool isOverAllowance(qint64 id) const = 0;
    // None: no limit is known.
    virtual std::optional<int> maxApps() const = 0;
    // What the engine is doing to each app now, by app id.
    virtual std::map<qint64, QString> editing() const = 0;
    // The row's "site_url" when present, else "http://localhost:<port>".
    virtual QString siteUrl(const BuiltApp& app) const = 0;
    // siteUrl + "/?preview=" + the draft's token.
    virtual QString previewUrl(const BuiltApp& app, const AppDraft& draft) const = 0;
};

// The run state named "stopped", "running" or "paused"; none for any other name.
std::optional<AppRun> appRunNamed(const QString& name);
// The row's "site_url" when it is a text, else "http://localhost:" + its port.
QString appSiteUrl(const BuiltApp& app);

} // namespace harlune::ui
