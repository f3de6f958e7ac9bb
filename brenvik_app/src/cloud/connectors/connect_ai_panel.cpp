/*
 * Supplies the panel's texts and assistant ids, and keeps the help settings and the screen width.
 * QML writes listed and videos separately, but both live in one ConnectorHelp: their setters copy
 * it, change their own part and hand it to setHelp(), which compares, stores and notifies.
 */
#include "brenvik_app/src/cloud/connectors/connect_ai_panel.h"

#include "brenvik_app/src/cloud/connectors/ai_platforms.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

ConnectAiPanelModel::ConnectAiPanelModel(QObject* parent)
    : ConnectorViewModel(parent) {}

void ConnectAiPanelModel::setHelp(ConnectorHelp help) {
    if (help == _help)
        return;
    _help = std::move(help);
    emit changed();
}

void ConnectAiPanelModel::setListed(bool listed) {
    // The change is made on a copy. Written straight into _help, it would look unchanged to
    // setHelp() and changed() would not be sent.
    ConnectorHelp help = _help;
    help.listed = listed;
    setHelp(std::move(help));
}

QVariantMap ConnectAiPanelModel::videos() const {
    return _help.videoMap();
}

void ConnectAiPanelModel::setVideos(const QVariantMap& videos) {
    ConnectorHelp help = _help;
    // The new map replaces the old one, so a key that is missing from it loses its video.
    help.videos.clear();
    for (auto it = videos.begin(); it != videos.end(); ++it) {
        const QString address = it.value().toString();
        // toString() also converts numbers and other types, so the type is tested as well. An
        // entry that is not a string with an https address is dropped silently.
        if (it.value().typeId() == QMetaType::QString && isHttpsAddress(address))
            help.videos.insert(it.key(), address);
    }
    setHelp(std::move(help));
}

void ConnectAiPanelModel::setScreenWidth(qreal width) {
    if (qFuzzyCompare(width + 1, _screenWidth + 1))
        return;
    _screenWidth = width;
    emit changed();
}

QString ConnectAiPanelModel::benefit() const {
    return words().say(QStringLiteral("Run your business by chatting in ChatGPT, Claude or Gemini."));
}

QString ConnectAiPanelModel::howItWorks() const {
    return words().say(
        QStringLiteral("Press Connect: the address is copied and the assistant opens where it goes."));
}

QString ConnectAiPanelModel::videoTitle() const {
    return words().say(QStringLiteral("Watch how (1–2 minutes)"));
}

QString ConnectAiPanelModel::videoText() const {
    return words().say(QStringLiteral("A short video of adding Brenvik to ChatGPT, Claude and Gemini."));
}

QStringList ConnectAiPanelModel::platformIds() const {
    QStringList ids;
    for (const AiPlatform& platform : aiPlatforms())
        ids.append(platform.id);
    return ids;
}

void ConnectAiPanelModel::openVideo() {
    // Without a video the call does nothing.
    if (const std::optional<QString> address = video())
        platform::startGuarded(this, _openAssistant(*address, false));
}

} // namespace brenvik

#include "moc_connect_ai_panel.cpp"
