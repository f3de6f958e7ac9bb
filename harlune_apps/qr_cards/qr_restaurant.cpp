/*
 * Gathers what a card shows of one restaurant: its name, slogan, accent, pictures and best-selling
 * dishes, and the main colours of its logo. bestSellers() is a coroutine that joins the menu rows
 * with the quantities orderCounts() adds up; the caller awaits it first and hands the result to
 * input(), which queries no rows itself. Logo colours take the path bytesOf(), qrReadPicture(),
 * coloursOf(), with file reads, decoding and pixel counting run off the loop. A missing table,
 * field or picture gives an empty result.
 */
#include "harlune_apps/qr_cards/qr_restaurant.h"

#include "harlune_apps/orders/market_catalog.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/qr_cards/data_url.h"
#include "harlune_apps/reports/sales_facts.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/async/off_loop.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace harlune {

namespace {

namespace fields = platform::fields;
using platform::toQString;
using platform::toStdString;

constexpr qint64 kQrMenuRowsRead = 600;
constexpr qint64 kQrOrdersRead = 1000;
constexpr std::size_t kQrBestSellers = 6;
constexpr qsizetype kQrKickerMost = 60;
// Shorter than the limit to leave room for the ellipsis: a cut slogan has at most 58 units.
constexpr qsizetype kQrKickerCut = 57;
constexpr int kQrSwatchWidth = 48;
// A logo far taller than wide would otherwise scale to millions of rows.
constexpr int kQrSwatchMostRows = kQrSwatchWidth * 100;
// Enough for the largest picture allowed in 32-bit colour; Qt's own default stops below it.
constexpr int kQrDecodeLimitMb = 256;

// A missing value and a blank one both come back empty, which kicker() relies on to move from the
// cuisine to the tagline.
QString qrSiteText(const AppSpec& spec, const char* key) {
    const std::string* value = spec.siteValue(key);
    return value ? platform::ecma::trim(toQString(*value)) : QString();
}

std::optional<QString> qrSitePicture(const AppSpec& spec, const char* key) {
    const std::string* value = spec.siteValue(key);
    if (!value)
        return std::nullopt;
    QString text = toQString(*value);
    return QrRestaurant::isPicture(text) ? std::optional(std::move(text)) : std::nullopt;
}

// A sum overflows only when both numbers have the same sign, so the sign of b alone tells which
// end was passed. Quantities come from stored orders and may be huge; the count then stays at the
// limit instead of wrapping to the other sign.
qint64 qrSaturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// A file that does not open gives none, while an empty file gives empty bytes, which qrReadPicture
// then turns down.
std::optional<QByteArray> qrFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QImage> qrReadPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    // Photos carrying an orientation mark are turned upright on reading. The size below may be the
    // unturned one, which does not matter to a limit on width times height.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kQrDecodeLimitMb);
    // The size comes from the header; a picture that cannot tell it is not decoded either.
    const QSize size = reader.size();
    // Tested before read(), so an oversized picture is turned down without decoding its pixels.
    // The product is taken in 64 bits, as 50000 × 50000 would overflow an int.
    if (!size.isValid() || size.isEmpty() ||
        qint64(size.width()) * size.height() > QrRestaurant::kMaxPicturePixels)
        return std::nullopt;
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

// Channel sums and a pixel count for one group of similar colours. Keeping sums lets coloursOf()
// return the group's mean, a shade close to the logo's, instead of a fixed corner of the group.
struct QrColourBucket {
    int index = 0;
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    qint64 count = 0;
};

// Compares against every colour already taken, so the first one passes with an empty list. Two
// colours with red C8 need luminances more than 0.04 apart; a red of C8 against C7 is enough by
// itself. Both must have the "#RRGGBB" form, as the red digits are cut out by position.
bool qrApart(const std::string& colour, const std::vector<std::string>& taken) {
    const double light = luminance(colour);
    return std::all_of(taken.begin(), taken.end(), [&](const std::string& other) {
        return std::abs(light - luminance(other)) > 0.04 || colour.substr(1, 2) != other.substr(1, 2);
    });
}

// Every "tea" is looked at, not just the first: "steakhouse" gives false, while "steak and tea"
// skips the one inside steak and finds the second. At position 0 there is no letter before it, so
// it cannot belong to "steak".
bool qrHasTea(const QString& text) {
    for (qsizetype at = text.indexOf(QLatin1String("tea")); at >= 0;
         at = text.indexOf(QLatin1String("tea"), at + 1))
        if (at == 0 || text.mid(at - 1, 5) != QLatin1String("steak"))
            return true;
    return false;
}

// Matches parts of words, so "wrap" also finds "wraps". The words are lower case, and the text
// must be lowered before the call.
bool qrHasAny(const QString& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.contains(QString::fromUtf8(word)); });
}

} // namespace

