#pragma once

#include "harlune_ui/ui/pages/admin/admin_page.h"
#include "harlune_ui/ui/pages/admin/ask_form.h"

#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

// The users page: the engine's accounts (asked anew whenever the model changes), their roles, the role table
// and "Add user", offered only to a person who may manage users.
class UsersPageModel : public AdminPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    // [{id, name, username, initials, role, roleLabel, owner}] in id order; empty while loading or failed.
    Q_PROPERTY(QVariantList users READ users NOTIFY usersChanged)
    // [{value, label}] of the roles a user can be given here.
    Q_PROPERTY(QVariantList roleItems READ roleItems CONSTANT)
    Q_PROPERTY(QStringList roleLabels READ roleLabels CONSTANT)
    Q_PROPERTY(QVariantList permissions READ permissions CONSTANT)

public:
    using AdminPage::AdminPage;

    bool canManage() const;
    QVariantList users() const { return _users; }
    static QVariantList roleItems();
    static QStringList roleLabels();
    static QVariantList permissions();

    Q_INVOKABLE void reload();
    Q_INVOKABLE void setRole(qint64 userId, const QString& username, const QString& role);
    Q_INVOKABLE void addUser();

    // The steps, awaitable for tests.
    QCoro::Task<void> _load();
    QCoro::Task<void> _setRole(qint64 userId, QString username, QString role);
    // The save function of the add form.
    static QCoro::Task<std::optional<QString>> _create(QPointer<AppModel> model, FormAnswers answers);

signals:
    void usersChanged();

protected:
    void modelSet() override;

private:
    QVariantList _users{};
    quint64 _generation = 0;
    bool _watching = false;
};

} // namespace harlune::ui
