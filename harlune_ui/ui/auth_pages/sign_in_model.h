#pragma once

#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

class AppModel;

/**
 * @brief The local sign-in page's state: the two fields, the last error and the running attempt. A refused
 * sign-in shows the account service's sentence; any other failure is logged and shown as a toast.
 */
class SignInModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /** @brief The engine model (an AppModel). */
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    /** @brief The host's record; by default the one placed on an item above the page. */
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY modelChanged)
    Q_PROPERTY(harlune::ui::TextController* login READ login CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* password READ password CONSTANT)
    /** @brief The last refusal, empty when there is none. */
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)

public:
    explicit SignInModel(QObject* parent = nullptr);
    ~SignInModel() override;

    QObject* model() const { return _model; }
    void setModel(QObject* model);
    UiExtras* extras() const;
    void setExtras(UiExtras* extras);
    TextController* login() const { return _login; }
    TextController* password() const { return _password; }
    QString error() const { return _error; }
    bool busy() const { return _busy; }
    QString submitLabel() const;

    void classBegin() override {}
    /** @brief The page is shown: asks the host for texts to put into the fields, without waiting. */
    void componentComplete() override;

    /** @brief Signs in with the fields as typed; ignored while an attempt runs. */
    Q_INVOKABLE void signIn();

Q_SIGNALS:
    void changed();
    void modelChanged();

private:
    QCoro::Task<void> attempt(QPointer<AppModel> app, QString login, QString password);
    QCoro::Task<void> applyHint(QPointer<UiExtras> extras, QPointer<QObject> model);

    QPointer<QObject> _model{};
    QMetaObject::Connection _watch{};
    mutable QPointer<UiExtras> _extras{};
    mutable bool _extrasKnown{false};
    TextController* _login{nullptr};
    TextController* _password{nullptr};
    QString _error{};
    bool _busy{false};
};

} // namespace harlune::ui