QrRestaurant::QrRestaurant(AppData data, std::optional<QString> filesDir, QString siteLine)
    : _data(std::move(data))
    , _filesDir(std::move(filesDir))
    , _siteLine(std::move(siteLine)) {}

// The dishes keep the order they are given in, so the best seller stays first.
QrCardInput QrRestaurant::input(const QString& link, const std::optional<QString>& table,
                                const std::vector<QrBestSeller>& bestSellers) const {
    const AppSpec& spec = _data.spec();
    QrCardInput input;
    input.name = toQString(spec.name);
    input.link = link;
    input.table = table;
    input.tagline = kicker();
    input.address = _siteLine;
    input.photos.logo = qrSitePicture(spec, "logo");
    input.photos.hero = qrSitePicture(spec, "hero");
    for (const QrBestSeller& dish : bestSellers)
        input.photos.dishes.push_back(QrDish{.name = dish.name, .photo = dish.photo});
    input.siteAccent = accent();
    const SiteLook look = spec.siteLook();
    // Without fonts in the site look, both font fields keep the defaults of QrCardInput.
    if (look.fonts) {
        input.siteFamily = toQString(look.fonts->head);
        input.siteFontQuery = toQString(look.fonts->webFonts);
    }
    return input;
}

QString QrRestaurant::accent() const {
    const AppSpec& spec = _data.spec();
    // A theme that is not a hex colour gives way to the accent of the site look's palette. Both
    // are upper-cased, the form a design's own accent has too.
    if (isHexColour(spec.theme))
        return platform::ecma::trim(toQString(spec.theme)).toUpper();
    return toQString(spec.siteLook().palette.accent).toUpper();
}

QString QrRestaurant::kicker() const {
    const AppSpec& spec = _data.spec();
    QString text = qrSiteText(spec, "cuisine");
    if (text.isEmpty())
        text = qrSiteText(spec, "tagline");
    if (text.size() <= kQrKickerMost)
        return text;
    // Trimmed again after the cut so that no blank stands before the ellipsis. A text of 60 units
    // stays whole; one of 61 is cut to its first 57 and gets the ellipsis.
    return platform::ecma::trimRight(platform::ecma::leftUnits(text, kQrKickerCut)) + QChar(0x2026);
}

QString QrRestaurant::guessTemplate(const AppSpec& spec) {
    const std::string* cuisine = spec.siteValue("cuisine");
    // The blanks between the parts keep the end of one and the start of the next from forming a
    // word together.
    const QString text =
        (toQString(spec.name) + QLatin1Char(' ') + (cuisine ? toQString(*cuisine) : QString()) +
         QLatin1Char(' ') + toQString(spec.summary))
            .toLower();
    // The groups are tried in order and the first match wins, so "Grill & Wine Lounge" is street,
    // not elegant. Moving a group changes the guess for names that fit several.
    if (qrHasAny(text, {"café", "cafe", "coffee", "bakery", "brunch"}) || qrHasTea(text))
        return QStringLiteral("cafe");
    if (qrHasAny(text,
                 {"burger", "kebab", "wrap", "fried", "chicken", "grill", "street", "taco", "shawarma"}))
        return QStringLiteral("street");
    if (qrHasAny(text, {"bistro", "trattoria", "brasserie", "osteria", "pizzeria", "italian", "french"}))
        return QStringLiteral("bistro");
    // "steak" gets this far only because qrHasTea passes over the "tea" inside it.
    if (qrHasAny(text, {"fine", "steak", "wine", "sushi", "omakase", "lounge"}))
        return QStringLiteral("elegant");
    return QStringLiteral("clean");
}

