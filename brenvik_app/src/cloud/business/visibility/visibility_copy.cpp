/*
 * Chooses the title, problem and action texts of one visibility check from its id. An id starting
 * with "ai_" gets sentences built around an assistant's name, an id in the known set gets words
 * looked up by a name derived from the id, and everything else gets the generic words. The set and
 * the wording must stay in step, because the derived names are put together at run time and the
 * compiler cannot check them.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_copy.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_texts.h"
#include "platform/json/json_fields.h"

#include <QSet>

namespace brenvik {

namespace {

// The checks with texts of their own; each has the words "visCheck" + its id in camel case + "Title",
// "Problem" and "Action".
const QSet<QString>& visCopyKnownIds() {
    // Built once, on the first call. Membership is what lets an id reach the name building below,
    // so a new entry needs its three words in the wordings first; an id left out simply falls back
    // to the generic copy.
    static const QSet<QString> ids{QStringLiteral("indexed"),
                                   QStringLiteral("title"),
                                   QStringLiteral("consistent_phone"),
                                   QStringLiteral("consistent_hours"),
                                   QStringLiteral("consistent_name"),
                                   QStringLiteral("consistent_address"),
                                   QStringLiteral("menu"),
                                   QStringLiteral("cuisine"),
                                   QStringLiteral("hours"),
                                   QStringLiteral("photos"),
                                   QStringLiteral("website"),
                                   QStringLiteral("reachable"),
                                   QStringLiteral("https"),
                                   QStringLiteral("redirect_https"),
                                   QStringLiteral("meta_description"),
                                   QStringLiteral("single_h1"),
                                   QStringLiteral("canonical"),
                                   QStringLiteral("open_graph"),
                                   QStringLiteral("viewport"),
                                   QStringLiteral("noindex"),
                                   QStringLiteral("json_ld_valid"),
                                   QStringLiteral("restaurant_schema"),
                                   QStringLiteral("menu_schema"),
                                   QStringLiteral("opening_hours"),
                                   QStringLiteral("address"),
                                   QStringLiteral("telephone"),
                                   QStringLiteral("serves_cuisine"),
                                   QStringLiteral("robots_txt"),
                                   QStringLiteral("robots_blocks_all"),
                                   QStringLiteral("robots_allows_crawl"),
                                   QStringLiteral("sitemap"),
                                   QStringLiteral("llms_txt"),
                                   QStringLiteral("discovery"),
                                   QStringLiteral("crawlable_menu"),
                                   QStringLiteral("google_connected"),
                                   QStringLiteral("google_verified"),
                                   QStringLiteral("google_website"),
                                   QStringLiteral("google_order"),
                                   QStringLiteral("google_listing"),
                                   QStringLiteral("pagespeed_performance"),
                                   QStringLiteral("pagespeed_seo")};
    return ids;
}

QString visCopyWordName(const QString& id, const char* part) {
    // "robots_blocks_all" with the part "Title" becomes "visCheckRobotsBlocksAllTitle".
    QString name = QStringLiteral("visCheck");
    // Only the first letter of a piece changes, so "single_h1" gives "SingleH1" and
    // "json_ld_valid" gives "JsonLdValid". Empty pieces from doubled or outer underscores are
    // dropped.
    for (const QString& piece : id.split(u'_', Qt::SkipEmptyParts))
        name += piece.left(1).toUpper() + piece.mid(1);
    return name + QLatin1String(part);
}

VisibilityCopy visCopyOfId(const AppLocalizations& wording, const QString& id) {
    // Captures by reference, which holds because the lambda is used only inside this call.
    const auto word = [&](const char* part) {
        return visibilityRightToLeftStart(wording, wording.word(visCopyWordName(id, part)));
    };
    // The order must follow the members of VisibilityCopy: title, problem, action. All three are
    // QString, so a swap would still compile.
    return {word("Title"), word("Problem"), word("Action")};
}

// The assistant a crawler check is about; "ChatGPT", "Claude" and "Perplexity" are the same in every
// wording.
QString visCopyAssistantName(const AppLocalizations& wording, const QString& id) {
    // Ids are compared whole, prefix included; an "ai_" id that matches none of these gets the
    // general name at the end, so a new crawler still has a readable text.
    if (id == u"ai_gptbot")
        return QStringLiteral("ChatGPT");
    if (id == u"ai_claudebot")
        return QStringLiteral("Claude");
    if (id == u"ai_perplexitybot")
        return QStringLiteral("Perplexity");
    if (id == u"ai_oai_searchbot")
        return wording.word(QStringLiteral("visCheckAiChatgptSearch"));
    if (id == u"ai_google_extended")
        return wording.word(QStringLiteral("visCheckAiGoogle"));
    return wording.word(QStringLiteral("visCheckAiOther"));
}

// The pieces around the name come through the wording (Persian digits included) and the name is never
// converted, as a protected span would keep it.
VisibilityCopy visCopyAssistant(const AppLocalizations& wording, const QString& id) {
    const QString name = visCopyAssistantName(wording, id);
    const auto word = [&](const char* wordName) { return wording.word(QLatin1String(wordName)); };
    // The pieces are joined without adding spaces, so any space next to the name has to be part of
    // the word itself. The action contains no name and is returned as the wording gives it.
    return {visibilityRightToLeftStart(wording, name + word("visCheckAiCanRead")),
            visibilityRightToLeftStart(wording, word("visCheckAiBlockedBefore") + name +
                                                    word("visCheckAiBlockedAfter")),
            word("visCheckAiAction")};
}

} // namespace

VisibilityCopy VisibilityCopy::forCheck(const Json& check, const AppLocalizations& wording) {
    // Stays empty when the check is not an object or its id is absent or null. An empty id matches
    // neither test below and ends in the generic copy.
    QString id;
    if (check.is_object()) {
        const auto found = check.find("id");
        if (found != check.end() && !found->is_null())
            id = platform::fields::textForm(*found);
    }
    // No id in the known set starts with "ai_", so the two tests never compete for the same check.
    if (id.startsWith(u"ai_"))
        return visCopyAssistant(wording, id);
    if (visCopyKnownIds().contains(id))
        return visCopyOfId(wording, id);
    return {visibilityWord(wording, "visCheckGenericTitle"),
            visibilityWord(wording, "visCheckGenericProblem"),
            visibilityWord(wording, "visCheckGenericAction")};
}

} // namespace brenvik
