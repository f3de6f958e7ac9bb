/*
 * Checks which country the application picks from the device's locale list, and the fixed list of
 * countries it offers. The tests swap Countries::deviceLocales, a function variable shared by the
 * whole program, for a lambda with a made-up list and then call Countries::deviceCountry(). The
 * fixture puts the earlier function back after its test.
 */
#include "brenvik_app/src/place/countries.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

class DeviceCountry : public ::testing::Test {
public:
    // Runs after a failed assertion too, so the replaced function does not reach the next test.
    ~DeviceCountry() override { Countries::deviceLocales = _platform; }

    QString countryFor(QStringList locales) {
        // Captured by value, because the lambda stays installed after this call returns.
        Countries::deviceLocales = [locales] { return locales; };
        return Countries::deviceCountry().code;
    }

private:
    // Read while the fixture is built, before a test body replaces the function.
    std::function<QStringList()> _platform = Countries::deviceLocales;
};

TEST_F(DeviceCountry, takesTheFirstLocaleWhoseCountryIsOffered) {
    struct Case {
        QStringList locales;
        const char* country;
    };
    // In the third row JP is not offered, so the search goes on to AT and stops before US. With
    // nothing usable the answer is GB.
    const Case cases[] = {
        {{"fr-FR", "en-GB"}, "FR"},
        // No country, then a country not offered.
        {{"de", "zz-ZZ"}, "GB"},
        {{"ja-JP", "de-AT", "en-US"}, "AT"},
        {{"en_IE.UTF-8"}, "IE"},
        {{"de_CH@euro"}, "CH"},
        // A script stands between the language and the country.
        {{"zh-Hans-NZ"}, "NZ"},
        {{"sr-Latn", "nl-be"}, "BE"},
        // A language code is no country code.
        {{"it", "es"}, "GB"},
        {{}, "GB"},
        // Renamed countries are read under their current codes.
        {{"de-DD"}, "DE"},
        {{"fr_FX"}, "FR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countryFor(c.locales), QString::fromLatin1(c.country))
            << c.locales.join(u',').toStdString();
}

TEST_F(DeviceCountry, answersTheWholeCountry) {
    Countries::deviceLocales = [] { return QStringList{QStringLiteral("en-CA")}; };
    EXPECT_EQ(Countries::deviceCountry(),
              (Country{QStringLiteral("CA"), QStringLiteral("Canada"), QStringLiteral("+1")}));
    Countries::deviceLocales = [] { return QStringList{QStringLiteral("de")}; };
    EXPECT_EQ(Countries::deviceCountry(),
              (Country{QStringLiteral("GB"), QStringLiteral("United Kingdom"), QStringLiteral("+44")}));
}

TEST(Countries, offersSixteenCountriesInPickerOrder) {
    QStringList codes;
    // Joining code and dial code checks the set, the order and the pairing at once; US and CA
    // share +1.
    for (const Country& country : Countries::all())
        codes << country.code + country.dialCode;
    EXPECT_EQ(codes.join(u' '), QStringLiteral("GB+44 US+1 AU+61 AT+43 BE+32 CA+1 FR+33 DE+49 IN+91 IE+353 "
                                               "IT+39 NL+31 NZ+64 ES+34 SE+46 CH+41"));
}

} // namespace
} // namespace brenvik
