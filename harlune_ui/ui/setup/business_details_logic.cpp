/*
 * Holds the parts of the business details page that need no page: the fixed lists of photo kinds
 * and networks, the record a save sends, and the texts and links built from typed values. The
 * functions keep no state beyond two constant lists, so the same input gives the same result. The
 * model gathers its fields into a form and passes it through here before it saves.
 */
#include "harlune_ui/ui/setup/business_details_logic.h"

#include "harlune_ui/ui/setup/business_details_words.h"
#include "platform/core/user_error.h"

#include <QLocale>
#include <QUrl>

#include <cmath>

namespace harlune::ui {

const QList<PhotoKind>& businessPhotoKinds() {
    static const QList<PhotoKind> kinds = {
        {QStringLiteral("outside"), QStringLiteral("Outside")},
        {QStringLiteral("inside"), QStringLiteral("Inside")},
        {QStringLiteral("tables"), QStringLiteral("Tables & seating")},
        {QStringLiteral("food"), QStringLiteral("Food & drinks")},
        {QStringLiteral("products"), QStringLiteral("Products")},
        {QStringLiteral("team"), QStringLiteral("Team")},
        {QStringLiteral("logo"), QStringLiteral("Logo")},
        {QStringLiteral("other"), QStringLiteral("Other")},
    };
    return kinds;
}

QString photoKindLabel(const QString& kind) {
    for (const PhotoKind& entry : businessPhotoKinds())
        if (entry.kind == kind)
            return entry.label;
    return kind;
}

const QStringList& socialNetworkKeys() {
    static const QStringList keys = {QStringLiteral("instagram"), QStringLiteral("facebook"),
                                     QStringLiteral("tiktok"),    QStringLiteral("x"),
                                     QStringLiteral("youtube"),   QStringLiteral("linkedin")};
    return keys;
}

BusinessDetails detailsToSend(const DetailsForm& form, const std::optional<CurrentDetails>& loaded) {
    BusinessDetails details;
    details.name = form.name;
    details.phone = form.phone;
    details.email = form.email;
    details.address = form.address;
    details.hours = form.hours;
    // Without loaded details the comparison is with an empty text. If "Cosy bar" was loaded and
    // still stands in the form, an empty text is sent; "Cosy wine bar" would be sent in full.
    const QString loadedAbout = loaded ? loaded->about : QString();
    details.about = form.about == loadedAbout ? QString() : form.about;
    details.listText = form.listText;
    details.lat = form.lat;
    details.lng = form.lng;
    for (const PagePhoto& photo : form.listPhotos)
        details.listPhotos.append(photo.data);
    for (const PagePhoto& photo : form.photos)
        details.photos.append(BusinessPhoto{photo.kind, photo.data});
    details.improvePhotos = form.improvePhotos;
    details.replaceExamples = form.replaceExamples;
    // The social fields are only on the form once the details have loaded.
    if (loaded)
        for (const auto& [key, text] : form.socials)
            details.socials.append({key, text.trimmed()});
    return details;
}

QString joinedOnNewLine(const QString& current, const QString& added) {
    const QString first = current.trimmed();
    const QString second = added.trimmed();
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + u'\n' + second;
}

// 52.5 stays "52.5", while 52 comes out as "52" and becomes "52.0". Infinity and NaN get no ".0",
// as they are not decimal numbers.
QString coordinateText(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString mapCheckUrl(const QString& address, std::optional<double> lat, std::optional<double> lng) {
    // A pin needs both coordinates; with only one the address is searched instead.
    if (lat && lng) {
        const QString la = coordinateText(*lat);
        const QString lo = coordinateText(*lng);
        // Both values go in with one arg() call, which fills each marker in both of its places.
        return QStringLiteral("https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=18/%1/%2").arg(la, lo);
    }
    // A typed "+" is already "%2B" here, so turning "%20" into "+" cannot mix it up with a space:
    // "Main St 5" becomes "Main+St+5".
    QString query = QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed()));
    query.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return QStringLiteral("https://www.google.com/maps/search/?api=1&query=") + query;
}

} // namespace harlune::ui