QCoro::Task<std::vector<QrBestSeller>> QrRestaurant::bestSellers() {
    const TableSpec* menu = MarketCatalog::menuTable(_data.spec());
    if (!menu)
        co_return std::vector<QrBestSeller>{};
    // The first image field not reserved for managers. The picture ends up on a printed card, so a
    // manager-only one must not be chosen.
    const auto photoField =
        std::find_if(menu->fields.begin(), menu->fields.end(),
                     [](const FieldSpec& field) { return field.type == "image" && !field.managerOnly; });
    if (photoField == menu->fields.end())
        co_return std::vector<QrBestSeller>{};
    // The ids are copied out of the spec before the first co_await, and menu is not used after it.
    const std::string photoKey = photoField->id;
    const std::string nameKey = SpecQueries::labelField(*menu);
    QString menuId = toQString(menu->id);

    // A second copy, because orderCounts() takes its text by move and menuId is still needed for
    // the rows.
    QString countsOf = menuId;
    const std::map<QString, qint64> counts = co_await orderCounts(std::move(countsOf));
    const AppData::RowsOptions everyDish{.limit = kQrMenuRowsRead, .manager = true};
    const std::vector<Json> dishes = co_await _data.rows(std::move(menuId), everyDish);

    std::vector<QrBestSeller> best;
    for (const Json& dish : dishes) {
        QrBestSeller seller;
        seller.photo = platform::ecma::trim(valueText(fields::member(dish, photoKey.c_str())));
        seller.name = platform::ecma::trim(valueText(fields::member(dish, nameKey.c_str())));
        // A dish needs both a name and a usable picture to count, however often it was ordered.
        if (seller.name.isEmpty() || !isPicture(seller.photo))
            continue;
        // Ids on both sides go through valueText, so they are compared in the same text form. A
        // dish without orders stays in with 0, which gives a new restaurant pictures for its card
        // as well.
        const auto count = counts.find(valueText(fields::member(dish, "id")));
        seller.orders = count == counts.end() ? 0 : count->second;
        best.push_back(std::move(seller));
    }
    // Stable, so equal counts keep the order of the menu rows: A, B, C, D with 0, 5, 0, 5 orders
    // become B, D, A, C.
    std::stable_sort(best.begin(), best.end(),
                     [](const QrBestSeller& a, const QrBestSeller& b) { return a.orders > b.orders; });
    if (best.size() > kQrBestSellers)
        best.resize(kQrBestSellers);
    co_return best;
}

// Maps menu row ids to the quantity ordered. The table id is taken by value because a coroutine
// may outlive the caller's text.
QCoro::Task<std::map<QString, qint64>> QrRestaurant::orderCounts(QString menuTable) {
    std::map<QString, qint64> counts;
    const TableSpec* orders = StaffAccess(_data.spec()).ordersTable();
    if (!orders)
        co_return counts;
    const std::string menuId = toStdString(menuTable);
    // The order's dish list is the links field that carries quantities and points at the menu
    // table; other links fields are passed over.
    const auto items =
        std::find_if(orders->fields.begin(), orders->fields.end(), [&](const FieldSpec& field) {
            return field.type == "links" && field.qty && field.link == menuId;
        });
    if (items == orders->fields.end())
        co_return counts;
    const std::string itemsKey = items->id;

    // Newest first under the limit, so the ranking follows the latest 1000 orders rather than the
    // oldest.
    RowQuery newest{.table = toQString(orders->id), .order = RowOrder::idDescending, .limit = kQrOrdersRead};
    LiveRows live = _data.liveRows();
    const QList<DbRow> rows = co_await live.query(_data.appId(), std::move(newest));
    for (const DbRow& row : rows) {
        // The bounded reader: a stored row nested without end must not exhaust the stack.
        const std::optional<Json> parsed = platform::parseJson(row.text(QStringLiteral("data")));
        if (!parsed || !parsed->is_object())
            continue;
        const Json& order = *parsed;
        // Cancelled, refused and unpaid orders are no sales: they would crown dishes nobody ate.
        if (SalesFacts::notSold().match(fields::textForm(fields::member(order, "status"))).hasMatch())
            continue;
        const Json& lines = fields::member(order, itemsKey.c_str());
        if (!lines.is_array())
            continue;
        for (const Json& line : lines) {
            // A line is either an object or a bare id: {"id": 12, "qty": 3} adds 3, while {"id":
            // 12} and a plain 12 each add 1. With a "qty" of "3" as text, only that line is
            // dropped.
            qint64 quantity = 1;
            QString key;
            if (line.is_object()) {
                key = valueText(fields::member(line, "id"));
                if (fields::has(line, "qty")) {
                    const Json& qty = fields::member(line, "qty");
                    // One bad line must not hide every other order's dishes.
                    if (!qty.is_number())
                        continue;
                    quantity = fields::truncatedInteger(qty);
                }
            } else {
                key = valueText(line);
            }
            qint64& count = counts[key];
            count = qrSaturatingAdd(count, quantity);
        }
    }
    co_return counts;
}

