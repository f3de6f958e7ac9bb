/*
 * Keeps the open hub pages in step with one JSON entry in the place, so that the next run can ask
 * for them. The constructor loads the earlier run's entries into _left, which reopen() hands out;
 * opened() and closed() work on the separate _open and rewrite the stored entry.
 */
#include "brenvik_web_place/page_trail.h"

#include "brenvik_web_place/web_place.h"
#include "platform/json/json.h"

namespace brenvik {

namespace {

const QString trailKey = QStringLiteral("pages");
const QString hubPrefix = QStringLiteral("hub:");

std::shared_ptr<PageTrail>& made() {
    static std::shared_ptr<PageTrail> trail;
    return trail;
}

} // namespace

PageTrail::PageTrail(std::shared_ptr<WebPlace> place)
    : _place(std::move(place)) {
    const std::optional<QString> saved = _place->read(trailKey);
    const std::optional<Json> trail = saved ? platform::parseJson(*saved) : std::nullopt;
    if (!trail || !trail->is_object())
        return;
    const auto who = trail->find("who");
    const auto open = trail->find("open");
    if (who == trail->end() || !who->is_string() || open == trail->end() || !open->is_array())
        return;
    for (const Json& entry : *open) {
        if (entry.is_string())
            _left << platform::stringOf(entry);
    }
    _leftWho = platform::stringOf(*who);
    // Starting as the stored person lets setWho() return early for them, so the stored entry stays
    // until a page opens. Anyone else makes it save an empty list, which removes the entry.
    _who = _leftWho;
}

std::shared_ptr<PageTrail> PageTrail::instance() {
    std::shared_ptr<PageTrail>& trail = made();
    if (!trail)
        trail = std::make_shared<PageTrail>(webPlace());
    return trail;
}

// A page still being tracked holds its own pointer, so the old trail lives on until that page
// closes.
void PageTrail::forgetInstance() {
    made().reset();
}

std::vector<PageTrail::Page> PageTrail::reopen(const QString& who) {
    setWho(who);
    if (who != _leftWho)
        return {};
    std::vector<Page> pages;
    QStringList others;
    for (const QString& entry : std::as_const(_left)) {
        if (!entry.startsWith(hubPrefix)) {
            others << entry;
            continue;
        }
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        pages.push_back(Page{entry.mid(colon + 1), entry.left(colon)});
    }
    // Handed-out entries are dropped, so a second call returns none of them.
    _left = others;
    return pages;
}

void PageTrail::setWho(const QString& who) {
    if (who == _who)
        return;
    _who = who;
    _open.clear();
    save();
}

void PageTrail::opened(const QString& id) {
    _open << hubPrefix + id;
    save();
}

void PageTrail::closed(const QString& id) {
    // With the same page open twice, the newest entry goes and the older one stays.
    const qsizetype at = _open.lastIndexOf(hubPrefix + id);
    // After a change of person the earlier person's pages are no longer listed, and closing one
    // changes nothing.
    if (at < 0)
        return;
    _open.removeAt(at);
    save();
    // The page's offset goes with it: the page opens at the top next time.
    _place->write(scrollEntryKey(hubPrefix + id), std::nullopt);
}

void PageTrail::save() {
    if (_open.isEmpty()) {
        _place->write(trailKey, std::nullopt);
        return;
    }
    Json open = Json::array();
    for (const QString& entry : std::as_const(_open))
        open.push_back(platform::toStdString(entry));
    Json trail = Json::object();
    trail["who"] = platform::toStdString(_who);
    trail["open"] = std::move(open);
    _place->write(trailKey, platform::dumpJsonQ(trail));
}

} // namespace brenvik
