// Writes PDF documents for the knowledge tests with QPdfWriter, the way an office program would lay out
// text: pdf_maker OUT PAGE... makes one page per argument, its lines separated by "\n"; the page
// "[image]" holds only a picture, like a scan without a text layer.
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: pdf_maker OUT PAGE...\n", stderr);
        return 2;
    }
    QPdfWriter writer(args[1]);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    const int lineHeight = painter.fontMetrics().height() * 3 / 2;
    for (qsizetype page = 2; page < args.size(); ++page) {
        if (page > 2)
            writer.newPage();
        if (args[page] == QLatin1String("[image]")) {
            QImage picture(600, 400, QImage::Format_RGB32);
            picture.fill(QColor(200, 120, 40));
            painter.drawImage(QPoint(100, 100), picture);
            continue;
        }
        int y = 200;
        for (const QString& line : args[page].split(QLatin1Char('\n'))) {
            painter.drawText(200, y, line);
            y += lineHeight;
        }
    }
    return painter.end() ? 0 : 1;
}
