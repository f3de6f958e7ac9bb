/*
 * Looks up a fixed English text in a hash that leads to a name in the app's word table, then reads
 * that name in English, Persian or Persian with Persian digits. The English text is both the key a
 * caller passes and the fallback it gets when the hash has no such key. googleHoursWordWith builds
 * on googleHoursWord and fills the "{part}" gap afterwards. The hash and the three wordings are
 * function-local statics, built on first use and then shared by later calls without being changed.
 */
#include "brenvik_app/src/cloud/business/google/google_hours_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"

#include <QHash>

#include <memory>

namespace brenvik {

namespace {

// The English form of each text to its name in the word table, where its Persian lives.
const QHash<QString, QString>& googleHoursNames() {
    // Keys match character by character, so case and typography count: "Weekly hours" and "weekly
    // hours" are two entries, and the apostrophe in "Keep Google’s hours" is the curly one. A
    // caller's text that differs from its key by one character isn't found and shows in English
    // even in a Persian wording, so change both together. Keys must stay unique, as a QHash keeps
    // one value per key.
    static const QHash<QString, QString> names{
        {QStringLiteral("Not set"), QStringLiteral("googleHoursNotSet")},
        {QStringLiteral("Closed"), QStringLiteral("googleHoursClosed")},
        {QStringLiteral("Usual hours"), QStringLiteral("googleHoursUsualHours")},
        {QStringLiteral("Open"), QStringLiteral("googleHoursOpen")},
        {QStringLiteral("Temporarily closed"), QStringLiteral("googleHoursTemporarilyClosed")},
        {QStringLiteral("Permanently closed"), QStringLiteral("googleHoursPermanentlyClosed")},
        {QStringLiteral("Status"), QStringLiteral("googleHoursStatusLabel")},
        {QStringLiteral("No closed days coming up"), QStringLiteral("googleHoursNoClosedDays")},
        {QStringLiteral("Google"), QStringLiteral("googleHoursGoogle")},
        {QStringLiteral("Brenvik"), QStringLiteral("googleHoursBrenvik")},
        {QStringLiteral("Today"), QStringLiteral("googleHoursToday")},
        {QStringLiteral("Weekly hours"), QStringLiteral("googleHoursWeeklyLabel")},
        {QStringLiteral("weekly hours"), QStringLiteral("googleHoursWeeklyPart")},
        {QStringLiteral("Use Brenvik hours"), QStringLiteral("googleHoursWeeklyUseBrenvik")},
        {QStringLiteral("Keep Google’s hours"), QStringLiteral("googleHoursWeeklyKeepGoogle")},
        {QStringLiteral("Holidays and closed days"), QStringLiteral("googleHoursSpecialLabel")},
        {QStringLiteral("holidays and closed days"), QStringLiteral("googleHoursSpecialPart")},
        {QStringLiteral("Use Brenvik closed days"), QStringLiteral("googleHoursSpecialUseBrenvik")},
        {QStringLiteral("Keep Google’s dates"), QStringLiteral("googleHoursSpecialKeepGoogle")},
        {QStringLiteral("Open or temporarily closed"), QStringLiteral("googleHoursOpenLabel")},
        {QStringLiteral("whether you’re open"), QStringLiteral("googleHoursOpenPart")},
        {QStringLiteral("Use Brenvik status"), QStringLiteral("googleHoursOpenUseBrenvik")},
        {QStringLiteral("Keep Google’s status"), QStringLiteral("googleHoursOpenKeepGoogle")},
        {QStringLiteral("Google shows the same hours as Brenvik."),
         QStringLiteral("googleHoursStatusUpToDate")},
        {QStringLiteral("Google shows different opening hours."),
         QStringLiteral("googleHoursStatusConflict")},
        {QStringLiteral("Google is busy. We’ll try again automatically."),
         QStringLiteral("googleHoursStatusRetry")},
        {QStringLiteral("Connect Google again so your hours stay the same."),
         QStringLiteral("googleHoursStatusReconnect")},
        {QStringLiteral("Google needs to give us access. We’re on it."),
         QStringLiteral("googleHoursStatusNotApproved")},
        {QStringLiteral("Google didn’t accept your hours. Check your listing on Google, then try again."),
         QStringLiteral("googleHoursStatusError")},
        {QStringLiteral("We haven’t checked Google yet."), QStringLiteral("googleHoursStatusNotChecked")},
        {QStringLiteral("Checked: same as Brenvik"), QStringLiteral("googleHoursHistoryChecked")},
        {QStringLiteral("Updated your hours on Google"), QStringLiteral("googleHoursHistoryUpdated")},
        {QStringLiteral("Found different hours on Google"), QStringLiteral("googleHoursHistoryConflict")},
        {QStringLiteral("Google was busy, tried again later"), QStringLiteral("googleHoursHistoryRetry")},
        {QStringLiteral("Google asked to connect again"), QStringLiteral("googleHoursHistoryReconnect")},
        {QStringLiteral("Google access missing"), QStringLiteral("googleHoursHistoryNotApproved")},
        {QStringLiteral("Google didn’t accept the change"), QStringLiteral("googleHoursHistoryRefused")},
        {QStringLiteral("Opening hours on Google"), QStringLiteral("googleHoursTitle")},
        {QStringLiteral("Parts marked “Managed on Google” stay as they are on Google; Brenvik won’t change "
                        "them. Everything else comes from your Brenvik hours and closed days."),
         QStringLiteral("googleHoursExplainManaged")},
        {QStringLiteral("Google shows the opening hours and closed days you set in Brenvik. To change them, "
                        "change them in Brenvik."),
         QStringLiteral("googleHoursExplain")},
        {QStringLiteral("Change opening hours and closed days"), QStringLiteral("googleHoursChangeHours")},
        {QStringLiteral("Try again"), QStringLiteral("googleHoursTryAgain")},
        {QStringLiteral("Your Google hours could not be checked. Please try again."),
         QStringLiteral("googleHoursFailed")},
        {QStringLiteral("Someone changed them on Google. Choose which hours to keep below. We won’t change "
                        "Google until you choose."),
         QStringLiteral("googleHoursConflictBody")},
        {QStringLiteral("Google shows your Brenvik hours, except what you chose to keep on Google."),
         QStringLiteral("googleHoursUpToDateExcept")},
        {QStringLiteral("Next try:"), QStringLiteral("googleHoursNextTry")},
        {QStringLiteral("Connect Google again"), QStringLiteral("googleHoursReconnect")},
        {QStringLiteral("Check Google now"), QStringLiteral("googleHoursCheckGoogleNow")},
        {QStringLiteral("Checking Google…"), QStringLiteral("googleHoursCheckingGoogle")},
        {QStringLiteral("Compare with Google"), QStringLiteral("googleHoursCompareWithGoogle")},
        {QStringLiteral("Choose which hours to keep first."), QStringLiteral("googleHoursSyncReason")},
        {QStringLiteral("Recent changes"), QStringLiteral("googleHoursRecentChanges")},
        {QStringLiteral("Different on Google"), QStringLiteral("googleHoursDifferentOnGoogle")},
        {QStringLiteral("Managed on Google"), QStringLiteral("googleHoursManagedOnGoogle")},
        {QStringLiteral("Same on Google"), QStringLiteral("googleHoursSameOnGoogle")},
        {QStringLiteral("Brenvik doesn’t change your {part} on Google."),
         QStringLiteral("googleHoursManagedNote")},
        {QStringLiteral("Let Brenvik manage this again"), QStringLiteral("googleHoursManageAgain")},
        {QStringLiteral("Recommended: use Brenvik, so customers see the same hours everywhere."),
         QStringLiteral("googleHoursRecommended")},
        {QStringLiteral("Google hours updated."), QStringLiteral("googleHoursSnackUpdated")},
        {QStringLiteral("Google shows different hours. Choose below."),
         QStringLiteral("googleHoursSnackConflict")},
        {QStringLiteral("Google’s {part} kept. Brenvik won’t change them."),
         QStringLiteral("googleHoursKeptDone")},
        {QStringLiteral("Google now shows your Brenvik {part}."), QStringLiteral("googleHoursBrenvikDone")},
        {QStringLiteral("Brenvik will stop updating your {part} on Google until you switch back. Your "
                        "Brenvik hours don’t change, so ordering and booking in Brenvik still follow them."),
         QStringLiteral("googleHoursKeepSheetBody")},
        {QStringLiteral("You can let Brenvik manage them again here at any time."),
         QStringLiteral("googleHoursKeepSheetNote")},
        {QStringLiteral("Cancel"), QStringLiteral("googleHoursCancel")},
    };
    // The reference leads to the one static hash, which is why an iterator from one call can be
    // compared with cend() of the next.
    return names;
}

// Made once per wording: the panel words every line on each change.
const AppLocalizations& googleHoursWording(const QString& wording) {
    // All three wordings are made on the first call, whichever one it asks for. The static shared
    // pointers hold on to them, so the references returned below stay valid after the call.
    static const std::shared_ptr<const AppLocalizations> english =
        lookupAppLocalizations(QStringLiteral("en"));
    static const std::shared_ptr<const AppLocalizations> persian =
        lookupAppLocalizations(QStringLiteral("fa"));
    // Asked for the same "fa" as the line above, but through appWordsFor; the separate pointer
    // keeps the two Persian wordings apart.
    static const std::shared_ptr<const AppLocalizations> persianDigits = appWordsFor(QStringLiteral("fa"));
    if (wording == u"faDigits")
        return *persianDigits;
    // Only the exact texts "faDigits" and "fa" lead to Persian; a different value, an empty one
    // included, reads as English.
    return wording == u"fa" ? *persian : *english;
}

} // namespace

// Goes from English text to name, then from name to the text in the wording: "Closed" gives
// "googleHoursClosed", and the chosen table is asked for that. English takes the same way, so what
// shows in "en" is the table's text and not the key itself.
QString googleHoursWord(const QString& wording, const QString& english) {
    // One lookup answers both whether the text is known and which name it has.
    const auto found = googleHoursNames().constFind(english);
    if (found == googleHoursNames().cend())
        return english;
    return googleHoursWording(wording).word(*found);
}

// The part goes in as given, so the caller has to word it first in the same wording, or the
// sentence mixes languages. The pattern "Google now shows your Brenvik {part}." with the part
// "weekly hours" becomes "Google now shows your Brenvik weekly hours."
QString googleHoursWordWith(const QString& wording, const QString& english, const QString& part) {
    // A string of its own, because replace() edits in place.
    QString text = googleHoursWord(wording, english);
    // Fills each "{part}" there is; a text without one comes back unchanged. The gap is sought
    // after the lookup, so the Persian text has to carry the literal "{part}" too.
    return text.replace(QStringLiteral("{part}"), part);
}

} // namespace brenvik
