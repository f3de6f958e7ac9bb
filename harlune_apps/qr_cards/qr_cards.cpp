#include "harlune_apps/qr_cards/qr_cards.h"

#include "harlune_model/apps/look/site_colours.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace harlune {

namespace {

constexpr char16_t kEllipsis = u'\u2026';
constexpr double kRtlFactor = 0.5;

// One character as the width estimate counts it: a whole surrogate pair, or a single unit.
struct CardCodePoint {
    qsizetype offset = 0;
    char32_t code = 0;
};

std::vector<CardCodePoint> cardCodePointsOf(QStringView text) {
    std::vector<CardCodePoint> points;
    points.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back({i, QChar::surrogateToUcs4(unit, text[i + 1])});
            ++i;
        } else {
            points.push_back({i, unit.unicode()});
        }
    }
    return points;
}

qsizetype cardCodePointCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The family's width factor before the text is looked at: condensed faces are narrow, Cormorant a little
// wider, other serif stacks (and, through "sans-serif", most stacks) a little narrower than Inter.
double familyWidthFactor(const QString& family, bool upper) {
    static const QRegularExpression condensed(QStringLiteral("anton|bebas|oswald|condensed|league gothic"));
    static const QRegularExpression serifLike(
        QStringLiteral("serif|fraunces|playfair|lora|garamond|newsreader"));
    const QString lower = family.toLower();
    double factor = 0.56;
    if (lower.contains(condensed))
        factor = 0.43;
    else if (lower.contains(QLatin1String("cormorant")))
        factor = 0.47;
    else if (lower.contains(serifLike))
        factor = lower.startsWith(QLatin1String("\"inter")) ? 0.56 : 0.53;
    if (upper && factor > 0.45)
        factor *= 1.12;
    return factor;
}

double charWidthFactor(char32_t c, double base) {
    switch (c) {
    case U' ':
        return 0.28;
    case U'i':
    case U'l':
    case U'.':
    case U',':
    case U':':
    case U';':
    case U'!':
    case U'|':
    case U'\'':
        return 0.5 * base;
    case U'm':
    case U'w':
    case U'M':
    case U'W':
    case U'@':
        return 1.45 * base;
    default:
        if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
            return 1.12 * base;
        return base;
    }
}

// The running sum of character widths in em, continued from `sum`, so a line grown word by word adds up
// exactly as a fresh measure of the whole line would.
double widthUnits(QStringView text, double base, double tracking, double sum = 0) {
    for (const CardCodePoint& point : cardCodePointsOf(text))
        sum += charWidthFactor(point.code, base) + tracking;
    return sum;
}

