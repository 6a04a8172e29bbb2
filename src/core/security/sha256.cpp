#include "core/security/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace kestrova {

void Sha256::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() = default;

void Sha256::update(const char* data, qint64 size) {
    if (size > 0) EVP_DigestUpdate(m_context.get(), data, std::size_t(size));
}

QByteArray Sha256::finishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

}  // namespace kestrova
