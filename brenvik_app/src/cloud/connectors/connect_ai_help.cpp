/*
 * Builds the picture help for one assistant from the shared table and the current wording. Only a
 * pointer to the table entry and the screen width are stored; the texts, keys and steps are
 * computed when read, and changed() tells QML to read them again. Without an assistant the note
 * and the steps are empty, while the title, intro and outro are still built with an empty name.
 */
#include "brenvik_app/src/cloud/connectors/connect_ai_help.h"

#include "brenvik_app/src/cloud/connectors/ai_platforms.h"

#include <QVariantMap>

namespace brenvik {

PlatformHelpModel::PlatformHelpModel(QObject* parent)
    : ConnectorViewModel(parent) {}

QString PlatformHelpModel::platformId() const {
    return _platform ? _platform->id : QString();
}

void PlatformHelpModel::setPlatformId(const QString& id) {
    // An unknown id gives null and is not remembered, so platformId() then reads back empty.
    const AiPlatform* platform = aiPlatform(id);
    // Each assistant has one table entry, so comparing pointers is enough. Going from one unknown
    // id to another counts as no change.
    if (platform == _platform)
        return;
    _platform = platform;
    emit changed();
}

void PlatformHelpModel::setScreenWidth(qreal width) {
    // qFuzzyCompare() is relative and does not work when one value is 0, which is the starting
    // width, so both sides are moved up by 1.
    if (qFuzzyCompare(width + 1, _screenWidth + 1))
        return;
    _screenWidth = width;
    emit changed();
}

QString PlatformHelpModel::pictureSource(const QString& shot, bool phone) {
    // "chatgpt-1" on a phone gives "qrc:/brenvik_app/assets/ai_help/chatgpt-1-phone.jpg".
    return QStringLiteral("qrc:/brenvik_app/assets/ai_help/") + shot +
           (phone ? QStringLiteral("-phone") : QStringLiteral("-desktop")) + QStringLiteral(".jpg");
}

QString PlatformHelpModel::listKey() const {
    return QStringLiteral("help-") + platformId();
}

QString PlatformHelpModel::noteKey() const {
    return QStringLiteral("help-note-") + platformId();
}

QString PlatformHelpModel::title() const {
    return words().say(
        QStringLiteral("Add <product> to <name>"),
        {{QStringLiteral("<product>"), connectorProductName(), ConnectorWords::Keep::isolatedInPersian},
         {QStringLiteral("<name>"), _platform ? _platform->name : QString(),
          ConnectorWords::Keep::isolatedInPersian}});
}

QString PlatformHelpModel::intro() const {
    return words().say(
        QStringLiteral("Press Connect first: it copies the address (<address>) and opens <name>."),
        {{QStringLiteral("<address>"), connectorAddress(), ConnectorWords::Keep::isolated},
         {QStringLiteral("<name>"), _platform ? _platform->name : QString(),
          ConnectorWords::Keep::isolatedInPersian}});
}

QString PlatformHelpModel::note() const {
    return _platform ? noteLine(*_platform, true, words()) : QString();
}

QVariantList PlatformHelpModel::steps() const {
    if (!_platform)
        return {};
    QVariantList out;
    // The picture help always shows how to add the custom connector.
    const QStringList steps = numberedSteps(platformSteps(*_platform, false, words()), words());
    for (int i = 0; i < steps.size(); ++i) {
        const auto& shots = _platform->shots;
        // The list of pictures may be shorter than the steps, so the bound is tested before the
        // place is read. For Claude, i = 1 finds an empty place and the step gets no picture.
        const bool hasPicture = std::size_t(i) < shots.size() && shots[std::size_t(i)].has_value();
        out.append(QVariantMap{
            {QStringLiteral("text"), steps[i]},
            {QStringLiteral("picture"),
             hasPicture ? pictureSource(shots[std::size_t(i)]->name, phone()) : QString()},
        });
    }
    return out;
}

QString PlatformHelpModel::outro() const {
    return words().say(
        QStringLiteral("The pictures show <name>’s own pages, which can change; the steps stay the same."),
        {{QStringLiteral("<name>"), _platform ? _platform->name : QString(),
          ConnectorWords::Keep::isolatedInPersian}});
}

} // namespace brenvik

#include "moc_connect_ai_help.cpp"
