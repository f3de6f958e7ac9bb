/*
 * Carries out the UI's app operations by handing them to an AppsManager in the same process, with
 * staff access going through a helper built over that manager's database. Simple reads are
 * answered at once inside a coroutine, while longer work awaits the manager and passes its result
 * back. Apps, drafts and the current build job live in the manager, so little is kept here. The
 * manager must outlive this object, and this object must outlive its unfinished tasks, since some
 * of them use _manager again after a co_await.
 */
#include "harlune_ui/state/local_apps.h"

#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/app_staff_access.h"
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/assistant_link.h"

namespace harlune::ui {

// The lambdas capture the manager itself, not this object, and stay valid after the constructor
// returns because the parameter is a reference to it. Through them the staff helper looks up apps
// and tells the manager's listeners about changes.
LocalApps::LocalApps(AppsManager& manager)
    : _manager(manager)
    , _staff(std::make_unique<AppStaffAccess>(
          manager.db(), [&manager](qint64 id) { return manager.app(id); },
          [&manager] { manager.notifyListeners(); })) {}

// Defined here, where the included header makes AppStaffAccess complete, as destroying the
// unique_ptr requires.
LocalApps::~LocalApps() = default;

// Nothing is awaited, and a QCoro task starts running as soon as it is called, so this one is
// already finished when the caller receives it. The other reads that only co_return behave alike.
QCoro::Task<std::vector<BuiltApp>> LocalApps::apps() {
    co_return _manager.apps();
}

QCoro::Task<std::optional<BuiltApp>> LocalApps::app(qint64 id) {
    co_return _manager.app(id);
}

QCoro::Task<std::vector<AppVersion>> LocalApps::versions(qint64 id) {
    co_return _manager.versions(id);
}

QCoro::Task<std::optional<AppDraft>> LocalApps::draft(qint64 id) {
    co_return _manager.draft(id);
}

QCoro::Task<Json> LocalApps::staffAccess(qint64 id) {
    QList<AppStaffUser> people;
    // The staff lookup is an optional callback. When it isn't set, the view is built with an empty
    // list of people instead of failing.
    if (_manager.staff)
        people = co_await _manager.staff();
    co_return _staff->staffAccessView(id, people);
}

QCoro::Task<QList<McpServer>> LocalApps::duzServers(qint64 id) {
    co_return _manager.link().duzServers(id);
}

QCoro::Task<SiteDomains> LocalApps::domains(qint64 id) {
    co_return _manager.domains(id);
}

QCoro::Task<std::optional<AddressCheck>> LocalApps::checkAddress(QString address, qint64 id) {
    co_return _manager.checkAddress(address, id);
}

QCoro::Task<CurrentDetails> LocalApps::currentDetails(qint64 id) {
    CurrentDetails details = co_await _manager.currentDetails(id);
    co_return details;
}

// The app is taken by value and moved on, so it must not be read after the call to the manager.
QCoro::Task<QList<SiteLink>> LocalApps::siteLinks(BuiltApp app) {
    QList<SiteLink> links = co_await _manager.siteLinks(std::move(app));
    co_return links;
}

QCoro::Task<std::vector<WebsiteUpdate>> LocalApps::websiteUpdates() {
    std::vector<WebsiteUpdate> updates = co_await _manager.websiteUpdates();
    co_return updates;
}

QCoro::Task<AiChangeCount> LocalApps::aiChanges() {
    co_return _manager.aiChanges();
}

QCoro::Task<AppRun> LocalApps::start(qint64 id) {
    // The state is read only after the start has completed, so the caller gets the run as it
    // stands then. If the manager throws, the read is skipped and the error reaches whoever awaits
    // the task. stop() and pause() follow the same order.
    co_await _manager.start(id, false);
    co_return _manager.runState(id);
}

QCoro::Task<AppRun> LocalApps::stop(qint64 id) {
    co_await _manager.stop(id);
    co_return _manager.runState(id);
}

QCoro::Task<AppRun> LocalApps::pause(qint64 id) {
    co_await _manager.pause(id);
    co_return _manager.runState(id);
}

QCoro::Task<void> LocalApps::deleteApp(qint64 id) {
    co_await _manager.deleteApp(id);
}

QCoro::Task<QString> LocalApps::newPin(qint64 id) {
    QString pin = co_await _manager.link().newPin(id);
    co_return pin;
}

QCoro::Task<QString> LocalApps::managerLink(qint64 id, QString view) {
    // The link is made by the app's own running server, so no server means no link. As this is a
    // coroutine, the AppStateError is thrown when the task is awaited, not at the call.
    AppServer* server = _manager.serverOf(id);
    if (!server)
        throw AppStateError(QStringLiteral("Run the app to open it."));
    co_return server->managerLinks.make(view);
}

QCoro::Task<void> LocalApps::connectDuz(qint64 id) {
    co_await _manager.link().connectDuz(id);
}

QCoro::Task<void> LocalApps::disconnectDuz(qint64 id) {
    co_await _manager.link().disconnectDuz(id);
}

QCoro::Task<void> LocalApps::setOnlineTools(qint64 id, bool customers, bool team) {
    co_await _manager.link().setOnlineTools(id, customers, team);
}

QCoro::Task<void> LocalApps::setAccess(qint64 id, QString table, Access access) {
    co_await _manager.link().setAccess(id, table, access);
}

QCoro::Task<void> LocalApps::setStaffAccess(qint64 id, QString section, std::optional<Json> access) {
    _staff->setStaffAccess(id, section, access);
    // The call above is synchronous. This co_return is what makes the function a coroutine;
    // without it the body would end without returning the task it promises.
    co_return;
}

QCoro::Task<void> LocalApps::setStyle(qint64 id, QString style, std::optional<QString> accent) {
    co_await _manager.setStyle(id, style, accent);
}

QCoro::Task<std::optional<QString>> LocalApps::setAddress(qint64 id, QString address) {
    std::optional<QString> outcome = co_await _manager.setAddress(id, address);
    co_return outcome;
}

QCoro::Task<QStringList> LocalApps::updateWebsite(qint64 id) {
    QStringList notes = co_await _manager.updateWebsite(id);
    co_return notes;
}

QCoro::Task<QStringList> LocalApps::fillDetails(qint64 id, BusinessDetails details) {
    QStringList notes = co_await _manager.fillDetails(id, std::move(details));
    co_return notes;
}

QCoro::Task<bool> LocalApps::undo(qint64 id) {
    const bool undone = co_await _manager.undo(id);
    co_return undone;
}

QCoro::Task<qint64> LocalApps::createFromTemplate(AppTemplate from, SetupAnswers answers) {
    const qint64 id = co_await _manager.createFromTemplate(std::move(from), std::move(answers));
    co_return id;
}

QCoro::Task<std::optional<QString>> LocalApps::changeAnything(qint64 id, QString text) {
    std::optional<QString> outcome = co_await _manager.changeAnything(id, text);
    co_return outcome;
}

QCoro::Task<std::optional<QString>> LocalApps::changeLook(qint64 id, QString text,
                                                          std::optional<QString> pictureBase64) {
    // Turns a missing picture into a null QString, because the manager is given a plain string.
    // Missing and empty pictures then both answer true to isEmpty().
    const QString picture = pictureBase64.value_or(QString());
    std::optional<QString> outcome = co_await _manager.changeLook(id, text, picture);
    co_return outcome;
}

QCoro::Task<std::optional<QString>> LocalApps::changePage(qint64 id, QString page, QString text) {
    std::optional<QString> outcome = co_await _manager.changePage(id, page, text);
    co_return outcome;
}

QCoro::Task<std::optional<QString>> LocalApps::changeTable(qint64 id, QString table, QString text) {
    std::optional<QString> outcome = co_await _manager.changeTable(id, table, text);
    co_return outcome;
}

QCoro::Task<void> LocalApps::removePart(qint64 id, std::optional<QString> page,
                                        std::optional<QString> table) {
    // The manager takes the table before the page, the reverse of this method. Both are optional
    // strings, so a swap would still compile: removing page "menu" must arrive as (id, nullopt,
    // "menu").
    co_await _manager.removePart(id, table, page);
}

QCoro::Task<int> LocalApps::addRows(qint64 id, QString table, std::vector<Json> rows) {
    // The app is looked up first because the manager needs its spec along with the rows. An
    // unknown id throws before any row has been handed over.
    const std::optional<BuiltApp> built = _manager.app(id);
    if (!built)
        throw AppStateError(QStringLiteral("No such app."));
    // A copy kept in the coroutine's frame, so it stays valid while addRows() is suspended.
    const AppSpec spec = built->spec();
    const AddedRows added = co_await _manager.addRows(id, spec, table, std::move(rows));
    // Reports the manager's own count. The size of rows can't be used here, since the vector has
    // been moved from.
    co_return added.count;
}

QCoro::Task<AppDraft> LocalApps::startDraft(qint64 id) {
    co_return _manager.startDraft(id);
}

QCoro::Task<DraftMessage> LocalApps::changeDraft(qint64 id, QString text) {
    DraftMessage reply = co_await _manager.changeDraft(id, text);
    co_return reply;
}

QCoro::Task<DraftMessage> LocalApps::draftPicture(qint64 id, QString picture, QString use) {
    DraftMessage reply = co_await _manager.draftPicture(id, picture, use);
    co_return reply;
}

QCoro::Task<void> LocalApps::confirmDraft(qint64 id) {
    co_await _manager.confirmDraft(id);
}

QCoro::Task<void> LocalApps::discardDraft(qint64 id) {
    co_await _manager.discardDraft(id);
}

QCoro::Task<std::vector<Json>> LocalApps::readMenu(int first, QStringList photos, QString text, int total) {
    // The arguments are reordered for the manager: photos and text come first, then first and
    // total. The last two are both ints, so the compiler won't catch a swap; first 3 and total 10
    // must arrive as (photos, text, 3, 10).
    std::vector<Json> dishes = co_await _manager.readMenu(photos, text, first, total);
    co_return dishes;
}

QCoro::Task<std::vector<Json>> LocalApps::rowsFromPicture(qint64 id, QString table, QString picture) {
    std::vector<Json> records = co_await _manager.rowsFromPicture(id, table, picture);
    co_return records;
}

QCoro::Task<int> LocalApps::saveMenu(qint64 id, std::vector<Json> rows, bool replace) {
    const int added = co_await _manager.saveMenu(id, std::move(rows), replace);
    co_return added;
}

// Copies the pointer, not the job, so the caller sees later changes to the same job and keeps it
// alive even if the manager moves on to another.
std::shared_ptr<BuildJob> LocalApps::job() const {
    return _manager.job;
}

std::shared_ptr<BuildJob> LocalApps::newJob() {
    return _manager.newJob();
}

void LocalApps::cancelJob() {
    _manager.cancelJob();
}

// Moving the pointer gives the manager this task's share of the job; the caller's own shared_ptr
// is unaffected. The other job methods pass it on the same way.
QCoro::Task<void> LocalApps::build(std::shared_ptr<BuildJob> job) {
    co_await _manager.build(std::move(job));
}

QCoro::Task<void> LocalApps::askQuestions(std::shared_ptr<BuildJob> job) {
    co_await _manager.askQuestions(std::move(job));
}

QCoro::Task<void> LocalApps::makePlan(std::shared_ptr<BuildJob> job) {
    co_await _manager.makePlan(std::move(job));
}

QCoro::Task<void> LocalApps::changePlan(std::shared_ptr<BuildJob> job, QString text) {
    co_await _manager.changePlan(std::move(job), text);
}

QCoro::Task<void> LocalApps::retryFrom(std::shared_ptr<BuildJob> job) {
    co_await _manager.retryFrom(std::move(job));
}

// An ordinary function, unlike the planning steps above, so the edit is made before it returns and
// an exception reaches the caller directly.
void LocalApps::editPlan(std::shared_ptr<BuildJob> job, AppSpec spec) {
    _manager.editPlan(std::move(job), std::move(spec));
}

QCoro::Task<std::optional<QString>> LocalApps::addPicture(std::shared_ptr<BuildJob> job, QString picture) {
    std::optional<QString> read = co_await _manager.addPicture(std::move(job), picture);
    co_return read;
}

void LocalApps::removePicture(std::shared_ptr<BuildJob> job, int index) {
    // A null job makes this a no-op. The index is passed on as given.
    if (job)
        _manager.removePicture(std::move(job), index);
}

// Reads the same run state that start(), stop() and pause() return, so a page can refresh from
// here between those calls.
AppRun LocalApps::status(qint64 id) const {
    return _manager.runState(id);
}

bool LocalApps::isOverAllowance(qint64 id) const {
    return _manager.isOverAllowance(id);
}

std::optional<int> LocalApps::maxApps() const {
    return _manager.maxApps();
}

// Copies the manager's busy labels into a map ordered by app id: entries for 7 and 3 come back as
// 3, then 7. It is a snapshot, so call it again to see later changes.
std::map<qint64, QString> LocalApps::editing() const {
    std::map<qint64, QString> labels;
    for (auto entry = _manager.busy.cbegin(); entry != _manager.busy.cend(); ++entry)
        labels.emplace(entry.key(), entry.value());
    return labels;
}

QString LocalApps::siteUrl(const BuiltApp& app) const {
    return appSiteUrl(app);
}

QString LocalApps::previewUrl(const BuiltApp& app, const AppDraft& draft) const {
    // The token is percent-encoded so that characters such as + or & can't alter the query:
    // "a+b/c" becomes "/?preview=a%2Bb%2Fc" after the site address. The encoded bytes are plain
    // ASCII, so fromLatin1() loses nothing.
    return siteUrl(app) + QStringLiteral("/?preview=") +
           QString::fromLatin1(QUrl::toPercentEncoding(draft.token));
}

} // namespace harlune::ui
