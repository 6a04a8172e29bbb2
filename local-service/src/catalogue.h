#pragma once
// Fixed tables the studio endpoints share: scene templates, poster templates, image types, platforms.

#include <cstdint>
#include <string>
#include <vector>

#include "http_util.h"

namespace kestrova::local {

struct SceneTemplate {
    std::string id;
    std::string name;
    std::string category;
    std::string platform;
    std::string description;
    bool featured = true;
    std::uint32_t top = 0;  // scene gradient, 0xRRGGBB
    std::uint32_t bottom = 0;
};

const std::vector<SceneTemplate>& sceneTemplates();
const SceneTemplate* findSceneTemplate(const std::string& id);
// The scene used without a template.
const SceneTemplate& defaultScene();

struct PosterTemplate {
    std::string id;
    std::string name;
    std::string posterType;  // new_product, promotion, campaign
    std::string platform;
    int width = 1080;
    int height = 1440;
    Json layout;  // always holds "poster_type"
};

const std::vector<PosterTemplate>& posterTemplates();
const PosterTemplate* findPosterTemplate(const std::string& id);

struct ImageType {
    std::string value;    // MAIN_VISUAL …
    std::string label;    // 主视觉图 …
    std::string caption;  // pixel-font label on the picture
    bool detail = false;  // belongs to the detail-page group
};

const std::vector<ImageType>& imageTypes();
const ImageType* findImageType(const std::string& value);

inline constexpr const char* kMainGroup = "主图组";
inline constexpr const char* kDetailGroup = "详情页视觉组";

// The aspect ratios the workbench offers.
bool isAspectRatio(const std::string& value);
// A platform key's label; "通用" for an unknown key.
std::string platformLabel(const std::string& key);

// The visual directions of posters; "random" is not a direction of its own.
const std::vector<std::string>& visualDirections();
bool isVisualDirection(const std::string& key);

}  // namespace kestrova::local
