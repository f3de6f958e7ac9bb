/*
 * Pins down how PrinterSetup turns stored JSON into a printer's settings and back, for single
 * entries and for whole lists. The large case table goes in a circle: text is parsed, read by
 * fromJson, written by toJson and compared as text, which ties down defaults, cleaning and key
 * order at once. The string builders at the top give the input of a case and the output expected
 * for it. Smaller tests then take paperMm, splitHostPort, addressFits and cleanText by themselves,
 * and the last ones give cleanList repeated, broken and very large input.
 */
#include "harlune_model/print/printer_setup.h"

#include <gtest/gtest.h>

#include <QString>

namespace harlune::testing::printer_setup_test {
namespace {

// Stands for a refused entry in the result column. It isn't JSON, so it can't be equal to an entry
// that was written.
const char* const invalid = "<invalid>";

// The entry read and written again, or invalid.
std::string readBack(const std::string& entryText) {
    const std::optional<Json> entry = platform::parseJson(QByteArray::fromStdString(entryText));
    // Kept apart from invalid, so that a typing mistake in a case's JSON fails the case instead of
    // passing as a refused entry.
    if (!entry)
        return "<not json>";
    const std::optional<PrinterSetup> printer = PrinterSetup::fromJson(*entry);
    return printer ? platform::dumpJson(printer->toJson()) : invalid;
}

// A network entry at 192.168.1.50 with the given keys added or replaced.
std::string networkEntry(const std::string& more) {
    // more is pasted in as it stands, one or more key and value pairs without a leading comma:
    // "copies":2 gives an entry that ends in ,"copies":2}.
    std::string out = R"({"id":"bar1","name":"Bar","link":"network","address":"192.168.1.50")";
    if (!more.empty())
        out += "," + more;
    return out + "}";
}

// The text expected for networkEntry. Paper is written even when the entry doesn't give it, hence
// the fixed 80 in front of more. The keys in more must stand in the order toJson writes them:
// auto, copies, style, device, device_name, model.
std::string written(const std::string& more) {
    return R"({"id":"bar1","name":"Bar","link":"network","address":"192.168.1.50","paper":80)" +
           (more.empty() ? std::string() : "," + more) + "}";
}

// For the cases that keep a paper width other than the 80 fixed in written.
std::string writtenPaper(const std::string& mm) {
    return R"({"id":"bar1","name":"Bar","link":"network","address":"192.168.1.50","paper":)" + mm + "}";
}

// The address goes into the JSON text without escaping, so a tab is given as \\t in a case: C++
// leaves \t, and the JSON parser makes the tab of it.
std::string withAddress(const std::string& address) {
    return R"({"id":"bar1","name":"Bar","link":"network","address":")" + address + R"("})";
}

std::string addressKept(const std::string& address) {
    return R"({"id":"bar1","name":"Bar","link":"network","address":")" + address + R"(","paper":80})";
}

// Lists the ids in order with a space after each, as in "p1 p2 ", so one comparison checks both
// the choice and the order. Text that doesn't parse gives an empty string.
std::string printerIds(const QString& listText) {
    const std::optional<Json> list = platform::parseJson(listText);
    std::string ids;
    if (list)
        for (const Json& entry : *list)
            ids += entry.value("id", std::string("?")) + " ";
    return ids;
}

TEST(PrinterSetup, ReadsEntriesAndRejectsInvalidOnes) {
    struct Case {
        const char* what;
        std::string entry;
        std::string result;
    };
    // Ten characters more than a name keeps. As a device_name it is put between < and >, and 40
    // letters still come out, which shows that the brackets go before the text is cut; cutting
    // first would leave 39.
    const std::string name50(50, 'n');
    // Bad values end in one of two ways. A wrong id, name, link or address, or a Bluetooth or BLE
    // entry without a device, refuses the whole entry; a paper, style or auto that can't be used
    // falls back to its default. Copies do both: 7 comes down to 3, 2.9 is cut to 2, and 0, -4 or
    // null gives the default, but a text or a list refuses the entry. Copies, style and auto at
    // their defaults aren't written, hence the rows that expect plain written("").
    const Case cases[] = {
        {"plain network printer", networkEntry(""), written("")},
        {"not an object", R"(["bar1","Bar","network","192.168.1.50"])", invalid},
        {"null", "null", invalid},
        // ids
        {"capital in id", R"({"id":"Bar1","name":"Bar","link":"network","address":"192.168.1.50"})", invalid},
        {"one-character id", R"({"id":"b","name":"Bar","link":"network","address":"192.168.1.50"})", invalid},
        {"13-character id",
         R"({"id":"abcdefghijklm","name":"Bar","link":"network","address":"192.168.1.50"})", invalid},
        {"12-character id", R"({"id":"abcdefghij12","name":"Bar","link":"network","address":"192.168.1.50"})",
         R"({"id":"abcdefghij12","name":"Bar","link":"network","address":"192.168.1.50","paper":80})"},
        {"2-character id", R"({"id":"b2","name":"Bar","link":"network","address":"192.168.1.50"})",
         R"({"id":"b2","name":"Bar","link":"network","address":"192.168.1.50","paper":80})"},
        {"id with a final newline",
         R"({"id":"bar1\n","name":"Bar","link":"network","address":"192.168.1.50"})", invalid},
        {"missing id", R"({"name":"Bar","link":"network","address":"192.168.1.50"})", invalid},
        {"numeric id reads as its text",
         R"({"id":42,"name":"Bar","link":"network","address":"192.168.1.50"})",
         R"({"id":"42","name":"Bar","link":"network","address":"192.168.1.50","paper":80})"},
        // links
        {"link of another case", R"({"id":"bar1","name":"Bar","link":"Network","address":"192.168.1.50"})",
         invalid},
        {"missing link", R"({"id":"bar1","name":"Bar","address":"192.168.1.50"})", invalid},
        // network addresses
        {"port given", withAddress("192.168.1.50:9101"), addressKept("192.168.1.50:9101")},
        {"last port of the range", withAddress("192.168.1.50:9109"), addressKept("192.168.1.50:9109")},
        {"port past the range", withAddress("192.168.1.50:9110"), invalid},
        {"web port", withAddress("192.168.1.50:80"), invalid},
        {"port 0", withAddress("192.168.1.50:0"), invalid},
        {"port 65536", withAddress("192.168.1.50:65536"), invalid},
        {"local name with the LPD port", withAddress("kitchen.local:515"), addressKept("kitchen.local:515")},
        {"local name in capitals", withAddress("KITCHEN-2.LOCAL"), addressKept("KITCHEN-2.LOCAL")},
        {"local name of two labels", withAddress("a.kitchen.local"), invalid},
        {"plain host name", withAddress("kitchen"), invalid},
        {"address trimmed", withAddress(" 10.1.2.3\\t"), addressKept("10.1.2.3")},
        {"loopback", withAddress("127.0.0.1"), invalid},
        {"just past 172.16/12", withAddress("172.32.0.1"), invalid},
        {"just before 172.16/12", withAddress("172.15.255.255"), invalid},
        {"first of 172.16/12", withAddress("172.16.0.1"), addressKept("172.16.0.1")},
        {"last of 172.16/12", withAddress("172.31.255.255"), addressKept("172.31.255.255")},
        {"link-local", withAddress("169.254.10.20"), addressKept("169.254.10.20")},
        {"public address", withAddress("8.8.8.8"), invalid},
        {"public neighbour of 192.168", withAddress("192.169.1.1"), invalid},
        {"octet above 255", withAddress("10.0.0.256"), invalid},
        {"octet 255", withAddress("10.255.255.255"), addressKept("10.255.255.255")},
        {"three octets", withAddress("10.0.0"), invalid},
        {"five octets", withAddress("10.0.0.1.2"), invalid},
        {"empty octet", withAddress("10..0.1"), invalid},
        {"negative octet", withAddress("10.-1.0.1"), invalid},
        {"missing address", R"({"id":"bar1","name":"Bar","link":"network"})", invalid},
        // Bluetooth
        {"classic Bluetooth with its device",
         R"({"id":"bt1","name":"Bar","link":"bluetooth","address":"00:1a:2B:3c:4D:5e","device":"dev1"})",
         R"({"id":"bt1","name":"Bar","link":"bluetooth","address":"00:1a:2B:3c:4D:5e","paper":80,"device":"dev1"})"},
        {"classic Bluetooth without device",
         R"({"id":"bt1","name":"Bar","link":"bluetooth","address":"00:1A:2B:3C:4D:5E"})", invalid},
        {"classic Bluetooth of five pairs",
         R"({"id":"bt1","name":"Bar","link":"bluetooth","address":"00:1A:2B:3C:4D","device":"dev1"})",
         invalid},
        {"classic Bluetooth with an IP address",
         R"({"id":"bt1","name":"Bar","link":"bluetooth","address":"192.168.1.50","device":"dev1"})", invalid},
        {"BLE with its device",
         R"({"id":"le1","name":"Bar","link":"ble","address":"7F2A-19/C+=","device":"dev1","device_name":"Till"})",
         R"({"id":"le1","name":"Bar","link":"ble","address":"7F2A-19/C+=","paper":80,"device":"dev1","device_name":"Till"})"},
        {"BLE without device", R"({"id":"le1","name":"Bar","link":"ble","address":"7F2A19C0"})", invalid},
        {"BLE with a blank device",
         R"({"id":"le1","name":"Bar","link":"ble","address":"7F2A19C0","device":" <> "})", invalid},
        {"BLE identifier too short",
         R"({"id":"le1","name":"Bar","link":"ble","address":"7F2A1","device":"d"})", invalid},
        {"BLE identifier with a space",
         R"({"id":"le1","name":"Bar","link":"ble","address":"7F2A 19C0","device":"d"})", invalid},
        // paper
        {"paper as a number", networkEntry(R"("paper":58)"), writtenPaper("58")},
        {"paper as a text", networkEntry(R"("paper":"58")"), writtenPaper("58")},
        {"paper in mm", networkEntry(R"("paper":"58 mm")"), writtenPaper("58")},
        {"paper in mm without space", networkEntry(R"("paper":"112mm")"), writtenPaper("112")},
        {"paper with a fraction", networkEntry(R"("paper":58.9)"), writtenPaper("58")},
        {"narrowest paper", networkEntry(R"("paper":40)"), writtenPaper("40")},
        {"widest paper", networkEntry(R"("paper":120)"), writtenPaper("120")},
        {"paper too wide", networkEntry(R"("paper":150)"), written("")},
        {"paper too narrow", networkEntry(R"("paper":"39")"), written("")},
        {"paper in letters", networkEntry(R"("paper":"wide")"), written("")},
        {"paper of a boolean", networkEntry(R"("paper":true)"), written("")},
        // copies
        {"no copies", networkEntry(R"("copies":0)"), written("")},
        {"too many copies", networkEntry(R"("copies":7)"), written(R"("copies":3)")},
        {"two copies", networkEntry(R"("copies":2.9)"), written(R"("copies":2)")},
        {"negative copies", networkEntry(R"("copies":-4)"), written("")},
        {"null copies", networkEntry(R"("copies":null)"), written("")},
        {"copies as a text", networkEntry(R"("copies":"2")"), invalid},
        {"copies as a list", networkEntry(R"("copies":[2])"), invalid},
        // auto and style
        {"automatic printing off", networkEntry(R"("auto":false)"), written(R"("auto":false)")},
        {"automatic printing of a text false", networkEntry(R"("auto":"false")"), written("")},
        {"automatic printing of 0", networkEntry(R"("auto":0)"), written("")},
        {"kitchen style", networkEntry(R"("style":"kitchen")"), written(R"("style":"kitchen")")},
        {"style of another case", networkEntry(R"("style":"Kitchen")"), written("")},
        {"every key off its default",
         networkEntry(
             R"("model":"TM-T20","device_name":"Till","device":"d1","style":"kitchen","copies":2,"auto":false)"),
         written(
             R"("auto":false,"copies":2,"style":"kitchen","device":"d1","device_name":"Till","model":"TM-T20")")},
        // names and other texts
        {"name cut to 40",
         R"({"id":"bar1","name":")" + name50 + R"(","link":"network","address":"192.168.1.50"})",
         R"({"id":"bar1","name":")" + std::string(40, 'n') +
             R"(","link":"network","address":"192.168.1.50","paper":80})"},
        {"name only of brackets and quotes",
         R"({"id":"bar1","name":"<\"<>\">","link":"network","address":"192.168.1.50"})", invalid},
        {"name of spaces", R"({"id":"bar1","name":"   ","link":"network","address":"192.168.1.50"})",
         invalid},
        {"missing name", R"({"id":"bar1","link":"network","address":"192.168.1.50"})", invalid},
        {"name without control characters, markup and quotes",
         R"({"id":"bar1","name":" \u0000Ba<b>r\n \"1\"\u001f ","link":"network","address":"192.168.1.50"})",
         R"({"id":"bar1","name":"Babr 1","link":"network","address":"192.168.1.50","paper":80})"},
        {"name keeps DEL and Persian",
         R"({"id":"bar1","name":"\u0628\u0627\u0631\u007f","link":"network","address":"192.168.1.50"})",
         "{\"id\":\"bar1\",\"name\":\"\u0628\u0627\u0631\x7f\",\"link\":\"network\",\"address\":\"192.168.1."
         "50\","
         "\"paper\":80}"},
        {"numeric name", R"({"id":"bar1","name":7,"link":"network","address":"192.168.1.50"})",
         R"({"id":"bar1","name":"7","link":"network","address":"192.168.1.50","paper":80})"},
        {"device texts cleaned and cut",
         networkEntry(R"("device":")" + std::string(70, 'd') + R"(","device_name":"<)" + name50 +
                      R"(>","model":"\t")"),
         written(R"("device":")" + std::string(64, 'd') + R"(","device_name":")" + std::string(40, 'n') +
                 R"(")")},
    };
    // EXPECT and not ASSERT, so one failing case doesn't hide those after it.
    for (const Case& c : cases)
        EXPECT_EQ(readBack(c.entry), c.result) << c.what;
}

