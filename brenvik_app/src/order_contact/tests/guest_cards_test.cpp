// The guest's confirmation cards: which codes are ready, and the e-mail and phone flows against the stand-in.

#include "brenvik_app/src/order_contact/guest_order_email_card.h"
#include "brenvik_app/src/order_contact/guest_order_phone_card.h"
#include "brenvik_app/src/order_contact/tests/order_contact_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::order_contact_testing {
namespace {

TEST(GuestOrderCodes, OnlySixDigitsAreReadyAndLocalDigitsAreReadAsAscii) {
    const struct {
        QString typed;
        bool ready = false;
    } cases[] = {
        {QStringLiteral("123456"), true},
        {QStringLiteral("  123456 "), true},
        {QStringLiteral("۱۲۳۴۵۶"), true},
        {QStringLiteral("١٢٣٤٥٦"), true},
        {QStringLiteral("123 456"), false},
        {QStringLiteral("12345"), false},
        {QStringLiteral("12345a"), false},
        {QStringLiteral("1234567"), false},
        {QString(), false},
    };
    for (const auto& item : cases)
        EXPECT_EQ(GuestOrderVerificationCard::isCodeReady(item.typed), item.ready)
            << item.typed.toStdString();
    EXPECT_EQ(GuestOrderVerificationCard::normalisedCode(QStringLiteral(" ۰۱۲٣٤٥ ")),
              QStringLiteral("012345"));
}

class GuestCardsTest : public OrderContactTest {};

TEST_F(GuestCardsTest, AnEmailCodeTypedInPersianDigitsConfirmsTheAddress) {
    readyOwner();
    const auto api = contactApi(QStringLiteral("guest-token"));
    GuestOrderEmailCard card;
    card.setApi(api);
    QSignalSpy verified(&card, &GuestOrderVerificationCard::verified);
    EXPECT_EQ(card.requestLabel(), QStringLiteral("Send email code"));
    EXPECT_EQ(card.title(), QStringLiteral("Get order messages by email"));
    runTask(card.run(false));
    ASSERT_TRUE(card.sent()) << card.error().toStdString();
    EXPECT_EQ(card.requestLabel(), QStringLiteral("Send another code"));
    EXPECT_EQ(card.notice(), QStringLiteral("Check your email for a code. It expires in 10 minutes."));

    const QString code = QString::fromStdString(contactCodes().value("email_code", std::string()));
    ASSERT_EQ(code.size(), 6);
    const QString wrong = code == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000");
    card.setCode(wrong);
    runTask(card.run(true));
    EXPECT_EQ(card.error(), QStringLiteral("That code is incorrect or expired. Ask for a new code."));
    EXPECT_EQ(card.code(), wrong);
    EXPECT_EQ(verified.count(), 0);

    QString persian;
    for (const QChar digit : code)
        persian += QChar(0x06F0 + digit.digitValue());
    card.setCode(persian);
    ASSERT_TRUE(card.codeReady());
    runTask(card.run(true));
    EXPECT_EQ(verified.count(), 1);
    EXPECT_TRUE(card.error().isEmpty());
    // The service compares the code exactly (the log masks it): the ASCII digits arrived.
    EXPECT_EQ(contactRequests("POST", "/message-email/confirm").size(), 2u);
    EXPECT_EQ(runTask(api->fetch()).value("contact_email_verified", false), true);
}

TEST_F(GuestCardsTest, AFailedTextRequestKeepsTheFirstLabelAndShowsItsReason) {
    readyOwner();
    closeContact();
    GuestOrderPhoneCard card;
    card.setApi(contactApi());
    EXPECT_EQ(card.channel(), QStringLiteral("text"));
    runTask(card.run(false));
    EXPECT_FALSE(card.sent());
    EXPECT_FALSE(card.busy());
    EXPECT_EQ(card.requestLabel(), QStringLiteral("Send text code"));
    EXPECT_EQ(card.error(), QStringLiteral("Contact is closed for this order."));
}

TEST_F(GuestCardsTest, APressWhileARequestRunsDoesNothing) {
    readyOwner();
    GuestOrderPhoneCard card;
    card.setApi(contactApi());
    card.act(false);
    EXPECT_TRUE(card.busy());
    card.act(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.busy(); }, 10000));
    EXPECT_TRUE(card.sent());
    EXPECT_EQ(contactRequests("POST", "/message-phone").size(), 1u);
    EXPECT_EQ(contactCodes().value("phone_code", std::string()).size(), 6u);
}

} // namespace
} // namespace brenvik::order_contact_testing
