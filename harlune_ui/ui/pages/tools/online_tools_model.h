#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;

/**
 * @brief The row of an app's own server that tells whether the app's tools are on the internet for one
 * audience (its customers, or the business's team), shows the address to give an outside assistant, and puts
 * them online (after a question) or takes them off. Set `model`, `appId` and `team`, then load().
 */
class OnlineToolsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    /** @brief The item the question opens over. */
    Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY changed)
    Q_PROPERTY(bool team READ team WRITE setTeam NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString switchKey READ switchKey NOTIFY changed)

public:
    explicit OnlineToolsModel(QObject* parent = nullptr);

    QObject* modelObject() const;
    void setModelObject(QObject* model);
    QObject* view() const;
    void setView(QObject* view);
    qint64 appId() const { return _appId; }
    void setAppId(qint64 id);
    bool team() const { return _team; }
    void setTeam(bool team);
    bool loaded() const { return _audiences.has_value(); }
    bool online() const;
    bool busy() const { return _busy; }
    QString address() const { return _address; }
    QString title() const;
    // The muted text under the title when no address is shown.
    QString detail() const;
    QString switchKey() const;
    // "team" or "customers".
    QString audience() const;
    const std::optional<QSet<QString>>& audiences() const { return _audiences; }

    /** @brief Asks whether to put the tools online; true for "Put online". The dialog over `view` by default.
     */
    void setConfirm(std::function<QCoro::Task<bool>(bool team)> confirm) { _confirm = std::move(confirm); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void set(bool on);
    Q_INVOKABLE void copyAddress();

    // The steps, awaitable for tests.
    QCoro::Task<void> _load();
    QCoro::Task<void> _set(bool on);

signals:
    void changed();

private:
    void run(QCoro::Task<void> task);

    QPointer<AppModel> _model{};
    QPointer<QQuickItem> _view{};
    qint64 _appId = 0;
    bool _team = false;
    std::optional<QSet<QString>> _audiences{};
    QString _address{};
    bool _busy = false;
    std::function<QCoro::Task<bool>(bool team)> _confirm{};
};

} // namespace harlune::ui