TEST(PrinterSetup, DefaultPrinterWritesOnlyTheFiveKeys) {
    // Link and paper are left at their defaults here and are written all the same, while the other
    // fields not set stay out of the entry.
    const PrinterSetup printer{.id = "bar1", .name = "Bar", .address = "192.168.1.50"};
    const Json written = printer.toJson();
    std::vector<std::string> keys;
    // The keys are collected in the order of the object, so the comparison checks their order too.
    // The case table depends on it, as it compares whole texts.
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "link", "address", "paper"}));
    EXPECT_EQ(written["paper"], Json(80));
}

TEST(PrinterSetup, EveryFieldSurvivesWritingAndReading) {
    // Fields with a default get another value, such as paper 58 for 80 and autoPrint false for
    // true. A field forgotten in toJson or fromJson would come back as its default and break the
    // comparison; a new field needs a value of that kind here as well. The device is also what
    // makes a BLE entry valid.
    const PrinterSetup printer{.id = "k2",
                               .name = "Kitchen \u0622\u0634\u067e\u0632\u062e\u0627\u0646\u0647",
                               .link = PrinterLink::ble,
                               .address = "AB:CD:EF:01:23:45",
                               .paper = 58,
                               .autoPrint = false,
                               .copies = 3,
                               .style = TicketStyle::kitchen,
                               .device = "dev-7",
                               .deviceName = "Front till",
                               .model = "MTP-II"};
    const std::optional<PrinterSetup> read = PrinterSetup::fromJson(printer.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, printer);
    // paperSize gives the same Paper that an EscPos job is built with.
    EXPECT_EQ(read->paperSize(), Paper::of(58));
}

