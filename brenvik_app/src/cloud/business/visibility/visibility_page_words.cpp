/*
 * Turns the fixed English sentences of the visibility page into the wording in use. The English
 * text itself is the lookup key: it leads to a wording name, and visibilityWord turns that name
 * into the text to show. The table is built on first use and shared by later calls, and a text
 * without an entry passes through unchanged.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_page_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_texts.h"

#include <QHash>

namespace brenvik {

namespace {

// The page's fixed texts by their English form, with the names they have in the wording.
const QHash<QString, const char*>& visibilityPageWordNames() {
    // Keys must match the caller's text character for character, including the curly apostrophes
    // and the single ellipsis character. "Scanning…" is found, while the same word with three full
    // stops is not and would be shown in English whatever the wording. When a sentence changes
    // where it is used, its key has to change here too.
    static const QHash<QString, const char*> names{
        {QStringLiteral("Get found on Google and AI assistants like ChatGPT, and win more orders."),
         "visPageGetFoundOnGoogleAnd"},
        {QStringLiteral("Your visibility score"), "visPageYourVisibilityScore"},
        {QStringLiteral("Your score appears here once website checks launch."),
         "visPageYourScoreAppearsHereOnce"},
        {QStringLiteral("No measured score yet"), "visPageNoMeasuredScoreYet"},
        {QStringLiteral("Last scan didn’t finish"), "visPageLastScanDidntFinish"},
        {QStringLiteral("Not checked"), "visPageNotChecked"},
        {QStringLiteral("Needs work"), "visPageNeedsWork"},
        {QStringLiteral("Fair"), "visPageFair"},
        {QStringLiteral("Good"), "visPageGood"},
        {QStringLiteral("Scan your published website to see what needs fixing."),
         "visPageScanYourPublishedWebsiteTo"},
        {QStringLiteral("We couldn’t check who can read your website. Make sure your website allows public "
                        "crawlers, then scan again."),
         "visPageWeCouldntCheckWhoCan"},
        {QStringLiteral("We couldn’t open your website when we checked. Make sure it’s published and open to "
                        "everyone, then scan again."),
         "visPageWeCouldntOpenYourWebsite"},
        {QStringLiteral("Score unchanged since the previous scan"), "visPageScoreUnchangedSinceThePrevious"},
        {QStringLiteral("Scan now"), "visPageScanNow"},
        {QStringLiteral("Scanning…"), "visPageScanning"},
        {QStringLiteral(
             "Website scanning is not available yet. You can still review your business checks below."),
         "visPageWebsiteScanningIsNotAvailable"},
        {QStringLiteral(
             "Checking your website. This can take a minute. Search engines decide when to list your site."),
         "visPageCheckingYourWebsiteThisCan"},
        {QStringLiteral("Your website could not be checked. Please try again."),
         "visPageYourWebsiteCouldNotBe"},
        {QStringLiteral("Your visibility report could not be loaded. Please try again."),
         "visPageYourVisibilityReportCouldNot"},
        {QStringLiteral("Try again"), "visPageTryAgain"},
        {QStringLiteral("Things to fix"), "visPageThingsToFix"},
        {QStringLiteral("Grey items don’t count towards your score yet."),
         "visPageGreyItemsDontCountTowards"},
        {QStringLiteral("No checks available yet. Scan your website to get started."),
         "visPageNoChecksAvailableYetScan"},
        {QStringLiteral("Passed"), "visPagePassed"},
        {QStringLiteral("Needs fixing"), "visPageNeedsFixing"},
        {QStringLiteral("We couldn’t check this yet."), "visPageWeCouldntCheckThisYet"},
        {QStringLiteral("orders from Google this month"), "visPageOrdersFromGoogleThisMonth"},
        {QStringLiteral("Scan history"), "visPageScanHistory"},
        {QStringLiteral("No measured score"), "visPageNoMeasuredScore"},
        {QStringLiteral("First check"), "visPageFirstCheck"},
        {QStringLiteral("No changes since the previous check"), "visPageNoChangesSinceThePrevious"},
        {QStringLiteral(", "), "visPageComma"},
    };
    // Returning a reference is fine because the table is static: it is filled once and lives until
    // the program ends, so iterators into it stay usable in the caller.
    return names;
}

} // namespace

QString visibilityPageWord(const AppLocalizations& wording, const QString& english) {
    const auto& names = visibilityPageWordNames();
    // The lookup runs on the text as given, without trimming or case folding. "Fair" finds
    // visPageFair and goes on to visibilityWord; "fair" finds nothing and comes back as "fair".
    const auto found = names.find(english);
    // The end check has to come before *found, since an end iterator must not be dereferenced.
    return found == names.end() ? english : visibilityWord(wording, *found);
}

} // namespace brenvik
