#pragma once

#include "brenvik_app/src/market/ui_shared/social_feed.h"
#include "platform/core/notifier.h"

#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

// The host of the Instagram profile pages the views fall back to.
inline constexpr char16_t socialInstagramHost[] = u"www.instagram.com";

// The feed's profile address, or the Instagram profile page of its username (percent-encoded, closing slash).
QUrl socialProfileUrl(const SocialFeed& feed);

// Opens an address: first in an outside application that is not a browser (the Instagram app), then, when
// that did not open it or threw, in the browser.
struct InstagramOpener {
    std::function<bool(const QUrl&)> app{};
    std::function<bool(const QUrl&)> browser{};

    bool open(const QUrl& address) const;
};

// The desktop has no Instagram app: the app step answers not opened and the browser opens the address.
InstagramOpener defaultInstagramOpener();

// The social panel of a place: its header and its grid of three columns of post tiles.
class PlaceSocialState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString handle READ handle NOTIFY changed)
    Q_PROPERTY(QString networkLine READ networkLine NOTIFY changed)
    Q_PROPERTY(QString profileLabel READ profileLabel NOTIFY changed)
    Q_PROPERTY(int columns READ columns CONSTANT)
    // Per tile: key, label (for assistive technology), picture, badge ("album", "video" or "").
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // The index of the last tapped tile, -1 before any.
    Q_PROPERTY(int tapped READ tapped NOTIFY changed)
public:
    static constexpr int gridColumns = 3;

    explicit PlaceSocialState(QObject* parent = nullptr);

    void setFeed(SocialFeed feed);
    void setOpener(InstagramOpener opener) { _opener = std::move(opener); }
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QString handle() const;
    QString networkLine() const;
    QString profileLabel() const;
    int columns() const { return gridColumns; }
    QVariantList tiles() const;
    int tapped() const { return _tapped; }

    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void tap(int index);

signals:
    void postTapped(int index);

private:
    SocialFeed _feed{};
    InstagramOpener _opener{};
    QString _wording{QStringLiteral("en")};
    int _tapped = -1;
};

} // namespace brenvik
