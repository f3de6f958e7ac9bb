/*
 * Checks how a phone field turns typed text and a chosen country into one international number,
 * first through the C++ class and then through the QML item in a window. The conversion runs on a
 * plain table of inputs, while the other tests use a fixture that controls the region and device
 * locales a starting country is picked from. Field tests follow one order: set controller and
 * country, call start(), then choose or type, and read the number. The form's text, held in a
 * TextController outside the field, is the state shared by both.
 */
#include "brenvik_app/src/cloud/ui/contact_phone_field.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QJSValue>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace brenvik;
using harlune::ui::TextController;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

namespace {

// The region and the device's locales are process-wide: each test sets its own and puts them back.
class PhoneFieldTest : public ::testing::Test {
protected:
    // Every fixture test begins in the uk region with an en-GB device, so a field given no initial
    // country starts at GB.
    PhoneFieldTest() { setDevice(ServerRegion::uk, {"en-GB"}); }
    // The locale function saved at construction goes back, and the region is left unset.
    ~PhoneFieldTest() override {
        Countries::deviceLocales = _platformLocales;
        clearCurrentRegionForTesting();
    }

    static void setDevice(std::optional<ServerRegion> region, const QStringList& locales) {
        if (region)
            setCurrentRegion(*region);
        else
            clearCurrentRegionForTesting();
        // The list is captured by copy because the function stays installed after setDevice
        // returns and its argument may be gone.
        Countries::deviceLocales = [locales] { return locales; };
    }

private:
    // Member initialisers run before the constructor body, so this holds the platform's function
    // before setDevice replaces it. Saving it inside the body after that call would keep the
    // test's own function.
    std::function<QStringList()> _platformLocales = Countries::deviceLocales;
};

// Needs no fixture, as the country is passed in with each row rather than picked from region or
// locales.
TEST(ContactPhoneNumber, becomesOneInternationalNumber) {
    struct Case {
        const char* typed;
        const char* country;
        const char* full;
    };
    // Outer blanks go and digits become ASCII first; a number starting with "+" or "00" then stays
    // as it is, otherwise one leading zero is dropped and the dialling code put in front. "  07700
    // 900123 \n" with GB becomes "07700 900123", then "7700 900123", then "+447700 900123". Text
    // that is empty after trimming gives an empty result, without a dialling code.
    const Case cases[] = {
        {"07700 900123", "GB", "+447700 900123"},
        {"+44 7700 900123", "GB", "+44 7700 900123"},
        {"0044 7700 900123", "GB", "0044 7700 900123"},
        {"  07700 900123 \n", "GB", "+447700 900123"},
        // A Persian keyboard types its own digits; the Arabic-Indic ones are read as well.
        {"۰۷۷۰۰ ۹۰۰۱۲۳", "GB", "+447700 900123"},
        {"٠٧٧٠٠-٩٠٠١٢٣", "GB", "+447700-900123"},
        {"۰۰۴۴۷۷۰۰۹۰۰۱۲۳", "GB", "00447700900123"},
        {"+۹۸ ۹۱۲", "GB", "+98 912"},
        {"09123456789", "IR", "+989123456789"},
        {"09123456789", "ir", "+989123456789"},
        {"5551234567", "us", "+15551234567"},
        // Only one leading zero goes; brackets, dashes and spaces stay.
        {"007", "GB", "007"},
        {"0 20 7946 0000", "GB", "+44 20 7946 0000"},
        {"(020) 7946-0000", "GB", "+44(020) 7946-0000"},
        // "Other" and codes that are not offered add no dialling code.
        {"0123", "", "123"},
        {"0123", "XX", "123"},
        {"abc", "DE", "+49abc"},
        {"", "GB", ""},
        {"   ", "GB", ""},
        {"0", "GB", "+44"},
        {"+", "GB", "+"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContactPhoneField::international(c.typed, c.country), c.full)
            << c.typed << " " << c.country;
}

TEST_F(PhoneFieldTest, startsWithTheGivenCountryElseTheRegionElseTheDevice) {
    struct Case {
        const char* initial;
        std::optional<ServerRegion> region;
        QStringList locales;
        const char* country;
    };
    // A given country wins if it is offered, whatever its case or outer blanks. In the uk region
    // the first locale with a usable country decides: ja-JP is passed over as Japan is not
    // offered, so fr-FR gives FR. An Iranian locale does not give IR there, and falls back to GB
    // just as an empty list does.
    const Case cases[] = {
        {"IR", ServerRegion::uk, {"en-GB"}, "IR"},
        {"ir", ServerRegion::uk, {"en-GB"}, "IR"},
        {"gb", ServerRegion::ir, {"fa-IR"}, "GB"},
        {" de ", ServerRegion::uk, {"en-GB"}, "DE"},
        // In the ir region Iran wins over the device's locales.
        {"", ServerRegion::ir, {"de-DE", "en-GB"}, "IR"},
        {"XX", ServerRegion::ir, {"en-US"}, "IR"},
        // No region set reads as the ir region.
        {"", std::nullopt, {"en-US"}, "IR"},
        {"", ServerRegion::uk, {"ja-JP", "fr-FR"}, "FR"},
        {"XX", ServerRegion::uk, {"en-CA"}, "CA"},
        {"", ServerRegion::uk, {"fa-IR"}, "GB"},
        {"", ServerRegion::uk, {}, "GB"},
    };
    for (const Case& c : cases) {
        // Must come before startingCountry, which takes only the initial code and finds the region
        // and locales in process-wide state.
        setDevice(c.region, c.locales);
        EXPECT_EQ(ContactPhoneField::startingCountry(c.initial), c.country) << c.initial;
    }
}

TEST_F(PhoneFieldTest, offersTheSharedCountriesThenIranThenOther) {
    ContactPhoneField field;
    const QVariantList entries = field.countries();
    // Sixteen shared countries, Iran and "Other" make 18. The check is fatal because fixed
    // positions up to 17 are read below.
    ASSERT_EQ(entries.size(), 18);
    QStringList codes;
    for (const QVariant& entry : entries)
        codes << entry.toMap()["value"].toString();
    // The order matters as well as the content. The empty code at the end is the value of "Other",
    // the same one country() gives once it is chosen.
    EXPECT_EQ(codes, QStringList({"GB", "US", "AU", "AT", "BE", "CA", "FR", "DE", "IN", "IE", "IT", "NL",
                                  "NZ", "ES", "SE", "CH", "IR", ""}));
    EXPECT_EQ(entries[0].toMap()["label"], "United Kingdom +44");
    EXPECT_EQ(entries[9].toMap()["label"], "Ireland +353");
    EXPECT_EQ(entries[16].toMap()["label"], "Iran +98");
    EXPECT_EQ(entries[17].toMap()["label"], "Other (enter + country code)");

    field.setLocale("fa");
    // The list is fetched again because the earlier one is a copy holding the English labels.
    const QVariantList persian = field.countries();
    // Persian digits in an isolate, so "+" stays in front of the code in a right-to-left line.
    EXPECT_EQ(persian[0].toMap()["label"], QString::fromUtf8("بریتانیا \u2066+۴۴\u2069"));
    EXPECT_EQ(persian[16].toMap()["label"], QString::fromUtf8("ایران \u2066+۹۸\u2069"));
    // Codes do not change with the language, so a choice means the same country in either wording.
    EXPECT_EQ(persian[17].toMap()["value"], "");
}

TEST_F(PhoneFieldTest, labelsFollowTheWordingAndRequired) {
    struct Case {
        const char* locale;
        bool required;
        const char* country;
        const char* number;
    };
    const Case cases[] = {
        {"en", false, "Country", "Phone number"},
        {"en", true, "Country", "Phone number (required)"},
        {"fa", false, "کشور", "شماره تلفن"},
        {"fa", true, "کشور", "شماره تلفن (الزامی)"},
    };
    for (const Case& c : cases) {
        // A new field for each row keeps the locale and required flag of one row out of the next.
        ContactPhoneField field;
        field.setLocale(c.locale);
        field.setRequired(c.required);
        EXPECT_EQ(field.countryLabel(), QString::fromUtf8(c.country));
        EXPECT_EQ(field.numberLabel(), QString::fromUtf8(c.number));
    }
}

TEST_F(PhoneFieldTest, startHandsOutTheReaderThenReportsTheCountryOnce) {
    TextController text;
    // Held by pointer so that the field can be destroyed midway while its reader lives on.
    auto field = std::make_unique<ContactPhoneField>();
    field->setController(&text);
    field->setInitialCountry("gb");
    QStringList events;
    QObject::connect(field.get(), &ContactPhoneField::readerReady, [&] { events << "reader"; });
    QObject::connect(field.get(), &ContactPhoneField::countryChosen,
                     [&](const QVariant& code) { events << "country " + code.toString(); });

    // Nothing is picked until start(), even though the initial country is already set.
    EXPECT_EQ(field->country(), "");
    field->start();
    // An initial country set after the start has no effect, and the second start() reports nothing
    // more: GB stays, with one reader and one country event.
    field->setInitialCountry("DE");
    field->start();
    EXPECT_EQ(events, QStringList({"reader", "country GB"}));
    EXPECT_EQ(field->country(), "GB");

    const auto read = field->reader();
    // The text is set after the reader was fetched, which shows that the reader works the number
    // out when called and keeps no earlier result.
    text.setText("07700 900123");
    EXPECT_EQ(read(), "+447700 900123");
    // A form may hold the reader longer than the field lives; it then answers with an empty
    // string.
    field.reset();
    EXPECT_EQ(read(), "");
}

TEST_F(PhoneFieldTest, choicesChangeTheCountryOnlyWhileEnabled) {
    TextController text("0123");
    ContactPhoneField field;
    field.setController(&text);
    // Watching begins before start(), so the country reported by the start itself is counted as
    // the first of the three reports.
    QSignalSpy reported(&field, &ContactPhoneField::countryChosen);
    field.choose("DE");
    EXPECT_EQ(reported.size(), 0) << "nothing is chosen before the field starts";
    field.start();
    EXPECT_EQ(field.number(), "+44123");

    field.choose("de");
    EXPECT_EQ(field.country(), "DE");
    EXPECT_EQ(field.dialCode(), "+49");
    EXPECT_EQ(field.number(), "+49123");
    field.choose("");
    EXPECT_EQ(field.country(), "");
    EXPECT_EQ(field.dialCode(), "");
    EXPECT_EQ(field.number(), "123");
    // A code that is not offered is ignored: the country stays at "Other" and no report is made.
    field.choose("XX");
    EXPECT_EQ(field.country(), "");
    field.setEnabled(false);
    field.choose("IR");
    EXPECT_EQ(field.country(), "");

    ASSERT_EQ(reported.size(), 3);
    EXPECT_EQ(reported[0][0], "GB");
    EXPECT_EQ(reported[1][0], "DE");
    // A null value sets "Other" apart from a country code for the receiver, although country()
    // itself gives an empty string.
    EXPECT_TRUE(reported[2][0].isNull()) << "\"Other\" is reported as none";

    // Done editing: the form's text becomes the full number.
    text.setText(" 01 23");
    // Completing still works while the field is disabled. With "Other" chosen there is no code to
    // add, so " 01 23" is trimmed and loses one zero.
    field.complete();
    EXPECT_EQ(text.text(), "1 23");
}

// The field in a window, as a person uses it.
class PhoneFieldView : public PhoneFieldTest {
protected:
    ViewHarness view{{"Harlune.Ui", "Brenvik.Cloud"}};
    TextController text;

    // Loads the field with the given extra properties and records its signals in arrays on the
    // item. A null country is stored as "none" so that it stays readable in a list of strings.
    void show(const QString& properties, Look look = {}) {
        const QString body = QStringLiteral("ContactPhoneField { id: phone; width: parent.width; controller: "
                                            "text; onChanged: t => edits.push(t); onCountry: c => "
                                            "chosen.push(c === null ? \"none\" : c); onReady: r => "
                                            "readers.push(r); property var edits: []; property var chosen: "
                                            "[]; property var readers: []; objectName: \"phone\"; %1 }")
                                 .arg(properties);
        // A failed load ends this helper but not the test that called it, as a fatal assertion
        // returns from its own function only.
        ASSERT_TRUE(view.load(body, {480, 520}, look, {{"text", QVariant::fromValue(&text)}}))
            << view.errors().toStdString();
    }
    // Looked up on each call, since a test may call show() again and an item kept from the earlier
    // load would be stale.
    QQuickItem* phone() { return view.find("phone"); }
    QStringList list(const char* name) { return phone()->property(name).toStringList(); }
    void shot(const QString& name) {
        // Saving a picture does not create its folder.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(
            QStringLiteral(CLOUD_UI_PNG_DIR "/contact_phone_field_%1.png").arg(name)));
    }
    // The entry of an open drop-down, scrolled into its list; the entries live in the window's overlay.
    QQuickItem* entry(const QString& label) {
        view.grab();
        std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
            // The closed box shows the chosen label too, as a direct child of "phone-country";
            // skipping that one leaves the entry in the list.
            if (item->isVisible() && item->property("text").toString() == label &&
                item->parentItem() != view.find("phone-country"))
                return item;
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = search(child))
                    return found;
            }
            return nullptr;
        };
        // Starts at the window's root because a search below the field would miss the overlay.
        QQuickItem* shown = search(view.window()->contentItem());
        if (!shown)
            return nullptr;
        // The label's delegate, inside the list's content item.
        QQuickItem* delegate = shown->parentItem();
        QQuickItem* list = delegate->parentItem()->parentItem();
        // The distance to scroll so that the entry's lower edge meets the list's. An entry at 600,
        // 40 high, in a list 300 high gives 340; one at 100 gives -160, which is held at 0.
        const qreal bottom = delegate->y() + delegate->height() - list->height();
        list->setProperty("contentY", std::max<qreal>(0, bottom));
        view.grab();
        return delegate;
    }
};