TEST(PrinterSetup, PaperWidthOfAnyValue) {
    struct Case {
        Json value;
        std::optional<int> mm;
    };
    // An empty mm means that the value gives no width; the fallback to 80 seen in the case table
    // is not part of paperMm. Numbers lose their fraction, so 119.99 gives 119, and 39.999 isn't
    // rounded up to 40. Texts take whole digits and an optional mm in small letters, with blanks
    // allowed around and between, so "58.5" and "58 MM" give nothing. 1e300 doesn't fit an int,
    // and converting it without a check would be undefined behaviour.
    const Case cases[] = {
        {58, 58},      {"80", 80}, {"76 mm", 76}, {"76 \t mm", 76}, {" 58 ", 58},       {119.99, 119},
        {"58 MM", {}}, {"mm", {}}, {"58.5", {}},  {"5 8", {}},      {Json(), {}},       {Json::array(), {}},
        {1e300, {}},   {-58, {}},  {"120", 120},  {"121", {}},      {Json(39.999), {}}, {"0x3a", {}},
    };
    // dump keeps the quotes of a text, so a failure tells "80" from 80.
    for (const Case& c : cases)
        EXPECT_EQ(PrinterSetup::paperMm(c.value), c.mm) << c.value.dump();
}

TEST(PrinterSetup, NetworkAddressSplitsIntoHostAndPort) {
    using Split = std::optional<PrinterHostPort>;
    // Without a port, 9100 is filled in, so callers get a complete pair.
    EXPECT_EQ(PrinterSetup::splitHostPort("192.168.1.50"), Split(PrinterHostPort{"192.168.1.50", 9100}));
    EXPECT_EQ(PrinterSetup::splitHostPort(" 192.168.1.50:9101 "),
              Split(PrinterHostPort{"192.168.1.50", 9101}));
    EXPECT_EQ(PrinterSetup::splitHostPort("kitchen.local"), Split(PrinterHostPort{"kitchen.local", 9100}));
    // Only the form: a public host and any port in range split too.
    EXPECT_EQ(PrinterSetup::splitHostPort("8.8.8.8:1"), Split(PrinterHostPort{"8.8.8.8", 1}));
    EXPECT_EQ(PrinterSetup::splitHostPort("8.8.8.8:65535"), Split(PrinterHostPort{"8.8.8.8", 65535}));
    EXPECT_EQ(PrinterSetup::splitHostPort("8.8.8.8:0"), Split());
    EXPECT_EQ(PrinterSetup::splitHostPort("8.8.8.8:65536"), Split());
    // A colon with nothing after it is refused and doesn't fall back to 9100.
    EXPECT_EQ(PrinterSetup::splitHostPort("8.8.8.8:"), Split());
    EXPECT_EQ(PrinterSetup::splitHostPort("printer one"), Split());
    // An IPv6 address in brackets isn't accepted, even with a valid port.
    EXPECT_EQ(PrinterSetup::splitHostPort("[::1]:9100"), Split());
    EXPECT_EQ(PrinterSetup::splitHostPort(QString(64, 'a')), Split());
    // addressFits judges the address by the link: the same text fits a network printer and fails
    // for classic Bluetooth, which wants six hex pairs.
    EXPECT_TRUE(PrinterSetup::addressFits(PrinterLink::network, "192.168.1.50"));
    EXPECT_FALSE(PrinterSetup::addressFits(PrinterLink::bluetooth, "192.168.1.50"));
}

