/*
 * Makes a short-lived TLS identity in memory and starts a loopback server with it. selfSignedTls
 * builds a P-256 key and an X.509 certificate with OpenSSL, writes both as PEM into memory buffers
 * and reads them back as Qt objects. listenWithTls saves the certificate, when asked to, before it
 * starts listening, so a caller that gets a server back can already read the file.
 */
#include "tools/standins/cloud/control/tls_listener.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace cloud_standin {

namespace {

// The free function is a template argument, so the deleter holds no state and each alias below
// ties one OpenSSL type to its own release call.
template <typename T, void (*Free)(T*)>
struct OpenSslFree {
    void operator()(T* pointer) const { Free(pointer); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, OpenSslFree<X509, X509_free>>;
using BioPointer = std::unique_ptr<BIO, OpenSslFree<BIO, BIO_free_all>>;
using ExtensionPointer = std::unique_ptr<X509_EXTENSION, OpenSslFree<X509_EXTENSION, X509_EXTENSION_free>>;

// BIO_get_mem_data only points into the BIO's own buffer. The QByteArray copies the bytes, so the
// result outlives the BIO.
QByteArray bioBytes(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

// The certificate is both issuer and subject in the context because it signs itself. X509_add_ext
// adds a copy, so the extension made here is still freed here; -1 appends it at the end.
bool addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const ExtensionPointer extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

std::optional<QSslConfiguration> selfSignedTls() {
    const KeyPointer key(EVP_EC_gen("P-256"));
    const CertificatePointer certificate(X509_new());
    if (!key || !certificate)
        return std::nullopt;
    X509* cert = certificate.get();
    // X.509 counts versions from zero: 2 means v3, the version that allows extensions.
    X509_set_version(cert, 2);
    // The mask keeps the low 31 bits, so the serial is never negative and fits a 32-bit long.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QDateTime::currentSecsSinceEpoch() & 0x7fffffff));
    // Starting a minute in the past tolerates a client clock that is up to 60 seconds behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24L * 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // Signing comes last because the signature covers the names, dates, key and extensions set
    // before it. X509_sign returns the signature's size, and 0 on failure.
    if (!addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !addExtension(cert, NID_basic_constraints, "critical,CA:FALSE") ||
        X509_sign(cert, key.get(), EVP_sha256()) == 0)
        return std::nullopt;

    const BioPointer certificateText(BIO_new(BIO_s_mem()));
    const BioPointer keyText(BIO_new(BIO_s_mem()));
    if (!certificateText || !keyText || PEM_write_bio_X509(certificateText.get(), cert) != 1 ||
        PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    const QSslCertificate qtCertificate(bioBytes(certificateText.get()), QSsl::Pem);
    const QSslKey qtKey(bioBytes(keyText.get()), QSsl::Ec, QSsl::Pem);
    if (qtCertificate.isNull() || qtKey.isNull())
        return std::nullopt;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(qtCertificate);
    configuration.setPrivateKey(qtKey);
    return configuration;
}

std::unique_ptr<platform::http::HttpServer> listenWithTls(platform::http::Router router,
                                                          platform::http::ServerLimits limits,
                                                          const QString& certificateFile) {
    const std::optional<QSslConfiguration> tls = selfSignedTls();
    if (!tls) {
        QTextStream(stderr) << "could not make a TLS certificate" << Qt::endl;
        return nullptr;
    }
    if (!certificateFile.isEmpty()) {
        // QSaveFile puts the content in place only on commit, so a reader never meets a
        // half-written certificate.
        QSaveFile file(certificateFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(tls->localCertificate().toPem()) < 0 ||
            !file.commit()) {
            QTextStream(stderr) << "could not write the TLS certificate to " << certificateFile << Qt::endl;
            return nullptr;
        }
    }
    auto server = std::make_unique<platform::http::HttpServer>(std::move(router), limits);
    server->setTlsConfiguration(*tls);
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        QTextStream(stderr) << "could not listen with TLS: " << server->errorString() << Qt::endl;
        return nullptr;
    }
    return server;
}

} // namespace cloud_standin
