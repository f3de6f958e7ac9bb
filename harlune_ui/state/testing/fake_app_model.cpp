/*
 * Appends the text of a requested change to `calls`, then writes the plain fields, and where a
 * member notifies, it does so last, so a listener finds the finished state. Tasks without a hook
 * run to their end without suspending, so their effect is there when the call returns.
 * finishSetup() and signOut() can be held by a test's hook, and change the user and the gate after
 * it ends.
 */
#include "harlune_ui/state/testing/fake_app_model.h"

#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QPointer>

#include <stdexcept>
#include <utility>

namespace harlune::ui::testing {

namespace {

// Turns a null service pointer into an error naming it: db() with no dataService throws "the fake
// engine model was given no database".
template <typename Service>
Service& given(Service* service, const char* what) {
    if (!service)
        throw std::logic_error(std::string("the fake engine model was given no ") + what);
    return *service;
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void FakeAppModel::showPage(PageId page) {
    calls << QStringLiteral("showPage=") + pageName(page);
    pageValue = page;
    notifyListeners();
}

QCoro::Task<void> FakeAppModel::setAdvanced(bool on) {
    calls << QStringLiteral("setAdvanced=") + flag(on);
    advancedValue = on;
    // Leaving advanced mode also passes the page through hubOf(); turning it on keeps the page.
    // Both fields are set before the one notification.
    if (!on)
        pageValue = hubOf(pageValue);
    notifyListeners();
    co_return;
}

QCoro::Task<void> FakeAppModel::toggleTheme() {
    calls << QStringLiteral("toggleTheme");
    darkValue = !darkValue;
    notifyListeners();
    co_return;
}

void FakeAppModel::setUser(std::optional<User> user) {
    calls << QStringLiteral("setUser=") + (user ? user->username : QString());
    userValue = std::move(user);
}

QCoro::Task<void> FakeAppModel::signedIn(User user) {
    // Recorded before the move below, which leaves the name in `user` unspecified.
    calls << QStringLiteral("signedIn=") + user.username;
    userValue = std::move(user);
    pageValue = PageId::home;
    gateValue = Gate::app;
    notifyListeners();
    co_return;
}

QCoro::Task<void> FakeAppModel::finishSetup(User owner) {
    calls << QStringLiteral("finishSetup=") + owner.username;
    // The model may be destroyed while the hook is suspended; the pointer then turns null and the
    // task ends without touching a member.
    QPointer<FakeAppModel> self(this);
    if (finishSetupHook) {
        // A copy in the coroutine's own frame keeps the hook's captures alive, even if the test
        // replaces the field or the model goes away meanwhile.
        auto hook = finishSetupHook;
        auto held = hook(owner);
        co_await std::move(held);
        if (!self)
            co_return;
    }
    // Not reached when the hook throws: `calls` then ends with the "finishSetup=" entry and the
    // user, page and gate stay as they were.
    calls << QStringLiteral("finishSetup done");
    userValue = std::move(owner);
    pageValue = PageId::home;
    gateValue = Gate::app;
    notifyListeners();
}

QCoro::Task<void> FakeAppModel::signOut() {
    calls << QStringLiteral("signOut");
    QPointer<FakeAppModel> self(this);
    if (signOutHook) {
        auto hook = signOutHook;
        auto held = hook();
        co_await std::move(held);
        if (!self)
            co_return;
    }
    // The page is kept, unlike in signedIn().
    userValue.reset();
    gateValue = Gate::signIn;
    notifyListeners();
}

QCoro::Task<void> FakeAppModel::log(QString text) {
    calls << QStringLiteral("log=") + text;
    co_return;
}

QCoro::Task<void> FakeAppModel::openUrl(QString url) {
    calls << QStringLiteral("openUrl=") + url;
    co_return;
}

QCoro::Task<void> FakeAppModel::playRecording(QString reference) {
    calls << QStringLiteral("playRecording=") + reference;
    co_return;
}

DataApi& FakeAppModel::db() {
    return given(dataService, "database");
}

AuthApi& FakeAppModel::auth() {
    return given(authService, "accounts");
}

McpApi& FakeAppModel::mcp() {
    throw std::logic_error("the fake engine model has no MCP servers");
}

KnowledgeApi& FakeAppModel::knowledge() {
    throw std::logic_error("the fake engine model has no knowledge");
}

AppsApi& FakeAppModel::apps() {
    return given(appsService, "apps service");
}

harlune::CallRoomsApi& FakeAppModel::callRooms() {
    throw std::logic_error("the fake engine model has no call rooms");
}

CallMonitor& FakeAppModel::callMonitor() {
    throw std::logic_error("the fake engine model has no call monitor");
}

QCoro::Task<void> FakeAppModel::chat(QList<ChatMessage>, ChatStream stream) {
    // Ends the stream at once with no text, so a caller waiting for `done` is not left hanging.
    if (stream.done)
        stream.done();
    co_return;
}

QCoro::Task<QString> FakeAppModel::agentReply(AgentReplyRequest) {
    co_return QString();
}

QCoro::Task<void> FakeAppModel::setAnswering(bool on) {
    calls << QStringLiteral("setAnswering=") + flag(on);
    answeringValue = on;
    notifyListeners();
    co_return;
}

void FakeAppModel::toast(const QString& text) {
    toasts << text;
    // Without a messenger the text is still kept in `toasts`.
    if (_messenger)
        _messenger->show(text);
}

} // namespace harlune::ui::testing

#include "moc_fake_app_model.cpp"