TEST(PrinterSetup, CleanTextOfAnyValue) {
    // Null becomes an empty text, while other plain values become their text. This is how the
    // entry with the id 42 in the case table is read as "42", and how a missing name comes to be
    // refused like an empty one.
    EXPECT_EQ(PrinterSetup::cleanText(Json(), 40), "");
    EXPECT_EQ(PrinterSetup::cleanText(Json(true), 40), "true");
    EXPECT_EQ(PrinterSetup::cleanText(Json("\t<Bar> \"2\"\r\n"), 40), "Bar 2");
    EXPECT_EQ(PrinterSetup::cleanText(Json("abcdef"), 3), "abc");
    // Trimmed before the cut and again after it, so an entry reads back the same.
    EXPECT_EQ(PrinterSetup::cleanText(Json("  ab cd  "), 3), "ab");
    // The name has 39 letters, a space and "cafe". Cutting at 40 leaves the space at the end and
    // the second trim takes it off, so 39 letters remain. Without that trim the name would be
    // written with a space at its end and come back shorter at the next reading.
    Json entry = {{"id", "bar"},
                  {"name", std::string(39, 'n') + " cafe"},
                  {"link", "network"},
                  {"address", "192.168.1.50"}};
    const std::optional<PrinterSetup> read = PrinterSetup::fromJson(entry);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, QString(39, QLatin1Char('n')));
    // Reading what was just written must change nothing more, or a stored entry would differ after
    // each save.
    EXPECT_EQ(PrinterSetup::fromJson(read->toJson()), read);
}

