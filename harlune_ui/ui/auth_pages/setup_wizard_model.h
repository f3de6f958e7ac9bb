#pragma once

#include "harlune_core/services/auth/user.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

class AppModel;

/**
 * @brief The first-run set-up's state: five steps (welcome, the owner's account, the AI, the phone line, try
 * it), the owner this run created, and whether the host's pairing screen stands in for the wizard. The owner
 * is created once per run: a retry after a later failure reuses it.
 */
class SetupWizardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /** @brief The engine model (an AppModel). */
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    /** @brief The host's record; by default the one placed on an item above the wizard. */
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY modelChanged)
    Q_PROPERTY(int step READ step NOTIFY changed)
    /** @brief One entry per step: number (1..5), label, and state "done", "current" or "later". */
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* name READ name CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* login READ login CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* password READ password CONSTANT)
    /** @brief The account fields take input only until this run created the owner. */
    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
    Q_PROPERTY(bool hasOwner READ hasOwner NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString createLabel READ createLabel NOTIFY changed)
    /** @brief Set-up is being finished (either last button); the buttons wait meanwhile. */
    Q_PROPERTY(bool finishing READ finishing NOTIFY changed)
    /** @brief The person chose to connect to another computer (starts as the host's pair mode). */
    Q_PROPERTY(bool companion READ companion NOTIFY changed)
    /** @brief The host's pairing screen replaces the wizard. */
    Q_PROPERTY(bool pairing READ pairing NOTIFY changed)
    Q_PROPERTY(bool canPair READ canPair NOTIFY changed)
    Q_PROPERTY(QQmlComponent* pairScreen READ pairScreen NOTIFY changed)
    Q_PROPERTY(QString productName READ productName NOTIFY changed)
    Q_PROPERTY(QString connectLabel READ connectLabel NOTIFY changed)
    Q_PROPERTY(QString pairNote READ pairNote NOTIFY changed)
    Q_PROPERTY(QString privacyNote READ privacyNote NOTIFY changed)

public:
    static constexpr int lastStep = 4;

    explicit SetupWizardModel(QObject* parent = nullptr);
    ~SetupWizardModel() override;

    QObject* model() const { return _model; }
    void setModel(QObject* model);
    UiExtras* extras() const;
    void setExtras(UiExtras* extras);

    int step() const { return _step; }
    QVariantList steps() const;
    QString title() const;
    QString subtitle() const;
    TextController* name() const { return _name; }
    TextController* login() const { return _login; }
    TextController* password() const { return _password; }
    bool fieldsEnabled() const { return !_owner.has_value(); }
    bool hasOwner() const { return _owner.has_value(); }
    const std::optional<User>& owner() const { return _owner; }
    QString error() const { return _error; }
    bool busy() const { return _busy; }
    QString createLabel() const;
    bool finishing() const { return _finishing; }
    bool companion() const;
    bool pairing() const;
    bool canPair() const { return pairScreen() != nullptr; }
    QQmlComponent* pairScreen() const;
    QString productName() const;
    QString connectLabel() const;
    QString pairNote() const;
    QString privacyNote() const;

    void classBegin() override { _complete = false; }
    void componentComplete() override;

    /** @brief One step on (welcome, AI and phone-line steps; the account step moves on by creating it). */
    Q_INVOKABLE void next();
    /** @brief From the account step back to the welcome; ignored elsewhere and while creating. */
    Q_INVOKABLE void back();
    /** @brief Creates the owner (once per run), names them in the log, seeds the database, moves on. */
    Q_INVOKABLE void createOwner();
    /** @brief Hands the screen to the host's pairing screen. */
    Q_INVOKABLE void startPairing();
    /** @brief The pairing screen's done action: the wizard again, where it was. */
    Q_INVOKABLE void pairDone();
    /** @brief Finishes set-up, then opens the talk page. */
    Q_INVOKABLE void talkToDuz();
    /** @brief Finishes set-up; the engine opens the home page. */
    Q_INVOKABLE void goHome();

Q_SIGNALS:
    void changed();
    void modelChanged();

private:
    QCoro::Task<void> create(QPointer<AppModel> app, QString name, QString login, QString password);
    QCoro::Task<void> finish(QPointer<AppModel> app, User owner, bool thenTalk);
    bool startFinishing();

    QPointer<QObject> _model{};
    QMetaObject::Connection _watch{};
    mutable QPointer<UiExtras> _extras{};
    mutable bool _extrasKnown{false};
    TextController* _name{nullptr};
    TextController* _login{nullptr};
    TextController* _password{nullptr};
    int _step{0};
    std::optional<User> _owner{};
    QString _error{};
    bool _busy{false};
    bool _finishing{false};
    // Fixed from the host's pair mode the first time it is read once the view is complete.
    mutable std::optional<bool> _companion{};
    bool _complete{true};
};

} // namespace harlune::ui
