/*
 * Ties six page ids to QML files under a common resource prefix and registers each pair with the
 * shell as a built-in page.
 */
#include "harlune_ui/ui/pages/admin/admin_pages.h"

#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

namespace {

// The file name is appended to the prefix, so "LogsPage.qml" gives
// qrc:/Harlune/Ui/Admin/LogsPage.qml.
PageView adminPage(const char* file) {
    return PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Admin/") + QLatin1String(file)), {}};
}

} // namespace

void registerAdminPages() {
    registerBuiltInPage(PageId::automations, adminPage("AutomationsPage.qml"));
    registerBuiltInPage(PageId::contacts, adminPage("ContactsPage.qml"));
    registerBuiltInPage(PageId::logs, adminPage("LogsPage.qml"));
    registerBuiltInPage(PageId::skills, adminPage("SkillsPage.qml"));
    registerBuiltInPage(PageId::users, adminPage("UsersPage.qml"));
    registerBuiltInPage(PageId::settings, adminPage("SettingsPage.qml"));
}

} // namespace harlune::ui
