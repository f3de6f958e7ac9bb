/*
 * Compares the text that livekitYaml and sipYaml return byte for byte, and checks which address
 * lanIp picks from a list of interfaces. All input comes in as arguments, so no server, file or
 * real network card is touched. Because whole strings are compared, a changed indent, key order or
 * final line break fails a test. The address checks form a table in which each LanCase row becomes
 * a run of the same TEST_P body.
 */
#include "harlune_core/services/voice_engine/config_files.h"
#include "harlune_core/services/voice_engine/lan_ip.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(VoiceConfigFiles, LivekitYamlLineByLine) {
    EXPECT_EQ(livekitYaml(QString("192.168.1.20"), true, "s3cret"), "port: 7880\n"
                                                                    "bind_addresses: [\"0.0.0.0\"]\n"
                                                                    "rtc:\n"
                                                                    "  tcp_port: 7881\n"
                                                                    "  node_ip: 192.168.1.20\n"
                                                                    "redis:\n"
                                                                    "  address: 127.0.0.1:6390\n"
                                                                    "keys:\n"
                                                                    "  harlune: s3cret\n");
    EXPECT_EQ(livekitYaml(std::nullopt, false, "s3cret"), "port: 7880\n"
                                                          "bind_addresses: [\"0.0.0.0\"]\n"
                                                          "rtc:\n"
                                                          "  tcp_port: 7881\n"
                                                          "  node_ip: 127.0.0.1\n"
                                                          "keys:\n"
                                                          "  harlune: s3cret\n");
}

// The expected text is cut where the tls block belongs, so both calls share head and tail and
// differ in that block alone.
TEST(VoiceConfigFiles, SipYamlWithAndWithoutTls) {
    const QByteArray head = "api_key: harlune\n"
                            "api_secret: s3cret\n"
                            "ws_url: ws://127.0.0.1:7880\n"
                            "redis:\n"
                            "  address: 127.0.0.1:6390\n"
                            "sip_port: 5080\n"
                            "rtp_port: 52000-52500\n"
                            "use_external_ip: true\n";
    const QByteArray tail = "logging:\n"
                            "  level: info\n";
    // The key path is given here too, yet no tls block appears: the certificate decides.
    EXPECT_EQ(sipYaml("s3cret", std::nullopt, "/d/sip.key"), head + tail);
    EXPECT_EQ(sipYaml("s3cret", QString("/d/sip.crt"), "/d/sip.key"), head +
                                                                          "tls:\n"
                                                                          "  port: 5061\n"
                                                                          "  port_listen: 5061\n"
                                                                          "  certs:\n"
                                                                          "    - cert_file: \"/d/sip.crt\"\n"
                                                                          "      key_file: \"/d/sip.key\"\n" +
                                                                          tail);
}

// One row of the table; an answer of nullopt means that no listed address will do.
struct LanCase {
    const char* name;
    QList<InterfaceAddresses> interfaces;
    std::optional<QString> answer;
};

class LanIp : public ::testing::TestWithParam<LanCase> {};

TEST_P(LanIp, PicksTheAddressOtherDevicesReach) {
    EXPECT_EQ(lanIp(GetParam().interfaces), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanIp,
    ::testing::Values(
        LanCase{
            "TunnelBeforeEn0", {{"utun3", {"10.8.0.2"}}, {"en0", {"192.168.1.20"}}}, QString("192.168.1.20")},
        LanCase{"OnlyCarrierGrade", {{"en0", {"100.101.1.2"}}}, std::nullopt},
        LanCase{
            "En0ComesFirst", {{"eth1", {"10.0.0.5"}}, {"en0", {"192.168.1.20"}}}, QString("192.168.1.20")},
        LanCase{
            "OthersKeepTheirOrder", {{"eth1", {"10.0.0.5"}}, {"eth0", {"10.0.0.6"}}}, QString("10.0.0.5")},
        LanCase{"BridgeSkipped",
                {{"bridge100", {"192.168.2.1"}}, {"wlan0", {"192.168.1.7"}}},
                QString("192.168.1.7")},
        LanCase{"LinkLocalAndLoopbackPassedOver",
                {{"en0", {"169.254.3.4", "127.0.0.1", "172.16.0.9"}}},
                QString("172.16.0.9")},
        LanCase{"Nothing", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<LanCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace harlune
