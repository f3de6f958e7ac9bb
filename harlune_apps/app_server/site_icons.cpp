/*
 * Answers the icon routes and builds the web app manifest that points to them. sendIcon tries the
 * site's logo, then the server's default icon, and otherwise draws a letter on the accent colour;
 * the first two become redirects and the last a PNG kept in a small cache. Both addresses pass
 * through iconTargetOf before they reach a Location header, and an address it refuses falls
 * through to the next choice. The manifest lists the fixed icon paths, so a changed logo does not
 * alter it.
 */
#include "harlune_apps/app_server/site_icons.h"

#include "harlune_apps/app_server/app_icons.h"
#include "harlune_model/apps/look/site_look.h"

#include <QStringList>

#include <utility>

namespace harlune {

namespace {

constexpr qsizetype kIconCacheLimit = 32;
constexpr int kShortNameLimit = 14;

// The first character of a text, a surrogate pair kept whole.
QString firstCharacterOf(const QString& text) {
    if (text.isEmpty())
        return {};
    // Text is held in UTF-16, where an emoji takes two units; taking only the first would leave
    // half a character to draw.
    const qsizetype length =
        text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.first(length);
}

// A redirect target the Location header can carry, or empty: a stored picture on this site or an https
// address, without control characters, and never a path that a browser would take to another host.
QByteArray iconTargetOf(const QString& value) {
    const QString target = value.trimmed();
    const bool local = target.startsWith(QLatin1Char('/')) && !target.startsWith(QLatin1String("//")) &&
                       !target.startsWith(QLatin1String("/\\"));
    if (!local && !target.startsWith(QLatin1String("https://")))
        return {};
    QByteArray encoded;
    for (const char byte : target.toUtf8()) {
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass for a
        // control character below 0x20.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F)
            return {};
        // "/files/é 1.png" becomes "/files/%C3%A9%201.png". A "%" already in the address is left
        // as it is, so an encoded address is not encoded twice.
        if (code == ' ' || code >= 0x80)
            encoded += '%' + QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        else
            encoded += byte;
    }
    return encoded;
}

// The text up to its first white space, leading white space skipped.
QString manifestFirstWordOf(const QString& text) {
    // Empty or all-white text gives an empty result, as both positions then stop at the end.
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return text.sliced(start, end - start);
}

// The caller must have checked that the reply is unsent. The one-hour lifetime bounds how long a
// browser goes on using the old target after a logo changes.
void sendIconRedirect(const SiteReply& reply, const QByteArray& target) {
    auto& response = reply.response();
    response.setStatus(302);
    response.setHeader(QByteArrayLiteral("Location"), target);
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("public, max-age=3600"));
    response.setBody({});
    reply.markSent();
}

QString iconSiteValueOf(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? platform::toQString(*value) : QString();
}

} // namespace

QString processDefaultIcon() {
    // The environment is read on the first call only; a later change of the variable has no effect
    // in this process.
    static const QString icon = qEnvironmentVariable("HL_SITE_DEFAULT_ICON");
    return icon;
}

SiteIcons::SiteIcons(QString defaultIcon)
    : _defaultIcon(std::move(defaultIcon)) {}

void SiteIcons::sendIcon(const SiteReply& reply, const AppSpec& spec, int size) {
    reply.checkNotSent();
    if (const QByteArray logo = iconTargetOf(iconSiteValueOf(spec, "logo")); !logo.isEmpty()) {
        sendIconRedirect(reply, logo);
        return;
    }
    // The default must be an https address, while iconTargetOf alone would also let through a
    // local path, as it does for the logo.
    if (_defaultIcon.trimmed().startsWith(QLatin1String("https://"))) {
        if (const QByteArray icon = iconTargetOf(_defaultIcon); !icon.isEmpty()) {
            sendIconRedirect(reply, icon);
            return;
        }
    }
    const QString colour = platform::toQString(spec.siteLook().palette.accent);
    const QString letter = firstCharacterOf(platform::toQString(spec.name).trimmed());
    // The key holds the three values the drawing is made from, so a new accent colour or first
    // letter leads to a new picture without any explicit clearing.
    const QString key = QString::number(size) + QLatin1Char(' ') + colour + QLatin1Char(' ') + letter;
    // Clearing has to come before the lookup, or `found` could point into an emptied map.
    if (qsizetype(_iconCache.size()) >= kIconCacheLimit)
        _iconCache.clear();
    auto found = _iconCache.find(key);
    if (found == _iconCache.end())
        found = _iconCache.emplace(key, AppIcons::letterIcon(size, colour, letter)).first;
    auto& response = reply.response();
    response.setStatus(200);
    response.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("image/png"));
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("public, max-age=3600"));
    response.setBody(found->second);
    reply.markSent();
}

Json manifest(const AppSpec& spec, bool manager) {
    const QString appName = platform::toQString(spec.name);
    const QString name = manager ? appName + QStringLiteral(" Manager") : appName;
    QString shortName = name;
    // "Harbour Kitchen" has 15 characters and is cut to "Harbour", while the manager's name for
    // any app of seven or more characters passes 14 and becomes "Manager". A single long word
    // stays whole, so the result can still exceed the limit.
    if (shortName.size() > kShortNameLimit) {
        shortName = manager ? QStringLiteral("Manager") : manifestFirstWordOf(appName);
    }
    QString description = iconSiteValueOf(spec, "tagline");
    // A tagline of only white space counts as missing, and the app's summary takes its place.
    if (description.trimmed().isEmpty())
        description = platform::toQString(spec.summary);
    const std::string background = spec.siteLook().palette.bg;
    // Serves as both "id" and "start_url". Browsers tell installed apps apart by the id, so the
    // manager's app and the visitors' site can be installed side by side.
    const char* const home = manager ? "/manage" : "/";
    auto icon = [](const char* src, const char* sizes) {
        return Json{{"src", src}, {"sizes", sizes}, {"type", "image/png"}};
    };
    // The same 512 picture is listed twice, once plain and once as "maskable", so launchers that
    // crop icons to a shape have an entry to choose.
    Json maskable = icon("/icon-512.png", "512x512");
    maskable["purpose"] = "maskable";
    return Json{{"id", home},
                {"name", name.toStdString()},
                {"short_name", shortName.toStdString()},
                {"description", description.toStdString()},
                {"start_url", home},
                {"scope", "/"},
                {"display", "standalone"},
                {"background_color", background},
                {"theme_color", background},
                {"icons", Json::array({icon("/icon-192.png", "192x192"), icon("/icon-512.png", "512x512"),
                                       std::move(maskable)})}};
}

} // namespace harlune