TEST_F(PhoneFieldView, typingEditsTheFormsTextAndEnterPutsTheFullNumber) {
    show("required: true; initialCountry: \"gb\"");
    EXPECT_EQ(list("chosen"), QStringList({"GB"}));
    EXPECT_EQ(phone()->property("readers").toList().size(), 1);
    EXPECT_EQ(view.property("phone-country", "displayText"), "United Kingdom +44");
    EXPECT_FALSE(view.find("contact-phone-error")->isVisible());

    view.type("contact-phone", "07700 9");
    EXPECT_EQ(text.text(), "07700 9");
    // One edit is reported for each of the seven characters typed, the space included.
    EXPECT_EQ(list("edits").size(), 7);
    EXPECT_EQ(list("edits").last(), "07700 9");
    EXPECT_EQ(phone()->property("number"), "+447700 9");
    // The reader handed out at start reads the number as it is now.
    QJSValue reader = phone()->property("readers").value<QJSValue>().property(0);
    ASSERT_TRUE(reader.isCallable());
    EXPECT_EQ(reader.call().toString(), "+447700 9");
    shot("light");

    view.type("contact-phone", "\n");
    // Enter writes the full number back to the form. As it now begins with "+", converting it
    // again would leave it unchanged.
    EXPECT_EQ(text.text(), "+447700 9");
    EXPECT_EQ(view.property("contact-phone", "text"), "+447700 9");
    EXPECT_FALSE(view.find("contact-phone")->hasActiveFocus());

    // The form's own changes show in the field.
    text.setText("0161");
    // Text set by the form appears as it is, with its leading zero; conversion waits until editing
    // is done.
    EXPECT_EQ(view.property("contact-phone", "text"), "0161");
}

