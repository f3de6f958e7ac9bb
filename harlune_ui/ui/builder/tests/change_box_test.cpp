/*
 * Drives ChangeBoxModel without any QML, running its coroutine tasks to their end against a fake
 * service that records each change as one string. A text change is recorded as "anything 5 <text>"
 * and a picture change as "look 5 [<text>] <base64>", so the tests can compare whole strings or
 * their parts. The box reaches the service through the model set in SetUp(), and its troubles come
 * back as toasts on that model.
 */
#include "harlune_ui/ui/builder/change_box_model.h"

#include "harlune_ui/ui/builder/tests/wizard_fixture.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using platform::testing::runTask;

// Makes a real PNG, since the box has to decode it to learn its width. The height stays at 10
// because only the width decides whether a picture is scaled.
QByteArray pngOfWidth(int width) {
    QImage image(width, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ChangeBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.appsService = &apps;
        box.setModel(&model);
        box.setAppId(5);
    }

    WizardAppModel model;
    WizardApps apps;
    ChangeBoxModel box;
};

TEST_F(ChangeBoxTest, BlanksSendNothingAndAChangeClearsTheFieldWhateverTheAnswer) {
    // Text is trimmed before it is judged, so three spaces count as nothing to send.
    box.text()->setText(QStringLiteral("   "));
    runTask(box.makeChangeTask());
    EXPECT_TRUE(apps.changes.isEmpty());

    // The call itself succeeds here. An answer with text in it is treated as trouble and shown
    // with a prefix, and the field is cleared all the same.
    apps.changeAnswer = QStringLiteral("I could not find that page.");
    box.text()->setText(QStringLiteral("  Add a gallery page "));
    runTask(box.makeChangeTask());
    EXPECT_EQ(apps.changes, QStringList{QStringLiteral("anything 5 Add a gallery page")});
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The AI had trouble: I could not find that page.")});
    EXPECT_EQ(box.text()->text(), QString());
    EXPECT_FALSE(box.locked());
}

TEST_F(ChangeBoxTest, AFailedCallShowsItsSentenceAndTheBoxWorksAgain) {
    // A thrown UserError is shown as its bare sentence, without the "The AI had trouble" prefix
    // that a returned answer gets. The lock must be released on this path too, or the box would
    // stay unusable.
    apps.failChange = [] { throw platform::UserError(QStringLiteral("The app is not running.")); };
    box.text()->setText(QStringLiteral("Make it green"));
    runTask(box.makeChangeTask());
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The app is not running.")});
    EXPECT_FALSE(box.locked());
}

TEST_F(ChangeBoxTest, ASuggestionReplacesTheTextAndSendsNothing) {
    box.text()->setText(QStringLiteral("old"));
    // Suggestions are counted from zero, so 4 is the last of the five.
    box.useSuggestion(4);
    EXPECT_EQ(box.text()->text(), QStringLiteral("Change the slogan to “Fresh every day”"));
    EXPECT_TRUE(apps.changes.isEmpty());
    EXPECT_EQ(box.suggestions().size(), 5);
    EXPECT_EQ(box.suggestions().first(), QStringLiteral("Make it dark and luxurious"));
}

TEST_F(ChangeBoxTest, BusyLocksTheBox) {
    box.setBusy(true);
    box.text()->setText(QStringLiteral("Make it green"));
    // Running the task directly, without a button, shows that the model itself refuses while busy
    // and does not rely on a disabled control.
    runTask(box.makeChangeTask());
    EXPECT_TRUE(apps.changes.isEmpty());
    EXPECT_TRUE(box.locked());
    box.setBusy(false);
    EXPECT_FALSE(box.locked());
}

TEST_F(ChangeBoxTest, ALookChangeSendsThePictureAndKeepsTheText) {
    struct Case {
        const char* name;
        QByteArray picked;
        bool reencoded;
    };
    // The two widths sit on either side of the bound: 1280 is sent byte for byte, while 1281 is
    // scaled down to 1280 and encoded again as PNG. Bytes that can't be decoded are passed on
    // unchanged.
    const QByteArray narrow = pngOfWidth(1280);
    const QByteArray wide = pngOfWidth(1281);
    const QByteArray broken("not a picture");
    for (const Case& c : {Case{"1280 wide", narrow, false}, Case{"1281 wide", wide, true},
                          Case{"undecodable", broken, false}}) {
        SCOPED_TRACE(c.name);
        apps.changes.clear();
        // The coroutine takes the bytes as its parameter: a capture would end with the lambda that made it.
        box.setPicturePick([picked = c.picked] {
            return
                [](QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> { co_return bytes; }(picked);
        });
        box.text()->setText(QString());
        runTask(box.lookLikePictureTask());
        ASSERT_EQ(apps.changes.size(), 1);
        // Splitting "look 5 [] <base64>" at spaces puts the picture in field 3. This works because
        // the text is empty here: words between the brackets would shift the fields.
        const QString sent = apps.changes.first().section(QLatin1Char(' '), 3);
        EXPECT_TRUE(apps.changes.first().startsWith(QStringLiteral("look 5 [] ")));
        const QByteArray bytes = QByteArray::fromBase64(sent.toLatin1());
        if (c.reencoded) {
            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
            EXPECT_EQ(image.width(), 1280);
        } else {
            EXPECT_EQ(bytes, c.picked);
        }
    }
    // The service gets the trimmed text, but the field keeps its spaces and is not cleared, unlike
    // after makeChangeTask(). The picker from the last case is still in place.
    box.text()->setText(QStringLiteral(" like this "));
    runTask(box.lookLikePictureTask());
    EXPECT_TRUE(apps.changes.last().startsWith(QStringLiteral("look 5 [like this] ")));
    EXPECT_EQ(box.text()->text(), QStringLiteral(" like this "));
    // Nothing picked, nothing sent.
    apps.changes.clear();
    box.setPicturePick([]() -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
    runTask(box.lookLikePictureTask());
    EXPECT_TRUE(apps.changes.isEmpty());
}

} // namespace
} // namespace harlune::ui::testing
