#include "brenvik_app/src/cloud/business/hub/google/google_manager_guide.h"

#include "brenvik_app/src/cloud/business/hub/google/google_words.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "platform/core/user_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QUrl>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcManagerGuide, "brenvik.hub")

constexpr const char* kManagerStepIcons[] = {"storefront", "more_vert", "groups", "person_add"};

QVariantMap managerSketchLine(const QString& text, bool highlighted, const char* icon, bool bold = false) {
    return QVariantMap{{QStringLiteral("text"), text},
                       {QStringLiteral("highlighted"), highlighted},
                       {QStringLiteral("bold"), bold},
                       {QStringLiteral("icon"), QString::fromLatin1(icon)}};
}

} // namespace

GoogleManagerGuide::GoogleManagerGuide(QObject* parent)
    : QObject(parent) {}

void GoogleManagerGuide::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void GoogleManagerGuide::setEmail(const QString& email) {
    if (email == _email)
        return;
    _email = email;
    emit changed();
}

void GoogleManagerGuide::setVideoUrl(const QString& url) {
    if (url == _videoUrl)
        return;
    _videoUrl = url;
    emit changed();
}

QVariantList GoogleManagerGuide::steps() const {
    const auto say = [this](const char* name) { return google_words::word(_wording, QLatin1String(name)); };
    const QVariantList lines[] = {
        {managerSketchLine(say("line1a"), false, kManagerStepIcons[0]),
         managerSketchLine(say("line1b"), true, kManagerStepIcons[0])},
        {managerSketchLine(say("line2a"), false, kManagerStepIcons[1]),
         managerSketchLine(say("line2b"), true, kManagerStepIcons[1]),
         managerSketchLine(say("line2c"), false, kManagerStepIcons[1])},
        {managerSketchLine(say("line3a"), false, kManagerStepIcons[2]),
         managerSketchLine(say("line3b"), true, kManagerStepIcons[2]),
         managerSketchLine(say("line3c"), false, kManagerStepIcons[2])},
        {managerSketchLine(say("line4a"), false, kManagerStepIcons[3]),
         managerSketchLine(google_words::managerEmailLine(_wording, _email), true, kManagerStepIcons[3]),
         managerSketchLine(say("line4c"), false, kManagerStepIcons[3]),
         managerSketchLine(say("line4d"), false, kManagerStepIcons[3], true),
         managerSketchLine(say("line4e"), true, kManagerStepIcons[3])},
    };
    QVariantList steps;
    for (int index = 0; index < 4; ++index) {
        const QByteArray heading = "stepHeading" + QByteArray::number(index + 1);
        const QByteArray text = "stepText" + QByteArray::number(index + 1);
        steps << QVariantMap{{QStringLiteral("heading"), say(heading.constData())},
                             {QStringLiteral("text"), index == 3
                                                          ? google_words::managerStepFour(_wording, _email)
                                                          : say(text.constData())},
                             {QStringLiteral("icon"), QString::fromLatin1(kManagerStepIcons[index])},
                             {QStringLiteral("lines"), lines[index]}};
    }
    return steps;
}

bool GoogleManagerGuide::videoShown() const {
    const QUrl link(_videoUrl, QUrl::StrictMode);
    return link.isValid() && link.scheme() == u"https" && !link.host().isEmpty();
}

QVariantMap GoogleManagerGuide::words() const {
    return google_words::words(_wording);
}

void GoogleManagerGuide::copyEmail() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(_email);
}

void GoogleManagerGuide::openVideo() const {
    if (!videoShown())
        return;
    try {
        openExternalLink(_videoUrl);
    } catch (const platform::UserError& error) {
        qCInfo(lcManagerGuide) << "Video not opened:" << error.message();
    }
}

} // namespace brenvik

#include "moc_google_manager_guide.cpp"
