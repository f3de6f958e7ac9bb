// The receipt form's rules: typed money and quantities, the sums and the mismatch warning, the save checks
// in their order, the cleaned draft and the platform choices, over the form state itself.

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_draft_form.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_form_rules.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_words.h"
#include "platform/testing/run_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace receipt_form_rules_cases {

using platform::testing::runTask;
using receipt_form::emptyReceiptDraft;
using receipt_form::parsePence;

// One typed text and the pence it must read as. An empty optional means the text is no amount at
// all, which is not the same as an amount of 0.
struct PenceCase {
    const char* name;
    QString text;
    std::optional<qint64> pence;
};

// The amount has to be rounded from the digits as written, half a penny going away from zero.
// "1.005" gives 101, though the nearest double lies just below 1.005 and would round to 100, while
// "1.0049" stays at 100. An exponent counts as a number, so "1.5e1" is 15 pounds, 1500 pence; text
// that overflows or is infinite gives no value instead of a clamped one.
TEST(ReceiptFormRules, ParsePenceReadsTypedMoney) {
    const PenceCase cases[] = {
        {"plain", QStringLiteral("12.50"), 1250},
        {"pound sign and grouping", QStringLiteral("£1,234.50"), 123450},
        {"persian digits and decimal sign", QStringLiteral("۱۲٫۵"), 1250},
        {"arabic digits and thousands sign", QStringLiteral("١٬٢٣٤٫٥٠"), 123450},
        {"spaces inside", QStringLiteral(" £ 3 .5 "), 350},
        {"half a penny up", QStringLiteral("0.005"), 1},
        {"half a penny away from zero below", QStringLiteral("-0.005"), -1},
        {"whole pounds", QStringLiteral("7"), 700},
        {"half a penny exactly as written", QStringLiteral("1.005"), 101},
        {"just under half a penny", QStringLiteral("1.0049"), 100},
        {"no whole part", QStringLiteral(".5"), 50},
        {"exponent", QStringLiteral("1.5e1"), 1500},
        {"empty", QString(), std::nullopt},
        {"only signs", QStringLiteral("£ ,"), std::nullopt},
        {"words", QStringLiteral("twelve"), std::nullopt},
        {"infinite", QStringLiteral("inf"), std::nullopt},
        {"overflowing", QStringLiteral("1e400"), std::nullopt},
        {"two points", QStringLiteral("1.2.3"), std::nullopt},
        {"a lone point", QStringLiteral("."), std::nullopt},
    };
    // Two optionals are equal only if both are empty or both hold the same number, so a parser
    // returning 0 for "£ ," or "twelve" fails here.
    for (const PenceCase& c : cases)
        EXPECT_EQ(parsePence(c.text), c.pence) << c.name;
    // The way back from pence writes two decimals and no pound sign. At -5 the whole part is zero
    // and cannot carry the minus, so the sign has to be written on its own; an unset amount gives
    // blank text, not "0.00".
    EXPECT_EQ(receipt_form::penceText(1250), u"12.50");
    EXPECT_EQ(receipt_form::penceText(0), u"0.00");
    EXPECT_EQ(receipt_form::penceText(-5), u"-0.05");
    EXPECT_EQ(receipt_form::penceText(std::nullopt), u"");
}

// Text that is no whole number falls back to 1, so a misread quantity still counts its line once.
// A typed 0 is a whole number and stays 0, which takes the line out of the sum.
TEST(ReceiptFormRules, AQuantityThatIsNoWholeNumberCountsOne) {
    const std::pair<QString, qint64> cases[] = {
        {QStringLiteral(" 3 "), 3}, {QStringLiteral("۲"), 2}, {QStringLiteral("1.5"), 1},
        {QStringLiteral("two"), 1}, {QString(), 1},           {QStringLiteral("0"), 0},
    };
    for (const auto& [text, qty] : cases)
        EXPECT_EQ(receipt_form::quantityOf(text), qty) << text.toStdString();
}

// A form over a delivery of one 10.00 line to an address.
struct FormCase {
    const char* name;
    // Texts as a person types them; {} leaves the field blank, which means no such fee, discount
    // or total.
    QString deliveryFee, serviceFee, discount, total;
    QString sum;
    bool mismatch;
};

