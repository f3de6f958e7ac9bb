/*
 * Checks the label sets that the chat page gets from ChatUiWords, and its message and history
 * times. The labels are taken once without a context, which means English, and once through a
 * LocalizationScope that holds Persian. The time functions receive the current moment as an
 * argument, so their results do not depend on the clock.
 */
#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/chat_ui_words.h"
#include "brenvik_app/l10n/localization_scope.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace brenvik {
namespace {

QDateTime at(int y, int m, int d, int hour, int minute) {
    return QDateTime(QDate(y, m, d), QTime(hour, minute), Qt::UTC);
}

TEST(ChatUiWords, EnglishLabelsHaveNoPersianExtras) {
    // The cast gives the null pointer the type of a QObject context; with no object to search
    // from, the English fallback applies.
    const ChatPageLabels labels = ChatUiWords::pageLabels(static_cast<const QObject*>(nullptr));
    EXPECT_EQ(labels.assistantName, u"Duz"_qs);
    EXPECT_EQ(labels.suggestions.size(), 4);
    EXPECT_EQ(labels.suggestions.last(), u"Draft a kind reply to a customer whose order was late"_qs);
    EXPECT_EQ(labels.toolNotes.used, u"Used"_qs);
    EXPECT_EQ(labels.chat.send, u"Send"_qs);
    // The optional members stay unset in English, and callers can test them as conditions.
    EXPECT_FALSE(labels.chat.messageTime);
    EXPECT_FALSE(labels.chat.history.chatTime);
    EXPECT_FALSE(labels.chat.history.dateHeaderStyle);
    EXPECT_EQ(labels.chat.seconds(3), u"3 s"_qs);
    EXPECT_EQ(labels.picturesSent(1), u"(📷 a picture)"_qs);
}

TEST(ChatUiWords, PersianLabelsFollowTheInstalledWording) {
    LocalizationScope root;
    root.setLocale(u"fa"_qs);
    // Declared after root so that it is destroyed first and root does not delete a child on the
    // stack.
    QObject page(&root);
    const ChatPageLabels labels = ChatUiWords::pageLabels(&page);
    EXPECT_EQ(labels.assistantName, u"آوا"_qs);
    EXPECT_EQ(labels.pictureTooLarge,
              u"عکسی بزرگ‌تر از ۶ مگابایت کنار گذاشته شد."_qs);
    EXPECT_EQ(labels.chat.history.groupLastWeek, u"۷ روز گذشته"_qs);
    EXPECT_EQ(labels.chat.seconds(12), u"۱۲ ثانیه"_qs);
    EXPECT_EQ(labels.chat.history.noMatch(u"t 5"_qs), u"هیچ گفتوگویی با «t 5» پیدا نشد."_qs);
    EXPECT_EQ(labels.tooManyPictures(4), u"حداکثر ۴ عکس در هر پیام."_qs);
    // ASSERT stops the test here, because dateHeaderStyle is dereferenced further down.
    ASSERT_TRUE(labels.chat.messageTime);
    ASSERT_TRUE(labels.chat.history.chatTime);
    ASSERT_TRUE(labels.chat.history.dateHeaderStyle);
    EXPECT_EQ(labels.chat.history.dateHeaderStyle->fontSize, 12.5);
    EXPECT_EQ(labels.chat.history.dateHeaderStyle->inkBlend, 0.45);
    // plain Persian also counts as Persian wording
    EXPECT_TRUE(ChatUiWords::historyLabels(AppLocalizationsFa()).chatTime);
    EXPECT_FALSE(ChatUiWords::chatLabels(AppLocalizationsEn()).messageTime);
}

// The two dates lie on either side of the Persian new year: 20 March 2025 is 30 Esfand 1403 and 21
// March is 1 Farvardin 1404. On the same day both functions give only the time. For the day
// before, messageTime gives day, month and time, while historyTime gives weekday and full date.
TEST(ChatUiWords, MessageTime) {
    const QDateTime now = at(2025, 3, 21, 18, 0);
    EXPECT_EQ(ChatUiWords::messageTime(at(2025, 3, 21, 9, 5), now), u"۰۹:۰۵"_qs);
    EXPECT_EQ(ChatUiWords::messageTime(at(2025, 3, 20, 14, 5), now), u"۳۰ اسفند، ۱۴:۰۵"_qs);
    EXPECT_EQ(ChatUiWords::historyTime(at(2025, 3, 21, 9, 5), now), u"۰۹:۰۵"_qs);
    EXPECT_EQ(ChatUiWords::historyTime(at(2025, 3, 20, 9, 5), now),
              u"پنج‌شنبه ۳۰ اسفند ۱۴۰۳"_qs);
}

} // namespace
} // namespace brenvik
