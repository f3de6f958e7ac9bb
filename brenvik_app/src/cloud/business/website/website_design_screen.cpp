/*
 * Holds the state behind the grid of website designs and behind the large preview of one design. A
 * load brings the saved theme, the saved palette and the preview base of a site, and the tiles,
 * addresses and tap results are worked out from those three values. The preview page asks the
 * screen object for its address and hands its save back to it; a save that succeeds moves the
 * screen's saved values first and the page's current palette after that. Changes are told through
 * changed(), which also makes the screen compare its tiles.
 */
#include "brenvik_app/src/cloud/business/website/website_design_screen.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik {

namespace {
// Named apart: the library's files share translation units.
namespace website_design_words {

// The list decides what counts as a text: a name that is not here comes back from
// websiteDesignWord() unchanged and is absent from the screen's words(). A new text needs its
// entry here as well as in the catalogues.
const QStringList& designWordNames() {
    static const QStringList names{"title",          "refresh", "intro",    "reload",        "loadFailed",
                                   "saveFailed",     "saved",   "current",  "currentSuffix", "classic",
                                   "paletteHeading", "phone",   "computer", "currentDesign", "currentOther",
                                   "isYours",        "useThis"};
    return names;
}

// The catalogue key for a short name: "loadFailed" becomes "websiteDesignLoadFailed".
QString designWordKey(const QString& name) {
    return QStringLiteral("websiteDesign") + name.left(1).toUpper() + name.mid(1);
}

// "faDigits" has its own source of Persian words; a wording that is neither "fa" nor "faDigits"
// falls back to English.
std::shared_ptr<const AppLocalizations> designCatalogue(const QString& wording) {
    if (wording == u"faDigits")
        return appWordsFor(QStringLiteral("fa"));
    return lookupAppLocalizations(wording == u"fa" ? QStringLiteral("fa") : QStringLiteral("en"));
}

} // namespace website_design_words

constexpr qreal kDesignTileMost = 200;
constexpr qreal kDesignTileGap = 12;

// Empty text for a map that is no object, a missing key or a value that is no string.
// designColour() turns that into black, so a malformed palette still gets a swatch instead of
// breaking the list.
QString designTokenText(const Json& map, const char* key) {
    if (!map.is_object())
        return {};
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                    : QString();
}

QVariantList designSwatches(const harlune::RestaurantTheme& theme) {
    QVariantList swatches;
    for (const Json& palette : theme.palettes())
        swatches.append(
            QVariantMap{{QStringLiteral("bg"), designColour(designTokenText(palette, "bg"))},
                        {QStringLiteral("accent"), designColour(designTokenText(palette, "accent"))}});
    return swatches;
}

// The theme of a number in its first palette: a classic theme or a design.
std::optional<harlune::RestaurantTheme> designThemeOf(int id) {
    return harlune::RestaurantTheme::pick(id, 1);
}

// The co_return makes this a coroutine, so the error is kept in the task and comes out where the
// task is awaited, just as a failed save would.
QCoro::Task<void> designWithoutScreen() {
    throw platform::UserError(QStringLiteral("The design screen is gone."));
    co_return;
}

} // namespace

QString websiteDesignWord(const QString& wording, const QString& name) {
    if (!website_design_words::designWordNames().contains(name))
        return name;
    return website_design_words::designCatalogue(wording)->word(website_design_words::designWordKey(name));
}

QString designLabel(const harlune::RestaurantTheme& theme, const QString& wording) {
    const QString name = QString::fromStdString(theme.name());
    if (theme.design())
        return name;
    return websiteDesignWord(wording, QStringLiteral("classic")) + name;
}

// The slash is added here: base "b" with theme 12 and palette 3 gives "b/12?palette=3".
QString designPreviewAddress(const QString& base, int themeId, int palette) {
    return base + u'/' + QString::number(themeId) + QStringLiteral("?palette=") + QString::number(palette);
}

