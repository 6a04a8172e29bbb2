// The workbench's remembered choices with every default, clamp and migration, and their round trip.
#include "features/product_images/domain/product_image_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    fuzz::readJson(data, size, [](const Json& json) {
        const ProductImageSettings settings = ProductImageSettings::fromJson(json);
        // What is written must read back unchanged.
        const Json written = settings.toJson();
        if (ProductImageSettings::fromJson(written).toJson() != written) __builtin_trap();
    });
    fuzz::readJson(data, size, [](const Json& json) { (void)TextMaterial::fromJson(json); });
    return 0;
}
