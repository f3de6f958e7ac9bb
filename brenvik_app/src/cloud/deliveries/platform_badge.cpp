/*
 * Turns the platform text of an order into a label and a colour tone by comparing the whole text
 * in lower case, and gives QML the tone as a string.
 */
#include "brenvik_app/src/cloud/deliveries/platform_badge.h"

#include "brenvik_app/src/cloud/deliveries/delivery_settings_words.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

QString platformLabel(const QString& platform, const QString& wording) {
    // Outside Persian the text keeps the case it was sent in: "WEBSITE" stays "WEBSITE".
    if (!persianWording(wording))
        return platform;
    const QString name = platform.toLower();
    if (name == u"website")
        return delivery_settings_words::word(QStringLiteral("website"), wording);
    if (name == u"brenvik")
        return wordmarkFor(wording, false).head;
    return platform;
}

// "Website" gives amber, but "website " with a trailing space matches nothing and gives neutral,
// as the text is not trimmed.
harlune::ui::Tone platformTone(const QString& platform) {
    const QString name = platform.toLower();
    if (name == u"deliveroo" || name == u"just eat" || name == u"uber eats")
        return harlune::ui::Tone::blue;
    if (name == u"website" || name == u"brenvik")
        return harlune::ui::Tone::amber;
    return harlune::ui::Tone::neutral;
}

QString PlatformBadgeRules::tone(const QString& platform) const {
    switch (platformTone(platform)) {
    case harlune::ui::Tone::blue:
        return QStringLiteral("blue");
    case harlune::ui::Tone::amber:
        return QStringLiteral("amber");
    // Takes neutral and any other tone, so the QML side gets one of three names.
    default:
        return QStringLiteral("neutral");
    }
}

} // namespace brenvik

#include "moc_platform_badge.cpp"
