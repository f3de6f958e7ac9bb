#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// What the cloud screens of one website share: the workspace and site they are for, and their first load,
// made once, when the screen was shown and has its session, tenant and site.
class SiteScreenState : public SessionView {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    // The site id.
    Q_PROPERTY(qint64 app READ app WRITE setApp NOTIFY changed)

public:
    using SessionView::SessionView;

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    qint64 app() const { return _app; }
    void setApp(qint64 app);

    // The screen was shown.
    Q_INVOKABLE void start();

protected:
    void sessionSet() override;
    // The first load; called once.
    virtual void firstLoad() = 0;
    bool started() const { return _started; }

    QString _tenant{};
    qint64 _app = -1;

private:
    void startWhenReady();

    bool _shown = false;
    bool _started = false;
};

} // namespace brenvik
