#include "harlune_apps/app_server/site_icons.h"

#include "harlune_model/apps/look/site_look.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace harlune {

namespace {

constexpr qsizetype kIconCacheLimit = 32;
constexpr int kShortNameLimit = 14;
constexpr QRgb kFallbackColour = 0x2563EB;

struct DotGlyph {
    char letter;
    std::array<std::uint8_t, 7> rows; // five dots a row, the leftmost in bit 4
};

constexpr std::array<DotGlyph, 36> kDotFont = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
}};

const DotGlyph* iconGlyphOf(const QString& letter) {
    const QString upper = letter.toUpper();
    if (upper.size() != 1 || upper.front().unicode() > 0x7F)
        return nullptr;
    for (const DotGlyph& glyph : kDotFont) {
        if (upper.front() == QLatin1Char(glyph.letter))
            return &glyph;
    }
    return nullptr;
}

QRgb iconColourOf(const QString& text) {
    QString hex = text;
    hex.remove(QLatin1Char('#'));
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    return ok && value <= 0xFFFFFF ? QRgb(value) : kFallbackColour;
}

bool isLightColour(QRgb colour) {
    return 0.2126 * qRed(colour) + 0.7152 * qGreen(colour) + 0.0722 * qBlue(colour) > 170;
}

// The first character of a text, a surrogate pair kept whole.
QString firstCharacterOf(const QString& text) {
    if (text.isEmpty())
        return {};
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
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F)
            return {};
        if (code == ' ' || code >= 0x80)
            encoded += '%' + QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        else
            encoded += byte;
    }
    return encoded;
}

// The text up to its first white space, leading white space skipped.
QString manifestFirstWordOf(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return text.sliced(start, end - start);
}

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

QByteArray letterIcon(int size, const QString& colour, const QString& letter) {
    const QRgb background = iconColourOf(colour);
    const QRgb ink = isLightColour(background) ? qRgb(17, 17, 17) : qRgb(255, 255, 255);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background | 0xFF000000u);
    if (const DotGlyph* glyph = iconGlyphOf(letter)) {
        const double cell = 0.46 * size / 7;
        const double left = (size - 5 * cell) / 2;
        const double top = (size - 7 * cell) / 2;
        const double radius = 0.42 * cell;
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (!(glyph->rows[size_t(row)] & (0x10 >> column)))
                    continue;
                const double cx = left + (column + 0.5) * cell;
                const double cy = top + (row + 0.5) * cell;
                for (int y = qMax(0, int(cy - radius)); y <= qMin(size - 1, int(cy + radius)); ++y) {
                    for (int x = qMax(0, int(cx - radius)); x <= qMin(size - 1, int(cx + radius)); ++x) {
                        const double dx = x + 0.5 - cx;
                        const double dy = y + 0.5 - cy;
                        if (dx * dx + dy * dy <= radius * radius)
                            image.setPixel(x, y, ink);
                    }
                }
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString processDefaultIcon() {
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
    if (_defaultIcon.trimmed().startsWith(QLatin1String("https://"))) {
        if (const QByteArray icon = iconTargetOf(_defaultIcon); !icon.isEmpty()) {
            sendIconRedirect(reply, icon);
            return;
        }
    }
    const QString colour = platform::toQString(spec.siteLook().palette.accent);
    const QString letter = firstCharacterOf(platform::toQString(spec.name).trimmed());
    const QString key = QString::number(size) + QLatin1Char(' ') + colour + QLatin1Char(' ') + letter;
    if (qsizetype(_iconCache.size()) >= kIconCacheLimit)
        _iconCache.clear();
    auto found = _iconCache.find(key);
    if (found == _iconCache.end())
        found = _iconCache.emplace(key, letterIcon(size, colour, letter)).first;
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
    if (shortName.size() > kShortNameLimit) {
        shortName = manager ? QStringLiteral("Manager") : manifestFirstWordOf(appName);
    }
    QString description = iconSiteValueOf(spec, "tagline");
    if (description.trimmed().isEmpty())
        description = platform::toQString(spec.summary);
    const std::string background = spec.siteLook().palette.bg;
    const char* const home = manager ? "/manage" : "/";
    auto icon = [](const char* src, const char* sizes) {
        return Json{{"src", src}, {"sizes", sizes}, {"type", "image/png"}};
    };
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
