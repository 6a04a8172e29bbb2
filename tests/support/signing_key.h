/*
 * Generates a fresh key pair on construction, exports both halves once as base64 text, and signs
 * messages with the OpenSSL key it holds until destruction.
 */
#pragma once
// An Ed25519 key pair made for a test: base64 raw keys as the build setting and the stand-in take them.
#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

namespace kestrova::testkit {

class SigningKey {
public:
    SigningKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        // A null m_key makes OpenSSL allocate the key; the exports below read it, so they must
        // follow.
        EVP_PKEY_keygen(context, &m_key);
        EVP_PKEY_CTX_free(context);
        privateKey = rawKey(&EVP_PKEY_get_raw_private_key);
        publicKey = rawKey(&EVP_PKEY_get_raw_public_key);
    }
    ~SigningKey() { EVP_PKEY_free(m_key); }
    // A copy would share m_key, and both destructors would free it.
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // Base64 signature of `message`.
    [[nodiscard]] QString sign(const QByteArray& message) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // Ed25519 hashes internally, so the digest must be null and the message signed in one
        // call.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        // Ed25519 signatures are 64 bytes, which gives 88 base64 characters.
        QByteArray signature(64, '\0');
        std::size_t length = 64;
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), std::size_t(message.size()));
        EVP_MD_CTX_free(context);
        return QString::fromLatin1(signature.toBase64());
    }

    QString privateKey;
    QString publicKey;

private:
    using Getter = int (*)(const EVP_PKEY*, unsigned char*, std::size_t*);
    // The getter picks the half to export; each is 32 raw bytes, so 44 base64 characters.
    QString rawKey(Getter get) const {
        QByteArray raw(32, '\0');
        std::size_t length = 32;
        get(m_key, reinterpret_cast<unsigned char*>(raw.data()), &length);
        return QString::fromLatin1(raw.toBase64());
    }

    EVP_PKEY* m_key = nullptr;
};

}  // namespace kestrova::testkit
