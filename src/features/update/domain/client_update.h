#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/json/json.h"

namespace kestrova {

// One entry of the update feed: the newest client on offer.
struct ClientUpdate {
    QString version;
    std::optional<QString> minimumSupportedVersion;
    bool mandatory = false;
    QString downloadUrl;
    QString sha256;
    QStringList releaseNotes;
    // Base64 Ed25519 signature over signedText(); only checked when the build carries a public key.
    QString signature;

    // Raises DecodingError when the entry is not an object or a known key has another type.
    [[nodiscard]] static ClientUpdate fromJson(const Json& json);
    // What the maker signs: the fields that decide what gets installed, one per line.
    [[nodiscard]] QByteArray signedText() const;
};

// Negative, zero or positive as `a` is older than, the same as or newer than `b`. A leading "v",
// anything after "+" or "-" and pieces that are not numbers are ignored, so "v1.2" == "1.2.0".
[[nodiscard]] int compareVersions(const QString& a, const QString& b);

// An entry the program can act on: a version, an address and a well-formed SHA-256.
[[nodiscard]] bool isUsable(const ClientUpdate& update);

// True when `signatureBase64` is a valid Ed25519 signature of `message` under the raw 32-byte
// public key given in base64. Anything malformed is simply not valid.
[[nodiscard]] bool verifyEd25519(const QByteArray& message, const QString& signatureBase64,
                                 const QString& publicKeyBase64);

}  // namespace kestrova
