#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/grow_screen.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

// What every self-loading section of the grow page shares: the page it sits on, whether data came, the
// error text of the latest finished load that failed, and the load counting. Loads may overlap; only the
// answer of the last one started counts, and nothing is applied once the section is gone.
class GrowLoadingSection : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(brenvik::GrowScreenState* screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit GrowLoadingSection(QObject* parent = nullptr);

    GrowScreenState* screen() const { return _screen; }
    void setScreen(GrowScreenState* screen);
    virtual bool hasData() const = 0;
    QString error() const { return _error.value_or(QString()); }
    // The section's words; its "signedOut" is the error of a load without a way to the cloud.
    virtual QVariantMap words() const = 0;
    QString wording() const;

    // Starts a load without clearing what is shown.
    Q_INVOKABLE void reload();
    QCoro::Task<void> _reload();

signals:
    void changed();

protected:
    // Keeps what a load fetched; called only for the newest load while the section lives.
    using Keep = std::function<void()>;
    // Whether the page can ask the cloud for this section: a session and a workspace, by default.
    virtual bool canLoad(const GrowScreenState& screen) const;
    // Asks for the data and gives what keeps them; its failure fails the load. Runs only where `canLoad`.
    virtual QCoro::Task<Keep> fetch(CloudSession* session, QString tenant) = 0;
    // Remakes what is shown from the data kept (a new wording too).
    virtual void rebuild() = 0;
    // Runs `saving` showing a failure in a snack bar over `context` while it is shown, then reloads.
    QCoro::Task<void> saveThenReload(QCoro::Task<void> saving, QPointer<QQuickItem> context);

private:
    QPointer<GrowScreenState> _screen{};
    std::optional<QString> _error{};
    int _loads = 0;
};

} // namespace brenvik
