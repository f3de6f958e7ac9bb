#pragma once

#include "brenvik_remote_ui/rpc/remote_link.h"
#include "harlune_ui/state/apps_api.h"
#include "platform/json/json.h"

#include <map>
#include <memory>
#include <string>

namespace brenvik {

// The apps service of a business's engine reached over the link: every operation one "apps." call, its
// answer read back into the engine's own types (an answer of the wrong JSON type fails the operation). It
// keeps the client's copy of each app's run state and of the build job the builder pages show; both also
// follow the engine's state snapshots through applyJob, applyJobPictures and setRuns.
class RemoteApps : public harlune::ui::AppsApi {
public:
    explicit RemoteApps(RemoteLink& link);
    ~RemoteApps() override;
    RemoteApps(const RemoteApps&) = delete;
    RemoteApps& operator=(const RemoteApps&) = delete;

    // State hooks of the snapshot merge (they do not notify: the merge notifies once per snapshot).
    // Null forgets the job; an object makes a job when there is none and applies only the keys whose value
    // changed since the last job state.
    void applyJob(const Json& jobOrNull);
    // A non-null value becomes the current job's pictures; nothing without a job.
    void applyJobPictures(const Json& pictures);
    // App id (decimal text) to run state name; replaces every known run state.
    void setRuns(const Json& runs);

    QCoro::Task<std::vector<harlune::BuiltApp>> apps() override;
    QCoro::Task<std::optional<harlune::BuiltApp>> app(qint64 id) override;
    QCoro::Task<std::vector<harlune::AppVersion>> versions(qint64 id) override;
    QCoro::Task<std::optional<harlune::AppDraft>> draft(qint64 id) override;
    QCoro::Task<Json> staffAccess(qint64 id) override;
    QCoro::Task<QList<harlune::McpServer>> duzServers(qint64 id) override;
    QCoro::Task<harlune::SiteDomains> domains(qint64 id) override;
    QCoro::Task<std::optional<harlune::AddressCheck>> checkAddress(QString address, qint64 id) override;
    QCoro::Task<harlune::CurrentDetails> currentDetails(qint64 id) override;
    QCoro::Task<QList<harlune::ui::SiteLink>> siteLinks(harlune::BuiltApp app) override;
    QCoro::Task<std::vector<harlune::WebsiteUpdate>> websiteUpdates() override;
    QCoro::Task<harlune::AiChangeCount> aiChanges() override;

    QCoro::Task<harlune::AppRun> start(qint64 id) override;
    QCoro::Task<harlune::AppRun> stop(qint64 id) override;
    QCoro::Task<harlune::AppRun> pause(qint64 id) override;
    QCoro::Task<void> deleteApp(qint64 id) override;
    QCoro::Task<QString> newPin(qint64 id) override;
    QCoro::Task<QString> managerLink(qint64 id, QString view) override;
    QCoro::Task<void> connectDuz(qint64 id) override;
    QCoro::Task<void> disconnectDuz(qint64 id) override;
    QCoro::Task<void> setOnlineTools(qint64 id, bool customers, bool team) override;
    QCoro::Task<void> setAccess(qint64 id, QString table, harlune::Access access) override;
    QCoro::Task<void> setStaffAccess(qint64 id, QString section, std::optional<Json> access) override;
    QCoro::Task<void> setStyle(qint64 id, QString style, std::optional<QString> accent) override;
    QCoro::Task<std::optional<QString>> setAddress(qint64 id, QString address) override;
    QCoro::Task<QStringList> updateWebsite(qint64 id) override;
    QCoro::Task<QStringList> fillDetails(qint64 id, harlune::BusinessDetails details) override;
    QCoro::Task<bool> undo(qint64 id) override;
    QCoro::Task<qint64> createFromTemplate(harlune::AppTemplate from, harlune::SetupAnswers answers) override;