// The second row works out as 1000 + 250 + 99 - 100 = 1249 pence. A total of 12.49 agrees, and
// 12.50 warns, as there is no tolerance even for one penny. A blank total has nothing to be
// compared with, so it never warns. The sum's wording changes from "Lines" to "Lines with fees" as
// soon as a fee is typed.
TEST(ReceiptFormRules, TheSumFollowsFeesAndTheMismatchOnlyWarns) {
    const FormCase cases[] = {
        {"lines only", {}, {}, {}, {}, QStringLiteral("Lines add up to £10.00"), false},
        {"fees and discount, total agrees", QStringLiteral("2.50"), QStringLiteral("0.99"),
         QStringLiteral("1.00"), QStringLiteral("12.49"), QStringLiteral("Lines with fees add up to £12.49"),
         false},
        {"a penny off", QStringLiteral("2.50"), QStringLiteral("0.99"), QStringLiteral("1.00"),
         QStringLiteral("12.50"), QStringLiteral("Lines with fees add up to £12.49"), true},
        {"empty total",
         QStringLiteral("2.50"),
         {},
         {},
         {},
         QStringLiteral("Lines with fees add up to £12.50"),
         false},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptDraft draft;
        // A delivery with neither address nor postcode is refused on saving, so the address leaves
        // the mismatch as the one thing that could stop the saves below.
        draft.address = QStringLiteral("1 High St");
        draft.items = {ReceiptItem{QStringLiteral("Pizza"), 1, 1000, Json()}};
        int saved = 0;
        // The callback holds a reference to the counter, so the counter is declared before the
        // form and outlives it.
        ReceiptDraftFormState form(draft, [&saved](ReceiptDraft) -> QCoro::Task<void> {
            ++saved;
            co_return;
        });
        form.setDeliveryFee(c.deliveryFee);
        form.setServiceFee(c.serviceFee);
        form.setDiscount(c.discount);
        form.setTotal(c.total);
        EXPECT_EQ(form.sumText(), c.sum);
        EXPECT_EQ(form.mismatch(), c.mismatch);
        runTask(form._save());
        // Each row must be handed over once, the mismatching one included, and must leave no
        // problem text: the warning and the save checks are separate.
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(form.problem(), u"");
    }
    // These forms are never saved, so they get an empty callback. Without a named line there is
    // nothing to hold the total against, and 5.00 next to a sum of 0.00 gives no warning.
    ReceiptDraftFormState form(emptyReceiptDraft(), {});
    form.setTotal(QStringLiteral("5.00"));
    EXPECT_FALSE(form.mismatch()) << "a total with no named line";
    ReceiptDraft draft;
    draft.items = {ReceiptItem{QStringLiteral("Pizza"), 1, 1000, Json()}};
    // The total comes with the draft here instead of being typed, and is compared all the same:
    // 1250 against 1 x 1000. The message names both amounts.
    draft.totalPence = 1250;
    EXPECT_EQ(
        ReceiptDraftFormState(draft, {}).mismatchText(),
        u"The total (£12.50) isn’t what the lines and fees add up to (£10.00). Check the prices, quantities, "
        u"fees and any discount.");
}

struct CheckCase {
    const char* name;
    QString type, address, postcode, due, itemName;
    // Empty when the draft must pass and be handed over.
    QString problem;
};

