#pragma once
#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

namespace kestrova {

struct CryptoLibrary;

// SHA-256 over data fed piece by piece (a download as it arrives), through OpenSSL's EVP digest.
class Sha256 {
public:
    // Throws std::runtime_error when OpenSSL cannot be loaded or cannot set up the digest.
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const char* data, qint64 size);
    void update(const QByteArray& data) { update(data.constData(), data.size()); }
    // The digest as lower-case hex; the hasher is spent afterwards.
    [[nodiscard]] QByteArray finishHex();

private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    const CryptoLibrary* m_crypto;
    std::unique_ptr<evp_md_ctx_st, Free> m_context;
};

}  // namespace kestrova
