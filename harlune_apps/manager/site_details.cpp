/*
 * Carries the details an owner gives about the business into a built app's site, and reads them
 * back from it. fillDetails changes a local copy of the layout step by step, gathers sentences
 * about what it did, and stores the layout only at the end, merged with what is stored by then;
 * records and photo files are written along the way. currentDetails goes the other way and writes
 * no records. Both use the same helpers to tell template examples from the owner's own content, so
 * what one lists as still an example is judged by the rules the other removes by.
 */
#include "harlune_apps/manager/site_details.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/app_photos.h"
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/own_changes.h"
#include "harlune_apps/store/live_rows.h"
#include "harlune_core/data/db.h"
#include "harlune_core/data/db_gate.h"
#include "harlune_model/apps/builder/record_prompts.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/social_link.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/sample_texts.h"
#include "harlune_model/business/current_details.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <set>

namespace harlune {

namespace {

// The social services a site links to, with the names owners know them by.
struct SocialSite {
    // Serves both as the name of the site setting and as the service given to socialLink, so
    // changing one loses the links already stored under it.
    const char* key;
    // Read as Latin-1 where the sentences are built, so it has to stay plain ASCII.
    const char* label;
};

// currentDetails lists the profiles in this order, and fillDetails skips a key that is not here.
constexpr std::array<SocialSite, 6> detailSocialSites{{{"instagram", "Instagram"},
                                                       {"facebook", "Facebook"},
                                                       {"tiktok", "TikTok"},
                                                       {"x", "X (Twitter)"},
                                                       {"youtube", "YouTube"},
                                                       {"linkedin", "LinkedIn"}}};

// The match is exact and case-sensitive. The pointer leads into the constant array above, so it
// stays valid for the whole run.
const SocialSite* detailSocialSite(const QString& key) {
    for (const SocialSite& site : detailSocialSites)
        if (key == QLatin1String(site.key))
            return &site;
    return nullptr;
}

QString detailText(const std::string& text) {
    return platform::toQString(text);
}

// The first entry with the key counts. A missing key and an empty value both give an empty text;
// where that difference matters, hasSiteKey has to be asked as well.
QString siteText(const SiteSettings& site, const char* key) {
    for (const auto& [name, value] : site)
        if (name == key)
            return detailText(value);
    return QString();
}

bool hasSiteKey(const SiteSettings& site, const char* key) {
    return std::any_of(site.begin(), site.end(), [key](const auto& entry) { return entry.first == key; });
}

// A site setting read as a number; none when it is missing or no number.
std::optional<double> siteNumber(const SiteSettings& site, const char* key) {
    if (!hasSiteKey(site, key))
        return std::nullopt;
    bool number = false;
    const double value = siteText(site, key).toDouble(&number);
    if (!number)
        return std::nullopt;
    return value;
}

void putDetail(SiteSettings& site, const char* key, const QString& value) {
    putSiteValue(site, key, platform::toStdString(value));
}

// Putting no value is how a key is taken out of the settings; an empty text would leave it there
// for hasSiteKey to find.
void dropDetail(SiteSettings& site, const char* key) {
    putSiteValue(site, key, std::nullopt);
}

// The tables whose template examples count: every table but those other tables' links point at, unless it
// is the list table.
std::vector<const TableSpec*> exampleTables(const AppSpec& spec, const TableSpec* list) {
    // Gathered from all tables first, since a link may point at a table that comes earlier or
    // later in the layout. With a "menu" table linking to "categories", "categories" is left out
    // and "menu" stays.
    std::set<std::string> linked;
    for (const TableSpec& table : spec.tables)
        for (const FieldSpec& field : table.fields)
            if (field.link)
                linked.insert(*field.link);
    std::vector<const TableSpec*> tables;
    for (const TableSpec& table : spec.tables) {
        const bool isList = list && table.id == list->id;
        if (linked.count(table.id) && !isList)
            continue;
        // These pointers lead into the given spec, so the result can be used only while that spec
        // lives and its tables stay as they are.
        tables.push_back(&table);
    }
    return tables;
}

QString lowerTitle(const TableSpec& table) {
    return detailText(table.title).toLower();
}

// One time of an opening range: the hour and minutes with an am or pm mark as "HH:MM".
int clockHour(int hour, const QString& mark) {
    // 5 pm gives 17, 12 pm stays 12 and 12 am gives 0. An hour without a mark, or one already
    // above 12 such as 17 pm, comes back as it is.
    if (mark == QLatin1String("pm") && hour < 12)
        return hour + 12;
    if (mark == QLatin1String("am") && hour == 12)
        return 0;
    return hour;
}

// The hour is padded to two digits and missing minutes count as "00": 9 with no minutes becomes
// "09:00".
QString clockText(int hour, const QString& minutes) {
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minutes.isEmpty() ? QStringLiteral("00") : minutes);
}

// The opening-hours record the owner's hours text stands for: its days, and the times of its first range.
Json hoursRecord(const QString& hours) {
    // Groups 1 to 3 are the opening hour, minutes and mark, groups 4 to 6 the closing ones; the
    // captures below rely on that numbering. Minutes may follow a colon or a dot, and the en dash
    // is among the separators because currentDetails writes its times with one.
    static const QRegularExpression range(
        QStringLiteral(
            "(\\d{1,2})(?:[:.](\\d{2}))?\\s*(am|pm)?\\s*(?:-|\\x{2013}|\\x{2014}|to|\\x{062A}\\x{0627})"
            "\\s*(\\d{1,2})(?:[:.](\\d{2}))?\\s*(am|pm)?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression edges(QStringLiteral("^[\\s,;:]+|[\\s,;:]+$"));
    Json record = Json::object();
    const QRegularExpressionMatch found = range.match(hours);
    QString days = hours;
    // Only the first range is cut out. From "Mon 9-12, 14-18" the times are 09:00 and 12:00, and
    // the second range stays in the days text.
    if (found.hasMatch())
        days.remove(found.capturedStart(0), found.capturedLength(0));
    days.remove(edges);
    // Text that is nothing but a time range would leave the days empty, so the whole text stands
    // in for them: "9-17" is kept as days "9-17" next to its times.
    record["days"] = platform::toStdString(days.isEmpty() ? hours : days);
    if (!found.hasMatch())
        return record;
    const int openHour = found.captured(1).toInt();
    const int closeHour = found.captured(4).toInt();
    const QString openMark = found.captured(3).toLower();
    const QString closeMark = found.captured(6).toLower();
    const int closes = clockHour(closeHour, closeMark);
    // An opening hour without a mark borrows the closing one: "1-5pm" opens at 13:00. For "Mon-Fri
    // 9-5pm" that gives 21, not before 17, so the check below falls back to 9 and the record holds
    // "Mon-Fri", "09:00" and "17:00".
    int opens = clockHour(openHour, openMark.isEmpty() ? closeMark : openMark);
    // "9 to 5pm" would open at 21:00, after it closes: the opening hour then keeps no mark.
    if (openMark.isEmpty() && !closeMark.isEmpty() && opens >= closes)
        opens = clockHour(openHour, QString());
    record["opens"] = platform::toStdString(clockText(opens, found.captured(2)));
    record["closes"] = platform::toStdString(clockText(closes, found.captured(5)));
    return record;
}

QString countedItems(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// The example text key as the owner reads it.
struct ExampleText {
    const char* key;
    // Fills the gap in "Took the example ... off.", so it has no article of its own.
    const char* removed;
    // Stands alone in the list of examples that currentDetails gives, so it brings its article
    // along.
    const char* still;
};

constexpr std::array<ExampleText, 3> exampleTexts{
    {{"about", "\u201cabout\u201d text", "the \u201cabout\u201d text"},
     {"tagline", "slogan", "the slogan"},
     {"footer", "footer", "the footer text"}}};

// "Home", "Home and Menu", "Home, Menu and Contact".
QString joinedTitles(const QStringList& titles) {
    if (titles.size() < 2)
        return titles.join(QString());
    return titles.mid(0, titles.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           titles.last();
}

// Expects at least one title; both callers check for an empty list first.
QString pagesNamed(const QStringList& titles) {
    return QStringLiteral("the ") + joinedTitles(titles) +
           (titles.size() == 1 ? QStringLiteral(" page") : QStringLiteral(" pages"));
}

// Takes the template's story off the site's pages (Home's headline becomes the app's name); the titles of
// the pages that changed, in page order.
QStringList takeSampleTextsOff(const AppTemplate* from, AppSpec& spec,
                               const std::vector<std::string>& earlierNames) {
    // Changes the given spec in place. Without a template nothing can be told apart as sample
    // text, so no page is touched.
    QStringList changed;
    if (!from)
        return changed;
    for (PageSpec& page : spec.pages) {
        // Pages for the manager are not part of the public site and keep their blocks.
        if (page.manager)
            continue;
        std::vector<Block> kept;
        for (Block& block : page.blocks) {
            // No result means nothing of the block is left, and the block then goes from the page;
            // otherwise what is left takes its place in the same order.
            std::optional<Json> left = withoutSampleTexts(*from, block.map, spec.name, earlierNames);
            if (left)
                kept.push_back(Block{std::move(*left)});
        }
        // Comparing whole block lists keeps an untouched page out of the titles, so the owner is
        // told only about pages that really changed.
        if (kept == page.blocks)
            continue;
        page.blocks = std::move(kept);
        changed.append(detailText(page.title));
    }
    return changed;
}

} // namespace

// Two records count as the same example when these keys are equal: a "name" of " Espresso " gives
// "name=espresso", whatever the price or other fields say. A value that is no text or only spaces
// is passed over and the next key is tried.
std::optional<QString> exampleKey(const Json& record) {
    if (!record.is_object())
        return std::nullopt;
    for (const char* key : {"name", "title", "quote", "reason", "number"}) {
        const Json& value = at(record, key);
        if (!value.is_string())
            continue;
        const QString text = detailText(value.get<std::string>()).trimmed();
        // The field's name is part of the key, so a record named "Anna" doesn't match an example
        // titled "Anna".
        if (!text.isEmpty())
            return QLatin1String(key) + QLatin1Char('=') + text.toLower();
    }
    return std::nullopt;
}

bool isExampleRow(const AppTemplate* from, const QString& tableId, const Json& record) {
    if (!from)
        return false;
    const std::optional<QString> key = exampleKey(record);
    // This has to come before the comparison below: two records without a key would both give
    // none, and none equals none.
    if (!key)
        return false;
    const Json& examples = at(from->example, platform::toStdString(tableId).c_str());
    if (!examples.is_array())
        return false;
    return std::any_of(examples.begin(), examples.end(),
                       [&key](const Json& example) { return exampleKey(example) == key; });
}

// The comparison is case-sensitive and ignores only spaces at the ends. With the template name
// "Casa Luna" and the app name "Bistro", the example "Welcome to Casa Luna" also matches "Welcome
// to Bistro", while an edited sentence counts as the owner's own.
bool isExampleText(const AppTemplate* from, const QString& key, const std::optional<QString>& value,
                   const QString& appName) {
    if (!from || !value)
        return false;
    const Json& planned = at(at(from->plan, "site"), platform::toStdString(key).c_str());
    if (!planned.is_string())
        return false;
    const QString example = detailText(planned.get<std::string>()).trimmed();
    const QString shown = value->trimmed();
    if (shown == example)
        return true;
    const QString templateName = detailText(textOf(at(from->plan, "name")));
    // Replacing an empty text would put the app's name between all the characters, so without a
    // template name only the exact match above counts.
    if (templateName.isEmpty())
        return false;
    QString renamed = example;
    renamed.replace(templateName, appName);
    return shown == renamed;
}

int photoRank(const QString& kind) {
    static const QStringList order{QStringLiteral("outside"), QStringLiteral("inside"),
                                   QStringLiteral("logo"),    QStringLiteral("tables"),
                                   QStringLiteral("food"),    QStringLiteral("products"),
                                   QStringLiteral("team"),    QStringLiteral("other")};
    const qsizetype rank = order.indexOf(kind);
    return rank < 0 ? 0 : int(rank);
}

// Gives the sentences to show the owner, in the order of the steps. An empty name, about text or
// hours text leaves what the site has, whereas an empty phone, email or address clears it. Throws
// AppStateError when the app or its layout can't be found, at the start or again just before
// saving.
QCoro::Task<QStringList> AppsManager::fillDetails(qint64 id, BusinessDetails details) {
    const std::optional<BuiltApp> row = app(id);
    std::optional<AppSpec> layout = row ? specOf(*row) : std::nullopt;
    if (!layout)
        throw AppStateError(QStringLiteral("No such app."));
    const AppTemplate* from = templateOf(*row);
    // What the layout was before: the AI calls below wait, and a layout saved meanwhile keeps its changes.
    const Json before = layout->toJson();
    AppSpec spec = std::move(*layout);
    // Steps 2 to 6 change this copy, and spec.site stays as it was until step 7 writes it back.
    // Code in between that needs the new settings must read them from here.
    SiteSettings site = spec.site;
    QStringList said;

    // 1. The name.
    const QString name = details.name.trimmed();
    if (!name.isEmpty() && name != detailText(row->name())) {
        spec.name = platform::toStdString(name);
        said.append(QStringLiteral("Name: ") + name + QLatin1Char('.'));
    }

    // 2. Contacts: an empty detail clears what the site had.
    struct Contact {
        const char* key;
        const char* words;
        QString value;
    };
    const std::array<Contact, 3> contacts{{{"phone", "phone number", details.phone},
                                           {"email", "email address", details.email},
                                           {"address", "address", details.address}}};
    for (const Contact& contact : contacts) {
        const QString value = contact.value.trimmed();
        // A missing setting reads as empty, so an empty detail for a contact the site never had
        // passes here without a "Took ... off" sentence.
        if (value == siteText(site, contact.key))
            continue;
        if (value.isEmpty()) {
            dropDetail(site, contact.key);
            said.append(QStringLiteral("Took the ") + QLatin1String(contact.words) + QStringLiteral(" off."));
        } else {
            putDetail(site, contact.key, value);
            said.append(QStringLiteral("Your ") + QLatin1String(contact.words) + QStringLiteral(": ") +
                        value + QLatin1Char('.'));
        }
    }

    // 3. The place on the map.
    if (details.lat && details.lng) {
        // Written with six decimals, roughly a tenth of a metre, and then cleaned like other site
        // values. Both halves must pass and are stored together, so the site never gets a new
        // latitude with an old longitude.
        const std::optional<std::string> lat =
            AppSpec::cleanSiteValue("lat", QString::number(*details.lat, 'f', 6).toStdString());
        const std::optional<std::string> lng =
            AppSpec::cleanSiteValue("lng", QString::number(*details.lng, 'f', 6).toStdString());
        if (lat && lng &&
            (detailText(*lat) != siteText(site, "lat") || detailText(*lng) != siteText(site, "lng"))) {
            putSiteValue(site, "lat", lat);
            putSiteValue(site, "lng", lng);
            said.append(QStringLiteral("Your place on the map is set."));
        }
    }

    // 4. Social profiles, in the order given.
    for (const auto& [key, typed] : details.socials) {
        const SocialSite* social = detailSocialSite(key);
        if (!social)
            continue;
        const QString label = QLatin1String(social->label);
        const QString value = typed.trimmed();
        const std::optional<std::string> link = socialLink(social->key, platform::toStdString(value));
        // Text that can't be made into a link leaves the stored one alone and tells the owner why.
        // Only an empty text goes on to take a profile off.
        if (!value.isEmpty() && !link) {
            said.append(label + QStringLiteral(": \u201c") + value + QStringLiteral("\u201d isn\u2019t a ") +
                        label + QStringLiteral(" page or name, so it wasn\u2019t added."));
            continue;
        }
        const QString linkText = link ? detailText(*link) : QString();
        if (linkText == siteText(site, social->key))
            continue;
        if (!link) {
            dropDetail(site, social->key);
            said.append(QStringLiteral("Took ") + label + QStringLiteral(" off."));
        } else {
            putDetail(site, social->key, linkText);
            said.append(label + QStringLiteral(": ") + linkText + QLatin1Char('.'));
        }
    }

    // 5. The about text and slogan, written by the builder from the owner's words.
    const QString about = details.about.trimmed();
    // currentDetails hands out the stored about text, so getting the same text back means the
    // owner didn't edit it, and no AI call is made to write it again.
    if (!about.isEmpty() && about != siteText(site, "about")) {
        AppSpec words = spec;
        // spec.site still holds the old settings here, so the copy for the builder is given the
        // ones changed in the steps above.
        words.site = site;
        std::string ownWords = platform::toStdString(about);
        const AppBuilder::AboutText written =
            co_await AppBuilder::writeAbout(_functions.ask, std::move(words), std::move(ownWords));
        putSiteValue(site, "about", written.about);
        // An empty slogan from the builder leaves the present one standing.
        if (!written.tagline.empty())
            putSiteValue(site, "tagline", written.tagline);
        said.append(QStringLiteral("Wrote the \u201cabout\u201d text and slogan from what you said."));
    }

    // 6. The template's example texts.
    if (details.replaceExamples) {
        const QString appName = detailText(spec.name);
        for (const ExampleText& text : exampleTexts) {
            if (!hasSiteKey(site, text.key))
                continue;
            // Runs after step 5, so a newly written about text is what gets compared here, not the
            // example it replaced.
            if (!isExampleText(from, QLatin1String(text.key), siteText(site, text.key), appName))
                continue;
            dropDetail(site, text.key);
            // Read as UTF-8 because one entry holds curly quotes, which Latin-1 would show as
            // stray characters.
            said.append(QStringLiteral("Took the example ") + QString::fromUtf8(text.removed) +
                        QStringLiteral(" off."));
        }
        // The stored name goes along because step 1 may already have put another one into
        // spec.name.
        const QStringList pages = takeSampleTextsOff(from, spec, {row->name()});
        if (!pages.isEmpty())
            said.append(QStringLiteral("Took the example texts off ") + pagesNamed(pages) + QLatin1Char('.'));
    }

    // 7. The records are read and written through the changed layout.
    spec.site = site;
    std::shared_ptr<AppData> data = dataOf(id);
    if (!data)
        throw AppStateError(QStringLiteral("No such app."));
    // From here the records follow the layout as changed so far, although it is stored only in
    // step 12.
    data->setSpec(spec);

    // 8. Opening hours: the new record goes in before the old ones go, so a refused one loses nothing.
    const QString hours = details.hours.trimmed();
    if (!hours.isEmpty() && spec.table("opening_hours")) {
        const QString table = QStringLiteral("opening_hours");
        Json record = hoursRecord(hours);
        // Table and record are captured by value, so the function that is moved into the
        // transaction carries its own copies.
        auto replace = [table, record](AppData& rows) -> QCoro::Task<void> {
            // Read before the add, so a newly inserted record isn't on the list of those to
            // remove.
            const std::vector<Json> earlier = co_await rows.rawRows(table);
            AddOptions asManager;
            asManager.manager = true;
            asManager.dedupe = false;
            const qint64 added = co_await rows.add(table, record, std::move(asManager));
            // A one-record table is written in place: its record keeps its id and must stay.
            for (const Json& old : earlier) {
                const qint64 oldId = old.at("id").get<qint64>();
                if (oldId != added)
                    co_await rows.remove(table, oldId);
            }
        };
        co_await data->inTransaction(std::move(replace));
        said.append(QStringLiteral("Opening hours: ") + hours + QLatin1Char('.'));
    }

    // 9. The menu or list, from photos and text.
    const TableSpec* listTable = menuTableOf(spec);
    const QString listText = details.listText.trimmed();
    const bool listGiven = listTable && (!listText.isEmpty() || !details.listPhotos.isEmpty());
    if (listGiven) {
        // Copied out because spec is replaced further down, after which listTable can no longer be
        // relied on.
        const std::string listId = listTable->id;
        const QString title = lowerTitle(*listTable);
        std::vector<Json> records;
        if (!details.listPhotos.isEmpty()) {
            const std::optional<QString> model = co_await _functions.visionModel();
            if (!model) {
                said.append(QStringLiteral("Your AI can\u2019t read photos here, so the photos of your ") +
                            title + QStringLiteral(" weren\u2019t read: type it or say it instead."));
            } else {
                // At most ten photos are read, one AI call after the other; with 14 given, the
                // last four are left out.
                const qsizetype first = std::min<qsizetype>(details.listPhotos.size(), 10);
                for (qsizetype index = 0; index < first; ++index) {
                    const QString picture = details.listPhotos.at(index);
                    const std::vector<Json> read =
                        co_await AppBuilder::rowsFromPicture(_functions.ask, spec, listId, picture, model);
                    records.insert(records.end(), read.begin(), read.end());
                }
            }
        }
        // Typed text is read even when the photos couldn't be, and its rows go after those from
        // the photos.
        if (!listText.isEmpty()) {
            std::string text = platform::toStdString(listText);
            const std::vector<Json> read =
                co_await AppBuilder::rowsFromText(_functions.ask, spec, listId, std::move(text));
            records.insert(records.end(), read.begin(), read.end());
        }
        if (!records.empty()) {
            const QString listName = detailText(listId);
            const AddedRows added =
                co_await addRows(id, spec, listName, std::move(records), details.replaceExamples);
            // Takes over the layout that came back with the added rows; the following steps and
            // the final merge build on it.
            spec = added.spec;
            data->setSpec(spec);
            said.append((details.replaceExamples ? QStringLiteral("Your ") + title + QStringLiteral(" is now")
                                                 : QStringLiteral("Added")) +
                        QLatin1Char(' ') + countedItems(added.count) +
                        QStringLiteral(" from what you gave."));
        } else {
            said.append(QStringLiteral("No items could be read from what you gave for your ") + title +
                        QLatin1Char('.'));
        }
    }

    // 10. The template's example records.
    if (details.replaceExamples) {
        // Looked up again because step 9 may have replaced spec, and the pointers have to lead
        // into the present one.
        const TableSpec* list = menuTableOf(spec);
        const std::vector<const TableSpec*> tables = exampleTables(spec, list);
        for (const TableSpec* table : tables) {
            // A list the owner gave something for was dealt with in step 9, where addRows is told
            // whether to replace. If nothing could be read there, its examples stay.
            if (listGiven && list && table->id == list->id)
                continue;
            const QString tableId = detailText(table->id);
            const QString title = lowerTitle(*table);
            // The rows are all read before the first removal, so removing by id doesn't disturb
            // the loop.
            const std::vector<Json> stored = co_await data->rawRows(tableId);
            int removed = 0;
            for (const Json& record : stored) {
                if (!isExampleRow(from, tableId, record))
                    continue;
                co_await data->remove(tableId, record.at("id").get<qint64>());
                ++removed;
            }
            if (removed > 0)
                said.append(QStringLiteral("Took off ") + QString::number(removed) +
                            QStringLiteral(" example ") + title + QLatin1Char('.'));
        }
    }

    // 11. Photos of the place, the most telling kinds first.
    std::vector<BusinessPhoto> photos;
    for (const BusinessPhoto& photo : details.photos)
        if (!photo.data.isEmpty())
            photos.push_back(photo);
    // The stable sort keeps the owner's order among photos of one kind: inside A, food, outside,
    // inside B becomes outside, inside A, inside B, food.
    std::stable_sort(photos.begin(), photos.end(), [](const BusinessPhoto& a, const BusinessPhoto& b) {
        return photoRank(a.kind) < photoRank(b.kind);
    });
    bool coverSet = false;
    bool anyOutside = false;
    for (const BusinessPhoto& photo : photos)
        anyOutside = anyOutside || photo.kind == QLatin1String("outside");
    // Counted after sorting, so with more than 30 photos it is the kinds ranked last that are left
    // out.
    const size_t handled = std::min<size_t>(photos.size(), 30);
    for (size_t index = 0; index < handled; ++index) {
        const BusinessPhoto& photo = photos[index];
        // Without the abort option Qt skips characters that aren't base64 and returns whatever is
        // left; with it, broken data fails and the photo is passed over.
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(photo.data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            continue;
        const SavedPhoto saved = savePhoto(id, decoded.decoded);
        if (!saved.reference)
            continue;
        // The first outside or inside photo is tried as the cover, a logo goes to its own place
        // and the rest to the gallery. An unknown kind sorts next to outside but never becomes the
        // cover.
        QString use = QStringLiteral("gallery");
        if (photo.kind == QLatin1String("logo"))
            use = QStringLiteral("logo");
        else if (!coverSet &&
                 (photo.kind == QLatin1String("outside") || photo.kind == QLatin1String("inside")))
            use = QStringLiteral("hero");
        const std::optional<PlacedPhoto> placed = placePhoto(spec, *saved.reference, use);
        if (!placed)
            continue;
        spec = placed->spec;
        // Set only when the photo really took the cover's place; otherwise the next outside or
        // inside photo is tried for it.
        if (use == QLatin1String("hero") && placed->placed)
            coverSet = true;
    }
    if (!photos.empty()) {
        QString sentence = QStringLiteral("Put ") + QString::number(photos.size()) +
                           (photos.size() == 1 ? QStringLiteral(" photo") : QStringLiteral(" photos")) +
                           QStringLiteral(" on the website");
        if (coverSet)
            sentence += QStringLiteral(" (the cover from your ") +
                        (anyOutside ? QStringLiteral("outside") : QStringLiteral("inside")) +
                        QStringLiteral(" photo)");
        said.append(sentence + QLatin1Char('.'));
    }

    // 12. Saved, logged and told: what these details changed goes over the layout as stored now, read again
    // with no wait before the write.
    co_await _db.gate().pass();
    const std::optional<BuiltApp> now = app(id);
    const std::optional<AppSpec> current = now ? specOf(*now) : std::nullopt;
    if (!current)
        throw AppStateError(QStringLiteral("No such app."));
    // If these details changed the phone while someone else saved a new page text, both stay; if
    // both changed the phone, the value from here is stored.
    spec = AppSpec::fromJson(withOwnChanges(before, spec.toJson(), current->toJson()));
    storeSpec(id, spec);
    co_await specStored(id, spec, false, std::nullopt);
    const QString line = QStringLiteral("Updated ") + detailText(spec.name) +
                         QStringLiteral(" with the business\u2019s own details");
    co_await log(line);
    notifyListeners();

    if (said.isEmpty())
        said.append(QStringLiteral("Nothing to change: the website already shows these details."));
    co_return said;
}

// Collects what the site shows now in the form fillDetails takes, along with a list of what is
// still the template's example. Throws AppStateError when the app, its layout or its data can't be
// found.
QCoro::Task<CurrentDetails> AppsManager::currentDetails(qint64 id) {
    const std::optional<BuiltApp> row = app(id);
    std::optional<AppSpec> layout = row ? specOf(*row) : std::nullopt;
    std::shared_ptr<AppData> data = row ? dataOf(id) : nullptr;
    if (!layout || !data)
        throw AppStateError(QStringLiteral("No such app."));
    const AppTemplate* from = templateOf(*row);
    const AppSpec spec = std::move(*layout);
    data->setSpec(spec);
    CurrentDetails current;

    if (spec.table("opening_hours")) {
        AppData::RowsOptions first;
        first.limit = 1;
        first.manager = true;
        const QString hoursTable = QStringLiteral("opening_hours");
        const std::vector<Json> hours = co_await data->rows(hoursTable, first);
        if (!hours.empty()) {
            const QString days = detailText(textOf(at(hours.front(), "days")));
            QStringList times;
            for (const char* key : {"opens", "closes"}) {
                const QString time = detailText(textOf(at(hours.front(), key)));
                if (!time.isEmpty())
                    times.append(time);
            }
            QStringList parts;
            if (!days.isEmpty())
                parts.append(days);
            if (!times.isEmpty())
                parts.append(times.join(QStringLiteral("\u2013")));
            // Gives a text such as "Mon-Fri 09:00–17:00", which hoursRecord splits into the same
            // days and times when it comes back unchanged. A missing part is left out together
            // with its space or dash.
            current.hours = parts.join(QLatin1Char(' '));
        }
    }

    const TableSpec* list = menuTableOf(spec);
    for (const TableSpec* table : exampleTables(spec, list)) {
        const QString tableId = detailText(table->id);
        const std::vector<Json> stored = co_await data->rawRows(tableId);
        // An app without a template counts zero here, because isExampleRow is then false for every
        // record.
        const auto count = std::count_if(stored.begin(), stored.end(), [from, &tableId](const Json& record) {
            return isExampleRow(from, tableId, record);
        });
        if (count > 0)
            current.examples.append(QString::number(count) + QLatin1Char(' ') + lowerTitle(*table));
    }
    const QString appName = detailText(row->name());
    for (const ExampleText& text : exampleTexts)
        if (hasSiteKey(spec.site, text.key) &&
            isExampleText(from, QLatin1String(text.key), siteText(spec.site, text.key), appName))
            current.examples.append(QString::fromUtf8(text.still));
    // takeSampleTextsOff changes the spec it is given, so it works on a copy that is thrown away;
    // only the page titles are used.
    AppSpec mended = spec;
    const QStringList pages = takeSampleTextsOff(from, mended, {row->name()});
    if (!pages.isEmpty())
        current.examples.append(QStringLiteral("the texts of ") + pagesNamed(pages));

    current.name = appName;
    current.phone = siteText(spec.site, "phone");
    current.email = siteText(spec.site, "email");
    current.address = siteText(spec.site, "address");
    current.about = siteText(spec.site, "about");
    if (list) {
        current.listTitle = detailText(list->title);
        LiveRows live = data->liveRows();
        const std::optional<QString> listScope = detailText(list->id);
        const RowFilter all;
        current.listCount = int(co_await live.count(id, listScope, all));
    }
    current.lat = siteNumber(spec.site, "lat");
    current.lng = siteNumber(spec.site, "lng");
    // Goes by the presence of the key, so only profiles the site has are listed.
    for (const SocialSite& social : detailSocialSites)
        if (hasSiteKey(spec.site, social.key))
            current.socials.append({QLatin1String(social.key), siteText(spec.site, social.key)});
    co_return current;
}

} // namespace harlune
