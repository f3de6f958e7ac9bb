// Every card the builder makes for the two fixture businesses, on every format with every template and
// layout, against documents reviewed once and kept in tests/fixtures/golden; and every one of those cards
// proved to scan, at print resolution and as a phone sees it. HARLUNE_WRITE_GOLDENS=1 writes the files anew
// (then review the difference before keeping it).
#include "harlune_apps/qr_cards/qr_card_doc.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_scan_check.h"
#include "harlune_apps/qr_cards/tests/qr_fixture_cards.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::qr_card_golden_test {
namespace {

using namespace harlune::testing::qr_fixture_cards;
using platform::testing::runTask;

struct GoldenCase {
    FixtureBusiness business;
    QrFormat format;
};

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (const FixtureBusiness& business : fixtureBusinesses())
        for (const QrFormat& format : fixtureFormats())
            cases.push_back({business, format});
    return cases;
}

std::string goldenName(const ::testing::TestParamInfo<GoldenCase>& info) {
    return (info.param.business.key + QLatin1Char('_') + info.param.format.id).toStdString();
}

// Every template the builder knows (the nine offered and the AI one) with every layout.
std::vector<const QrTemplate*> allTemplates() {
    std::vector<const QrTemplate*> templates = QrTemplate::catalogue();
    templates.push_back(QrTemplate::byId(QStringLiteral("ai")));
    return templates;
}

QrDesign designFor(const GoldenCase& c, const QrTemplate& cardTemplate, const QrLayout& layout) {
    QrDesign design = c.business.design;
    design.templateId = cardTemplate.id;
    design.layout = layout.id;
    design.format = c.format.id;
    if (c.format.id == QLatin1String("custom")) {
        design.width = c.format.w;
        design.height = c.format.h;
    }
    return design;
}

std::string cardKey(const QrTemplate& cardTemplate, const QrLayout& layout) {
    return (cardTemplate.id + QLatin1Char('/') + layout.id).toStdString();
}

// "template/layout" -> the card document, in a fixed order.
Json cardsOf(const GoldenCase& c) {
    Json cards = Json::object();
    for (const QrTemplate* cardTemplate : allTemplates())
        for (const QrLayout& layout : QrLayout::all())
            cards[cardKey(*cardTemplate, layout)] =
                buildQrCard(c.business.inputFor(c.format), designFor(c, *cardTemplate, layout), c.format)
                    .toJson();
    return cards;
}

QString goldenPath(const GoldenCase& c) {
    return platform::testing::sourcePath(
        QStringLiteral(QR_GOLDEN_FIXTURES "/%1_%2.json").arg(c.business.key, c.format.id));
}

class QrCardGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(QrCardGolden, EveryTemplateAndLayoutBuildsTheReviewedDocument) {
    const Json cards = cardsOf(GetParam());
    // Persian and Arabic letters missing from a card face still get a face that shapes them.
    static const QRegularExpression shapingFallback(QStringLiteral(R"re("Vazirmatn",(sans-serif|serif)$)re"));
    for (const auto& [key, doc] : cards.items())
        for (const Json& op : doc["ops"]) {
            if (op["t"] != "text")
                continue;
            const QString font = QString::fromStdString(op["font"].get<std::string>());
            EXPECT_TRUE(shapingFallback.match(font).hasMatch()) << key << ": " << font.toStdString();
        }
    QFile file(goldenPath(GetParam()));
    if (qEnvironmentVariableIntValue("HARLUNE_WRITE_GOLDENS") == 1) {
        QDir().mkpath(platform::testing::sourcePath(QStringLiteral(QR_GOLDEN_FIXTURES)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(cards.dump(1)) + '\n');
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << file.fileName().toStdString();
    const Json golden = Json::parse(file.readAll().toStdString());
    ASSERT_EQ(golden.size(), cards.size());
    for (const auto& [key, doc] : golden.items()) {
        ASSERT_TRUE(cards.contains(key)) << key;
        EXPECT_EQ(cards[key].dump(), doc.dump()) << key << " differs from its reviewed document";
    }
}

TEST_P(QrCardGolden, EveryCardReadsBackAtPrintResolutionAndFromAPhonesDistance) {
    ZxingScanChecker checker([](QString reference) -> QCoro::Task<std::optional<QByteArray>> {
        co_return fixturePictureBytes(reference);
    });
    const GoldenCase& c = GetParam();
    for (const QrTemplate* cardTemplate : allTemplates())
        for (const QrLayout& layout : QrLayout::all()) {
            const QrCardDoc doc =
                buildQrCard(c.business.inputFor(c.format), designFor(c, *cardTemplate, layout), c.format);
            const QrCheckResult result = runTask(checker.check(doc));
            const std::string key = cardKey(*cardTemplate, layout);
            EXPECT_TRUE(result.print) << key << " does not read back at 300 dpi";
            EXPECT_TRUE(result.phone) << key << " does not read back from a phone's distance";
        }
}

INSTANTIATE_TEST_SUITE_P(Cards, QrCardGolden, ::testing::ValuesIn(goldenCases()), goldenName);

} // namespace
} // namespace harlune::testing::qr_card_golden_test