QColor designColour(const QString& text) {
    bool ok = false;
    // "#1A2B3C" is read as 0x1A2B3C and gets full alpha below. Text that is no hexadecimal number,
    // empty text included, gives opaque black, and of a longer number the mask keeps the low 24
    // bits.
    const uint value = text.mid(1).toUInt(&ok, 16);
    return QColor::fromRgb(QRgb(0xFF000000u | (ok ? value & 0xFFFFFFu : 0u)));
}

// The negated test also catches a width that is not a number. A width of 836 gives 848 / 212 = 4
// columns of exactly 200; at 837 the quotient passes 4, so there are 5 columns of 157.8.
int designGridColumns(qreal width) {
    if (!(width > 0))
        return 1;
    // Enough columns that none is wider than the most, once the gaps between them are taken.
    return std::max(1, int(std::ceil((width + kDesignTileGap) / (kDesignTileMost + kDesignTileGap))));
}

// The design screen.

WebsiteDesignScreenState::WebsiteDesignScreenState(QObject* parent)
    : SiteScreenState(parent) {
    // Filled before the connection is made, so that the grid has its tiles before any load and
    // noteTiles() has a list to compare with.
    _shownTiles = tileMaps();
    // Code that alters a saved value needs to emit changed() and nothing more; the tiles follow
    // from here.
    connect(this, &SessionView::changed, this, &WebsiteDesignScreenState::noteTiles);
}

// Compares the full maps, so a change that leaves them equal, such as the loading flag going on,
// tells the grid nothing. The new list is stored before the signal, because a handler reads
// tiles() from that member.
void WebsiteDesignScreenState::noteTiles() {
    QVariantList now = tileMaps();
    if (now == _shownTiles)
        return;
    _shownTiles = std::move(now);
    emit tilesChanged();
}

WebsiteDesignScreenState::~WebsiteDesignScreenState() = default;

void WebsiteDesignScreenState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit changed();
}

QString WebsiteDesignScreenState::say(const char* name) const {
    return websiteDesignWord(wording(), QString::fromLatin1(name));
}

// Built afresh at each call from the saved values; before the first successful load no tile is
// selected and none has a thumbnail.
std::vector<DesignTile> WebsiteDesignScreenState::tileList() const {
    const std::optional<harlune::RestaurantTheme> picked =
        harlune::RestaurantTheme::pick(_savedTheme, _savedPalette);
    std::vector<DesignTile> tiles;
    const auto add = [&](const harlune::RestaurantTheme& entry) {
        // Both start as the listed entry. For the saved design `theme` may be replaced below by
        // the picked one, while `opens` stays as listed.
        DesignTile tile{entry, entry};
        tile.selected = _savedTheme && entry.id() == *_savedTheme;
        // The saved design carries its saved palette; with a palette it does not have it stays marked at
        // its first one, so that the owner sees which design is live and can save a palette it has.
        if (tile.selected && picked)
            tile.theme = *picked;
        if (_previewBase)
            tile.thumbnail = designPreviewAddress(*_previewBase, tile.theme.id(), tile.theme.paletteId());
        tiles.push_back(std::move(tile));
    };
    // A saved classic theme is offered first, and only while it is the saved one.
    if (picked && !picked->design())
        add(*picked);
    for (const harlune::RestaurantTheme& design : harlune::RestaurantTheme::catalog())
        add(design);
    return tiles;
}

QVariantList WebsiteDesignScreenState::tileMaps() const {
    QVariantList list;
    for (const DesignTile& tile : tileList()) {
        const QString label = designLabel(tile.theme, wording());
        // Taken from the tile's own theme, so the saved design is coloured in its saved palette
        // and the others in the one they are listed with.
        const Json& tokens = tile.theme.tokens();
        list.append(QVariantMap{
            {QStringLiteral("id"), tile.theme.id()},
            {QStringLiteral("key"), QStringLiteral("design-") + QString::number(tile.theme.id())},
            {QStringLiteral("label"), label},
            {QStringLiteral("thumbnail"), tile.thumbnail.value_or(QString())},
            {QStringLiteral("selected"), tile.selected},
            {QStringLiteral("bg"), designColour(designTokenText(tokens, "bg"))},
            {QStringLiteral("accent"), designColour(designTokenText(tokens, "accent"))},
            {QStringLiteral("swatches"), designSwatches(tile.theme)},
            {QStringLiteral("accessible"), tile.selected ? label + say("currentSuffix") : label},
        });
    }
    return list;
}