TEST(PrinterSetup, ListKeepsTheFirstSixDistinctValidPrinters) {
    Json list = Json::array();
    // Seven valid printers, one above the limit. The seventh is dropped and the list is still
    // accepted.
    for (int i = 1; i <= 7; ++i)
        list.push_back(Json::parse(R"({"name":"P","link":"network","address":"10.0.0.)" + std::to_string(i) +
                                   R"(","id":"p)" + std::to_string(i) + "\"}"));
    const std::optional<QString> cleaned = PrinterSetup::cleanList(platform::dumpJsonQ(list));
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(printerIds(*cleaned), "p1 p2 p3 p4 p5 p6 ");
}

TEST(PrinterSetup, ListDropsInvalidAndRepeatedEntriesAndNormalises) {
    // The first entry stays, with "58 mm" written as 58 and the unknown key gone. The next is
    // refused for its copies given as text, 7 and null aren't objects, and the second a1 loses to
    // the first although its name and address differ. The last stays and gets paper 80. A bad
    // entry thus costs only itself, and the order of the rest is kept.
    const QString text = QString::fromUtf8(
        R"([{"id":"a1","name":"First","link":"network","address":"10.0.0.1","paper":"58 mm","extra":1},)"
        R"({"id":"bad","name":"Copies","link":"network","address":"10.0.0.2","copies":"2"},)"
        R"(7,null,{"id":"a1","name":"Second","link":"network","address":"10.0.0.3"},)"
        R"({"id":"a2","name":"Third","link":"network","address":"10.0.0.4"}])");
    EXPECT_EQ(
        PrinterSetup::cleanList(text),
        QString::fromUtf8(R"([{"id":"a1","name":"First","link":"network","address":"10.0.0.1","paper":58},)"
                          R"({"id":"a2","name":"Third","link":"network","address":"10.0.0.4","paper":80}])"));
}

