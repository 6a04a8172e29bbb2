#pragma once
#include <QString>

namespace kestrova {

class Clock;

// The paid requests; each carries a key by which the service recognises a repeated delivery.
enum class PaidOperation {
    generateImages,             // "image-" + ms
    suggestSellingPoints,       // "selling-points-" + product id + "-" + µs
    suggestDraftSellingPoints,  // "draft-selling-points-" + µs
    generateCopy,               // "copy-" + µs
    createBatchRun,             // "batch-" + µs
    generatePosterCopy,         // "poster-copy-" + product id + "-" + µs
    generateAiPoster,           // "poster-ai-" + draft id + "-" + µs
};

// The idempotency key of one press, from the injected clock. `objectId` is the product or draft id
// of the operations whose key names one, and is ignored by the others.
[[nodiscard]] QString idempotencyKey(const Clock& clock, PaidOperation operation,
                                     const QString& objectId = {});

}  // namespace kestrova