TEST_F(PhoneFieldView, choosingACountryInTheDropDownReportsIt) {
    show("initialCountry: \"GB\"");
    view.click("phone-country");
    QQuickItem* germany = entry("Germany +49");
    // Fatal, because entry() gives null when the label is not found and the click needs an item.
    ASSERT_TRUE(germany);
    view.click(germany);
    EXPECT_EQ(view.property("phone-country", "displayText"), "Germany +49");
    text.setText("030 1234");
    EXPECT_EQ(phone()->property("number"), "+4930 1234");

    view.click("phone-country");
    QQuickItem* other = entry("Other (enter + country code)");
    ASSERT_TRUE(other);
    view.click(other);
    // The first GB comes from the start, the other two from the clicks.
    EXPECT_EQ(list("chosen"), QStringList({"GB", "DE", "none"}));
    EXPECT_EQ(phone()->property("number"), "30 1234") << "no dialling code, one leading zero dropped";
}

TEST_F(PhoneFieldView, aDisabledFieldShowsItsValuesButTakesNoChange) {
    text.setText("07700 900123");
    show("enabled: false; initialCountry: \"IR\"; errorText: \"Enter your phone number.\"");
    EXPECT_EQ(view.property("phone-country", "displayText"), "Iran +98");
    EXPECT_EQ(view.property("contact-phone", "text"), "07700 900123");
    EXPECT_TRUE(view.find("contact-phone-error")->isVisible());
    EXPECT_EQ(view.property("contact-phone-error", "text"), "Enter your phone number.");

    view.type("contact-phone", "5");
    view.click("phone-country");
    // The click did not open the list, so no visible entry carries this label.
    EXPECT_EQ(entry("Germany +49"), nullptr);
    EXPECT_EQ(text.text(), "07700 900123");
    EXPECT_TRUE(list("edits").isEmpty());
    // The starting country is reported even while disabled; only later choices are blocked.
    EXPECT_EQ(list("chosen"), QStringList({"IR"}));
    shot("disabled");
}

