#include "core/security/crypto_library.h"

#include <openssl/opensslv.h>

#include <QLibrary>

#include <optional>
#include <type_traits>

namespace kestrova {

namespace {

QString libraryName() {
#if defined(Q_OS_WIN)
    // The name OpenSSL's own Windows build gives it, shipped beside the program.
    return QStringLiteral("libcrypto-%1-x64").arg(OPENSSL_VERSION_MAJOR);
#else
    return QStringLiteral("crypto");
#endif
}

std::optional<CryptoLibrary> load() {
    // Kept loaded for the rest of the process: the functions are called from worker threads.
    static QLibrary library;
#if defined(Q_OS_WIN)
    library.setFileName(libraryName());
#else
    library.setFileNameAndVersion(libraryName(), OPENSSL_VERSION_MAJOR);
#endif
    if (!library.load()) {
        // The program's message handler writes this to its log.
        qWarning("OpenSSL's libcrypto could not be loaded: %s", qPrintable(library.errorString()));
        return std::nullopt;
    }
    CryptoLibrary crypto;
    bool complete = true;
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function) {
            qWarning("OpenSSL's libcrypto lacks %s", name);
            complete = false;
        }
    };
    resolve(crypto.mdCtxNew, "EVP_MD_CTX_new");
    resolve(crypto.mdCtxFree, "EVP_MD_CTX_free");
    resolve(crypto.sha256, "EVP_sha256");
    resolve(crypto.digestInit, "EVP_DigestInit_ex");
    resolve(crypto.digestUpdate, "EVP_DigestUpdate");
    resolve(crypto.digestFinal, "EVP_DigestFinal_ex");
    resolve(crypto.newRawPublicKey, "EVP_PKEY_new_raw_public_key");
    resolve(crypto.pkeyFree, "EVP_PKEY_free");
    resolve(crypto.digestVerifyInit, "EVP_DigestVerifyInit");
    resolve(crypto.digestVerify, "EVP_DigestVerify");
    if (!complete) return std::nullopt;
    return crypto;
}

}  // namespace

const CryptoLibrary* CryptoLibrary::get() {
    static const std::optional<CryptoLibrary> crypto = load();
    return crypto ? &*crypto : nullptr;
}

}  // namespace kestrova
