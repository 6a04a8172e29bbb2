// Products: the list, creation, and selling-point suggestions for a product not yet created.

#include <functional>

#include "copy_writer.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// Upper limit for `count`. The error text is built from it, so changing the number here is enough.
constexpr int kMaxSuggestions = 8;

// Picks a colour from the id: a hash of 20 gives 20 % 6 = 2, "#0F766E". The result is stored with
// the product, so extending the palette later does not recolour existing products.
std::string coverColorFor(const std::string& id) {
    static const char* const palette[] = {"#7C48FF", "#2373A9", "#0F766E", "#D97706", "#DB2777", "#4F46E5"};
    return palette[std::hash<std::string>{}(id) % std::size(palette)];
}

// Without a count, 4 texts are made. The range is checked on the wide type before narrowing:
// 4294967300 is refused, whereas cast to a 32-bit int first it would usually turn into 4 and pass.
int suggestionCount(std::optional<long long> asked) {
    const long long count = asked.value_or(4);
    if (count < 1 || count > kMaxSuggestions) {
        throw ApiError(400, "VALIDATION_ERROR",
                       "建议条数需在 1 到 " + std::to_string(kMaxSuggestions) + " 之间。",
                       Json{{"field", "count"}});
    }
    return static_cast<int>(count);
}

// Builds the product without touching the account. A bad field throws before the caller adds
// anything, so a half-filled product is never listed.
ProductRecord productFromBody(const Json& body, TimePoint now) {
    ProductRecord product;
    product.name = trim(requireText(body, "name"));
    // Tested after trimming, so a name made of spaces is refused too.
    if (product.name.empty())
        throw ApiError(400, "VALIDATION_ERROR", "请先填写商品名称。", Json{{"field", "name"}});
    product.id = newId("prd_");
    const std::string platform = optionalText(body, "platform");
    // An absent or empty platform leaves the default of ProductRecord in place.
    if (!platform.empty()) product.platform = platform;
    // Needs the id, so it must come after newId.
    product.coverColor = coverColorFor(product.id);
    product.createdAt = now;
    product.updatedAt = now;

    // Category and selling points are stored even when empty, so readers of `details` find both
    // keys. The four fields in the loop below are stored only when they have text.
    product.details["category"] = trim(optionalText(body, "category"));
    product.details["selling_points"] = optionalText(body, "selling_points");
    for (const char* key : {"brand", "target_audience", "usage_scenario", "promotion"}) {
        const std::string value = trim(optionalText(body, key));
        if (!value.empty()) product.details[key] = value;
    }
    const auto raw = body.find("raw_data");
    // Absent and null both mean "no raw data"; any other value must be an object and is stored
    // unchanged.
    if (raw != body.end() && !raw->is_null()) {
        if (!raw->is_object())
            throw ApiError(400, "VALIDATION_ERROR", "参数 raw_data 类型不正确。",
                           Json{{"field", "raw_data"}});
        product.details["raw_data"] = *raw;
    }
    return product;
}

}  // namespace

void addProductRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(apiPattern(wire::kProductsPath), [&ctx](const httplib::Request& req, httplib::Response& res) {
        const Json list = ctx.state.locked([&](ServiceData& data) {
            const Account& account = ctx.requireStudioAccount(data, req);
            Json rows = Json::array();
            // New products are appended, so walking backwards lists the newest first.
            for (auto it = account.products.rbegin(); it != account.products.rend(); ++it)
                rows.push_back(productJson(*it));
            return rows;
        });
        sendData(res, list);
    });

    server.Post(apiPattern(wire::kProductsPath), [&ctx](const httplib::Request& req, httplib::Response& res) {
        // Lets a caller without a valid token fail before the body is read; the second lookup
        // under the next lock provides the account to change.
        ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const Json created = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            // If productFromBody throws, push_back is never reached and the list stays as it was.
            account.products.push_back(productFromBody(body, ctx.state.now()));
            return productJson(account.products.back());
        });
        sendData(res, created);
    });

    // Charged 3 coins once per idempotency key; a repeated key gets the same texts.
    server.Post(apiPattern(wire::kDraftSellingPointsPath), [&ctx](const httplib::Request& req,
                                                                  httplib::Response& res) {
        ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        DraftFacts facts;
        facts.name = trim(requireText(body, "name"));
        facts.category = optionalText(body, "category");
        const std::string key = requireText(body, "idempotency_key");
        facts.brand = optionalText(body, "brand");
        facts.material = optionalText(body, "material_or_ingredient");
        facts.audience = optionalText(body, "target_audience");
        facts.scenario = optionalText(body, "usage_scenario");
        facts.story = optionalText(body, "product_story");
        // The count and the name are checked before the charge, so a request with a bad value
        // costs nothing.
        const int count = suggestionCount(optionalInt(body, "count"));
        if (facts.name.empty())
            throw ApiError(400, "VALIDATION_ERROR", "请先填写商品名称。", Json{{"field", "name"}});

        // Lookup, charge and storing share one lock. Of two requests with the same key, the second
        // finds the stored list and is not charged.
        const Json texts = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            // The prefix keeps these entries apart from others in the same map: key "a1" is stored
            // under "draft:a1". The charge itself uses the plain key.
            const std::string slot = "draft:" + key;
            // The stored list is returned as it is, even if the repeat asks for another count or
            // sends other facts.
            if (const auto known = account.suggestionsByKey.find(slot);
                known != account.suggestionsByKey.end())
                return known->second;
            requireBalance(account, price::kSuggestions);
            chargeOrThrow(account, price::kSuggestions, action::kDraftSellingPoints, key, ctx.state.now(),
                          "product_draft", facts.name);
            Json list = Json::array();
            for (const std::string& text : suggestSellingPoints(facts, count)) list.push_back(text);
            // Stored in the account before the lock is released, since this entry is what makes a
            // repeat free.
            account.suggestionsByKey[slot] = list;
            return list;
        });
        sendData(res, texts);
    });
}

}  // namespace kestrova::local
