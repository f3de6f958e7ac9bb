/*
 * Builds cards from the restaurant's inputs and a design, and has the checker confirm that they
 * scan. cardWithCheck is the core: it tries the design as asked, then its plain variant.
 * checkEveryFormat runs it over the formats to judge a design, and cards runs it over the links of
 * one request, once per module count. A card that passes only when plain still counts as passing.
 */
#include "harlune_apps/qr_cards/qr_studio.h"

#include <map>

namespace harlune {

namespace {

Json qrStudioNumber(const std::optional<QString>& number) {
    return number ? Json(platform::toStdString(*number)) : Json();
}

// Why a tested card fails, for the format it was made for.
QString qrStudioFailure(const QrFormat& format, const QrCheckResult& result) {
    // Expects a failed result. Broken rules are reported alone, and the read-back sentence is used
    // only when there are none.
    QString sentence = format.name + QStringLiteral(": ");
    if (!result.problems.isEmpty())
        return sentence + result.problems.join(QLatin1Char(' '));
    sentence += QStringLiteral("the code couldn’t be read back");
    // Print passed, so the phone reading is what failed; when print failed, the general sentence
    // covers both cases.
    if (result.print)
        sentence += QStringLiteral(" from a phone’s distance");
    return sentence + QLatin1Char('.');
}

} // namespace

QrDesign QrStudio::design() const {
    if (std::optional<QrDesign> saved = _store.load())
        return *saved;
    QrDesign first;
    first.templateId = guessTemplate();
    return first;
}

QString QrStudio::guessTemplate() const {
    return QrRestaurant::guessTemplate(_restaurant.spec());
}

QCoro::Task<QrTestedCard> QrStudio::cardWithCheck(QrCardInput input, QrDesign design, QrFormat format) {
    // The inputs aren't moved here, and the checker gets a copy of the card, because either the
    // card is returned or the inputs are needed for a second build.
    QrCardDoc doc = buildQrCard(input, design, format);
    QrCheckResult result = co_await _checker.check(doc);
    if (result.ok())
        co_return QrTestedCard{.doc = std::move(doc), .fixed = false, .result = std::move(result)};
    QrCardDoc plain = buildQrCard(input, design, format, true);
    QrCheckResult plainResult = co_await _checker.check(plain);
    // The result is the plain card's own, so `fixed` doesn't mean passed; callers must ask
    // result.ok().
    co_return QrTestedCard{.doc = std::move(plain), .fixed = true, .result = std::move(plainResult)};
}

QCoro::Task<QStringList> QrStudio::checkEveryFormat(QrDesign design, QrLink menu,
                                                    std::optional<QrLink> firstTable) {
    const std::vector<QrBestSeller> best = co_await _restaurant.bestSellers();
    std::vector<QrFormat> formats = QrFormat::all();
    if (design.format == QLatin1String("custom"))
        formats.push_back(QrFormat::of(design));
    QStringList problems;
    for (const QrFormat& format : formats) {
        // One table stands for all of them; an app without tables has its table formats tested
        // with the menu link.
        const QrLink& link = format.forTables && firstTable ? *firstTable : menu;
        QrCardInput input = _restaurant.input(link.url, link.number, best);
        const QrTestedCard tested = co_await cardWithCheck(std::move(input), design, format);
        if (!tested.result.ok())
            problems.push_back(qrStudioFailure(format, tested.result));
    }
    co_return problems;
}

QCoro::Task<QrCardSet> QrStudio::cards(std::vector<QrLink> links, QrDesign design, QrFormat format,
                                       bool check) {
    const std::vector<QrBestSeller> best = co_await _restaurant.bestSellers();
    QrCardSet set;
    // Cards of one module count scan alike, so the first of each stands for the rest.
    std::map<int, QrTestedCard> tested;
    for (const QrLink& link : links) {
        QrCardInput input = _restaurant.input(link.url, link.number, best);
        QrCardDoc doc = buildQrCard(input, design, format);
        if (check) {
            const int n = doc.n();
            // Links with module counts 25, 25 and 29 cost two checks, though each link still gets
            // its own card.
            auto found = tested.find(n);
            if (found == tested.end()) {
                QrTestedCard card = co_await cardWithCheck(input, design, format);
                found = tested.emplace(n, std::move(card)).first;
            }
            const QrTestedCard& stored = found->second;
            // Starts a new set so that cards already built are dropped. `fixed` is true because
            // cardWithCheck returns a failing result only for the plain card.
            if (!stored.result.ok())
                co_return QrCardSet{.cards = Json::array(), .result = stored.result, .fixed = true};
            // The card above was built the normal way to learn its module count; where that count
            // passed only when plain, it is replaced. One set can therefore mix both kinds, and
            // set.fixed tells that at least one is plain.
            if (stored.fixed)
                doc = buildQrCard(input, design, format, true);
            set.result = stored.result;
            set.fixed = set.fixed || stored.fixed;
        }
        set.cards.push_back(Json{{"number", qrStudioNumber(link.number)},
                                 {"url", platform::toStdString(link.url)},
                                 {"doc", doc.toJson()}});
    }
    co_return set;
}

} // namespace harlune
