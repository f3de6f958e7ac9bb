#pragma once

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/site_requests.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;

// The one way into a website's management screen: a fresh manage link, opened signed in as the person.
class ManagementPage {
public:
    // Fetches a fresh management address (with its part) each time it is called.
    using Relink = std::function<QCoro::Task<QString>()>;
    // Shows an address: (context, address, title, relink); completes once it was shown.
    using Opener = std::function<QCoro::Task<void>(QPointer<QQuickItem>, QString, QString, Relink)>;

    // The page opener openSite uses; _inApp unless another is put in its place.
    static Opener open;
    // Where addresses go when they are opened in the browser: the system's browser unless replaced.
    static platform::UrlOpener browser;

    // Opens the management screen of one site of the session's current workspace; with `part`, the
    // screen's place ("t:orders", "order:4:17"). A failure is shown in the context's snack bar.
    static QCoro::Task<void> openSite(QPointer<QQuickItem> context, QPointer<CloudSession> session,
                                      qint64 siteId, QString title, std::optional<QString> part = {});
    // Inside the program when it can show a web view of the address, else in the browser.
    static QCoro::Task<void> _inApp(QPointer<QQuickItem> context, QString link, QString title, Relink relink);
    // Hands the address to `browser`; throws a failure sentence in the context's wording when it refuses.
    static void openInBrowser(const QString& link, const QString& wording);
};

// The page the frame shows as "management" for a person without the business hub: the customers row and
// the list of the business's websites, each opening its management screen. Loads the sites when first given
// a session.
class ManagementPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(ManagementPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(bool customersShown READ customersShown NOTIFY changed)
    Q_PROPERTY(bool sitesShown READ sitesShown NOTIFY changed)
    // The current workspace's id, which the customers row opens its page for; empty without one.
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    // The muted line under the heading, for the whole business or for a section.
    Q_PROPERTY(QString explain READ explain NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // The last load's failure; empty after a success.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // One map per site: "app", "host", "address".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // While a site is being opened every "Open" is disabled.
    Q_PROPERTY(bool opening READ opening NOTIFY changed)

public:
    explicit ManagementPageState(QObject* parent = nullptr);

    QVariantMap words() const;
    bool customersShown() const;
    bool sitesShown() const;
    QString tenant() const;
    QString explain() const;
    bool loaded() const { return _sites.has_value(); }
    QString errorText() const { return _error; }
    QVariantList rows() const;
    bool opening() const { return _opening.has_value(); }
    bool loading() const { return _loading; }

    Q_INVOKABLE void load();
    // `context`: the page, for the snack bar.
    Q_INVOKABLE void openSite(qint64 app, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _openSite(qint64 app, QPointer<QQuickItem> context);

protected:
    void sessionSet() override;

private:
    std::optional<std::vector<Site>> _sites{};
    QString _error{};
    std::optional<qint64> _opening{};
    bool _loading = false;
    bool _started = false;
    int _run = 0;
};

} // namespace brenvik
