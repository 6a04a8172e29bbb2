/*
 * Runs one digest through CryptoLibrary's function table: the constructor sets up the context,
 * update feeds it, finishHex closes it and the deleter frees it.
 */
#include "core/security/sha256.h"

#include <stdexcept>

#include "core/security/crypto_library.h"

namespace kestrova {

void Sha256::Free::operator()(evp_md_ctx_st* context) const {
    // A context exists only where the library was loaded.
    CryptoLibrary::get()->mdCtxFree(context);
}

Sha256::Sha256() : m_crypto(CryptoLibrary::get()) {
    if (m_crypto) m_context.reset(m_crypto->mdCtxNew());
    // The context is also empty when the library is missing, so a null m_crypto is never
    // dereferenced here.
    if (!m_context || m_crypto->digestInit(m_context.get(), m_crypto->sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() = default;

void Sha256::update(const char* data, qint64 size) {
    // The check also keeps a negative size from turning into a huge std::size_t.
    if (size > 0) m_crypto->digestUpdate(m_context.get(), data, std::size_t(size));
}

QByteArray Sha256::finishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (m_crypto->digestFinal(m_context.get(), digest, &length) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

}  // namespace kestrova
