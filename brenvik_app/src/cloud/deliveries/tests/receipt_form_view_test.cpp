// The receipt draft form as a person sees it: the empty draft, the reader's problems, the live sum and the
// mismatch box as they type, the collection layout, the save check's message and the locked form while the
// owner saves; pictures in light, dark and Persian.

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_draft_form.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_form_rules.h"
#include "brenvik_app/src/cloud/deliveries/tests/receipt_test_support.h"

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace receipt_form_view_cases {

// Shows the real form view over a state owned by the fixture, and keeps each draft that a save
// hands over. A test can therefore act through the controls or through the state, and compare both
// with what was saved.
class ReceiptFormViewTest : public ReceiptPageTest {
protected:
    // The form over its own state, in a scrolling-free tall window.
    ReceiptDraftFormState* showForm(ReceiptDraft draft, const QString& wording = QStringLiteral("en"),
                                    Look look = {}) {
        // A second call replaces the state, so a pointer returned by an earlier call must not be
        // used after it.
        form = std::make_unique<ReceiptDraftFormState>(
            std::move(draft), [this](ReceiptDraft kept) { return record(std::move(kept)); });
        form->setWording(wording);
        // The form takes its wording from its state, so it is shown without one.
        QQuickItem* root =
            harness->load(QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                                         "height: 1260\n  ReceiptDraftForm { objectName: \"view\"; "
                                         "width: parent.width } }"),
                          {760, 1300}, look);
        // A failed load is reported here with the harness's errors, but does not stop the
        // function. The missing view then gives a null return, which the calling test asserts on.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        // The view gets its state only after loading, so its controls fill in afterwards; tests
        // wait for an item before reading its text. The fixture keeps ownership.
        view->setProperty("form", QVariant::fromValue(form.get()));
        return form.get();
    }
    // Finishes at once and never raises the saving flag, so the form stays usable after a save
    // unless a test locks it.
    QCoro::Task<void> record(ReceiptDraft draft) {
        saved.push_back(std::move(draft));
        co_return;
    }
    // Reads the text shown in the closed dropdown. If the dropdown is missing, the result is empty
    // and the comparison fails instead of crashing.
    QString shownPlatform() {
        QQuickItem* dropdown = item(QStringLiteral("draft-platform"));
        return dropdown ? dropdown->property("displayText").toString() : QString();
    }

    std::unique_ptr<ReceiptDraftFormState> form;
    std::vector<ReceiptDraft> saved;
};

TEST_F(ReceiptFormViewTest, TheEmptyDraftAsksForEverything) {
    ASSERT_TRUE(showForm(receipt_form::emptyReceiptDraft()));
    ASSERT_TRUE(waitShown(QStringLiteral("line-qty-0")));
    EXPECT_EQ(shownPlatform(), u"Choose…");
    EXPECT_EQ(textOf(QStringLiteral("line-qty-0")), u"1");
    EXPECT_EQ(textOf(QStringLiteral("line-price-0")), u"0.00");
    EXPECT_EQ(textOf(QStringLiteral("lines-total")), u"Lines add up to £0.00");
    // These checks do not wait, so they come after the first line has appeared. The absent
    // "line-qty-1" shows that the draft starts with a single line.
    for (const char* key : {"problems", "total-mismatch", "draft-problem", "line-qty-1"})
        EXPECT_FALSE(shownNow(QString::fromLatin1(key))) << key;
    for (const char* key :
         {"draft-ref", "draft-type", "draft-name", "draft-phone", "draft-address", "draft-postcode",
          "draft-due", "draft-notes", "line-name-0", "line-remove-0", "add-line", "draft-delivery-fee",
          "draft-service-fee", "draft-discount", "draft-total", "save-receipt"})
        EXPECT_TRUE(shownNow(QString::fromLatin1(key))) << key;
    savePicture(QStringLiteral("receipt-form-empty-light"));

    // The empty draft lacks an address as well, but the missing line is checked first, so its
    // message is the one shown.
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    ASSERT_TRUE(waitShown(QStringLiteral("draft-problem")));
    EXPECT_EQ(textOf(QStringLiteral("draft-problem")), u"Add what was ordered (at least one line).");
    EXPECT_TRUE(saved.empty());
}

