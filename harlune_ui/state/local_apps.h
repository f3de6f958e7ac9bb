/*
 * Offers the engine's app operations to the UI through the AppsApi interface, over one AppsManager
 * that this object refers to but does not own. Operations that return a QCoro::Task hand over
 * their result when the caller awaits them, while job lookups, status, limits and addresses are
 * answered directly. Building goes through a shared BuildJob: job() or newJob() hands one out, and
 * the build steps take it back as an argument, so caller and steps work on the same object. Staff
 * access has a helper object of its own, which lives as long as this one.
 */
#pragma once

#include "harlune_ui/state/apps_api.h"

#include <memory>

namespace harlune {
// Only declared here, so code that includes this header does not need the full type.
class AppStaffAccess;
}

namespace harlune::ui {

// The apps service in the engine's own process: each operation handed to the apps manager, or to the part
// of it that does the work (the assistant link, the staff access store).
class LocalApps : public AppsApi {
public:
    // The manager is kept by reference, so it must outlive this object and any task still running
    // on it.
    explicit LocalApps(AppsManager& manager);
    // Has to be defined where AppStaffAccess is a complete type, because destroying the unique_ptr
    // deletes it. Defaulting it here in the class would not compile for files that see only the
    // forward declaration.
    ~LocalApps() override;
    // Deleting the copies also keeps the compiler from adding moves, so the object stays at one
    // address for its whole life.
    LocalApps(const LocalApps&) = delete;
    LocalApps& operator=(const LocalApps&) = delete;

    QCoro::Task<std::vector<BuiltApp>> apps() override;
    QCoro::Task<std::optional<BuiltApp>> app(qint64 id) override;
    QCoro::Task<std::vector<AppVersion>> versions(qint64 id) override;
    QCoro::Task<std::optional<AppDraft>> draft(qint64 id) override;
    QCoro::Task<Json> staffAccess(qint64 id) override;
    QCoro::Task<QList<McpServer>> duzServers(qint64 id) override;
    QCoro::Task<SiteDomains> domains(qint64 id) override;
    QCoro::Task<std::optional<AddressCheck>> checkAddress(QString address, qint64 id) override;
    QCoro::Task<CurrentDetails> currentDetails(qint64 id) override;
    QCoro::Task<QList<SiteLink>> siteLinks(BuiltApp app) override;
    QCoro::Task<std::vector<WebsiteUpdate>> websiteUpdates() override;
    QCoro::Task<AiChangeCount> aiChanges() override;

    QCoro::Task<AppRun> start(qint64 id) override;
    QCoro::Task<AppRun> stop(qint64 id) override;
    QCoro::Task<AppRun> pause(qint64 id) override;
    QCoro::Task<void> deleteApp(qint64 id) override;
    QCoro::Task<QString> newPin(qint64 id) override;
    QCoro::Task<QString> managerLink(qint64 id, QString view) override;
    QCoro::Task<void> connectDuz(qint64 id) override;
    QCoro::Task<void> disconnectDuz(qint64 id) override;
    QCoro::Task<void> setOnlineTools(qint64 id, bool customers, bool team) override;
    QCoro::Task<void> setAccess(qint64 id, QString table, Access access) override;
    QCoro::Task<void> setStaffAccess(qint64 id, QString section, std::optional<Json> access) override;
    QCoro::Task<void> setStyle(qint64 id, QString style, std::optional<QString> accent) override;
    QCoro::Task<std::optional<QString>> setAddress(qint64 id, QString address) override;
    QCoro::Task<QStringList> updateWebsite(qint64 id) override;
    QCoro::Task<QStringList> fillDetails(qint64 id, BusinessDetails details) override;
    QCoro::Task<bool> undo(qint64 id) override;
    QCoro::Task<qint64> createFromTemplate(AppTemplate from, SetupAnswers answers) override;

    // Texts come by value here and in the other tasks: a coroutine keeps its own copy in its
    // frame, where a reference could dangle once the caller's string is gone.
    QCoro::Task<std::optional<QString>> changeAnything(qint64 id, QString text) override;
    QCoro::Task<std::optional<QString>> changeLook(qint64 id, QString text,
                                                   std::optional<QString> pictureBase64) override;
    QCoro::Task<std::optional<QString>> changePage(qint64 id, QString page, QString text) override;
    QCoro::Task<std::optional<QString>> changeTable(qint64 id, QString table, QString text) override;
    QCoro::Task<void> removePart(qint64 id, std::optional<QString> page,
                                 std::optional<QString> table) override;
    QCoro::Task<int> addRows(qint64 id, QString table, std::vector<Json> rows) override;

    QCoro::Task<AppDraft> startDraft(qint64 id) override;
    QCoro::Task<DraftMessage> changeDraft(qint64 id, QString text) override;
    QCoro::Task<DraftMessage> draftPicture(qint64 id, QString picture, QString use) override;
    QCoro::Task<void> confirmDraft(qint64 id) override;
    QCoro::Task<void> discardDraft(qint64 id) override;

    QCoro::Task<std::vector<Json>> readMenu(int first, QStringList photos, QString text, int total) override;
    QCoro::Task<std::vector<Json>> rowsFromPicture(qint64 id, QString table, QString picture) override;
    QCoro::Task<int> saveMenu(qint64 id, std::vector<Json> rows, bool replace) override;

    std::shared_ptr<BuildJob> job() const override;
    std::shared_ptr<BuildJob> newJob() override;
    void cancelJob() override;
    // The job is passed as a shared_ptr by value, so it stays alive across suspensions even when
    // the caller drops its own pointer meanwhile.
    QCoro::Task<void> build(std::shared_ptr<BuildJob> job) override;
    QCoro::Task<void> askQuestions(std::shared_ptr<BuildJob> job) override;
    QCoro::Task<void> makePlan(std::shared_ptr<BuildJob> job) override;
    QCoro::Task<void> changePlan(std::shared_ptr<BuildJob> job, QString text) override;
    QCoro::Task<void> retryFrom(std::shared_ptr<BuildJob> job) override;
    void editPlan(std::shared_ptr<BuildJob> job, AppSpec spec) override;
    QCoro::Task<std::optional<QString>> addPicture(std::shared_ptr<BuildJob> job, QString picture) override;
    void removePicture(std::shared_ptr<BuildJob> job, int index) override;

    // These are plain const calls with no task to await, so code that is not a coroutine can use
    // them.
    AppRun status(qint64 id) const override;
    bool isOverAllowance(qint64 id) const override;
    std::optional<int> maxApps() const override;
    std::map<qint64, QString> editing() const override;
    QString siteUrl(const BuiltApp& app) const override;
    QString previewUrl(const BuiltApp& app, const AppDraft& draft) const override;

    // Gives out a mutable manager even from a const object, since constness does not reach through
    // a reference member.
    AppsManager& manager() const { return _manager; }

private:
    AppsManager& _manager;
    // Declared after _manager, so it is created later and destroyed earlier; the manager reference
    // is still usable while this goes away.
    std::unique_ptr<AppStaffAccess> _staff;
};

} // namespace harlune::ui
