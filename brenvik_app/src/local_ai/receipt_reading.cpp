/*
 * Turns photos of one printed receipt into a saved order. The scan decodes the base64 photos to
 * bytes, has LocalAi read them with a fixed prompt, converts the JSON answer into a ReceiptDraft
 * and hands the draft, with the original base64 strings, to the saver. An answer that can't be
 * parsed gets one more attempt with a stricter prompt. Failures leave as exceptions, so the saver
 * is reached only after decoding, reading and conversion have gone through.
 */
#include "brenvik_app/src/local_ai/receipt_reading.h"

#include "brenvik_app/src/local_ai/local_ai.h"
#include "brenvik_app/src/local_ai/receipt_parse.h"

#include <stdexcept>

namespace brenvik {

namespace {

// The comma follows the closing quote unless `comma` is false, which the last key needs for the
// sample object to end like valid JSON. All three values go in through one arg() call, so a
// percent sign and digit inside a placeholder would not be substituted again.
QString promptLine(const char* key, const char* placeholder, bool comma = true) {
    return QStringLiteral("  \"%1\": \"%2\"%3")
        .arg(QLatin1String(key), QString::fromUtf8(placeholder), comma ? QStringLiteral(",") : QString());
}

QString buildReceiptPrompt() {
    QStringList lines = {
        QStringLiteral(
            "You are reading photos of ONE food order receipt (several photos may show the top, middle and "
            "bottom of the same receipt; lines that appear in two photos are the same line, count them "
            "once)."),
        QString(),
        QStringLiteral("Answer with ONE JSON object and nothing else: no explanation, no markdown."),
        QStringLiteral(
            "Copy text exactly as printed. Do not calculate, do not guess. Use null when something is not "
            "printed."),
        QString(),
        QStringLiteral("{"),
        promptLine("platform",
                   "who the order came from as printed, e.g. Just Eat, Deliveroo, Uber Eats, phone, or null"),
        promptLine("ref", "the order number / reference as printed, or null"),
        promptLine("name", "customer name, or null"),
        promptLine("phone", "customer phone exactly as printed (with any access code), or null"),
        promptLine("type", "Delivery or Collection"),
        promptLine("address", "delivery address lines joined with commas (without the postcode), or null"),
        promptLine("postcode", "postcode as printed, or null"),
        promptLine("notes", "customer or delivery notes / allergy notes as printed, or null"),
        promptLine("due", "the time the order is due / requested as printed, or null"),
        QStringLiteral("  \"items\": ["),
        QString::fromUtf8(
            "    {\"name\": \"item name with its options as printed\", \"qty\": 1, \"price\": \"the price "
            "printed on that line, e.g. £12.50\"}"),
        QStringLiteral("  ],"),
        promptLine("delivery_fee", "delivery fee as printed, or null"),
        promptLine("service_fee", "service / bag / small order fees added together as printed, or null"),
        promptLine("discount", "discounts / promotions as printed, or null"),
        promptLine("total", "the order total as printed, e.g. £27.80", false),
        QStringLiteral("}"),
    };
    return lines.join(QLatin1Char('\n'));
}

} // namespace

const QString& receiptPrompt() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QString prompt = buildReceiptPrompt();
    return prompt;
}

const QString& receiptRetryPrompt() {
    static const QString prompt =
        receiptPrompt() +
        QStringLiteral("\n\nReply with the JSON object only, starting with { and ending with }.");
    return prompt;
}

QByteArray decodePhoto(const QString& base64) {
    // Characters outside Latin-1 don't survive this conversion, which is why the text is converted
    // back and compared with the input below. "QUI=" passes and gives the two bytes "AB", while
    // "QUI" fails on its length of three.
    const QByteArray text = base64.toLatin1();
    // Qt's strict mode still takes unpadded text; a length that is not a multiple of four is not base64.
    if (text.size() % 4 != 0 || QString::fromLatin1(text) != base64)
        throw PhotoDecodingError();
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw PhotoDecodingError();
    return *decoded;
}

QCoro::Task<Json> LocalAi::readReceipt(std::vector<QByteArray> photos) {
    if (photos.empty())
        throw std::invalid_argument("No photos");
    if (photos.size() > 6)
        throw LocalAiException(QStringLiteral("At most 6 photos of one receipt."));
    // The photos are not moved here, because the second attempt may need them again.
    const QString first = co_await generate(receiptPrompt(), photos, 1536);
    // A parse failure falls through the empty handler to the retry below, since C++ doesn't allow
    // co_await inside a catch block. A failure of generate() itself is outside the try and ends
    // the reading at once.
    try {
        co_return parseReceiptAnswer(first);
    } catch (const ReceiptParseException&) {
    }
    const QString second = co_await generate(receiptRetryPrompt(), std::move(photos), 1536);
    try {
        co_return parseReceiptAnswer(second);
    } catch (const ReceiptParseException&) {
    }
    throw LocalAiException(QStringLiteral("The AI on this device found no order in the photos."));
}

QCoro::Task<Json> RpcReceiptScanApi::scan(QStringList photos) {
    std::vector<QByteArray> bytes;
    bytes.reserve(photos.size());
    for (const QString& photo : std::as_const(photos))
        bytes.push_back(decodePhoto(photo));
    // `_ai` is a plain pointer that this class doesn't own, so an instance passed in must outlive
    // the scan.
    LocalAi& ai = _ai ? *_ai : LocalAi::shared();
    const Json read = co_await ai.readReceipt(std::move(bytes));
    const ReceiptDraft draft = ReceiptDraft::fromJson(read);
    co_return co_await _saver->saveReceipt(draft, photos);
}

} // namespace brenvik
