#pragma once

#include "brenvik_app/src/cloud/connectors/connector_help.h"
#include "brenvik_app/src/cloud/connectors/connector_view_model.h"

#include <QStringList>
#include <QVariantMap>

namespace brenvik {

// The connect panel: what the connector does, the video for this kind of device when the help has one,
// the connector address and one card for each assistant.
class ConnectAiPanelModel : public ConnectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool listed READ listed WRITE setListed NOTIFY changed)
    // The help's videos by "phone" or "desktop"; only https addresses are kept.
    Q_PROPERTY(QVariantMap videos READ videos WRITE setVideos NOTIFY changed)
    // The width of the screen: under 700 it counts as a phone.
    Q_PROPERTY(qreal screenWidth READ screenWidth WRITE setScreenWidth NOTIFY changed)
    Q_PROPERTY(QString benefit READ benefit NOTIFY changed)
    Q_PROPERTY(QString howItWorks READ howItWorks NOTIFY changed)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed)
    Q_PROPERTY(QString videoTitle READ videoTitle NOTIFY changed)
    Q_PROPERTY(QString videoText READ videoText NOTIFY changed)
    Q_PROPERTY(QStringList platformIds READ platformIds CONSTANT)

public:
    explicit ConnectAiPanelModel(QObject* parent = nullptr);

    const ConnectorHelp& help() const { return _help; }
    void setHelp(ConnectorHelp help);
    bool listed() const { return _help.listed; }
    void setListed(bool listed);
    QVariantMap videos() const;
    void setVideos(const QVariantMap& videos);
    qreal screenWidth() const { return _screenWidth; }
    void setScreenWidth(qreal width);
    bool phone() const { return _screenWidth < 700; }

    QString benefit() const;
    QString howItWorks() const;
    bool hasVideo() const { return video().has_value(); }
    std::optional<QString> video() const { return _help.videoFor(phone()); }
    QString videoTitle() const;
    QString videoText() const;
    QStringList platformIds() const;

    Q_INVOKABLE void openVideo();

private:
    ConnectorHelp _help{};
    qreal _screenWidth = 0;
};

} // namespace brenvik
