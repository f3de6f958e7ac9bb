#pragma once

#include "harlune_apps/qr_cards/qr_card_input.h"
#include "harlune_apps/qr_cards/qr_design.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// Two fixture businesses the card tests build every format, template and layout for: an English grill with
// a logo in the code, photos, an offer and table cards, and a Persian café whose name, small line, dishes
// and offer run right to left, set in its website's font, with its own colour and code size.
namespace harlune::testing::qr_fixture_cards {

struct FixtureBusiness {
    QString key; // names the golden files
    QrCardInput menuInput;
    QString tableUrl;
    QString tableNumber;
    QrDesign design;

    // The card input for a format: a table card on formats with one card per table.
    QrCardInput inputFor(const QrFormat& format) const {
        QrCardInput input = menuInput;
        if (format.forTables) {
            input.link = tableUrl;
            input.table = tableNumber;
        }
        return input;
    }
};

inline FixtureBusiness englishGrill() {
    FixtureBusiness business;
    business.key = QStringLiteral("harbour");
    QrCardInput& input = business.menuInput;
    input.name = QStringLiteral("Harbour Kitchen & Grill");
    input.link = QStringLiteral("https://harbour-kitchen.example/menu?from=qr");
    input.tagline = QStringLiteral("Seafood, grill and Sunday roasts");
    input.address = QStringLiteral("harbour-kitchen.example");
    input.photos.logo = QStringLiteral("/files/logo.png");
    input.photos.hero = QStringLiteral("/files/hero.jpg");
    input.photos.dishes = {{QStringLiteral("Fish & chips"), QStringLiteral("/files/fish.jpg")},
                           {QStringLiteral("Mixed grill"), QStringLiteral("/files/grill.jpg")},
                           {QStringLiteral("Sticky toffee pudding"), QStringLiteral("/files/pudding.png")}};
    input.siteAccent = QStringLiteral("#0E7C86");
    input.siteFamily = QStringLiteral(R"("Playfair Display","Georgia","Vazirmatn",serif)");
    input.siteFontQuery = QStringLiteral("Playfair+Display:wght@600;700");
    business.tableUrl = QStringLiteral("https://harbour-kitchen.example/t/12?from=qr");
    business.tableNumber = QStringLiteral("12");
    QrDesign& design = business.design;
    design.offer = QStringLiteral("2-for-1 cocktails on Fridays");
    design.centreLogo = true;
    return business;
}

inline FixtureBusiness persianCafe() {
    FixtureBusiness business;
    business.key = QStringLiteral("bahar");
    QrCardInput& input = business.menuInput;
    input.name = QStringLiteral("کافه بهار نارنج");
    input.link = QStringLiteral("https://bahar-naranj.example/menu");
    input.tagline = QStringLiteral("صبحانه و غذای خانگی ایرانی");
    input.address = QStringLiteral("bahar-naranj.example");
    input.photos.hero = QStringLiteral("/files/hero.jpg");
    input.photos.dishes = {{QStringLiteral("کشک بادمجان"), QStringLiteral("/files/kashk.jpg")},
                           {QStringLiteral("قورمه سبزی"), QStringLiteral("/files/ghormeh.webp")}};
    input.siteAccent = QStringLiteral("#8E2A2A");
    input.siteFamily = QStringLiteral(R"("Vazirmatn",sans-serif)");
    input.siteFontQuery = QStringLiteral("Vazirmatn:wght@400;700");
    business.tableUrl = QStringLiteral("https://bahar-naranj.example/t/%DB%B7");
    business.tableNumber = QStringLiteral("۷");
    QrDesign& design = business.design;
    design.accent = QStringLiteral("#2E7D32");
    design.offer = QStringLiteral("۱۰٪ تخفیف سفارش اول");
    design.kicker = QStringLiteral("نان تازه هر صبح");
    design.font = QStringLiteral("website");
    design.qrMm = 30;
    return business;
}

inline std::vector<FixtureBusiness> fixtureBusinesses() {
    return {englishGrill(), persianCafe()};
}

// The eight fixed formats, then an own size.
inline std::vector<QrFormat> fixtureFormats() {
    std::vector<QrFormat> formats = QrFormat::all();
    formats.push_back(QrFormat::custom(120, 170));
    return formats;
}

// Pictures of the fixture files, drawn here: a logo of two strong colours on transparent, and photos of
// soft gradients with a few shapes, as real photos would be.
inline QByteArray fixturePictureBytes(const QString& reference) {
    const bool logo = reference.contains(QStringLiteral("logo"));
    QImage picture(logo ? 240 : 640, logo ? 240 : 480, QImage::Format_ARGB32);
    picture.fill(logo ? Qt::transparent : QColor(0xC8, 0x9B, 0x6A));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const int seed = int(qHash(reference) % 200);
    if (logo) {
        painter.setBrush(QColor(0x0E, 0x7C, 0x86));
        painter.drawEllipse(10, 10, 220, 220);
        painter.setBrush(QColor(0xF2, 0xA5, 0x41));
        painter.drawEllipse(70, 70, 100, 100);
    } else {
        QLinearGradient fill(0, 0, picture.width(), picture.height());
        fill.setColorAt(0, QColor(40 + seed, 90, 60));
        fill.setColorAt(1, QColor(230, 200 - seed / 2, 150));
        painter.fillRect(picture.rect(), fill);
        painter.setBrush(QColor(250, 240, 220));
        painter.drawEllipse(picture.width() / 4, picture.height() / 4, picture.width() / 2,
                            picture.height() / 2);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, reference.endsWith(QStringLiteral(".png")) || logo ? "PNG" : "JPG");
    return bytes;
}

} // namespace harlune::testing::qr_fixture_cards