    QCoro::Task<std::optional<QString>> changeAnything(qint64 id, QString text) override;
    QCoro::Task<std::optional<QString>> changeLook(qint64 id, QString text,
                                                   std::optional<QString> pictureBase64) override;
    QCoro::Task<std::optional<QString>> changePage(qint64 id, QString page, QString text) override;
    QCoro::Task<std::optional<QString>> changeTable(qint64 id, QString table, QString text) override;
    QCoro::Task<void> removePart(qint64 id, std::optional<QString> page,
                                 std::optional<QString> table) override;
    QCoro::Task<int> addRows(qint64 id, QString table, std::vector<Json> rows) override;

    QCoro::Task<harlune::AppDraft> startDraft(qint64 id) override;
    QCoro::Task<harlune::DraftMessage> changeDraft(qint64 id, QString text) override;
    QCoro::Task<harlune::DraftMessage> draftPicture(qint64 id, QString picture, QString use) override;
    QCoro::Task<void> confirmDraft(qint64 id) override;
    QCoro::Task<void> discardDraft(qint64 id) override;

    QCoro::Task<std::vector<Json>> readMenu(int first, QStringList photos, QString text, int total) override;
    QCoro::Task<std::vector<Json>> rowsFromPicture(qint64 id, QString table, QString picture) override;
    QCoro::Task<int> saveMenu(qint64 id, std::vector<Json> rows, bool replace) override;

    std::shared_ptr<harlune::BuildJob> job() const override { return _job; }
    std::shared_ptr<harlune::BuildJob> newJob() override;
    void cancelJob() override;
    QCoro::Task<void> build(std::shared_ptr<harlune::BuildJob> job) override;
    QCoro::Task<void> askQuestions(std::shared_ptr<harlune::BuildJob> job) override;
    QCoro::Task<void> makePlan(std::shared_ptr<harlune::BuildJob> job) override;
    QCoro::Task<void> changePlan(std::shared_ptr<harlune::BuildJob> job, QString text) override;
    QCoro::Task<void> retryFrom(std::shared_ptr<harlune::BuildJob> job) override;
    void editPlan(std::shared_ptr<harlune::BuildJob> job, harlune::AppSpec spec) override;
    QCoro::Task<std::optional<QString>> addPicture(std::shared_ptr<harlune::BuildJob> job,
                                                   QString picture) override;
    void removePicture(std::shared_ptr<harlune::BuildJob> job, int index) override;

    harlune::AppRun status(qint64 id) const override;
    bool isOverAllowance(qint64 id) const override;
    std::optional<int> maxApps() const override;
    std::map<qint64, QString> editing() const override;
    QString siteUrl(const harlune::BuiltApp& app) const override;
    QString previewUrl(const harlune::BuiltApp& app, const harlune::AppDraft& draft) const override;

private:
    QCoro::Task<Json> send(QString method, Json args, Json named);
    QCoro::Task<harlune::AppRun> runCall(QString method, qint64 id, Json named);
    QCoro::Task<void> jobCall(QString method, Json args, std::shared_ptr<harlune::BuildJob> job);
    // Applies the answer of "apps.newJob" to the job it was asked for, if that is still the current one.
    QCoro::Task<void> fetchNewJob(std::weak_ptr<harlune::BuildJob> asked);
    // Sends the removal; when it fails the picture is put back (the engine still has it).
    QCoro::Task<void> sendRemovePicture(std::shared_ptr<harlune::BuildJob> job, int index,
                                        std::optional<harlune::BuildPicture> removed, Json named);

    RemoteLink& _link;
    std::map<qint64, harlune::AppRun> _runs;
    std::shared_ptr<harlune::BuildJob> _job;
    // Key of the last job state applied to the JSON text of its value.
    std::map<std::string, std::string> _jobSeen;
    // Counts the job's pictures as the engine sent them, so a failed removal does not undo a newer list.
    quint64 _enginePictures = 0;
    // Lets a late answer know whether this object still exists.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace brenvik
