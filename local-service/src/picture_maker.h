#pragma once
// Pictures the stand-in makes: thumbnails, cutouts, generated product images and posters. Bytes in,
// PNG bytes out; each call works on its own images, so calls may run on several threads at once.
// No fonts are used (the labels are drawn with a built-in pixel font), so no display is needed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrova::local::picture {

struct ImageInfo {
    std::string extension;  // "png" or "jpg": the form the bytes are stored in
    bool reencode = false;  // readable but neither PNG nor JPEG: store the PNG of it instead
    int width = 0;
    int height = 0;
};

// What an uploaded file is; nullopt when it is not a picture we can read.
std::optional<ImageInfo> inspect(std::string_view bytes);
// The picture re-encoded as PNG ("" when unreadable).
std::string toPng(std::string_view bytes);
// A PNG whose longer side is at most `side` ("" when unreadable).
std::string thumbnail(std::string_view bytes, int side = 320);
// The picture with the background that touches its border made transparent: pixels close to the
// corners' colour, reached from the border. PNG with alpha ("" when unreadable). `keptShare` receives the
// share of pixels that stayed (1 when nothing was removed).
std::string cutout(std::string_view bytes, double* keptShare = nullptr);

// Canvas size of an aspect ratio text such as "3:4" (longer side 960); 3:4 for an unknown one.
std::pair<int, int> canvasSize(std::string_view aspectRatio);

struct SceneColors {
    std::uint32_t top = 0xF5F1EA;  // 0xRRGGBB
    std::uint32_t bottom = 0xD9CBB5;
};

struct ProductPicture {
    std::string_view reference;  // the product's picture (cutout when there is one), any readable format
    std::string aspectRatio = "3:4";
    std::string imageType = "MAIN_VISUAL";
    std::string label;  // drawn in the top band; A-Z, 0-9 and " :/-.%" only
    SceneColors scene;
    int index = 1;  // position of this picture among the job's outputs, for small variations
};
// A product picture: the reference placed on a scene made for the image type. PNG bytes.
std::string productPicture(const ProductPicture& request);

struct Poster {
    std::string_view reference;
    std::string posterType = "new_product";  // new_product, promotion, campaign
    std::string visualDirection = "random";
    std::string caption;  // pixel-font text of the headline band
};
// A 3:4 poster around the reference. PNG bytes.
std::string poster(const Poster& request);

}  // namespace kestrova::local::picture
