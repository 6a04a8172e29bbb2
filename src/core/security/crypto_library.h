#pragma once
#include <openssl/evp.h>

namespace kestrova {

// OpenSSL's libcrypto, opened the first time a digest or a signature check asks for it. Linked to
// the program, the library (several MiB, thousands of relocations) was loaded and relocated before
// main() on every start, about two milliseconds before the window, for work that comes later
// (a download, an offered update) or never.
struct CryptoLibrary {
    decltype(&EVP_MD_CTX_new) mdCtxNew = nullptr;
    decltype(&EVP_MD_CTX_free) mdCtxFree = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) digestInit = nullptr;
    decltype(&EVP_DigestUpdate) digestUpdate = nullptr;
    decltype(&EVP_DigestFinal_ex) digestFinal = nullptr;
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) pkeyFree = nullptr;
    decltype(&EVP_DigestVerifyInit) digestVerifyInit = nullptr;
    decltype(&EVP_DigestVerify) digestVerify = nullptr;

    // The library of the OpenSSL major version the program was built with, by its system name
    // (never a path: the loader's own search, as for a linked library). Loaded once, from any
    // thread, and never unloaded; null, logged once, when it or one of its functions is missing.
    [[nodiscard]] static const CryptoLibrary* get();
};

}  // namespace kestrova