// The checks go lines, address, time due, and stop at the first failure. The first row breaks all
// three rules and must report the missing line; the second names the line but keeps the other two
// faults, and must report the address. Swapping two checks changes one of these messages.
TEST(ReceiptFormRules, TheSaveChecksRunInOrderAndOnlyAPassingDraftIsHandedOver) {
    const QString noItems = QStringLiteral("Add what was ordered (at least one line).");
    const QString noAddress = QStringLiteral("A delivery needs its address.");
    const QString badDue = QStringLiteral("Write the time due like 18:30.");
    const QString delivery = QStringLiteral("Delivery");
    const QString collection = QStringLiteral("Collection");
    const QString street = QStringLiteral("1 High St");
    const QString pizza = QStringLiteral("Pizza");
    // The time needs a colon and two minute digits, while the hour may have one: "9:05" passes,
    // "18.30" and "18:3" do not. Persian digits are accepted, and a field of spaces counts as no
    // time given.
    const CheckCase cases[] = {
        {"no named line comes first", delivery, {}, {}, QStringLiteral("6pm"), {}, noItems},
        {"delivery without address or postcode", delivery, {}, {}, QStringLiteral("6pm"), pizza, noAddress},
        {"postcode alone is an address", delivery, {}, QStringLiteral("yo1 7hh"), {}, pizza, {}},
        {"collection needs neither", collection, {}, {}, {}, pizza, {}},
        {"due 9:05", delivery, street, {}, QStringLiteral("9:05"), pizza, {}},
        {"due 18:30", delivery, street, {}, QStringLiteral("18:30"), pizza, {}},
        {"due in persian digits", delivery, street, {}, QStringLiteral("۱۸:۳۰"), pizza, {}},
        {"due 18.30", delivery, street, {}, QStringLiteral("18.30"), pizza, badDue},
        {"due 6pm", delivery, street, {}, QStringLiteral("6pm"), pizza, badDue},
        {"due 18:3", delivery, street, {}, QStringLiteral("18:3"), pizza, badDue},
        {"due blank", delivery, street, {}, QStringLiteral("  "), pizza, {}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ReceiptDraft> handed;
        ReceiptDraftFormState form(emptyReceiptDraft(), [&handed](ReceiptDraft draft) -> QCoro::Task<void> {
            handed.push_back(std::move(draft));
            co_return;
        });
        form.setType(c.type);
        form.setAddress(c.address);
        form.setPostcode(c.postcode);
        form.setDue(c.due);
        form.setLine(0, QStringLiteral("name"), c.itemName);
        // The price is set in every row, also where the name is missing: a price alone does not
        // make a line count as ordered.
        form.setLine(0, QStringLiteral("price"), QStringLiteral("4.00"));
        runTask(form._save());
        EXPECT_EQ(form.problem(), c.problem);
        // A save has one of two outcomes: a message and no draft, or no message and exactly one
        // draft.
        EXPECT_EQ(handed.size(), c.problem.isEmpty() ? 1u : 0u);
    }
}

// Cleaning happens on the way out. Texts lose their outer spaces and line breaks, Persian digits
// become Western ones, the postcode goes to capitals, and nameless lines are left out. What the
// form does not edit, such as the menu id and the reader's problems, passes through as it came.
TEST(ReceiptFormRules, TheSavedDraftIsCleaned) {
    ReceiptDraft read;
    read.platform = QStringLiteral("Deliveroo");
    read.items = {ReceiptItem{QStringLiteral("Lamb"), 2, 850, Json(41)},
                  ReceiptItem{QStringLiteral("Bag"), 1, 10, Json()}};
    read.problems = {QStringLiteral("The total is smudged")};
    std::optional<ReceiptDraft> handed;
    ReceiptDraftFormState form(read, [&handed](ReceiptDraft draft) -> QCoro::Task<void> {
        handed = std::move(draft);
        co_return;
    });
    form.setRef(QStringLiteral("  DR-12 "));
    form.setName(QStringLiteral(" Ann "));
    form.setPhone(QStringLiteral(" ۰۷۷۰۰ ۹۰۰۱۱۱ "));
    form.setAddress(QStringLiteral(" 1 High St\n"));
    form.setPostcode(QStringLiteral(" yo1 ۷hh "));
    form.setDue(QStringLiteral(" ۱۸:۳۰ "));
    form.setNotes(QStringLiteral(" ring twice "));
    // A word is no whole number, so the quantity falls back to 1, replacing the 2 that was read.
    form.setLine(0, QStringLiteral("qty"), QStringLiteral("two"));
    // A name of spaces counts as none, so this line is dropped from the saved draft although it
    // still has its price of 10 pence.
    form.setLine(1, QStringLiteral("name"), QStringLiteral("  "));
    // The new line goes to the end. The blanked line still holds row 1 in the form, which makes
    // the new one row 2.
    form.addLine();
    form.setLine(2, QStringLiteral("name"), QStringLiteral(" Tea "));
    // A named line without a price is kept at 0 pence; a blank price does not stop the save.
    form.setLine(2, QStringLiteral("price"), QString());
    // A blank fee is saved as unset, not as 0, and so differs from the "£2" below, which becomes
    // 200.
    form.setServiceFee(QStringLiteral("  "));
    form.setDeliveryFee(QStringLiteral("£2"));
    runTask(form._save());
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->platform, u"Deliveroo");
    EXPECT_EQ(handed->ref, u"DR-12");
    EXPECT_EQ(handed->name, u"Ann");
    EXPECT_EQ(handed->phone, u"07700 900111");
    EXPECT_EQ(handed->address, u"1 High St");
    EXPECT_EQ(handed->postcode, u"YO1 7HH");
    EXPECT_EQ(handed->due, std::optional<QString>(QStringLiteral("18:30")));
    EXPECT_EQ(handed->notes, u"ring twice");
    const std::vector<ReceiptItem> items{ReceiptItem{QStringLiteral("Lamb"), 1, 850, Json(41)},
                                         ReceiptItem{QStringLiteral("Tea"), 1, 0, Json()}};
    EXPECT_EQ(handed->items, items) << "the nameless priced line is dropped, its menu id kept on the others";
    EXPECT_EQ(handed->deliveryFeePence, std::optional<qint64>(200));
    EXPECT_EQ(handed->serviceFeePence, std::nullopt);
    EXPECT_EQ(handed->discountPence, std::nullopt);
    EXPECT_EQ(handed->totalPence, std::nullopt);
    EXPECT_EQ(handed->problems, read.problems);

    // The higher row goes first, because removing row 0 would move the last line down to row 1.
    // Saving did not take the nameless line out of the form, so it is the one that remains.
    form.removeLine(2);
    form.removeLine(0);
    // Without the reset, the draft from the first save would still be here and look like a second
    // handover.
    handed.reset();
    runTask(form._save());
    EXPECT_FALSE(handed) << "only the nameless line is left";
    EXPECT_EQ(form.problem(), u"Add what was ordered (at least one line).");
}

