// An HTTPS server on 127.0.0.1 for tests, with a throw-away self-signed
// certificate for the address 127.0.0.1 (written to a PEM file); every
// request gets the same reply.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

class TlsStub {
public:
    TlsStub(const std::string& certificateFile, std::string reply) : m_reply(std::move(reply)) {
        m_key = EVP_EC_gen("P-256");
        m_certificate = X509_new();
        X509_set_version(m_certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(m_certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, m_certificate, m_certificate, nullptr, nullptr, 0);
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(m_certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
        X509_sign(m_certificate, m_key, EVP_sha256());
        FILE* out = fopen(certificateFile.c_str(), "w");
        PEM_write_X509(out, m_certificate);
        fclose(out);

        m_context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_context, m_certificate);
        SSL_CTX_use_PrivateKey(m_context, m_key);
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 4);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~TlsStub() {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
        SSL_CTX_free(m_context);
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }

    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    void Serve() {
        while (true) {
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            SSL* session = SSL_new(m_context);
            SSL_set_fd(session, client);
            if (SSL_accept(session) == 1) {
                char request[4096];
                SSL_read(session, request, sizeof request);
                SSL_write(session, m_reply.data(), int(m_reply.size()));
                SSL_shutdown(session);
            }
            SSL_free(session);
            close(client);
        }
    }

    std::string m_reply;
    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
    SSL_CTX* m_context = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};
