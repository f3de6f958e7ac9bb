#include "harlune_model/print/ticket_text_painter.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <stdexcept>

namespace harlune {

namespace {

constexpr double kTicketFontBase = 22;
constexpr double kTicketLineHeight = 1.25;
// Wide enough that only forced breaks end a line when measuring a text's natural width.
constexpr double kTicketUnboundedWidth = 1e6;

// Fonts are sized in points against a device of 72 dots an inch, so a point is exactly one printer dot
// whatever the screen of the machine says (2835 dots a metre reads back as 72 dots an inch).
constexpr int kTicketDotsPerMeter = 2835;

const QImage& ticketMeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(kTicketDotsPerMeter);
        image.setDotsPerMeterY(kTicketDotsPerMeter);
        return image;
    }();
    return device;
}

QStringList loadTicketFonts() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw std::logic_error("ticket pictures need a QGuiApplication");
    // The fonts ship inside the program, so a picture looks the same on every machine. Arabic script
    // comes first: its font also carries the digits and punctuation Persian text uses.
    QStringList families;
    for (const char* file :
         {":/harlune/print/fonts/NotoSansArabic-Regular.ttf", ":/harlune/print/fonts/NotoSansArabic-Bold.ttf",
          ":/harlune/print/fonts/NotoSans-Regular.ttf", ":/harlune/print/fonts/NotoSans-Bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0)
            throw std::runtime_error(std::string("the ticket font ") + file + " did not load");
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families.append(family);
    }
    return families;
}

Qt::Alignment ticketTextAlignment(TicketAlign align, bool rightToLeft) {
    // QTextLayout takes left and right as they look, not as start and end of the text direction.
    switch (align) {
    case TicketAlign::center:
        return Qt::AlignHCenter;
    case TicketAlign::right:
        return rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    case TicketAlign::left:
        break;
    }
    return rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

TicketTextPainter::TicketTextPainter(const QString& text, bool bold, TicketSize size, TicketAlign align,
                                     bool rightToLeft)
    : _rightToLeft(rightToLeft) {
    const double pixels = fontSize(size);
    _lineHeight = pixels * kTicketLineHeight;

    QFont font;
    font.setFamilies(families());
    font.setPointSizeF(pixels);
    font.setWeight(bold || size == TicketSize::big ? QFont::Bold : QFont::Normal);
    // Hinting and sub-pixel rendering follow the machine's settings unless fixed here.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);

    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);

    _layout = std::make_unique<QTextLayout>(shown, font, &ticketMeasureDevice());
    QTextOption option(ticketTextAlignment(align, rightToLeft));
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _layout->setTextOption(option);
    _layout->setCacheEnabled(true);
}

TicketTextPainter::TicketTextPainter(TicketTextPainter&&) noexcept = default;
TicketTextPainter& TicketTextPainter::operator=(TicketTextPainter&&) noexcept = default;
TicketTextPainter::~TicketTextPainter() = default;

double TicketTextPainter::lineUp(double lineWidth) {
    double widest = 0;
    double top = 0;
    _layout->beginLayout();
    for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
        line.setLineWidth(lineWidth);
        // Each line gets a box of the line height with the glyphs centred in it.
        line.setPosition(QPointF(0, top + (_lineHeight - line.height()) / 2));
        top += _lineHeight;
        widest = std::max(widest, line.naturalTextWidth());
    }
    _layout->endLayout();
    // An empty text still takes one line.
    _height = std::max(top, _lineHeight);
    return widest;
}

void TicketTextPainter::layout(double minWidth, double maxWidth) {
    maxWidth = std::max(maxWidth, 1.0);
    minWidth = std::clamp(minWidth, 0.0, maxWidth);
    const double natural = lineUp(kTicketUnboundedWidth);
    _width = std::clamp(natural, minWidth, maxWidth);
    // Again at the final width, so that wrapping and alignment happen inside it.
    lineUp(_width);
}

void TicketTextPainter::paint(QPainter& painter, QPointF at) const {
    painter.setPen(Qt::black);
    _layout->draw(&painter, at);
}

double TicketTextPainter::fontSize(TicketSize size) {
    switch (size) {
    case TicketSize::tall:
        return kTicketFontBase * 1.4;
    case TicketSize::big:
        return kTicketFontBase * 1.9;
    case TicketSize::normal:
        break;
    }
    return kTicketFontBase;
}

QStringList TicketTextPainter::families() {
    static const QStringList loaded = loadTicketFonts();
    return loaded;
}

} // namespace harlune
