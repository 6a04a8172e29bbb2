/*
 * Serves fixed lookup tables for scenes, posters, image types, aspect ratios, platform labels and
 * visual directions. Each table is a function-local static, built on first use and then handed out
 * by const reference or searched in place. The find functions scan linearly for an exact match and
 * return a pointer into the table, so callers own nothing and must test for nullptr. Row order
 * matters in the scene table, because its first row doubles as the default.
 */
#include "catalogue.h"

#include <algorithm>
#include <utility>

namespace kestrova::local {

const std::vector<SceneTemplate>& sceneTemplates() {
    // Rows are positional: id, name, category, platform, description, featured, top colour, bottom
    // colour. A field inserted into the middle of SceneTemplate would shift every value after it.
    static const std::vector<SceneTemplate> templates{
        {"scene-studio-soft", "高级棚拍", "棚拍", "general", "柔光棚拍，干净留白，突出商品质感。", true,
         0xF5F1EA, 0xD9CBB5},
        {"scene-morning-kitchen", "清晨厨房", "生活场景", "xiaohongshu", "晨光洒进厨房台面，适合食品与厨具。",
         true, 0xFFF4DF, 0xF2C38B},
        {"scene-nordic-living", "北欧客厅", "家居", "taobao", "浅木色与绿植，营造温暖的居家氛围。", true,
         0xEEF2F0, 0xB9C8C0},
        {"scene-outdoor-camp", "户外露营", "户外", "douyin", "草地、帐篷与自然光，适合户外与运动商品。", true,
         0xDDEED8, 0x6C9A6A},
        {"scene-festival-red", "节日红金", "节日", "tmall", "红金配色的节日氛围，适合大促与礼盒。", true,
         0xB3121B, 0xF2B441},
        {"scene-tech-dark", "科技暗场", "数码", "jd", "深色背景与冷色轮廓光，适合数码电器。", true, 0x0F172A,
         0x334E88},
        {"scene-natural-origin", "自然产地", "产地", "general", "田野与阳光，讲述原料来源。", true, 0xE7F3E0,
         0x8DB86B},
        {"scene-minimal-marble", "极简大理石", "极简", "tmall", "大理石台面与柔和阴影，适合美妆个护。", true,
         0xFAFAFA, 0xCFCFD4},
        {"scene-summer-beach", "夏日海边", "户外", "xiaohongshu", "海风与沙滩，清爽的夏日氛围。", true,
         0xE0F4FF, 0x5FB3E6},
        {"scene-office-desk", "办公桌面", "办公", "jd", "整洁的办公桌面，适合文具与办公设备。", false,
         0xEDEDED, 0x9AA3AF},
    };
    return templates;
}

const SceneTemplate* findSceneTemplate(const std::string& id) {
    for (const SceneTemplate& t : sceneTemplates()) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

// Takes the first row, currently "scene-studio-soft", so reordering the table changes the default.
// The table must keep at least one row, since front() on an empty vector is undefined.
const SceneTemplate& defaultScene() {
    return sceneTemplates().front();
}

namespace {

// Leaves width and height at the struct defaults, 1080 by 1440, so every poster built here shares
// one size.
PosterTemplate makePoster(std::string id, std::string name, std::string type, std::string headline,
                          std::string accent) {
    PosterTemplate t;
    t.id = std::move(id);
    t.name = std::move(name);
    // Copied rather than moved, because type is read again for the layout below.
    t.posterType = type;
    t.platform = "general";
    t.layout = Json{{"poster_type", type},
                    {"headline_position", headline},
                    {"accent_color", accent},
                    {"product_focus", "center"},
                    {"safe_margin", 64}};
    return t;
}

}  // namespace

const std::vector<PosterTemplate>& posterTemplates() {
    static const std::vector<PosterTemplate> templates{
        makePoster("poster-new-product", "新品发布海报", "new_product", "top", "#2373A9"),
        makePoster("poster-promotion", "促销活动海报", "promotion", "top", "#D71D22"),
        makePoster("poster-campaign", "品牌活动海报", "campaign", "bottom", "#1E8C89"),
    };
    return templates;
}

const PosterTemplate* findPosterTemplate(const std::string& id) {
    for (const PosterTemplate& t : posterTemplates()) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

const std::vector<ImageType>& imageTypes() {
    // The last value puts a row in the detail-page group; the three DETAIL_ rows set it.
    static const std::vector<ImageType> types{
        {"MAIN_VISUAL", "主视觉图", "MAIN VISUAL", false},
        {"WHITE_BACKGROUND", "白底图", "WHITE BACKGROUND", false},
        {"LIFESTYLE_SCENE", "场景图", "LIFESTYLE SCENE", false},
        {"SELLING_POINT", "卖点图", "SELLING POINT", false},
        {"DETAIL_TEXTURE", "质感细节", "DETAIL TEXTURE", true},
        {"DETAIL_USAGE", "真实使用", "DETAIL USAGE", true},
        {"DETAIL_STORY", "详情叙事", "DETAIL STORY", true},
        {"SMART_MATCH", "智能匹配", "SMART MATCH", false},
    };
    return types;
}

const ImageType* findImageType(const std::string& value) {
    for (const ImageType& t : imageTypes()) {
        if (t.value == value) return &t;
    }
    return nullptr;
}

bool isAspectRatio(const std::string& value) {
    // Compared as text, not as numbers: "3:4" passes, while "6:8" or "3 : 4" does not.
    static const std::vector<std::string> ratios{"1:1", "3:4", "4:5", "9:16", "16:9"};
    return std::find(ratios.begin(), ratios.end(), value) != ratios.end();
}

std::string platformLabel(const std::string& key) {
    static const std::vector<std::pair<std::string, std::string>> labels{
        {"xiaohongshu", "小红书"}, {"douyin", "抖音"},   {"taobao", "淘宝"},
        {"tmall", "天猫"},         {"jd", "京东"},       {"pinduoduo", "拼多多"},
        {"dewu", "得物"},          {"amazon", "亚马逊"}, {"tiktok", "TikTok"},
        {"facebook", "Facebook"},  {"kuaishou", "快手"}, {"video_account", "视频号"},
        {"general", "通用"},
    };
    for (const auto& [k, label] : labels) {
        if (k == key) return label;
    }
    // Same text as the "general" row, so a caller cannot tell an unknown key from "general" by the
    // label.
    return "通用";
}

const std::vector<std::string>& visualDirections() {
    // "random" is listed here, so isVisualDirection accepts it like the concrete directions.
    static const std::vector<std::string> keys{"random",  "brand_stage", "lifestyle",
                                               "natural", "future",      "minimal"};
    return keys;
}

bool isVisualDirection(const std::string& key) {
    const auto& keys = visualDirections();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace kestrova::local
