#pragma once

#include "harlune_ui/ui/pages/admin/admin_page.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// The automations page: each automation's lines, its switch, removal and the "New automation" form.
class AutomationsPageModel : public AdminPage {
    Q_OBJECT
    QML_ELEMENT
public:
    using AdminPage::AdminPage;

    // [{pill, tone, text, indent}] of a row of "automations".
    Q_INVOKABLE QVariantList lines(const QVariantMap& row) const;
    Q_INVOKABLE bool isOn(const QVariantMap& row) const;
    Q_INVOKABLE void setEnabled(const QVariantMap& row, bool on);
    Q_INVOKABLE void remove(const QVariantMap& row);
    Q_INVOKABLE void newAutomation();
};

// The contacts page: each contact's rule pill, removal and the "Add contact" form.
class ContactsPageModel : public AdminPage {
    Q_OBJECT
    QML_ELEMENT
public:
    using AdminPage::AdminPage;

    // {label, tone} of a rule.
    Q_INVOKABLE QVariantMap rule(const QString& rule) const;
    Q_INVOKABLE void remove(const QVariantMap& row);
    Q_INVOKABLE void addContact();
};

// The activity page: the newest entries of the audit trail, each with who and when.
class LogsPageModel : public AdminPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int shownLimit READ shownLimit CONSTANT)
public:
    using AdminPage::AdminPage;

    static int shownLimit() { return 200; }
    // {what, meta} of a row of "audit": meta is who, " · " and when.
    Q_INVOKABLE QVariantMap entry(const QVariantMap& row) const;
};

} // namespace harlune::ui