QVariantMap WebsiteDesignScreenState::words() const {
    QVariantMap words;
    for (const QString& name : website_design_words::designWordNames())
        words.insert(name, websiteDesignWord(wording(), name));
    return words;
}

QString WebsiteDesignScreenState::previewAddress(int themeId, int palette) const {
    return _previewBase ? designPreviewAddress(*_previewBase, themeId, palette) : QString();
}

// Works on the same tiles as the grid, so a saved classic theme can be opened too, but no longer
// once another theme is saved.
QVariantMap WebsiteDesignScreenState::tapped(int themeId) const {
    if (!_previewBase)
        return {};
    for (const DesignTile& tile : tileList()) {
        if (tile.theme.id() != themeId)
            continue;
        // The saved design opens at its saved palette when it has that palette.
        const bool savedHere = tile.selected;
        // With saved palette 3 in a design that has it, the page opens at 3. With saved palette 9
        // in a design of four, the tile carries palette 1, the numbers differ and the page opens
        // at 1.
        const bool paletteKnown = savedHere && tile.theme.paletteId() == _savedPalette;
        QVariantMap opened{
            {QStringLiteral("theme"), tile.opens.id()},
            {QStringLiteral("title"), designLabel(tile.opens, wording())},
            {QStringLiteral("initialPalette"), paletteKnown ? _savedPalette : 1},
        };
        // The saved number is passed on even when the design lacks that palette: the page then
        // finds current 9 against shown 1, and its use button stays enabled. For other designs the
        // key is left out.
        if (savedHere)
            opened.insert(QStringLiteral("currentPalette"), _savedPalette);
        return opened;
    }
    return {};
}

// The guard against a second load is here and not in _load(), which sets the flag before its first
// wait.
void WebsiteDesignScreenState::load() {
    if (_loading)
        return;
    platform::startGuarded(this, _load());
}

QCoro::Task<void> WebsiteDesignScreenState::_load() {
    QPointer<WebsiteDesignScreenState> self(this);
    QPointer<CloudSession> session = this->session();
    const QString tenant = _tenant;
    const qint64 site = _app;
    _loading = true;
    _error.reset();
    emit changed();
    // Fetched before the wait, because the checks after it throw with this text without first
    // asking whether the screen still exists.
    const QString failed = say("loadFailed");
    try {
        if (!session)
            throw platform::UserError(failed);
        auto request = siteDesign(session->api(), tenant, site);
        const SiteDesign design = co_await std::move(request);
        // Without a preview to show, or with numbers no theme can have, the answer is of no use.
        if (design.previewUrl.isEmpty())
            throw platform::UserError(failed);
        // Tested before the number is narrowed to int: without this, a wide value such as
        // 4294967297 would turn into 1 and mark a palette that was never saved.
        if (design.palette < std::numeric_limits<int>::min() ||
            design.palette > std::numeric_limits<int>::max())
            throw platform::UserError(failed);
        if (design.theme && (*design.theme < std::numeric_limits<int>::min() ||
                             *design.theme > std::numeric_limits<int>::max()))
            throw platform::UserError(failed);
        // The three values change together and after every check has passed, so a failed refresh
        // leaves the former tiles and thumbnails in place beside the error.
        if (self) {
            _savedTheme = design.theme ? std::optional<int>(int(*design.theme)) : std::nullopt;
            _savedPalette = int(design.palette);
            _previewBase = design.previewUrl;
        }
    } catch (const ApiException& failure) {
        // An answer of the wrong shape is this screen's own failure, not the cloud's refusal.
        if (self)
            _error = failure.code() == u"invalid_answer" ? failed : failure.message();
    } catch (...) {
        if (self)
            _error = failed;
    }
    // Success and failure both come through here. Were the flag left set after a failure, load()
    // would refuse every later try.
    if (!self)
        co_return;
    _loading = false;
    emit changed();
}

