#include "data/domain/idempotency_keys.h"

#include "core/platform/clock.h"

namespace kestrova {

// Builds a key from the operation's prefix, the object id where the operation has one, and the
// clock. Each call reads the clock anew, so a caller repeating the same request must keep its key.
// For object "p7" at 1700000000123456 microseconds, suggestSellingPoints gives
// "selling-points-p7-1700000000123456".
QString idempotencyKey(const Clock& clock, PaidOperation operation, const QString& objectId) {
    const QString micros = QString::number(clock.microsecondsSinceEpoch());
    switch (operation) {
        case PaidOperation::generateImages:
            // Milliseconds here, unlike the other cases: the same moment gives
            // "image-1700000000123".
            return QStringLiteral("image-") + QString::number(clock.millisecondsSinceEpoch());
        case PaidOperation::suggestSellingPoints:
            return QStringLiteral("selling-points-") + objectId + QLatin1Char('-') + micros;
        case PaidOperation::suggestDraftSellingPoints:
            return QStringLiteral("draft-selling-points-") + micros;
        case PaidOperation::generateCopy:
            return QStringLiteral("copy-") + micros;
        case PaidOperation::createBatchRun:
            return QStringLiteral("batch-") + micros;
        case PaidOperation::generatePosterCopy:
            return QStringLiteral("poster-copy-") + objectId + QLatin1Char('-') + micros;
        case PaidOperation::generateAiPoster:
            return QStringLiteral("poster-ai-") + objectId + QLatin1Char('-') + micros;
    }
    return {};
}

}  // namespace kestrova
