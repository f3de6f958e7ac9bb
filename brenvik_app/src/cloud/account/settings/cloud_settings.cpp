/*
 * Decides which Settings tab is shown and carries out a switch to another. A choice goes from
 * select() to selectCloudTab(), which may ask for a step-up check and then sets the process-wide
 * tab; listeners on that tab emit the change signal, and the getters work out the shown tab again.
 * The stored tab may be one the current workspace cannot open, so readers go through
 * shownCloudTab() and not the raw value.
 */
#include "brenvik_app/src/cloud/account/settings/cloud_settings.h"

#include "brenvik_app/src/cloud/account/settings/settings_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/cloud_app_texts.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "platform/async/start_guarded.h"

#include <QVariantMap>

namespace brenvik {

namespace {

// The pointer is borrowed from the session, so it is for immediate use and must not be kept across
// a wait.
const Workspace* workspaceOf(const CloudSession* session) {
    return session && session->workspace() ? &*session->workspace() : nullptr;
}

void scrollToStart(QQuickItem* context) {
    for (QQuickItem* item = context; item; item = item->parentItem()) {
        if (item->inherits("QQuickFlickable")) {
            // The start is originY and not zero, because a list derived from Flickable can have
            // its content begin elsewhere.
            item->setProperty("contentY", item->property("originY"));
            return;
        }
    }
}

} // namespace

CloudTab shownCloudTab(const Workspace* workspace) {
    const CloudTab wanted = cloudTab().value();
    return cloudTabAllowed(workspace, wanted) ? wanted : CloudTab::account;
}

std::vector<CloudTab> allowedCloudTabs(const Workspace* workspace) {
    std::vector<CloudTab> allowed;
    for (CloudTab tab : allCloudTabs()) {
        if (cloudTabAllowed(workspace, tab))
            allowed.push_back(tab);
    }
    return allowed;
}

QCoro::Task<void> selectCloudTab(QPointer<QQuickItem> context, QPointer<CloudSession> session, CloudTab tab) {
    if (const std::optional<QString> area = cloudTabStepUpArea(tab); area && session) {
        QCoro::Task<bool> asking = session->needsStepUp(*area);
        // Despite the method's name, true means the switch may go on; false leaves the tab as it
        // was.
        const bool passed = co_await std::move(asking);
        if (!passed)
            co_return;
    }
    // This has to come before the set below, as afterwards the wanted and stored tabs would be
    // equal and nothing would scroll. The item and its window are tested here because either may
    // have gone during the check.
    if (context && context->window() && tab != cloudTab().value())
        scrollToStart(context);
    cloudTab().set(tab);
}

CloudSettingsState::CloudSettingsState(QObject* parent)
    : SessionView(parent) {
    // The notifier outlives this object and the listener captures `this`, so the id is kept for
    // the destructor to remove it.
    _tabListener = cloudTab().notifier().addListener([this] { emit changed(); });
}

CloudSettingsState::~CloudSettingsState() {
    cloudTab().notifier().removeListener(_tabListener);
}

const Workspace* CloudSettingsState::workspace() const {
    return workspaceOf(session());
}

QString CloudSettingsState::shownTab() const {
    return cloudTabName(shownCloudTab(workspace()));
}

QVariantList CloudSettingsState::tabs() const {
    QVariantList tabs;
    for (CloudTab tab : allowedCloudTabs(workspace()))
        tabs.append(QVariantMap{{"name", cloudTabName(tab)}, {"label", tabLabel(cloudTabName(tab))}});
    return tabs;
}

int CloudSettingsState::shownIndex() const {
    // Uses the same list as tabs(), so the index matches the entries there: with general, account
    // and team allowed and account shown, it is 1. The result is -1 if the Account fallback is
    // itself not in the list.
    const std::vector<CloudTab> allowed = allowedCloudTabs(workspace());
    const CloudTab shown = shownCloudTab(workspace());
    for (size_t i = 0; i < allowed.size(); ++i) {
        if (allowed[i] == shown)
            return int(i);
    }
    return -1;
}

QString CloudSettingsState::pickLabel() const {
    return settingsWord(QStringLiteral("settingsPage"), wording());
}

QString CloudSettingsState::notAvailableText() const {
    return cloud_app_texts::notAvailableYet(persianWording(wording()) ? QStringLiteral("fa")
                                                                      : QStringLiteral("en"));
}

QVariantMap CloudSettingsState::words() const {
    return settingsWords(wording());
}

QString CloudSettingsState::tabLabel(const QString& name) const {
    return settingsTabLabel(name, wording());
}

void CloudSettingsState::select(const QString& name, QQuickItem* context) {
    const std::optional<CloudTab> tab = cloudTabNamed(name);
    if (!tab)
        return;
    platform::startGuarded(this, selectCloudTab(context, session(), *tab));
}

void CloudSettingsState::openLocalAi(QQuickItem* context) {
    if (!context)
        return;
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Account/LocalAiScreen.qml")),
        {{QStringLiteral("wording"), wording()}});
    platform::startGuarded(this, std::move(showing));
}

CloudTabWatch::CloudTabWatch(QObject* parent)
    : SessionView(parent) {
    _tabListener = cloudTab().notifier().addListener([this] { emit changed(); });
}

CloudTabWatch::~CloudTabWatch() {
    cloudTab().notifier().removeListener(_tabListener);
}

bool CloudTabWatch::accountShown() const {
    // Compares the shown tab, so it is also true when the stored tab is one the workspace may not
    // open and Account stands in for it.
    return shownCloudTab(workspaceOf(session())) == CloudTab::account;
}

} // namespace brenvik

#include "moc_cloud_settings.cpp"
