/*
 * Calls the QR designer's rows over a hosted engine and follows a design through them: read the
 * studio, make cards, save, read again. The answers are checked against the method contracts as
 * well as by value. Design changes start from the design the studio just answered, so the tests
 * don't depend on its full list of fields. Background pictures are also looked up on disk in the
 * app's files folder, and a second app shows what is kept per app.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "platform/testing/checkout_paths.h"
#include "tools/standins/cloud/control/contracts.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The QR designer's rows over a hosted engine, called as the designer calls them.
class QrRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addQrMethods(rows); }

    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        // Reported as a problem so that a missing contract fails the test instead of passing it.
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
    Json studio(qint64 app) { return call(QStringLiteral("business.qrStudio"), Json{{"app", app}}); }
    // The format is taken from the design itself so the two can't disagree, and "check" asks for
    // the scan check whose result the first test reads.
    Json cards(qint64 app, const Json& design, const char* which = "menu") {
        return call(QStringLiteral("business.qrCards"), Json{{"design", design},
                                                             {"format", design["format"]},
                                                             {"which", which},
                                                             {"check", true},
                                                             {"app", app}});
    }
    Json art(qint64 app, const char* wish) {
        return call(QStringLiteral("business.designQrArt"),
                    Json{{"wish", wish}, {"format", "tent_a6"}, {"app", app}});
    }
    // The file of a "/files/<name>" picture of the app.
    QString fileOf(qint64 app, const Json& art) {
        // Drops the seven characters of "/files/", leaving the bare file name to look up in the
        // app's folder.
        return QDir(model->appsManager().filesDir(app))
            .filePath(QString::fromStdString(art.get<std::string>()).mid(7));
    }
};

TEST_F(QrRowsTest, TheStudioAnswersWhatTheDesignerReadsAndItsCardsPassTheScanCheck) {
    const qint64 app = makeApp("restaurant", "Olive");
    const Json answer = studio(app);
    EXPECT_FALSE(contractProblem("business.qrStudio", answer));
    EXPECT_TRUE(answer["design"].is_object());
    for (const char* list : {"templates", "formats", "layouts"}) {
        ASSERT_TRUE(answer[list].is_array()) << list;
        EXPECT_FALSE(answer[list].empty()) << list;
        // Only the first entry of each list is looked at here.
        EXPECT_TRUE(answer[list][0].contains("id") && answer[list][0].contains("name")) << list;
    }
    EXPECT_TRUE(answer["tables"].is_array());
    EXPECT_EQ(answer["origin"], QStringLiteral("https://app%1.standin.brenvik.test").arg(app).toStdString());
    EXPECT_EQ(answer["ai"], Json({{"variations", 3}, {"price_pence", 250}}));
    // An app without any run yet answers an empty list, not null.
    EXPECT_EQ(answer["variations"], Json::array());

    const Json made = cards(app, answer["design"]);
    EXPECT_FALSE(contractProblem("business.qrCards", made));
    ASSERT_TRUE(made["cards"].is_array());
    ASSERT_FALSE(made["cards"].empty());
    const Json& doc = made["cards"][0]["doc"];
    EXPECT_TRUE(doc["w"].is_number());
    EXPECT_TRUE(doc["ops"].is_array());
    // The default design must already scan, before anyone has edited it.
    EXPECT_EQ(made["check"]["ok"], true);
    EXPECT_TRUE(made["fixed"].is_boolean());
    // The same design makes the same cards.
    EXPECT_EQ(cards(app, answer["design"])["cards"], made["cards"]);
}

TEST_F(QrRowsTest, ASavedDesignIsTheStudiosNextDesign) {
    const qint64 app = makeApp("restaurant", "Olive");
    Json design = studio(app)["design"];
    // Lower case on purpose: the studio stores the colour in upper case, so later reads are
    // compared with the saved answer and not with what was sent.
    design["accent"] = "#24558a";
    design["cta"] = "Scan for the menu";
    const Json saved = call(QStringLiteral("business.saveQrDesign"), Json{{"design", design}, {"app", app}});
    EXPECT_FALSE(contractProblem("business.saveQrDesign", saved));
    EXPECT_EQ(saved["design"]["accent"], "#24558A");
    EXPECT_EQ(saved["design"]["cta"], "Scan for the menu");
    EXPECT_EQ(studio(app)["design"], saved["design"]);

    // The rest of the design is still valid, so the missing picture alone causes the refusal.
    design["art"] = "/files/nothere.png";
    EXPECT_EQ(refusal(QStringLiteral("business.saveQrDesign"), Json{{"design", design}, {"app", app}}),
              "That design’s picture is gone. Choose another.");
    // The refused save must leave the earlier design in place.
    EXPECT_EQ(studio(app)["design"], saved["design"]);
}

TEST_F(QrRowsTest, BackgroundsArePicturesOfTheAppThatADesignCanUse) {
    const qint64 app = makeApp("restaurant", "Olive");
    // A second app, to tell what depends on the wish from what is stored per app.
    const qint64 other = makeApp("cafe", "Beans");
    const Json first = art(app, "Olive branches");
    EXPECT_FALSE(contractProblem("business.designQrArt", first));
    ASSERT_EQ(first["variations"].size(), 3u);
    for (const Json& variation : first["variations"]) {
        const QString path = fileOf(app, variation["art"]);
        EXPECT_TRUE(QString::fromStdString(variation["art"].get<std::string>()).startsWith("/files/qrart"));
        // Decoding the file proves that a real picture was written, not just a name listed.
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    // Another run adds three more; the same wish elsewhere makes the same pictures.
    EXPECT_EQ(art(app, "Olive branches")["variations"].size(), 6u);
    // The run number is the stored count divided by three: 0 / 3 = 0 at first, then 3 / 3 = 1. It
    // is part of each picture's seed, so the second run makes new names instead of overwriting the
    // first.
    EXPECT_EQ(studio(app)["variations"].size(), 6u);
    // The seed holds wish, format, run and position but not the app, so the other app's first run
    // matches this app's first run.
    EXPECT_EQ(art(other, "Olive branches")["variations"], first["variations"]);
    // Still three after the six above, since the lists are stored under a key for each app.
    EXPECT_EQ(studio(other)["variations"].size(), 3u);

    Json design = studio(app)["design"];
    // Any picture of an earlier run can be chosen, as its file stays in the app's folder.
    design["art"] = first["variations"][1]["art"];
    const Json saved = call(QStringLiteral("business.saveQrDesign"), Json{{"design", design}, {"app", app}});
    EXPECT_EQ(saved["design"]["art"], first["variations"][1]["art"]);
}

TEST_F(QrRowsTest, AnUnknownAppIsRefused) {
    EXPECT_EQ(refusal(QStringLiteral("business.qrStudio"), Json{{"app", 999}}), "No such website.");
    // The empty wish is no obstacle; the unknown app is what gets refused.
    EXPECT_EQ(refusal(QStringLiteral("business.designQrArt"), Json{{"wish", ""}, {"app", 999}}),
              "No such website.");
    // Without an app the call must fail with some sentence; its wording is not fixed here.
    EXPECT_FALSE(refusal(QStringLiteral("business.qrCards"), Json::object()).isEmpty());
}

} // namespace
