#pragma once

#include "platform/desktop/url_opener.h"
#include "platform/json/json.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

// One paid visibility search as the view shows it, in whatever state the cloud reports: the heading and
// check time, a progress line, the listings to choose from, the summary, the Google listing, the Maps
// positions, what the AI assistants answered and the next steps. It holds no state of its own beyond the
// record: everything shown is worked out from `search`, and choosing or cancelling goes to the callbacks
// the panel binds to this search.
class VisibilityProReport : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(VisibilityProReportState)
    // The search record as the cloud sent it.
    Q_PROPERTY(QVariantMap search READ search WRITE setSearch NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Every section's texts and rows (see sections()).
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit VisibilityProReport(QObject* parent = nullptr);

    QVariantMap search() const;
    void setSearch(const QVariantMap& search);
    // The record as it came, keys in their order; a record equal to the one shown changes nothing.
    void setRecord(const Json& record);
    const Json& record() const { return _record; }
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QVariantMap& view() const { return _view; }
    QVariantMap words() const;

    // The panel's choice and cancel requests for this search; unset ones do nothing.
    std::function<void(QString)> onSelect;
    std::function<void()> onCancel;
    // Where links open; the system's browser (through the application's link opener) unless set.
    void setUrlOpener(platform::UrlOpener opener) { _opener = std::move(opener); }

    // The sections of a record in a wording: {heading, checkTime, progress, selecting, candidates, summary,
    // listing, maps, assistants, expired, steps}; a part left out has "shown" false (or is empty).
    static QVariantMap sections(const Json& record, const QString& wording);
    // The link when it is one to offer (http or https with a host), else empty.
    static QString offeredLink(const Json& link);

    Q_INVOKABLE void select(const QString& placeId);
    Q_INVOKABLE void cancel();
    // Opens a link of the report; a link that is not offered opens nothing.
    Q_INVOKABLE void openLink(const QString& link);

signals:
    void changed();

private:
    Json _record = Json::object();
    QString _wording = QStringLiteral("en");
    QVariantMap _view{};
    platform::UrlOpener _opener{};
};

} // namespace brenvik
