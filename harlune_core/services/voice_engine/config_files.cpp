#include "harlune_core/services/voice_engine/config_files.h"

namespace harlune {

QByteArray livekitYaml(const std::optional<QString>& host, bool withRedis, const QString& apiSecret) {
    QByteArray yaml = "port: 7880\n"
                      "bind_addresses: [\"0.0.0.0\"]\n"
                      "rtc:\n"
                      "  tcp_port: 7881\n"
                      "  node_ip: " +
                      host.value_or(QStringLiteral("127.0.0.1")).toUtf8() + "\n";
    if (withRedis)
        yaml += "redis:\n  address: 127.0.0.1:6390\n";
    yaml += "keys:\n  harlune: " + apiSecret.toUtf8() + "\n";
    return yaml;
}

QByteArray sipYaml(const QString& apiSecret, const std::optional<QString>& certFile, const QString& keyFile) {
    QByteArray yaml = "api_key: harlune\n"
                      "api_secret: " +
                      apiSecret.toUtf8() +
                      "\n"
                      "ws_url: ws://127.0.0.1:7880\n"
                      "redis:\n"
                      "  address: 127.0.0.1:6390\n"
                      "sip_port: 5080\n"
                      "rtp_port: 52000-52500\n"
                      "use_external_ip: true\n";
    // The key file is used only in this branch, so without a certificate its value has no effect.
    if (certFile) {
        yaml += "tls:\n"
                "  port: 5061\n"
                "  port_listen: 5061\n"
                "  certs:\n"
                "    - cert_file: \"" +
                certFile->toUtf8() +
                "\"\n"
                "      key_file: \"" +
                keyFile.toUtf8() + "\"\n";
    }
    yaml += "logging:\n  level: info\n";
    return yaml;
}

} // namespace harlune
