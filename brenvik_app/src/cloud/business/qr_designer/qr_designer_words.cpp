/*
 * Looks up the designer's fixed texts by their English form and returns them in the wording asked
 * for. Both qrWord overloads end in qrWordWith, which maps the English text to a name, reads that
 * name from the English or Persian word table, fills the "{name}" places and last of all converts
 * the digits. The English text is therefore a lookup key, and what "en" shows is the table's text
 * for it. The map and the two tables are made on first use and shared by later calls. qrDigitsOf
 * skips the lookup and serves text that is already put together.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

#include <memory>

namespace brenvik {

namespace {

// The English form of each text to its name in the word table, where its Persian lives.
const QHash<QString, QString>& qrWordNames() {
    // Keys have to equal the callers' texts character for character, including the curly
    // apostrophe in "Your website’s colour", the "…" and "·" signs and the trailing space of
    // "Table ". When a text is reworded at a call without the same edit here, the lookup misses
    // and the English is shown even in Persian. A new style or palette name needs an entry here
    // too, because styles.cpp passes those names through qrWord.
    static const QHash<QString, QString> names{
        {QStringLiteral("QR designer"), QStringLiteral("qrDesignerTitle")},
        {QStringLiteral("Try again"), QStringLiteral("qrDesignerTryAgain")},
        {QStringLiteral("Choose a style"), QStringLiteral("qrDesignerChooseStyle")},
        {QStringLiteral("Start with a ready-made style, then make it yours."),
         QStringLiteral("qrDesignerStyleIntro")},
        {QStringLiteral("Code to print"), QStringLiteral("qrDesignerCodeToPrint")},
        {QStringLiteral("Menu"), QStringLiteral("qrDesignerMenu")},
        {QStringLiteral("Collection"), QStringLiteral("qrDesignerCollection")},
        {QStringLiteral("All tables"), QStringLiteral("qrDesignerAllTables")},
        {QStringLiteral("Table "), QStringLiteral("qrDesignerTablePrefix")},
        {QStringLiteral("The layout was adjusted so the code scans reliably."),
         QStringLiteral("qrDesignerFixed")},
        {QStringLiteral("This picture cannot be loaded."), QStringLiteral("qrDesignerPictureRefused")},
        {QStringLiteral("A card picture could not be loaded. Try again."),
         QStringLiteral("qrDesignerPictureFailed")},
        {QStringLiteral("A card picture is too large."), QStringLiteral("qrDesignerPictureTooLarge")},
        {QStringLiteral("Create background designs?"), QStringLiteral("qrDesignerArtTitle")},
        {QStringLiteral("This creates {count} designs and costs {price}. Your QR codes stay the same."),
         QStringLiteral("qrDesignerArtBody")},
        {QStringLiteral("Cancel"), QStringLiteral("qrDesignerCancel")},
        {QStringLiteral("Create designs"), QStringLiteral("qrDesignerCreateDesigns")},
        {QStringLiteral("QR design saved for your cards."), QStringLiteral("qrDesignerSaved")},
        {QStringLiteral("Simple"), QStringLiteral("qrDesignerStyleClean")},
        {QStringLiteral("Bold"), QStringLiteral("qrDesignerStyleBold")},
        {QStringLiteral("Elegant"), QStringLiteral("qrDesignerStyleElegant")},
        {QStringLiteral("Cosy café"), QStringLiteral("qrDesignerStyleCafe")},
        {QStringLiteral("Forest green"), QStringLiteral("qrDesignerForestGreen")},
        {QStringLiteral("Olive green"), QStringLiteral("qrDesignerOliveGreen")},
        {QStringLiteral("Teal"), QStringLiteral("qrDesignerTeal")},
        {QStringLiteral("Ocean blue"), QStringLiteral("qrDesignerOceanBlue")},
        {QStringLiteral("Navy"), QStringLiteral("qrDesignerNavy")},
        {QStringLiteral("Plum"), QStringLiteral("qrDesignerPlum")},
        {QStringLiteral("Berry"), QStringLiteral("qrDesignerBerry")},
        {QStringLiteral("Terracotta"), QStringLiteral("qrDesignerTerracotta")},
        {QStringLiteral("Mustard"), QStringLiteral("qrDesignerMustard")},
        {QStringLiteral("Coffee"), QStringLiteral("qrDesignerCoffee")},
        {QStringLiteral("Your website’s colour"), QStringLiteral("qrDesignerWebsiteColour")},
        {QStringLiteral("Current colour"), QStringLiteral("qrDesignerCurrentColour")},
        {QStringLiteral("Brand colour"), QStringLiteral("qrDesignerBrandColour")},
        {QStringLiteral("Customise"), QStringLiteral("qrDesignerCustomise")},
        {QStringLiteral("Words, photos, print size and more"), QStringLiteral("qrDesignerCustomiseLine")},
        {QStringLiteral("Design"), QStringLiteral("qrDesignerDesign")},
        {QStringLiteral("Print format"), QStringLiteral("qrDesignerPrintFormat")},
        {QStringLiteral("Layout"), QStringLiteral("qrDesignerLayout")},
        {QStringLiteral("Width"), QStringLiteral("qrDesignerWidth")},
        {QStringLiteral("Height"), QStringLiteral("qrDesignerHeight")},
        {QStringLiteral("Name font"), QStringLiteral("qrDesignerNameFont")},
        {QStringLiteral("Design font"), QStringLiteral("qrDesignerDesignFont")},
        {QStringLiteral("Website font"), QStringLiteral("qrDesignerWebsiteFont")},
        {QStringLiteral("Advanced colour (hex code)"), QStringLiteral("qrDesignerAdvancedColour")},
        {QStringLiteral("Message by the code"), QStringLiteral("qrDesignerCta")},
        {QStringLiteral("Offer line"), QStringLiteral("qrDesignerOffer")},
        {QStringLiteral("Line under your name"), QStringLiteral("qrDesignerKicker")},
        {QStringLiteral("Code size"), QStringLiteral("qrDesignerCodeSize")},
        {QStringLiteral("Leave blank for automatic sizing"), QStringLiteral("qrDesignerCodeSizeHelp")},
        {QStringLiteral("mm"), QStringLiteral("qrDesignerMm")},
        {QStringLiteral("Use your photos"), QStringLiteral("qrDesignerUsePhotos")},
        {QStringLiteral("Logo in the code"), QStringLiteral("qrDesignerCentreLogo")},
        {QStringLiteral("Describe a new background"), QStringLiteral("qrDesignerWish")},
        {QStringLiteral("Create backgrounds · {price}"), QStringLiteral("qrDesignerCreateBackgrounds")},
        {QStringLiteral("Background {n}"), QStringLiteral("qrDesignerBackground")},
        {QStringLiteral("Remove background"), QStringLiteral("qrDesignerRemoveBackground")},
        {QStringLiteral("Your card preview"), QStringLiteral("qrDesignerPreviewTitle")},
        {QStringLiteral("Updating your preview and checking the code…"),
         QStringLiteral("qrDesignerUpdating")},
        {QStringLiteral("Scan check passed. Ready to download."), QStringLiteral("qrDesignerReady")},
        {QStringLiteral("Preview first: a successful scan check is needed to download."),
         QStringLiteral("qrDesignerPreviewFirst")},
        {QStringLiteral("Your card will appear here."), QStringLiteral("qrDesignerCardHere")},
        {QStringLiteral("Showing 3 of {count} cards. Both PDFs include all cards."),
         QStringLiteral("qrDesignerShowing")},
        {QStringLiteral("Refresh preview"), QStringLiteral("qrDesignerRefresh")},
        {QStringLiteral("PDF at print size"), QStringLiteral("qrDesignerPdfPrint")},
        {QStringLiteral("PDF on A4"), QStringLiteral("qrDesignerPdfA4")},
        {QStringLiteral("First card as PNG"), QStringLiteral("qrDesignerPng")},
        {QStringLiteral(
             "Print size is for a print shop. A4 is for printing at home. The PNG is for sharing online."),
         QStringLiteral("qrDesignerDownloadNote")},
        {QStringLiteral("Save design for all cards"), QStringLiteral("qrDesignerSave")},
        {QStringLiteral("Save when you are happy. Previewing does not save your changes."),
         QStringLiteral("qrDesignerSaveNote")},
    };
    // The reference is to one static hash, so iterators taken from separate calls belong to the
    // same container and may be compared.
    return names;
}

// Made once per language: the designer words every row on each change.
const AppLocalizations& qrWording(bool persian) {
    // The first call makes both tables, whichever language it asks for. The static pointers own
    // them for the rest of the run, which is what lets this function hand out a plain reference.
    static const std::shared_ptr<const AppLocalizations> english =
        lookupAppLocalizations(QStringLiteral("en"));
    static const std::shared_ptr<const AppLocalizations> farsi = lookupAppLocalizations(QStringLiteral("fa"));
    return persian ? *farsi : *english;
}

} // namespace

// The match is exact and case-sensitive. An empty or unrecognised wording counts as English, so a
// new Persian variant has to be added here to reach the Persian table.
bool qrPersianWording(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// Does no lookup and fills no places, so the caller passes text whose words are already in the
// right language. Under "en" and "fa" the text comes back unchanged; "fa" keeps its Persian words
// with the digits as given.
QString qrDigitsOf(const QString& wording, const QString& text) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

QString qrWord(const QString& wording, const QString& english) {
    // The temporary from toUtf8 lives until the end of this full expression, so the pointer is
    // valid for the whole call. Storing constData() in a variable first would leave it dangling.
    // The result is a QString of its own and keeps nothing of that buffer.
    return qrWordWith(wording, english.toUtf8().constData(), {});
}

// With an empty value list any "{name}" place stays in the result as written, so a text such as
// "Background {n}" has to go through qrWordWith instead.
QString qrWord(const QString& wording, const char* english) {
    return qrWordWith(wording, english, {});
}

// Each place name in the list must match the one between the braces in the table's text, in both
// languages. A value whose name does not occur is ignored, and a place without a value stays
// visible with its braces.
QString qrWordWith(const QString& wording, const char* english,
                   std::initializer_list<std::pair<const char*, QString>> values) {
    // Decoded as UTF-8 because the texts hold characters outside ASCII. Read as Latin-1, the "é"
    // of "Cosy café" would become two characters and the key would not be found.
    const QString key = QString::fromUtf8(english);
    const auto found = qrWordNames().constFind(key);
    // A miss falls back to the key itself in every wording and still goes through the two steps
    // below, so an unknown text also gets its places filled and, in "faDigits", its digits
    // converted.
    QString text = found == qrWordNames().cend() ? key : qrWording(qrPersianWording(wording)).word(*found);
    // Each value replaces every occurrence of its place. With count "4" and price "$2", "{count}
    // designs, {price}" becomes "4 designs, $2". Values go in one after another on the same text,
    // so a value that itself contained a later "{name}" would have that filled as well.
    for (const auto& [name, value] : values)
        text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    // The conversion covers the whole text, the digits of the worded part as well as those of the
    // values. Text whose digits must stay Latin, such as a hex colour, therefore should not be
    // passed as a value.
    return wording == u"faDigits" ? persianDigits(text) : text;
}

} // namespace brenvik
