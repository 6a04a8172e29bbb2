// Every studio record the content service sends.
#include "data/domain/studio_models.h"
#include "fuzz_support.h"

namespace {
// Feeds everything after the first input byte, as JSON, to one studio record reader chosen by that
// byte. The record itself is dropped: the reader has to either return or throw an AppError, which
// readJson swallows.
template <class Record>
void readAs(const std::uint8_t* data, std::size_t size) {
    kestrova::fuzz::readJson(data, size, [](const kestrova::Json& json) { (void)Record::fromJson(json); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    // The selector is read from data[0] next, so empty input has to leave here.
    if (size == 0) return 0;
    // The first byte picks the record, so each gets the whole of the fuzzer's attention in turn.
    const std::uint8_t pick = data[0] % 14;
    ++data;
    --size;
    switch (pick) {
        case 0: readAs<StudioProject>(data, size); break;
        case 1: readAs<StudioAsset>(data, size); break;
        case 2: readAs<StudioImageJob>(data, size); break;
        case 3: readAs<StudioImageProject>(data, size); break;
        case 4: readAs<StudioSceneTemplate>(data, size); break;
        case 5: readAs<StudioContent>(data, size); break;
        case 6: readAs<StudioCopyJob>(data, size); break;
        case 7: readAs<StudioPosterTemplate>(data, size); break;
        case 8: readAs<StudioPosterDraft>(data, size); break;
        case 9: readAs<StudioPosterGeneration>(data, size); break;
        case 10: readAs<StudioBatchItem>(data, size); break;
        case 11: readAs<StudioBatchRun>(data, size); break;
        case 12: readAs<StudioUnifiedJob>(data, size); break;
        // Only 13 lands here, for example from byte 27 (27 % 14). Adding a case 13 without raising
        // the modulus to 15 would leave the array reader unreachable.
        default:
            fuzz::readJson(data, size, [](const Json& json) { (void)recordsFromArray<StudioProject>(json); });
    }
    return 0;
}