// Sets no error on the screen: a failure leaves through the task, and the preview page that awaits
// it shows the text.
QCoro::Task<void> WebsiteDesignScreenState::save(int themeId, int palette) {
    QPointer<WebsiteDesignScreenState> self(this);
    QPointer<CloudSession> session = this->session();
    if (!session)
        throw platform::UserError(say("saveFailed"));
    auto request = setSiteDesign(session->api(), _tenant, _app, themeId, palette);
    co_await std::move(request);
    if (!self)
        co_return;
    // Reached when the cloud has accepted the save, so the mark in the grid does not move for a
    // refused one.
    _savedTheme = themeId;
    _savedPalette = palette;
    emit changed();
    const QString text = say("saved");
    if (_context)
        harlune::ui::showSnack(_context.data(), text);
    // Emitted with or without a context item, so the text can still be shown when there is no
    // place for the snack bar.
    emit savedShown(text);
}

// The preview page.

DesignPreviewPageState::DesignPreviewPageState(QObject* parent)
    : SessionView(parent) {}

DesignPreviewPageState::~DesignPreviewPageState() = default;

void DesignPreviewPageState::setScreenObject(QObject* screen) {
    if (_screen == screen)
        return;
    _screen = screen;
    emit changed();
}

// When no theme is found for the number, the page has no theme: themeId() reads 0, title and
// palettes are empty, and use() does nothing.
void DesignPreviewPageState::setThemeId(int id) {
    if (_theme && _theme->id() == id)
        return;
    _theme = designThemeOf(id);
    emit changed();
}

void DesignPreviewPageState::setInitialPalette(int palette) {
    if (_initialPalette == palette)
        return;
    _initialPalette = palette;
    emit changed();
}

// An invalid, null or unconvertible value means that this is not the saved design. That covers the
// key which tapped() leaves out.
void DesignPreviewPageState::setCurrentPalette(const QVariant& palette) {
    bool ok = false;
    const int number = palette.toInt(&ok);
    const std::optional<int> current =
        palette.isValid() && !palette.isNull() && ok ? std::optional<int>(number) : std::nullopt;
    if (_currentPalette == current)
        return;
    _currentPalette = current;
    emit changed();
}

void DesignPreviewPageState::setPhone(bool phone) {
    if (_phone == phone)
        return;
    _phone = phone;
    emit changed();
}

QString DesignPreviewPageState::say(const char* name) const {
    return websiteDesignWord(wording(), QString::fromLatin1(name));
}

QString DesignPreviewPageState::title() const {
    return _theme ? designLabel(*_theme, wording()) : QString();
}

// The `address` function goes first when it is set. Otherwise a missing theme, or a screen that is
// gone or of another type, gives an empty address, which openInBrowser() takes as nothing to open.
QString DesignPreviewPageState::previewAddress() const {
    if (address)
        return address(palette());
    auto* screen = qobject_cast<WebsiteDesignScreenState*>(_screen.data());
    if (!screen || !_theme)
        return {};
    return screen->previewAddress(_theme->id(), palette());
}

QVariantList DesignPreviewPageState::palettes() const {
    QVariantList list;
    if (!_theme)
        return list;
    // Palettes count from 1, the same number that choosePalette() takes and that goes into the
    // preview address.
    int n = 0;
    for (const Json& entry : _theme->palettes()) {
        ++n;
        list.append(QVariantMap{
            {QStringLiteral("n"), n},
            {QStringLiteral("key"), QStringLiteral("palette-") + QString::number(n)},
            {QStringLiteral("name"), designTokenText(entry, "name")},
            {QStringLiteral("bg"), designColour(designTokenText(entry, "bg"))},
            {QStringLiteral("accent"), designColour(designTokenText(entry, "accent"))},
            {QStringLiteral("selected"), n == palette()},
        });
    }
    return list;
}