TEST(PrinterSetup, ListOfNothingUsableGivesNothing) {
    // The second text is a valid entry but not inside a list. In the fourth, a1 lacks its other
    // keys and a2 has a public address, so nothing is left. The last nests 100,000 arrays; it must
    // come back as a refusal and not use up the stack.
    const QString texts[] = {
        "not json",
        R"({"id":"a1","name":"First","link":"network","address":"10.0.0.1"})",
        "[]",
        R"([{"id":"a1"},{"id":"a2","name":"x","link":"network","address":"8.8.8.8"}])",
        "",
        // Far deeper than any reader goes.
        QString(100000, '[') + QString(100000, ']'),
    };
    // The message is cut to 80 characters because the last text has 200,000.
    for (const QString& text : texts)
        EXPECT_EQ(PrinterSetup::cleanList(text), std::nullopt) << text.left(80).toStdString();
    // Writing agrees with reading: no printers gives no text, not "[]".
    EXPECT_EQ(PrinterSetup::encodeList({}), std::nullopt);
}

TEST(PrinterSetup, HugeTextsStayBounded) {
    const std::string huge(10 * 1024 * 1024, 'x');
    // Ten mebibytes each for the name, the model and a bare string that follows the entry. The two
    // fields are cut to 40 characters and the string is dropped, as it isn't an object, so the
    // size of the result doesn't depend on that of the input.
    const QString text = QString::fromStdString(R"([{"id":"a1","name":")" + huge +
                                                R"(","link":"network","address":"10.0.0.1","model":")" +
                                                huge + R"("},")" + huge + R"("])");
    const std::optional<QString> cleaned = PrinterSetup::cleanList(text);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(*cleaned,
              QString::fromStdString(R"([{"id":"a1","name":")" + std::string(40, 'x') +
                                     R"(","link":"network","address":"10.0.0.1","paper":80,"model":")" +
                                     std::string(40, 'x') + R"("}])"));
    // With the huge string as its only element the list has no printer left, so the result is
    // nothing.
    EXPECT_EQ(PrinterSetup::cleanList(QString::fromStdString("[\"" + huge + "\"]")), std::nullopt);
}

} // namespace
} // namespace harlune::testing::printer_setup_test
