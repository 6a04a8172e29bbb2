/*
 * Turns the stored facts of a product into ready-made Chinese marketing text by filling fixed
 * sentence patterns, with no outside call. Product-based writers first go through factsOf, which
 * replaces gaps with neutral wording and guarantees at least two selling points, so the patterns
 * can use points[0] and points[1] unchecked. writeCopyPlan builds the full plan; writePosterCopy
 * calls it and then overwrites the fields a poster needs. The two suggest functions collect
 * distinct lines, specific ones first and generic ones last, and cut the list to the requested
 * count. No state is kept between calls.
 */
#include "copy_writer.h"

#include <algorithm>
#include <functional>

#include "catalogue.h"
#include "studio.h"

namespace kestrova::local {

namespace {

// The second level of "一级 / 二级", or the whole text.
std::string subCategory(const std::string& category) {
    // The separator is three ASCII bytes, hence the + 3: "服饰 / 女装" gives "女装". Searching from the
    // right means that a deeper path yields its last level.
    const auto slash = category.rfind(" / ");
    return trim(slash == std::string::npos ? category : category.substr(slash + 3));
}

// Reads an optional text from the product's "raw_data" object. A missing object, a missing key and
// a value that is not a string all come back as an empty string, so callers need only one test.
std::string rawText(const ProductRecord& product, const char* key) {
    const auto raw = product.details.find("raw_data");
    if (raw == product.details.end() || !raw->is_object()) return {};
    const auto value = raw->find(key);
    return value != raw->end() && value->is_string() ? trim(value->get<std::string>()) : std::string();
}

// Splits free-form keyword input into distinct words in the order they were typed. All separators
// are first turned into spaces, then the text is cut at spaces: "轻薄，透气, 轻薄" becomes {"轻薄", "透气"}.
std::vector<std::string> splitWords(const std::string& text) {
    std::string unified = text;
    for (const char* separator : {"，", "、", "；", ",", ";", "\n", "\t"}) {
        // The replacement is a plain space, which contains no separator, so searching again from
        // the same position always ends. The length comes from the separator itself because the
        // full-width marks take several bytes in UTF-8.
        for (std::size_t at = unified.find(separator); at != std::string::npos;
             at = unified.find(separator, at))
            unified.replace(at, std::string_view(separator).size(), " ");
    }
    std::vector<std::string> words;
    std::size_t from = 0;
    while (from < unified.size()) {
        const std::size_t space = unified.find(' ', from);
        // When no space is left, space is npos and space - from is a huge count, which substr
        // shortens to the end of the text.
        std::string word = trim(std::string_view(unified).substr(from, space - from));
        // Neighbouring separators leave empty pieces between them; these are dropped here along
        // with repeats.
        if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
        // Must come before the next line: npos + 1 wraps to 0 and would start the scan over
        // without end.
        if (space == std::string::npos) break;
        from = space + 1;
    }
    return words;
}

// Keeps the list free of empty texts and exact repeats. The first occurrence keeps its place, so
// the order of calls decides the priority.
void addDistinct(std::vector<std::string>& list, const std::string& text) {
    if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Facts of a stored product with neutral fallbacks, so every sentence reads whole.
struct Facts {
    std::string name;
    std::string brand;
    std::string category;
    std::string audience;
    std::string scenario;
    std::string promotion;
    std::string material;
    std::vector<std::string> points;
};

// Category, audience and scenario always end up non-empty. Brand, promotion and material may stay
// empty, and the writers branch on that.
Facts factsOf(const ProductRecord& product) {
    Facts f;
    f.name = product.name;
    f.brand = trim(productText(product, "brand"));
    f.category = subCategory(productText(product, "category"));
    if (f.category.empty()) f.category = "好物";
    f.audience = trim(productText(product, "target_audience"));
    if (f.audience.empty()) f.audience = "注重品质的你";
    f.scenario = trim(productText(product, "usage_scenario"));
    if (f.scenario.empty()) f.scenario = "日常生活";
    f.promotion = trim(productText(product, "promotion"));
    f.material = rawText(product, "material_or_ingredient");
    f.points = sellingPointList(product);
    if (!f.material.empty()) addDistinct(f.points, f.material + "，品质看得见");
    // These two lines differ from each other, so points holds at least two entries even for a
    // product without any. With only the material "纯棉" known, points[0] is "纯棉，品质看得见" and
    // points[1] is the first line added here.
    addDistinct(f.points, "做工扎实，细节经得起近看");
    addDistinct(f.points, "上手简单，日常好用");
    return f;
}

// Picks the headline pattern by the exact style name. An unknown style is no error and gets the
// last pattern, name plus first selling point. Only the search style uses a keyword, and only the
// first one.
std::string titleFor(const Facts& f, const std::string& style, const std::vector<std::string>& keywords) {
    const std::string& sp = f.points[0];
    if (style == "搜索转化") {
        std::string title = f.brand + f.name + " " + f.category + " " + sp;
        if (!keywords.empty()) title += " " + keywords.front();
        return title;
    }
    if (style == "内容种草" || style == "种草转化") return "被问爆的" + f.name + "！" + sp + "真的戳中我";
    if (style == "真实体验") return "用了一个月" + f.name + "，说点真实感受";
    if (style == "高端品牌") return f.brand + f.name + "｜" + sp + "，为讲究而生";
    if (style == "直播口播") return "家人们看过来！" + f.name + "，" + sp;
    if (style == "专业参数") return f.name + "参数详解：" + sp;
    // With the name "保温杯" and the promotion "满100减20" this gives "保温杯 满100减20"; without a
    // promotion it gives "保温杯 限时好价".
    if (style == "促销成交") return f.name + (f.promotion.empty() ? " 限时好价" : " " + f.promotion);
    return f.name + "｜" + sp;
}

// Each keyword can follow a "#" as it is, because splitWords has already cut the input at spaces
// and punctuation.
std::string hashtags(const Facts& f, const std::vector<std::string>& keywords) {
    std::string tags = "#" + f.name + " #" + f.category;
    for (const std::string& k : keywords) tags += " #" + k;
    return tags;
}

}  // namespace

// The direction is free text that shows up only in the short copy and the video script, appended
// in full-width brackets. An empty direction adds no brackets.
Json writeCopyPlan(const ProductRecord& product, const std::string& platform,
                   const std::string& requestedStyle, const std::string& keywordText,
                   const std::string& direction) {
    const Facts f = factsOf(product);
    // The resolved style is also what the plan reports, so "generation_style" is never empty.
    const std::string style = requestedStyle.empty() ? "内容种草" : requestedStyle;
    const std::vector<std::string> keywords = splitWords(keywordText);
    // References into f, which lives until the function returns.
    const std::string& sp1 = f.points[0];
    const std::string& sp2 = f.points[1];
    const std::string where = platformLabel(platform);
    const std::string title = titleFor(f, style, keywords);
    const std::string hook = "还在为" + f.scenario + "发愁？" + f.name + "三秒告诉你答案。";
    const std::string extra = direction.empty() ? std::string() : "（" + direction + "）";

    // Works on a copy because name, category and brand belong only in the "keywords" section. The
    // title and the hashtags use the words the caller gave; hashtags() already starts with name
    // and category.
    std::vector<std::string> keywordList = keywords;
    addDistinct(keywordList, f.name);
    addDistinct(keywordList, f.category);
    if (!f.brand.empty()) addDistinct(keywordList, f.brand);
    std::string keywordLine;
    // Puts the mark before each entry but the first: "透气", "T恤" and "女装" become "透气、T恤、女装".
    for (const std::string& k : keywordList) keywordLine += (keywordLine.empty() ? "" : "、") + k;

    // "platform" carries the key as passed in, while the sentences use its display label. Fields
    // without a fallback in Facts, such as the promotion, get their substitute wording inside the
    // section that uses them.
    return Json{
        {"platform", platform},
        {"generation_style", style},
        {"title", title},
        {"hook", hook},
        {"poster_copy",
         f.name + "\n" + sp1 + " · " + sp2 + "\n" + (f.promotion.empty() ? "品质之选" : f.promotion)},
        {"short_copy", f.brand + f.name + "，" + sp1 + "，" + sp2 + "。" + f.audience + "的" + f.scenario +
                           "好帮手，适合" + where + "种草投放。" + extra},
        {"video_script", "【0-3 秒】特写" + f.name + "，字幕：" + hook + "\n【3-10 秒】演示" + sp1 +
                             "。\n【10-18 秒】" + f.scenario + "真实使用，突出" + sp2 +
                             "。\n【18-20 秒】引导：点击下方链接了解更多。" + extra},
        {"storyboard", "镜头 1（近景）：" + f.name + "在" + f.scenario + "中登场。\n镜头 2（特写）：呈现" +
                           sp1 + "。\n镜头 3（中景）：" + f.audience + "使用" + f.name + "，表现" + sp2 +
                           "。\n镜头 4（全景）：品牌露出与购买引导。"},
        {"live_script", "家人们，今天给大家带来" + f.brand + f.name + "！第一，" + sp1 + "；第二，" + sp2 +
                            "。" + f.audience + "放心入，" +
                            (f.promotion.empty() ? "库存有限" : f.promotion) + "，喜欢的抓紧下单！"},
        {"xiaohongshu_note", title + "\n\n最近入手了" + f.name + "，" + sp1 + "这一点真的惊喜。平时" +
                                 f.scenario + "用起来很顺手，" + sp2 + "。\n\n" + hashtags(f, keywords)},
        {"tiktok_copy", f.name + "到底值不值？" + sp1 + "，" + sp2 + "，" + f.scenario + "直接拿捏！#" +
                            f.category + " #好物推荐"},
        {"comment_guide",
         "评论区说说你在" + f.scenario + "里最在意什么，我来帮你挑适合的" + f.category + "。"},
        {"private_domain_script", "您好，给您推荐" + f.brand + f.name + "：" + sp1 + "，" + sp2 + "。" +
                                      (f.promotion.empty() ? "" : "现在" + f.promotion + "，") +
                                      "需要的话回复“1”，我把详细介绍发给您。"},
        {"risk_warnings",
         std::string("1. 避免使用“最”“第一”“国家级”等绝对化用语。\n2. ") +
             (f.material.empty() ? "功效类表述需有检测或备案依据。" : "材质与成分表述需与商品标签一致。") +
             "\n3. " + where + "平台对价格与促销信息有审核要求，请以实际活动为准。"},
        {"keywords", keywordLine},
    };
}

// Starts from a complete copy plan so that the result has the same fields, then replaces the
// headline, hook, poster line and call to action. The sections not replaced keep the text
// writeCopyPlan gave them.
Json writePosterCopy(const ProductRecord& product, const std::string& posterType,
                     const std::string& direction) {
    const Facts f = factsOf(product);
    // The new-product wording doubles as the default for a poster type that is neither "promotion"
    // nor "campaign".
    std::string style = "新品海报文案";
    std::string title = f.name + "，新品上市";
    std::string action = "立即了解新品";
    if (posterType == "promotion") {
        style = "促销海报文案";
        title = f.name + (f.promotion.empty() ? " 限时特惠" : " " + f.promotion);
        action = "限时抢购";
    } else if (posterType == "campaign") {
        style = "活动海报文案";
        title = f.brand + f.name + "品牌季";
        action = "立即参与活动";
    }
    // "random" leaves the choice to us: a concrete direction that stays the same for the product.
    std::string chosen = direction;
    if (!isVisualDirection(chosen) || chosen == "random") {
        const auto& keys = visualDirections();
        // Index 0 is never chosen: the remainder lies between 0 and size - 2, and the 1 shifts it
        // to 1 to size - 1. With five keys and a hash of 10, 10 % 4 = 2 picks keys[3]. The list
        // needs at least two entries, or the division would be by zero.
        chosen = keys[1 + std::hash<std::string>{}(product.id) % (keys.size() - 1)];
    }

    Json plan = writeCopyPlan(product, product.platform, style, "", "");
    plan["generation_style"] = style;
    plan["poster_visual_direction"] = chosen;
    plan["title"] = title;
    plan["hook"] = f.points[0] + "，" + f.scenario + "更从容";
    plan["poster_copy"] = f.points[0] + " · " + f.points[1];
    plan["short_copy"] = action;
    return plan;
}

// Each known fact gives one line, and facts that are blank after trimming give none. The generic
// lines come last, so they survive the cut only when the facts do not fill the count.
std::vector<std::string> suggestSellingPoints(const DraftFacts& facts, int count) {
    std::vector<std::string> out;
    const std::string category = subCategory(facts.category);
    if (!trim(facts.material).empty()) addDistinct(out, trim(facts.material) + "，品质看得见");
    if (!trim(facts.audience).empty()) addDistinct(out, "专为" + trim(facts.audience) + "设计");
    if (!trim(facts.scenario).empty()) addDistinct(out, trim(facts.scenario) + "随手可用");
    if (!trim(facts.brand).empty()) addDistinct(out, trim(facts.brand) + "品牌品质保障");
    if (!category.empty()) addDistinct(out, category + "人气款，做工细致");
    for (const char* generic : {"细节经得起近看", "上手简单，日常好用", "耐用省心，长久陪伴",
                                "颜值在线，自用送礼皆宜", "贴心设计，用起来更顺手", "用料实在，经得起比较"})
        addDistinct(out, generic);
    // Only ever shortens. With eight lines, a count of 5 leaves five, 20 leaves eight, and -1 is
    // raised to 0 and leaves none. Resizing straight to a larger count would append empty strings.
    out.resize(std::min<std::size_t>(out.size(), static_cast<std::size_t>(std::max(0, count))));
    return out;
}

std::vector<std::string> suggestImageTexts(const ProductRecord& product, int count) {
    const Facts f = factsOf(product);
    std::vector<std::string> out;
    // Reads the product's own points rather than f.points, which would bring in the filler lines
    // added by factsOf.
    for (const std::string& point : sellingPointList(product)) addDistinct(out, point);
    // The scenario always has a value thanks to its fallback, so this line is present for each
    // product.
    addDistinct(out, f.scenario + "好帮手");
    if (!f.brand.empty()) addDistinct(out, f.brand + " 匠心出品");
    if (!f.material.empty()) addDistinct(out, f.material + "看得见");
    for (const char* generic : {"品质之选 · 安心之选", "新品上市", "细节见真章", "好物值得被看见"})
        addDistinct(out, generic);
    // The same cap as in suggestSellingPoints: a count beyond the available lines returns fewer, a
    // negative one returns none.
    out.resize(std::min<std::size_t>(out.size(), static_cast<std::size_t>(std::max(0, count))));
    return out;
}

}  // namespace kestrova::local
