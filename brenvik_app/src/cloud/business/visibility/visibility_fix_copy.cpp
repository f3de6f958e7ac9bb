/*
 * Turns report data into the words that the visibility fixes show: a label for a detail key,
 * readable text for a detail value, and the check id behind a recommendation. It also maps the
 * name of a view wording to a wording object. Unknown or absent data leads to a general word or to
 * no value rather than to an error. The only state is a few constant tables and shared wording
 * objects, each built on first use.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_fix_copy.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QStringList>

namespace brenvik {

// The single definition of the category declared in the header; a second one elsewhere would fail
// to link.
Q_LOGGING_CATEGORY(visibilityFixesLog, "brenvik.business.visibility.fixes")

namespace {

QString fixCopyWord(const AppLocalizations& wording, const char* name) {
    return wording.word(QLatin1String(name));
}

// A JSON value's text form as the wire gives it: texts unquoted, anything else as written.
QString fixCopyTextForm(const Json& value) {
    return platform::fields::textForm(value);
}

// The view wording GoogleHoursText reads.
QString fixCopyViewWording(const AppLocalizations& wording) {
    // isPersian() cannot tell the two Persian wordings apart, so the digits one is recognised by
    // its class.
    if (!wording.isPersian())
        return QStringLiteral("en");
    return dynamic_cast<const AppLocalizationsFaDigits*>(&wording) ? QStringLiteral("faDigits")
                                                                   : QStringLiteral("fa");
}

// For days [1, 2], "09:00" and "17:00" the line is the two day names, then ": 09:00–17:00", with
// the time range between the marks U+2066 and U+2069. Both marks are needed: an isolate left open
// would run on to the end of the paragraph.
QString fixCopyPeriodLine(const AppLocalizations& wording, const Json& period) {
    QStringList days;
    const auto listed = period.find("days");
    if (listed != period.end() && listed->is_array()) {
        for (const Json& day : *listed) {
            // Entries that are not integers are skipped, so one odd day does not lose the rest of
            // the line.
            if (day.is_number_integer())
                days.append(GoogleHoursText::weekdayName(fixCopyViewWording(wording), day.get<int>()));
        }
    }
    const auto timeOf = [&](const char* key) {
        const auto found = period.find(key);
        // An absent or null time becomes empty text; the dash is still written.
        return found == period.end() || found->is_null() ? QString() : fixCopyTextForm(*found);
    };
    // The times keep their order inside an isolate in right-to-left text.
    return days.join(wording.isPersian() ? QStringLiteral("\u060C ") : QStringLiteral(", ")) +
           QStringLiteral(": \u2066") + timeOf("opens") + QChar(0x2013) + timeOf("closes") + QChar(0x2069);
}

} // namespace

std::shared_ptr<const AppLocalizations> visibilityFixWording(const QString& viewWording,
                                                             const QObject* context) {
    // The three objects live until the program ends and are handed out shared, so repeated calls
    // build nothing new.
    static const auto english = std::make_shared<const AppLocalizationsEn>();
    static const auto persian = std::make_shared<const AppLocalizationsFa>();
    static const auto persianWithDigits = std::make_shared<const AppLocalizationsFaDigits>();
    if (viewWording == u"faDigits")
        return persianWithDigits;
    if (viewWording == u"fa")
        return persian;
    // Only an empty name asks the context. "en" and any unknown name both fall through to English.
    if (viewWording.isEmpty())
        return AppLocalizations::of(context);
    return english;
}

QString VisibilityFixCopy::fieldLabel(const AppLocalizations& wording, const QString& key,
                                      const Json& menuItems) {
    // The prefix is five characters long, so "item:42" looks for the item id "42".
    if (key.startsWith(u"item:")) {
        const std::string id = key.mid(5).toStdString();
        if (menuItems.is_array()) {
            for (const Json& item : menuItems) {
                if (!item.is_object() || item.value("item_id", Json()) != Json(id))
                    continue;
                const auto name = item.find("name");
                // A matching item without a name ends the search, and the general menu item label
                // is used.
                if (name == item.end() || name->is_null())
                    break;
                return fixCopyTextForm(*name);
            }
        }
        return fixCopyWord(wording, "visFixMenuItem");
    }
    static const QHash<QString, const char*> labels{
        {QStringLiteral("about"), "visFixAbout"}, {QStringLiteral("cuisine"), "visFixCuisine"},
        {QStringLiteral("phone"), "visFixPhone"}, {QStringLiteral("address"), "visFixAddress"},
        {QStringLiteral("hours"), "visFixHours"}, {QStringLiteral("website"), "visFixWebsite"},
    };
    // A key outside the table gets the label for an unspecified detail.
    return fixCopyWord(wording, labels.value(key, "visFixDetail"));
}

QString VisibilityFixCopy::valueText(const AppLocalizations& wording, const Json& value) {
    // Any array is read as opening periods, one line for each object in it.
    if (value.is_array()) {
        QStringList lines;
        for (const Json& period : value) {
            if (period.is_object())
                lines.append(fixCopyPeriodLine(wording, period));
        }
        return value.empty() ? fixCopyWord(wording, "visFixNotSet") : lines.join(u'\n');
    }
    // Tested before the text form, which would otherwise show the bare JSON word true or false.
    if (value.is_boolean())
        return fixCopyWord(wording, value.get<bool>() ? "visFixPublished" : "visFixOff");
    const QString text = value.is_null() ? QString() : fixCopyTextForm(value);
    return text.isEmpty() ? fixCopyWord(wording, "visFixNotSet") : text;
}

std::optional<QString> VisibilityFixCopy::checkId(const Json& recommendation) {
    if (!recommendation.is_object())
        return std::nullopt;
    const auto kind = recommendation.find("kind");
    // The kind takes precedence: "scan_menu_schema" gives "menu_schema", even if a fix action is
    // present too. A kind without the prefix does not end the search but goes on to the fix
    // action.
    if (kind != recommendation.end() && !kind->is_null()) {
        const QString text = fixCopyTextForm(*kind);
        if (text.startsWith(u"scan_"))
            return text.mid(5);
    }
    const auto fixAction = recommendation.find("fix_action");
    if (fixAction == recommendation.end() || fixAction->is_null())
        return std::nullopt;
    static const QHash<QString, QString> checks{
        {QStringLiteral("fill_hours"), QStringLiteral("hours")},
        {QStringLiteral("fill_cuisine"), QStringLiteral("cuisine")},
        {QStringLiteral("enable_website"), QStringLiteral("website")},
        {QStringLiteral("google"), QStringLiteral("google_connected")},
    };
    // A fix action outside the table yields no check rather than a guess.
    const auto found = checks.find(fixCopyTextForm(*fixAction));
    if (found == checks.end())
        return std::nullopt;
    return *found;
}

} // namespace brenvik
