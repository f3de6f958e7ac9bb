#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class Db;
struct QrDesign;

// Where a card goes: its trimmed size, bleed and safe margin in millimetres, and its shape. The fixed
// formats are constants; the own size is made for the owner's sides.
struct QrFormat {
    QString id;
    QString name;
    QString about;
    double w = 0;
    double h = 0;
    double bleed = 0;
    double safe = 0;
    bool round = false;           // a disc of diameter w
    std::optional<QString> sheet; // the paper a folded tent is printed on
    bool social = false;          // a picture for social media, not a print
    bool forTables = false;       // one card per table

    // Neither side more than 1.15 times the other.
    bool nearSquare() const;
    // The narrowest printed code (without its quiet zone) phones read from where the card is seen, in mm.
    double minQr() const;
    // {"id", "name", "about", "w", "h", "bleed", "safe", "round", "sheet" (only with one), "social",
    // "for_tables", "min_qr"}
    Json toJson() const;

    // The eight fixed formats, in the order the studio offers them.
    static const std::vector<QrFormat>& all();
    // A fixed format; the own size is never found by id.
    static std::optional<QrFormat> byId(const QString& id);
    // The own size, each side held to 50 … 420 mm.
    static QrFormat custom(double width, double height);
    // The format a design asks for: its own size when both sides are set, else its fixed format, else the
    // small table tent.
    static QrFormat of(const QrDesign& design);

    bool operator==(const QrFormat&) const = default;
};

// How a card is divided between the business and the brand.
struct QrLayout {
    QString id;
    QString name;
    QString about;

    // {"id", "name", "about"}
    Json toJson() const;

    // The four layouts, in the order the studio offers them.
    static const std::vector<QrLayout>& all();
    // Whether a layout of the list has exactly this id.
    static bool isKnown(const QString& id);
};

// The owner's card design, one per app. Read leniently: a value that does not fit takes its default,
// except the lengths, which must be numbers (or null) to be read at all.
struct QrDesign {
    QString templateId = QStringLiteral("clean");
    QString format = QStringLiteral("tent_a6");
    QString layout = QStringLiteral("one");
    std::optional<double> qrMm{}; // none: the code as big as the card allows
    double width = 0;             // the own size's sides, 0 when not set
    double height = 0;
    QString accent{}; // "#RRGGBB" upper case, or empty
    QString cta{};
    QString offer{};
    std::optional<QString> kicker{};
    QString font = QStringLiteral("template"); // or "website"
    bool photos = true;
    bool centreLogo = false;
    std::optional<QString> art{}; // an uploaded picture, "/files/…"
    QString wish{};

    // A design from a JSON object; anything else (null included) gives the defaults. A "qr_mm", "width" or
    // "height" that is neither a finite number nor null is refused with a QrCardError.
    static QrDesign fromJson(const Json& value);
    // The design of a request body's "design" object; the defaults when there is none.
    static QrDesign fromBody(const Json& body);

    // "template", "format", "layout", "qr_mm" (when set), "width" and "height" (for the own size only),
    // "accent", "cta", "offer", "kicker" (when set), "font", "photos", "centre_logo", "art" (when set),
    // "wish".
    Json toJson() const;

    bool operator==(const QrDesign&) const = default;
};

// The one saved design of an app, kept in the engine's settings.
class QrDesignStore {
public:
    QrDesignStore(Db& db, qint64 appId)
        : _db(db)
        , _appId(appId) {}

    // "app.<app id>.qr_design"
    QString key() const;
    void save(const QrDesign& design);
    // None when nothing is saved. A stored value that no longer reads as a design (broken JSON, not an
    // object, a length of the wrong kind) is logged and read as the default design.
    std::optional<QrDesign> load();

private:
    Db& _db;
    qint64 _appId;
};

} // namespace harlune