// False when there is no current palette, so a design that is not the saved one can be used in any
// of its palettes.
bool DesignPreviewPageState::isCurrent() const {
    return current() && *current() == palette();
}

// With current palette 3, showing 3 gives "currentDesign" and showing 5 gives "currentOther"; a
// design that is not the saved one has no chip.
QString DesignPreviewPageState::currentChip() const {
    if (!current())
        return {};
    return isCurrent() ? say("currentDesign") : say("currentOther");
}

QString DesignPreviewPageState::useLabel() const {
    return isCurrent() ? say("isYours") : say("useThis");
}

// Off while a save runs, which keeps a second press from sending another. The theme is not looked
// at here; use() tests it as well.
bool DesignPreviewPageState::useEnabled() const {
    return !isCurrent() && !_busy;
}

QVariantMap DesignPreviewPageState::words() const {
    QVariantMap words;
    for (const char* name : {"paletteHeading", "phone", "computer"})
        words.insert(QString::fromLatin1(name), say(name));
    return words;
}

// Until this runs, palette() and current() read straight through to the inputs; afterwards they
// read the page's own copies. Later calls change nothing, so callers need not ask first.
void DesignPreviewPageState::start() {
    if (_started)
        return;
    _palette = _initialPalette;
    _current = _currentPalette;
    _started = true;
    emit changed();
}

// Testing n < 1 before the cast keeps a negative number from turning into a huge size. A theme
// with four palettes takes 1 to 4.
void DesignPreviewPageState::choosePalette(int n) {
    if (_busy || !_theme || n < 1 || size_t(n) > _theme->palettes().size())
        return;
    // Must come before the choice is stored: a start() that ran later would put the initial
    // palette back over it.
    start();
    if (_palette == n)
        return;
    _palette = n;
    emit changed();
}

void DesignPreviewPageState::use() {
    if (!useEnabled() || !_theme)
        return;
    platform::startGuarded(this, _use());
}

void DesignPreviewPageState::openInBrowser() {
    const QUrl url(previewAddress());
    if (url.isEmpty())
        return;
    // Qualified because the plain name would find this class's own method, which takes no address.
    brenvik::openInBrowser(url);
}

QCoro::Task<void> DesignPreviewPageState::_use() {
    QPointer<DesignPreviewPageState> self(this);
    // Makes sure that _palette holds the palette on show, even if the page was never started.
    start();
    const int palette = _palette;
    const int themeId = _theme ? _theme->id() : 0;
    _busy = true;
    _error.reset();
    emit changed();
    try {
        // The lambda is no coroutine: it runs at once and returns a task, so its references are
        // not needed during the wait. `useAction` goes before the screen when it is set.
        QCoro::Task<void> saving = [&]() -> QCoro::Task<void> {
            if (useAction)
                return useAction(palette);
            auto* screen = qobject_cast<WebsiteDesignScreenState*>(_screen.data());
            return screen ? screen->save(themeId, palette) : designWithoutScreen();
        }();
        co_await std::move(saving);
        // From here isCurrent() holds for the saved palette, so the button turns to "isYours" and
        // is disabled.
        if (self)
            _current = palette;
    } catch (const ApiException& failure) {
        if (self)
            _error = failure.message();
    } catch (...) {
        // Covers the missing screen too: its own message is replaced by the general text, and only
        // the cloud's message is shown as it came.
        if (self)
            _error = say("saveFailed");
    }
    if (!self)
        co_return;
    _busy = false;
    emit changed();
}

void WebsiteDesignScreenState::firstLoad() {
    load();
}

} // namespace brenvik

#include "moc_website_design_screen.cpp"