// The owner of the form raises and lowers the saving flag. While it is up, a save returns without
// calling the callback; once it is down, the same form saves normally.
TEST(ReceiptFormRules, WhileSavingNothingIsHandedOverAndTheButtonSaysSo) {
    int saved = 0;
    ReceiptDraft draft;
    // A collection with a named line passes the checks without an address, so only the flag can
    // hold back the first save.
    draft.type = QStringLiteral("Collection");
    draft.items = {ReceiptItem{QStringLiteral("Pizza"), 1, 900, Json()}};
    ReceiptDraftFormState form(draft, [&saved](ReceiptDraft) -> QCoro::Task<void> {
        ++saved;
        co_return;
    });
    form.setSaving(true);
    EXPECT_EQ(form.saveLabel(), u"Saving…");
    runTask(form._save());
    EXPECT_EQ(saved, 0);
    form.setSaving(false);
    EXPECT_EQ(form.saveLabel(), u"Save the order");
    runTask(form._save());
    EXPECT_EQ(saved, 1);
}

// Takes the labels in the order offered. A choice without a label gives an empty string and not a
// gap, so it still shows up in the comparison.
QStringList labels(const QVariantList& choices) {
    QStringList found;
    for (const QVariant& choice : choices)
        found.append(choice.toMap().value(QStringLiteral("label")).toString());
    return found;
}

// The known platforms keep a fixed order. A platform read from the receipt that is not among them
// follows "Other", and "Choose…" comes last, only while nothing is chosen.
TEST(ReceiptFormRules, PlatformChoicesOfferTheReadOneAfterOtherAndChooseOnlyWhileEmpty) {
    const QStringList known{QStringLiteral("Shop"),      QStringLiteral("Website"),
                            QStringLiteral("Phone"),     QStringLiteral("Brenvik"),
                            QStringLiteral("Deliveroo"), QStringLiteral("Just Eat"),
                            QStringLiteral("Uber Eats"), QStringLiteral("Other")};
    ReceiptDraftFormState empty(emptyReceiptDraft(), {});
    EXPECT_EQ(labels(empty.platformItems()), known + QStringList{QStringLiteral("Choose…")});
    empty.setPlatform(QStringLiteral("Shop"));
    EXPECT_EQ(labels(empty.platformItems()), known);

    ReceiptDraft read = emptyReceiptDraft();
    read.platform = QStringLiteral("Foodhub");
    ReceiptDraftFormState unknown(read, {});
    EXPECT_EQ(labels(unknown.platformItems()), known + QStringList{QStringLiteral("Foodhub")});
    // Clearing the choice brings "Choose…" back but does not drop the read platform: the list
    // remembers what the draft came with, so a person can return to it.
    unknown.setPlatform(QString());
    EXPECT_EQ(labels(unknown.platformItems()),
              (known + QStringList{QStringLiteral("Foodhub"), QStringLiteral("Choose…")}));

    unknown.setWording(QStringLiteral("fa"));
    const QStringList persian = labels(unknown.platformItems());
    // Labels follow the wording one by one: the fourth has a Persian form, while the fifth keeps
    // its Latin name.
    EXPECT_EQ(persian[3], u"برنویک");
    EXPECT_EQ(persian[4], u"Deliveroo");
    EXPECT_EQ(labels(unknown.typeItems()),
              (QStringList{QStringLiteral("ارسال"), QStringLiteral("تحویل حضوری")}));
}