TEST_F(ReceiptFormViewTest, TheSumAndTheMismatchFollowTheTyping) {
    ReceiptDraft draft;
    draft.platform = QStringLiteral("Foodhub");
    draft.address = QStringLiteral("1 High St");
    // The menu id is not typed anywhere in the form; it is set here to see that it survives the
    // edits and the save.
    draft.items = {ReceiptItem{QStringLiteral("Pizza"), 1, 1000, Json(3)}};
    draft.problems = {QStringLiteral("The total is smudged"), QStringLiteral("No phone number")};
    ReceiptDraftFormState* state = showForm(draft);
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("problems")));
    EXPECT_EQ(shownPlatform(), u"Foodhub");
    // 1000 + 250 + 99 - 100 makes 1249 pence, one less than the typed total of 1250, which is
    // enough to bring up the warning.
    type(QStringLiteral("draft-delivery-fee"), QStringLiteral("2.50"));
    type(QStringLiteral("draft-service-fee"), QStringLiteral("0.99"));
    type(QStringLiteral("draft-discount"), QStringLiteral("1.00"));
    type(QStringLiteral("draft-total"), QStringLiteral("12.50"));
    EXPECT_EQ(textOf(QStringLiteral("lines-total")), u"Lines with fees add up to £12.49");
    ASSERT_TRUE(waitShown(QStringLiteral("total-mismatch")));
    savePicture(QStringLiteral("receipt-form-mismatch-light"));

    // A line that was added, named and then removed again must leave no trace: the saved draft
    // below has one item.
    ASSERT_TRUE(press(QStringLiteral("add-line")));
    ASSERT_TRUE(waitShown(QStringLiteral("line-name-1")));
    type(QStringLiteral("line-name-1"), QStringLiteral("Cola"));
    type(QStringLiteral("line-qty-1"), QStringLiteral("2"));
    ASSERT_TRUE(press(QStringLiteral("line-remove-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("line-name-1")));

    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    // The press only starts the save, so the event loop has to run until the draft arrives. It
    // carries the total as typed, 1250, not the worked-out 1249.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 1; }, 5000)) << "the mismatch never blocks";
    EXPECT_EQ(saved[0].totalPence, std::optional<qint64>(1250));
    EXPECT_EQ(saved[0].items.size(), 1u);
    EXPECT_EQ(saved[0].items[0].menuId, Json(3));
    // This change comes from the state and not from typing, and the view has to follow it. The
    // total now equals the sum, so the warning goes.
    state->setTotal(QStringLiteral("12.49"));
    EXPECT_TRUE(waitGone(QStringLiteral("total-mismatch")));
}

// Choosing collection only hides the address fields. Their texts stay in the state and go out with
// the saved draft.
TEST_F(ReceiptFormViewTest, ACollectionHidesTheAddressButKeepsIt) {
    ReceiptDraft draft = receipt_form::emptyReceiptDraft();
    draft.address = QStringLiteral("1 High St");
    draft.postcode = QStringLiteral("YO1 7HH");
    draft.items[0].name = QStringLiteral("Tea");
    ReceiptDraftFormState* state = showForm(draft);
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("segment-Collection")));
    ASSERT_TRUE(waitGone(QStringLiteral("draft-address")));
    EXPECT_FALSE(shownNow(QStringLiteral("draft-postcode")));
    EXPECT_TRUE(shownNow(QStringLiteral("draft-due")));
    // A collection skips the address check but not the one on the time, so "6pm" is still refused.
    type(QStringLiteral("draft-due"), QStringLiteral("6pm"));
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    ASSERT_TRUE(waitShown(QStringLiteral("draft-problem")));
    EXPECT_EQ(textOf(QStringLiteral("draft-problem")), u"Write the time due like 18:30.");
    savePicture(QStringLiteral("receipt-form-collection-light"));
    // No time at all is allowed, so the next save passes, and it must also clear the message left
    // by the refused one.
    state->setDue(QString());
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 1; }, 5000));
    EXPECT_FALSE(shownNow(QStringLiteral("draft-problem")));
    EXPECT_EQ(saved[0].type, u"Collection");
    EXPECT_EQ(saved[0].address, u"1 High St");
    EXPECT_EQ(saved[0].postcode, u"YO1 7HH");
}

TEST_F(ReceiptFormViewTest, WhileTheOwnerSavesTheFormIsLocked) {
    ReceiptDraft draft = receipt_form::emptyReceiptDraft();
    draft.items[0].name = QStringLiteral("Tea");
    // With a named line and no address needed, this draft would pass the checks; nothing but the
    // lock can keep it from being saved.
    draft.type = QStringLiteral("Collection");
    ReceiptDraftFormState* state = showForm(draft);
    ASSERT_TRUE(state);
    state->setSaving(true);
    // The controls follow the state with a delay, so the test waits for the button's new label
    // before asking whether they are disabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(QStringLiteral("save-receipt")) == u"Saving…"; }, 5000));
    for (const char* key : {"draft-name", "line-name-0", "draft-total", "save-receipt", "add-line"})
        EXPECT_FALSE(item(QString::fromLatin1(key))->isEnabled()) << key;
    // Whether the press lands does not matter, so its result is ignored. The frames after it give
    // a wrongly started save time to hand over its draft before the check.
    press(QStringLiteral("save-receipt"));
    runFrames();
    EXPECT_TRUE(saved.empty());
}

TEST_F(ReceiptFormViewTest, DarkAndPersianPictures) {
    ReceiptDraft draft;
    draft.platform = QStringLiteral("Brenvik");
    draft.name = QStringLiteral("Ann");
    draft.address = QStringLiteral("1 High St");
    // 2 x 1150 is 2300 against a total of 2400, so both pictures include the mismatch box.
    draft.items = {ReceiptItem{QStringLiteral("Lamb koobideh"), 2, 1150, Json()}};
    draft.totalPence = 2400;
    draft.problems = {QStringLiteral("The phone number is cut off")};
    ASSERT_TRUE(showForm(draft, QStringLiteral("en"), Look{true, false}));
    ASSERT_TRUE(waitShown(QStringLiteral("total-mismatch")));
    savePicture(QStringLiteral("receipt-form-dark"));
    // The draft was copied into the first form, so it is still whole here and the same content is
    // shown in both looks.
    ASSERT_TRUE(showForm(draft, QStringLiteral("faDigits"), Look{false, true}));
    ASSERT_TRUE(waitShown(QStringLiteral("total-mismatch")));
    EXPECT_EQ(shownPlatform(), u"برنویک");
    // The sum is 23 pounds. Only its Persian digits are checked, which leaves the place of the
    // currency sign open.
    EXPECT_TRUE(textOf(QStringLiteral("lines-total")).contains(QStringLiteral("۲۳")));
    savePicture(QStringLiteral("receipt-form-fa"));
}

} // namespace receipt_form_view_cases
} // namespace
} // namespace brenvik::deliveries_testing
