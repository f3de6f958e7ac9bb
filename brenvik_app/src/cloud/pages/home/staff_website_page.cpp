/*
 * Runs the staff page's three actions: opening the website, entering a managed business and
 * signing out. Each public slot starts a coroutine that checks the session, packs its work into a
 * function and gives it to _run under a mark. _run lets one action through at a time and keeps the
 * mark in `_busy` until it ends. buildView turns that mark into the disabled state and the busy
 * button, so the marks made by the actions and by the view must agree.
 */
#include "brenvik_app/src/cloud/pages/home/staff_website_page.h"

#include "brenvik_app/src/cloud/pages/home/home_texts.h"
#include "brenvik_app/src/cloud/pages/home/section_link.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/workspace.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <QVariantList>

namespace brenvik {

namespace {
// Named apart: the files of this library share translation units.
namespace staff_page_parts {

// Turns the session's task without a result into the bool task that _run expects. The workspace is
// taken by value, so it lives in the coroutine's frame for as long as entering takes.
QCoro::Task<bool> entering(CloudSession* on, Workspace workspace) {
    QCoro::Task<void> entered = on->enterWorkspace(std::move(workspace));
    co_await std::move(entered);
    co_return true;
}

QCoro::Task<bool> signingOut(CloudSession* on) {
    QCoro::Task<void> done = on->signOut();
    co_await std::move(done);
    co_return true;
}

} // namespace staff_page_parts
} // namespace

StaffWebsitePageState::StaffWebsitePageState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
}

void StaffWebsitePageState::openWebsite(QQuickItem* context) {
    platform::startGuarded(this, _openWebsite(context));
}

void StaffWebsitePageState::manage(const QString& workspaceId, QQuickItem* context) {
    platform::startGuarded(this, _manage(workspaceId, context));
}

void StaffWebsitePageState::signOut(QQuickItem* context) {
    platform::startGuarded(this, _signOut(context));
}

QCoro::Task<void> StaffWebsitePageState::_openWebsite(QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const QPointer<StaffWebsitePageState> self(this);
    // The business is fixed here; the check passed below compares it with the session's workspace
    // once the link has arrived.
    const QString tenant = on->workspace()->id;
    const QString refusal = genericFailureText(wording());
    std::function<QCoro::Task<bool>()> action = [on, tenant, refusal, self]() {
        return openSectionLink(on->api(), tenant, refusal, [self, tenant] {
            return self && self->session() && self->session()->workspaceId() == tenant;
        });
    };
    QCoro::Task<void> running = _run(QStringLiteral("open"), std::move(action), context);
    co_await std::move(running);
}

QCoro::Task<void> StaffWebsitePageState::_manage(QString workspaceId, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (!on)
        co_return;
    // A copy, so the action doesn't depend on the session's list staying unchanged while the
    // workspace is being entered.
    std::optional<Workspace> chosen;
    for (const Workspace& managed : on->managedWorkspaces()) {
        // The id comes from the view and is looked up again with the same admin condition as in
        // buildView; an id that no longer fits ends in doing nothing.
        if (managed.id == workspaceId && managed.isAdmin())
            chosen = managed;
    }
    if (!chosen)
        co_return;
    std::function<QCoro::Task<bool>()> action = [on, workspace = *chosen]() {
        return staff_page_parts::entering(on, workspace);
    };
    // Must be the same text buildView makes for this row: for the id "w7" both give "manage:w7",
    // and that row shows as busy.
    QCoro::Task<void> running = _run(QStringLiteral("manage:") + workspaceId, std::move(action), context);
    co_await std::move(running);
}

QCoro::Task<void> StaffWebsitePageState::_signOut(QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (!on)
        co_return;
    std::function<QCoro::Task<bool>()> action = [on]() { return staff_page_parts::signingOut(on); };
    QCoro::Task<void> running = _run(QStringLiteral("signOut"), std::move(action), context);
    co_await std::move(running);
}

// Takes a function and not a task because a QCoro task starts running as soon as it is created. A
// second press while an action runs returns before `action` is called, so its work never begins.
QCoro::Task<void> StaffWebsitePageState::_run(QString mark, std::function<QCoro::Task<bool>()> action,
                                              QPointer<QQuickItem> context) {
    if (_busy)
        co_return;
    const QPointer<StaffWebsitePageState> self(this);
    _busy = mark;
    rebuild();
    // Runs possibly long after the press, so both the item and the page are checked before the
    // text is shown.
    const auto snack = [context, self](const QString& text) {
        if (context && self)
            harlune::ui::showSnack(context, text);
    };
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(action(), snack);
    co_await std::move(guarded);
    // Entering another workspace or signing out may close this page during the wait; `_busy` and
    // the view are then gone.
    if (!self)
        co_return;
    // Cleared before rebuild(), which reads it to enable the buttons again.
    _busy.reset();
    rebuild();
}

void StaffWebsitePageState::rebuild() {
    QVariantMap next = buildView();
    // An unchanged map sends no signal, so the view's bindings aren't evaluated again for nothing.
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap StaffWebsitePageState::buildView() const {
    const QString& w = wording();
    const CloudSession* on = session();
    QVariantList switches;
    // Without a session the page keeps its texts and just offers no businesses.
    if (on) {
        for (const Workspace& managed : on->managedWorkspaces()) {
            if (!managed.isAdmin())
                continue;
            const QString mark = QStringLiteral("manage:") + managed.id;
            // While idle `_busy` is empty, and an empty optional equals no string, so "busy" is
            // false in each row.
            switches.append(QVariantMap{
                {QStringLiteral("id"), managed.id},
                {QStringLiteral("key"), QStringLiteral("staff-manage-") + managed.id},
                {QStringLiteral("label"), home_texts::manageText(w, managed.name, managed.role)},
                {QStringLiteral("busy"), _busy == mark},
            });
        }
    }
    // "busy" is an empty text while idle. "enabled" turns false for the whole page during any
    // action, not only for the button that was pressed.
    return QVariantMap{
        {QStringLiteral("title"), home_texts::word(w, QStringLiteral("staffTitle"))},
        {QStringLiteral("text"), home_texts::word(w, QStringLiteral("staffText"))},
        {QStringLiteral("openLabel"), home_texts::word(w, QStringLiteral("openWebsite"))},
        {QStringLiteral("signOutLabel"), home_texts::word(w, QStringLiteral("signOut"))},
        {QStringLiteral("switches"), switches},
        {QStringLiteral("busy"), _busy.value_or(QString())},
        {QStringLiteral("enabled"), !_busy.has_value()},
    };
}

} // namespace brenvik

#include "moc_staff_website_page.cpp"
