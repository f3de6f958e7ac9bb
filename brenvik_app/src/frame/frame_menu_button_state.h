#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace brenvik {

class AccountsController;

// The round avatar button a narrow frame shows in its page head: the account in use (the controller is
// the nearest one above the item the state sits in), a tap opens the side menu, a hold switches back to
// the previous account or opens the menu with the switcher expanded.
class FrameMenuButtonState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(FrameMenuButtonState)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QVariantMap face READ face NOTIFY changed)

public:
    explicit FrameMenuButtonState(QObject* parent = nullptr);
    ~FrameMenuButtonState() override;

    void classBegin() override {}
    void componentComplete() override;

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QString tooltip() const;
    QString label() const;
    QVariantMap face() const;

    // The hold; opening the menu goes to the frame scope above `from`.
    Q_INVOKABLE void hold(QObject* from);
    QCoro::Task<void> runHold(QQuickItem* from);

signals:
    void changed();

private:
    QPointer<AccountsController> _controller{};
    QMetaObject::Connection _controllerConnection{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