TEST_F(PhoneFieldView, darkAndPersianRightToLeftKeepTheNumberLeftToRight) {
    show("required: true; initialCountry: \"GB\"; errorText: \"Enter your phone number.\"", {.dark = true});
    view.type("contact-phone", "07700 900123");
    shot("dark");

    // The controller outlives the reload, so the number typed in the dark view has to be cleared
    // first.
    text.setText("");
    show("required: true; locale: \"fa\"; initialCountry: \"IR\"; errorText: \"شماره تلفن را وارد کنید.\"",
         {.dark = false, .rtl = true});
    view.type("contact-phone", "۰۹۱۲ ۳۴۵ ۶۷۸۹");
    EXPECT_EQ(view.property("phone-country", "displayText"), QString::fromUtf8("ایران \u2066+۹۸\u2069"));
    // The Persian digits become 0912 345 6789, and the zero gives way to +98.
    EXPECT_EQ(phone()->property("number"), "+98912 345 6789");
    QQuickItem* input = view.find("contact-phone");
    QQuickItem* country = view.find("phone-country");
    // The effective alignment is the one left after mirroring, so it would show a number flipped
    // to the right.
    EXPECT_FALSE(input->property("effectiveHorizontalAlignment").toInt() & Qt::AlignRight)
        << "the number is not mirrored";
    EXPECT_TRUE(country->property("mirrored").toBool()) << "the rest of the field is";
    shot("fa_rtl");
}

} // namespace
