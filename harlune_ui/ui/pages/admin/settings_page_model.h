#pragma once

#include "harlune_ui/ui/pages/admin/admin_page.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// The database file's name: the part of the path after its last "/" or "\".
QString databaseFileName(const QString& path);

// The settings page: the engine-wide switches, and the facts about the local data (hidden when the engine is
// hosted elsewhere).
class SettingsPageModel : public AdminPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hosted READ hosted NOTIFY changed)
    Q_PROPERTY(bool answering READ answering NOTIFY changed)
    Q_PROPERTY(bool advanced READ advanced NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    // [{label, value}]: the database file, the signed-in user and role, the version and the licence.
    Q_PROPERTY(QVariantList dataRows READ dataRows NOTIFY changed)

public:
    using AdminPage::AdminPage;

    bool hosted() const;
    bool answering() const;
    bool advanced() const;
    bool dark() const;
    QVariantList dataRows() const;

    Q_INVOKABLE void setAnswering(bool on);
    Q_INVOKABLE void setAdvanced(bool on);
    // Flips the theme whatever the switch shows.
    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void openDataFolder();
};

} // namespace harlune::ui