TEST(ReceiptFormRules, TheEmptyDraftStartsWithOneLineAtNothing) {
    ReceiptDraftFormState form(emptyReceiptDraft(), {});
    // The tester listens to the model from here on and aborts the run if a later insert, removal
    // or change breaks the model's rules.
    QAbstractItemModelTester tester(form.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(form.lines()->rowCount(), 1);
    const QModelIndex first = form.lines()->index(0);
    EXPECT_EQ(first.data(ReceiptLinesModel::QtyRole).toString(), u"1");
    EXPECT_EQ(first.data(ReceiptLinesModel::PriceRole).toString(), u"0.00");
    EXPECT_EQ(form.sumText(), u"Lines add up to £0.00");
    EXPECT_EQ(form.platform(), u"");
    EXPECT_EQ(form.type(), u"Delivery");

    // The spy counts from here: one added line and three edited fields make four signals, so each
    // edit has to announce itself exactly once.
    QSignalSpy changed(&form, &ReceiptDraftFormState::changed);
    form.addLine();
    form.setLine(1, QStringLiteral("qty"), QStringLiteral("3"));
    form.setLine(1, QStringLiteral("name"), QStringLiteral("Tea"));
    form.setLine(1, QStringLiteral("price"), QStringLiteral("1.20"));
    EXPECT_EQ(changed.count(), 4);
    // 3 x 120 is 360 pence; the untouched first line adds 1 x 0.
    EXPECT_EQ(form.sumText(), u"Lines add up to £3.60");
    // Removing row 0 moves the named line up to its place. Row 7 does not exist, and asking to
    // remove it changes nothing.
    form.removeLine(0);
    form.removeLine(7);
    EXPECT_EQ(form.lines()->rowCount(), 1);
    EXPECT_EQ(form.lines()->index(0).data(ReceiptLinesModel::NameRole).toString(), u"Tea");
}

// The two Persian wordings differ in their numbers: "fa" leaves the digits of a phrase as given,
// "faDigits" turns them Persian. Money has Persian digits already under "fa". A no-break space
// ties the number to its unit, so a line never breaks between them.
TEST(ReceiptWords, PersianMoneyAndPhrasesTakeTheirDigits) {
    EXPECT_EQ(receiptMoney(QStringLiteral("en"), 1249), u"£12.49");
    EXPECT_NE(receiptMoney(QStringLiteral("fa"), 1249).indexOf(QStringLiteral("۱۲")), -1);
    EXPECT_EQ(countOutOf(QStringLiteral("fa"), QStringLiteral("2"), QStringLiteral("5")), u"2 از 5");
    EXPECT_EQ(countOutOf(QStringLiteral("faDigits"), QStringLiteral("2"), QStringLiteral("5")), u"۲ از ۵");
    EXPECT_EQ(kilometresText(QStringLiteral("faDigits"), QStringLiteral("3")), u"۳\u00A0کیلومتر");
    EXPECT_EQ(kilometresText(QStringLiteral("fa"), QStringLiteral("3")), u"3\u00A0کیلومتر");
    EXPECT_EQ(receiptWord(QStringLiteral("receiptPhotos"), QStringLiteral("faDigits"), {QStringLiteral("3")}),
              u"رسید (۳ عکس)");
}

} // namespace receipt_form_rules_cases
} // namespace
} // namespace brenvik
