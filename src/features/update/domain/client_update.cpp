/*
 * Turns an entry of the update feed into a ClientUpdate and provides the checks made on it.
 * Parsing gives absent texts an empty value rather than failing, so isUsable() is what turns down
 * an entry without a version, an address or a proper hash. signedText() rebuilds the message that
 * goes to verifyEd25519() together with the entry's signature. compareVersions() ranks version
 * texts by their numeric pieces. No update state is kept between calls.
 */
#include "features/update/domain/client_update.h"

#include <QRegularExpression>

#include <memory>
#include <optional>

#include "core/security/crypto_library.h"

namespace kestrova {

ClientUpdate ClientUpdate::fromJson(const Json& json) {
    requireObject(json, QT_TRANSLATE_NOOP("kestrova::Errors", "更新信息"));
    ClientUpdate update;
    update.version = optText(json, "version").value_or(QString());
    update.minimumSupportedVersion = optText(json, "minimum_supported_version");
    update.mandatory = optBool(json, "mandatory").value_or(false);
    update.downloadUrl = optText(json, "download_url").value_or(QString());
    update.sha256 = optText(json, "sha256").value_or(QString());
    update.signature = optText(json, "signature").value_or(QString());
    // Notes are read leniently: a value that is not an array is ignored and elements that are not
    // strings are skipped, so ["a", 3, "b"] gives two notes.
    const auto notes = json.find("release_notes");
    if (notes != json.end() && notes->is_array()) {
        for (const auto& note : *notes) {
            if (note.is_string()) update.releaseNotes.append(qstr(note.get<std::string>()));
        }
    }
    return update;
}

QByteArray ClientUpdate::signedText() const {
    // The bytes must match what was signed: the heading, the field order, "1" or "0" for the flag
    // and the line feed after the last field all count. An absent minimum version still takes up
    // an empty line, so the later fields keep their places.
    QString text = QStringLiteral("kestrova-update-1\n");
    text += version + QLatin1Char('\n');
    text += minimumSupportedVersion.value_or(QString()) + QLatin1Char('\n');
    text += (mandatory ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char('\n');
    text += downloadUrl + QLatin1Char('\n');
    // isUsable() accepts either case, so lowering it here gives one signed text for both spellings
    // of a hash.
    text += sha256.toLower() + QLatin1Char('\n');
    return text.toUtf8();
}

namespace {

// The suffix is cut before the split, so dots inside it add no pieces: "v1.2.0-rc.1" gives 1, 2,
// 0. A piece that is not a number still holds its place as 0, so "1.x.3" gives 1, 0, 3.
QList<qint64> versionPieces(const QString& text) {
    QString v = text.trimmed();
    if (v.startsWith(QLatin1Char('v'))) v.remove(0, 1);
    const auto cut = v.indexOf(QRegularExpression(QStringLiteral("[+-]")));
    if (cut >= 0) v.truncate(cut);
    QList<qint64> pieces;
    for (const QString& piece : v.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok);
        pieces.append(ok ? n : 0);
    }
    return pieces;
}

}  // namespace

int compareVersions(const QString& a, const QString& b) {
    const auto left = versionPieces(a);
    const auto right = versionPieces(b);
    // The shorter list is padded with zeros: "1.2" against "1.2.1" ties twice, then compares 0
    // with 1 and returns -1.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        // Only the sign matters to callers; a plain difference could overflow an int.
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool isUsable(const ClientUpdate& update) {
    // Anchored at the very end: "$" alone would let a trailing line break through.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9]{64}")));
    // This looks at form only; the signature is not considered and no file is hashed.
    return !update.version.isEmpty() && !update.downloadUrl.isEmpty() && hex.match(update.sha256).hasMatch();
}

bool verifyEd25519(const QByteArray& message, const QString& signatureBase64, const QString& publicKeyBase64) {
    const auto decode = [](const QString& text) -> std::optional<QByteArray> {
        // Without the abort option Qt skips characters outside the alphabet and decodes the rest;
        // with it such text is refused. Only white space around the text is forgiven.
        auto result = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return std::nullopt;
        return result.decoded;
    };
    const auto key = decode(publicKeyBase64);
    const auto signature = decode(signatureBase64);
    // The lengths are settled here because the calls below pass 32 and 64 as constants; a shorter
    // buffer would be read past its end.
    if (!key || !signature || key->size() != 32 || signature->size() != 64) return false;
    // Without the library nothing can be verified, so nothing is.
    const CryptoLibrary* crypto = CryptoLibrary::get();
    if (!crypto) return false;
    std::unique_ptr<EVP_PKEY, decltype(crypto->pkeyFree)> pkey(
        crypto->newRawPublicKey(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->constData()), 32),
        crypto->pkeyFree);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(crypto->mdCtxFree)> context(crypto->mdCtxNew(), crypto->mdCtxFree);
    // Ed25519 does its own hashing, so no digest is named, and the message has to be passed whole
    // in a single digestVerify() call. Only a result of 1 means valid; errors give other values.
    if (!context || crypto->digestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    return crypto->digestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->constData()), 64,
                                reinterpret_cast<const unsigned char*>(message.constData()),
                                std::size_t(message.size())) == 1;
}

}  // namespace kestrova