bool isRtlUnit(char16_t u) {
    return (u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
}

QStringList cardWordsOf(const QString& text) {
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || platform::ecma::isSpace(text[i]);
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

struct CardWrapWord {
    QString text;
    bool rtl = false;
};

// Greedy wrap: a word joins the line when the joined line still fits boxW, else it starts the next line;
// a word wider than the box stands alone. Line widths are carried along, so long texts stay linear.
QStringList wrapCardWords(const std::vector<CardWrapWord>& words, double base, double tracking, double size,
                          double boxW) {
    QStringList lines;
    QString line;
    double lineUnits = 0;
    bool lineRtl = false;
    for (const CardWrapWord& word : words) {
        if (line.isEmpty()) {
            line = word.text;
            lineRtl = word.rtl;
            lineUnits = widthUnits(line, lineRtl ? kRtlFactor : base, tracking);
            continue;
        }
        const bool joinedRtl = lineRtl || word.rtl;
        const double joinedBase = joinedRtl ? kRtlFactor : base;
        // A line that turns right-to-left with this word is measured afresh at the other factor.
        const double lineSoFar = joinedRtl == lineRtl ? lineUnits : widthUnits(line, joinedBase, tracking);
        const double joinedUnits =
            widthUnits(word.text, joinedBase, tracking, widthUnits(u" ", joinedBase, tracking, lineSoFar));
        if (joinedUnits * size <= boxW) {
            line.append(u' ').append(word.text);
            lineUnits = joinedUnits;
            lineRtl = joinedRtl;
        } else {
            lines.append(line);
            line = word.text;
            lineRtl = word.rtl;
            lineUnits = widthUnits(line, lineRtl ? kRtlFactor : base, tracking);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// Clamped, with an undefined ratio (a zero or infinite width) read as `otherwise`.
double clampedRatio(double value, double low, double high, double otherwise) {
    if (std::isnan(value))
        return otherwise;
    return std::clamp(value, low, high);
}

// The longest start of the line, never shorter than one character and never ending in white space, whose
// width with "…" is at most 1.25 boxW, followed by "…". Prefix sums keep this linear in the line.
QString cutWithEllipsis(const QString& line, double familyBase, double tracking, double size, double boxW) {
    const std::vector<CardCodePoint> points = cardCodePointsOf(line);
    const std::size_t count = points.size();
    std::vector<double> plainUnits(count + 1, 0);
    std::vector<double> rtlUnits(count + 1, 0);
    std::vector<bool> rtlSoFar(count + 1, false);
    for (std::size_t i = 0; i < count; ++i) {
        plainUnits[i + 1] = plainUnits[i] + charWidthFactor(points[i].code, familyBase) + tracking;
        rtlUnits[i + 1] = rtlUnits[i] + charWidthFactor(points[i].code, kRtlFactor) + tracking;
        rtlSoFar[i + 1] = rtlSoFar[i] || (points[i].code <= 0xFFFF && isRtlUnit(char16_t(points[i].code)));
    }
    const auto widthWithEllipsis = [&](std::size_t end) {
        const bool rtl = rtlSoFar[end];
        const double base = rtl ? kRtlFactor : familyBase;
        const double units =
            (rtl ? rtlUnits[end] : plainUnits[end]) + charWidthFactor(kEllipsis, base) + tracking;
        return units * size;
    };
    std::size_t end = count;
    while (end > 1 && 0.8 * widthWithEllipsis(end) > boxW) {
        --end;
        while (end > 1 && platform::ecma::isSpaceCode(points[end - 1].code))
            --end;
    }
    const qsizetype units = end < count ? points[end].offset : line.size();
    return line.left(units) + QChar(kEllipsis);
}

} // namespace

double QrCards::textWidth(const QString& text, const QString& family, double size, double tracking,
                          bool upper) {
    const double base = isRtl(text) ? kRtlFactor : familyWidthFactor(family, upper);
    return widthUnits(text, base, tracking) * size;
}

bool QrCards::isRtl(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isRtlUnit(c.unicode()); });
}

CardTextFit QrCards::fit(const QString& text, const QString& family, int lines, bool upper, double boxH,
                         double leading, double maxSize, double minSize, double tracking, double boxW) {
    const QString shown = upper ? text.toUpper() : text;
    const double base = familyWidthFactor(family, upper);
    std::vector<CardWrapWord> words;
    for (const QString& word : cardWordsOf(shown))
        words.push_back({word, isRtl(word)});
    const auto wrapAt = [&](double size) { return wrapCardWords(words, base, tracking, size, boxW); };
    const auto width = [&](const QString& line, double size) {
        return textWidth(line, family, size, tracking, upper);
    };

    double size = maxSize;
    while (size >= minSize - 1e-9) {
        QStringList wrapped = wrapAt(size);
        const auto count = wrapped.size();
        const bool fits = count <= lines &&
                          double(std::max<qsizetype>(count, 1)) * size * leading <= boxH + 1e-6 &&
                          std::all_of(wrapped.begin(), wrapped.end(),
                                      [&](const QString& line) { return width(line, size) <= boxW + 1e-6; });
        if (fits)
            return CardTextFit{false, std::move(wrapped), size, 1};
        if (size == minSize)
            break;
        const double next = std::max(0.94 * size, minSize);
        // An infinite or negative size never shrinks; give up on the steps rather than loop.
        if (!(next < size))
            break;
        size = next;
    }

    CardTextFit result;
    result.size = std::min(minSize, boxH / leading);
    result.lines = wrapAt(result.size);
    const double room = std::floor(boxH / (result.size * leading));
    int most = 1;
    if (room > 1)
        most = room >= double(lines) ? lines : int(room);
    most = std::max(most, 1);
    if (result.lines.size() > most) {
        const QStringList overflow = result.lines.mid(most - 1);
        result.lines = result.lines.mid(0, most - 1);
        result.lines.append(overflow.join(u' '));
    }
    if (result.lines.isEmpty())
        return result;

    QString& last = result.lines.last();
    result.squeeze = clampedRatio(boxW / width(last, result.size), 0, 1, 1);
    if (result.squeeze < 0.8) {
        last = cutWithEllipsis(last, base, tracking, result.size, boxW);
        result.squeeze = clampedRatio(boxW / width(last, result.size), 0.8, 1, 1);
        result.cut = true;
    }
    return result;
}

QString cleanCardText(const QString& text, int max) {
    const QString clean = platform::ecma::oneLine(text);
    const qsizetype limit = std::max(max, 0);
    if (cardCodePointCount(clean) <= limit)
        return clean;
    const std::vector<CardCodePoint> points = cardCodePointsOf(clean);
    return platform::ecma::trimRight(clean.left(points[std::size_t(limit)].offset));
}

QString cleanCardText(const Json& value, int max) {
    if (value.is_null() || value.is_discarded())
        return QString();
    if (value.is_string())
        return cleanCardText(platform::stringOf(value), max);
    return cleanCardText(platform::dumpJsonQ(value), max);
}

std::string darken(std::string_view colour, double min) {
    std::string result(colour);
    for (int step = 0; step < 12; ++step) {
        if (contrastRatio(result, "#FFFFFF") >= min)
            break;
        result = mixColour(result, "#000000", 0.12);
    }
    return result;
}

} // namespace harlune
