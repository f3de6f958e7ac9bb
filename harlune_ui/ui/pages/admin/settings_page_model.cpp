/*
 * Feeds the settings page with its switches and a short list of facts, read from the app model
 * whenever QML asks. No copy is kept here, so bindings show a new value only after the changed
 * signal makes them read again. Without a model the switches read false, the list is empty and the
 * actions do nothing.
 */
#include "harlune_ui/ui/pages/admin/settings_page_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/admin/users_logic.h"
#include "harlune_ui/ui/shared/shown_text.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace harlune::ui {

namespace {

QVariantMap dataRow(const QString& label, const QString& value) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

QString databaseFileName(const QString& path) {
    // lastIndexOf gives -1 for a separator that does not occur, so the larger result is the last
    // separator of either kind. "C:\data\app.db" cuts at 7 and gives "app.db"; a bare "app.db"
    // gives -1, and mid(0) returns it whole.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool SettingsPageModel::hosted() const {
    return app() && app()->isHosted();
}

bool SettingsPageModel::answering() const {
    return app() && app()->answering();
}

bool SettingsPageModel::advanced() const {
    return app() && app()->advanced();
}

bool SettingsPageModel::dark() const {
    return app() && app()->darkTheme();
}

QVariantList SettingsPageModel::dataRows() const {
    AppModel* model = app();
    if (!model)
        return {};
    // With nobody signed in, the name and role rows stay in the list and show a dash.
    const std::optional<User>& user = model->user();
    const QString version = QCoreApplication::applicationVersion();
    return {dataRow(QStringLiteral("Database"), shownText(databaseFileName(model->db().path()))),
            dataRow(QStringLiteral("Signed in as"), user ? shownText(user->name) : QStringLiteral("\u2014")),
            dataRow(QStringLiteral("Role"), user ? roleLabel(user->role) : QStringLiteral("\u2014")),
            dataRow(QStringLiteral("Version"), version.isEmpty() ? QStringLiteral("\u2014") : version),
            dataRow(QStringLiteral("Licence"), QStringLiteral("\u2014"))};
}

void SettingsPageModel::setAnswering(bool on) {
    if (app())
        run(app()->setAnswering(on));
}

void SettingsPageModel::setAdvanced(bool on) {
    if (app())
        run(app()->setAdvanced(on));
}

void SettingsPageModel::toggleTheme() {
    if (app())
        run(app()->toggleTheme());
}

void SettingsPageModel::openDataFolder() {
    if (app())
        run(app()->openDataFolder());
}

} // namespace harlune::ui

#include "moc_settings_page_model.cpp"
