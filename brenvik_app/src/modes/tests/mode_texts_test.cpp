/*
 * Tests the plain functions behind the app's modes: their text forms, the modes offered per
 * device, and the texts shown around a switch. Most checks are direct calls with a literal result;
 * the confirmation texts run through a table of cases compared field by field. The functions take
 * the wording as an argument, so English and Persian can be checked side by side without setting a
 * language first.
 */
#include "brenvik_app/src/modes/app_mode.h"
#include "brenvik_app/src/modes/mode_texts.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(AppModes, NamesTextFormsAndOfferedModes) {
    EXPECT_EQ(toString(AppMode::local), QStringLiteral("AppMode.local"));
    EXPECT_EQ(toString(AppMode::pair), QStringLiteral("AppMode.pair"));
    EXPECT_EQ(toString(Device::web), QStringLiteral("Device.web"));
    // Each mode must survive the way to its name and back, since that name is what the preferences
    // store.
    for (const AppMode mode : {AppMode::local, AppMode::cloud, AppMode::pair})
        EXPECT_EQ(modeNamed(modeName(mode)), mode);
    // Names match by exact case, and the longer toString() form is not a name either. Both give no
    // mode instead of a guess.
    EXPECT_EQ(modeNamed(QStringLiteral("CLOUD")), std::nullopt);
    EXPECT_EQ(modeNamed(QStringLiteral("AppMode.cloud")), std::nullopt);
    EXPECT_EQ(label(AppMode::cloud), QStringLiteral("Brenvik Cloud"));
    // The lists are compared with their order, so swapping local and cloud would fail here as well
    // as a missing mode.
    EXPECT_EQ(offeredModes(Device::computer), QList<AppMode>({AppMode::local, AppMode::cloud}));
    EXPECT_EQ(offeredModes(Device::phone), QList<AppMode>({AppMode::cloud, AppMode::pair}));
    EXPECT_EQ(offeredModes(Device::other), QList<AppMode>({AppMode::cloud}));
    // Holds only where the tests themselves run on a computer.
    EXPECT_EQ(currentDevice(), Device::computer);
}

TEST(ModeTexts, LeavingLocalModeWarnsThatTheApplicationCloses) {
    struct Case {
        const char* name;
        AppMode target;
        std::optional<AppMode> current;
        ModeWording wording;
        ModeConfirmation expected;
    };
    // The closing texts belong to leaving local mode. Coming from cloud, or from no mode at all,
    // gives the plain "Switch" texts.
    const Case cases[] = {
        {"from local, English",
         AppMode::cloud,
         AppMode::local,
         ModeWording::en,
         {QStringLiteral("Switch to “Brenvik Cloud”?"),
          QStringLiteral("Brenvik stops the AI on this computer and closes. Open it again to continue with "
                         "Brenvik Cloud."),
          QStringLiteral("Cancel"), QStringLiteral("Switch and close")}},
        {"from cloud, English",
         AppMode::local,
         AppMode::cloud,
         ModeWording::en,
         {QStringLiteral("Switch to “Run on this computer”?"),
          QStringLiteral("Brenvik switches to Run on this computer now."), QStringLiteral("Cancel"),
          QStringLiteral("Switch")}},
        {"from no mode, English",
         AppMode::local,
         std::nullopt,
         ModeWording::en,
         {QStringLiteral("Switch to “Run on this computer”?"),
          QStringLiteral("Brenvik switches to Run on this computer now."), QStringLiteral("Cancel"),
          QStringLiteral("Switch")}},
        {"from local, Persian",
         AppMode::cloud,
         AppMode::local,
         ModeWording::fa,
         {QStringLiteral("به «فضای ابری برنویک» تغییر کند؟"),
          QStringLiteral("برنویک هوش مصنوعی را روی این رایانه متوقف می\u200Cکند و بسته می\u200Cشود. برای "
                         "ادامه با فضای ابری برنویک دوباره بازش کنید."),
          QStringLiteral("انصراف"), QStringLiteral("تغییر و بستن")}},
        {"from cloud, Persian",
         AppMode::local,
         AppMode::cloud,
         ModeWording::fa,
         {QStringLiteral("به «اجرا روی همین رایانه» تغییر کند؟"),
          QStringLiteral("برنویک اکنون به اجرا روی همین رایانه تغییر می\u200Cکند."), QStringLiteral("انصراف"),
          QStringLiteral("تغییر")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target comes first and the current mode second; swapped, cloud to local would ask
        // with the closing texts.
        const ModeConfirmation asked = modeConfirmation(c.target, c.current, c.wording);
        EXPECT_EQ(asked.title, c.expected.title);
        EXPECT_EQ(asked.text, c.expected.text);
        EXPECT_EQ(asked.cancel, c.expected.cancel);
        EXPECT_EQ(asked.confirm, c.expected.confirm);
    }
}

TEST(ModeTexts, WordingsByNameWithEnglishForAnythingElse) {
    EXPECT_EQ(modeWordingNamed(QStringLiteral("fa")), ModeWording::fa);
    EXPECT_EQ(modeWordingNamed(QStringLiteral("faDigits")), ModeWording::faDigits);
    // A name that is not a known wording falls back to English instead of failing.
    EXPECT_EQ(modeWordingNamed(QStringLiteral("de")), ModeWording::en);
    // The flag picks the title: true for a panel about how the app runs, false for one that only
    // says what it can be used for.
    EXPECT_EQ(modePanelTexts(ModeWording::en, true).title, QStringLiteral("How Brenvik runs here"));
    EXPECT_EQ(modePanelTexts(ModeWording::en, false).title, QStringLiteral("Use Brenvik to"));
    EXPECT_EQ(modePanelTexts(ModeWording::fa, false).title, QStringLiteral("با برنویک"));
    EXPECT_EQ(modeLabel(AppMode::pair, ModeWording::fa), QStringLiteral("جفت شدن با رایانه\u200Cام"));
    EXPECT_EQ(loadFailureTexts(ModeWording::en).failure,
              QStringLiteral("Couldn’t load this part of Brenvik. Check your connection and try again."));
    EXPECT_EQ(loadFailureTexts(ModeWording::fa).retry, QStringLiteral("تلاش دوباره"));
}

} // namespace
} // namespace brenvik