// Plain http addresses and data: URLs are turned down here, although bytesOf() does read data:
// URLs.
bool QrRestaurant::isPicture(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(/files/[a-z0-9]+\\.(jpg|jpeg|png|webp|gif)|https://\\S+)$"));
    // The site's own picture rules too: no quotes, brackets or Unicode spaces in an address a card paints.
    return pattern.match(text).hasMatch() && isImageRef(toStdString(text));
}

// Web addresses are not fetched: an https logo gives none, and so no colours. An uploaded one
// gives none too when no files directory was set.
QCoro::Task<std::optional<QByteArray>> QrRestaurant::bytesOf(QString reference) const {
    if (reference.startsWith(QLatin1String("data:")))
        co_return decodeDataUrl(reference);
    static const QRegularExpression uploaded(
        QStringLiteral("^/files/([a-z0-9]+\\.(jpg|jpeg|png|webp|gif))$"));
    const QRegularExpressionMatch match = uploaded.match(reference);
    if (!match.hasMatch() || !_filesDir)
        co_return std::nullopt;
    // The captured name holds no slash, so the path stays directly inside the files directory.
    QString path = QDir(*_filesDir).filePath(match.captured(1));
    auto read = [path = std::move(path)] { return qrFileBytes(path); };
    co_return co_await platform::runOffLoop(std::move(read));
}

QCoro::Task<std::optional<QImage>> QrRestaurant::decodePicture(QByteArray bytes) {
    // The closure owns the bytes, since it runs elsewhere while this coroutine is suspended.
    auto decode = [bytes = std::move(bytes)] { return qrReadPicture(bytes); };
    co_return co_await platform::runOffLoop(std::move(decode));
}

QCoro::Task<std::vector<std::string>> QrRestaurant::logoColours() const {
    const std::string* logo = _data.spec().siteValue("logo");
    if (!logo)
        co_return std::vector<std::string>{};
    QString reference = toQString(*logo);
    std::optional<QByteArray> bytes = co_await bytesOf(std::move(reference));
    if (!bytes)
        co_return std::vector<std::string>{};
    QByteArray picture = std::move(*bytes);
    // Decoding and counting share one job off the loop, so only the short list of colours comes
    // back.
    auto colours = [picture = std::move(picture)] {
        const std::optional<QImage> image = qrReadPicture(picture);
        return image ? coloursOf(*image) : std::vector<std::string>{};
    };
    co_return co_await platform::runOffLoop(std::move(colours));
}

std::vector<std::string> QrRestaurant::coloursOf(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return {};
    // A 200 × 100 logo gives 24 rows. A 1000 × 10 strip gives 0.48, rounded to 0 and raised to 1,
    // since an image needs at least one row.
    const qint64 scaledRows = std::llround(double(kQrSwatchWidth) * picture.height() / picture.width());
    const int rows = int(std::clamp<qint64>(scaledRows, 1, kQrSwatchMostRows));
    // Fast scaling picks existing pixels instead of blending neighbours, so edges add no mixed
    // colours. The loop below reads each line as QRgb, which needs the 32-bit format.
    const QImage swatch = picture.scaled(kQrSwatchWidth, rows, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    // Eight steps for each of red, green and blue make 8 × 8 × 8 = 512 groups.
    std::array<QrColourBucket, 512> buckets{};
    for (int index = 0; index < int(buckets.size()); ++index)
        buckets[std::size_t(index)].index = index;
    for (int y = 0; y < swatch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(swatch.constScanLine(y));
        for (int x = 0; x < swatch.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) < 128)
                continue;
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            const int most = std::max({r, g, b}), least = std::min({r, g, b});
            // Greys, black and white say nothing about the brand: (120, 110, 100) has a spread of
            // 20 and is skipped, (200, 50, 20) has 180 and counts.
            if (most - least < 40 || most < 40 || least > 225)
                continue;
            // The top three bits of each channel form the position: (200, 50, 20) gives 6, 1 and
            // 0, so 384 + 8 + 0 = 392.
            QrColourBucket& bucket = buckets[std::size_t((r >> 5) << 6 | (g >> 5) << 3 | (b >> 5))];
            bucket.red += r;
            bucket.green += g;
            bucket.blue += b;
            ++bucket.count;
        }
    }
    // Stable, so groups of equal size stay in position order and one logo gives the same colours
    // each time. From here on a group can no longer be found by its bits.
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const QrColourBucket& a, const QrColourBucket& b) { return a.count > b.count; });
    std::vector<std::string> taken;
    for (const QrColourBucket& bucket : buckets) {
        // Stopping is right because all later groups are as small or smaller. It also keeps empty
        // groups away from the division below.
        if (bucket.count < 6 || taken.size() == 3)
            break;
        std::string colour = rgbHex(int(bucket.red / bucket.count), int(bucket.green / bucket.count),
                                    int(bucket.blue / bucket.count));
        if (qrApart(colour, taken))
            taken.push_back(std::move(colour));
    }
    return taken;
}

} // namespace harlune
