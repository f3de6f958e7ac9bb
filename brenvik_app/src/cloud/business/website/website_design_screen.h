#pragma once

#include "brenvik_app/src/cloud/business/website/site_screen_state.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "harlune_model/apps/restaurant_theme.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

// The fixed texts of the design screen and its preview page by short name ("title", "intro", ...) in the
// wording "en", "fa" or "faDigits"; an unknown name comes back as given.
QString websiteDesignWord(const QString& wording, const QString& name);

// A design's name; an older (classic) theme's name after "Classic · ".
QString designLabel(const harlune::RestaurantTheme& theme, const QString& wording);
// The preview page of a theme in a palette: the base, "/", the theme's id, "?palette=" and the palette.
QString designPreviewAddress(const QString& base, int themeId, int palette);
// "#RRGGBB" as an opaque colour: the first character dropped, the rest read as the hexadecimal 0xRRGGBB.
QColor designColour(const QString& text);
// How many tiles of at most 200 wide, 12 apart, fill a grid of that width (at least one).
int designGridColumns(qreal width);

// One tile of the design grid: the theme it shows (carrying the saved palette when it is the saved one),
// the theme its tap opens, its thumbnail's address and whether it is the saved design.
struct DesignTile {
    harlune::RestaurantTheme theme;
    harlune::RestaurantTheme opens;
    std::optional<QString> thumbnail{};
    bool selected = false;
};

// The website design screen: the saved design and palette of one site, the grid of the 30 designs (and a
// saved classic theme first) as live thumbnails, and the save that the preview page calls. Loads once when
// shown and again from the refresh and reload controls; one load at a time.
class WebsiteDesignScreenState : public SiteScreenState {
    Q_OBJECT
    QML_NAMED_ELEMENT(WebsiteDesignScreenState)
    // Where the snack bar is shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The preview base is known: thumbnails show and taps open.
    Q_PROPERTY(bool previewKnown READ previewKnown NOTIFY changed)
    // [{id, key, label, thumbnail ("" for none), selected, bg, accent, swatches: [{bg, accent}], accessible}]
    // Told only when a tile changes, so that the grid keeps its thumbnails' pages otherwise.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit WebsiteDesignScreenState(QObject* parent = nullptr);
    ~WebsiteDesignScreenState() override;

    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

    bool loading() const { return _loading; }
    QString error() const { return _error.value_or(QString()); }
    bool previewKnown() const { return _previewBase.has_value(); }
    const std::optional<int>& savedTheme() const { return _savedTheme; }
    int savedPalette() const { return _savedPalette; }
    const std::optional<QString>& previewBase() const { return _previewBase; }

    // The grid's tiles, in their order.
    std::vector<DesignTile> tileList() const;
    QVariantList tiles() const { return _shownTiles; }
    QVariantMap words() const;

    // The preview address of a theme in a palette; empty while the preview base is unknown.
    QString previewAddress(int themeId, int palette) const;

    // "Refresh previews" and "Reload preview"; nothing while a load runs.
    Q_INVOKABLE void load();
    // What a tap on the tile of that theme opens: {theme, title, initialPalette, currentPalette (absent:
    // none)}; empty when the tap does nothing (before the first successful load, or no such tile).
    Q_INVOKABLE QVariantMap tapped(int themeId) const;
    Q_INVOKABLE int gridColumns(qreal width) const { return designGridColumns(width); }

    QCoro::Task<void> _load();
    // The preview page's use action: saves the theme and palette; a failure passes on unchanged.
    QCoro::Task<void> save(int themeId, int palette);

signals:
    // The snack bar's text after a save.
    void savedShown(const QString& text);
    void tilesChanged();

protected:
    void firstLoad() override;

private:
    void noteTiles();
    QVariantList tileMaps() const;
    QString say(const char* name) const;

    QPointer<QQuickItem> _context{};
    std::optional<int> _savedTheme{};
    int _savedPalette = 1;
    std::optional<QString> _previewBase{};
    std::optional<QString> _error{};
    bool _loading = false;
    QVariantList _shownTiles{};
};

// One design large: the device frame, the palette chips, the preview of the chosen palette and "Use this
// design". The palette shown and the current palette start from the page's inputs when it starts and do
// not follow later changes of them.
class DesignPreviewPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(DesignPreviewPageState)
    // The design screen whose preview addresses and save this page uses.
    Q_PROPERTY(QObject* screen READ screenObject WRITE setScreenObject NOTIFY changed)
    // The theme's number.
    Q_PROPERTY(int theme READ themeId WRITE setThemeId NOTIFY changed)
    Q_PROPERTY(int initialPalette READ initialPalette WRITE setInitialPalette NOTIFY changed)
    // The saved palette when this is the saved design; null (or undefined) when it is not.
    Q_PROPERTY(QVariant currentPalette READ currentPalette WRITE setCurrentPalette NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int palette READ palette NOTIFY changed)
    // Null: none.
    Q_PROPERTY(QVariant current READ currentValue NOTIFY changed)
    Q_PROPERTY(bool phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString previewAddress READ previewAddress NOTIFY changed)
    // [{n, key, name, bg, accent, selected}] in the theme's order.
    Q_PROPERTY(QVariantList palettes READ palettes NOTIFY changed)
    // Empty: no chip.
    Q_PROPERTY(QString currentChip READ currentChip NOTIFY changed)
    // `current` equals `palette`: "This is your design", disabled.
    Q_PROPERTY(bool isCurrent READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString useLabel READ useLabel NOTIFY changed)
    Q_PROPERTY(bool useEnabled READ useEnabled NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit DesignPreviewPageState(QObject* parent = nullptr);
    ~DesignPreviewPageState() override;

    QObject* screenObject() const { return _screen.data(); }
    void setScreenObject(QObject* screen);
    int themeId() const { return _theme ? _theme->id() : 0; }
    void setThemeId(int id);
    int initialPalette() const { return _initialPalette; }
    void setInitialPalette(int palette);
    QVariant currentPalette() const { return _currentPalette ? QVariant(*_currentPalette) : QVariant(); }
    void setCurrentPalette(const QVariant& palette);

    QString title() const;
    int palette() const { return _started ? _palette : _initialPalette; }
    std::optional<int> current() const { return _started ? _current : _currentPalette; }
    QVariant currentValue() const { return current() ? QVariant(*current()) : QVariant(); }
    bool phone() const { return _phone; }
    void setPhone(bool phone);
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    QString previewAddress() const;
    QVariantList palettes() const;
    QString currentChip() const;
    bool isCurrent() const;
    QString useLabel() const;
    bool useEnabled() const;
    QVariantMap words() const;

    // Seams for a page without a screen (tests): the address of a palette and the use action.
    std::function<QString(int)> address{};
    std::function<QCoro::Task<void>(int)> useAction{};

    // The page was built: its palette and current palette take their starting values.
    Q_INVOKABLE void start();
    // A palette chip; nothing while busy or for a palette the theme does not have.
    Q_INVOKABLE void choosePalette(int n);
    // "Use this design".
    Q_INVOKABLE void use();
    // The preview's open action: the preview address in the system browser.
    Q_INVOKABLE void openInBrowser();

    QCoro::Task<void> _use();

private:
    QString say(const char* name) const;

    QPointer<QObject> _screen{};
    std::optional<harlune::RestaurantTheme> _theme{};
    int _initialPalette = 1;
    std::optional<int> _currentPalette{};
    bool _started = false;
    int _palette = 1;
    std::optional<int> _current{};
    bool _phone = true;
    bool _busy = false;
    std::optional<QString> _error{};
};

} // namespace brenvik
