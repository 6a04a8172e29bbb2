// Products and copy plans: the record forms the client reads, charges and idempotency, refusals.

#include <set>

#include "http_util.h"
#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

// Creates products, selling-point suggestions and copy plans over HTTP, then reads lists, jobs,
// usage logs and the balance to see what was really stored and charged. The tests expect to begin
// with no products and, except for PoorAccountTest, with 200 coins. A batch of suggestions costs 3
// and a copy plan 5, which explains the balances of 197 and 195. Repeating a request with its
// idempotency key must return the first result and leave the balance alone.
class ProductsTest : public StudioFixture {};

TEST_F(ProductsTest, CreatedProductIsListedNewestFirstInTheClientsForm) {
    // Created first, so it has to come second in the list below.
    createProduct("帆布包");
    const Json created = createProduct(
        "  玻璃保温杯  ",
        {{"brand", " 山川 "},
         {"target_audience", "通勤白领"},
         {"raw_data", {{"material_or_ingredient", "316 不锈钢"}, {"certificates", {"食品级认证"}}}}});
    // The blanks around the name and the brand sent above are trimmed before storing, and the name
    // is returned under two keys.
    EXPECT_EQ(created["name"], "玻璃保温杯");
    EXPECT_EQ(created["product_name"], "玻璃保温杯");
    EXPECT_EQ(created["brand"], "山川");
    // Category, platform and selling points are not among the values passed in this test. They
    // come from createProduct's own body or are filled in by the service.
    EXPECT_EQ(created["category"], "家居家装 / 厨具餐具");
    EXPECT_EQ(created["platform"], "douyin");
    EXPECT_EQ(created["selling_points"], "316 不锈钢内胆、12 小时保温");
    EXPECT_EQ(created["raw_data"].dump(),
              R"({"material_or_ingredient":"316 不锈钢","certificates":["食品级认证"]})")
        << "raw data keeps its key order";
    EXPECT_FALSE(created.contains("usage_scenario")) << "absent facts are left out";

    const Json list = getS(wire::kProductsPath).body["data"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], created["id"]);
    EXPECT_EQ(list[1]["name"], "帆布包");
    // A product sent without raw data still lists an empty object, so "raw_data" differs from the
    // optional facts that are left out.
    EXPECT_EQ(list[1]["raw_data"], Json::object());
    EXPECT_EQ(get(api(wire::kDashboardSummaryPath), token).body["data"]["completed_project_count"], 2);
}

// `name` becomes the suffix of the generated test's name, so it has to be unique and made of
// letters, digits or underscores.
struct BadProductCase {
    const char* name;
    Json body;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const BadProductCase& c, std::ostream* os) { *os << c.name; }
};

class BadProducts : public StudioFixture, public ::testing::WithParamInterface<BadProductCase> {};

TEST_P(BadProducts, Get400AndCreateNothing) {
    const Reply reply = postS(wire::kProductsPath, GetParam().body);
    EXPECT_EQ(reply.status, 400) << reply.raw;
    EXPECT_TRUE(isEnvelopeError(reply));
    // A refusal must come before anything is stored, so the list is still an empty array.
    EXPECT_EQ(getS(wire::kProductsPath).body["data"], Json::array());
}

// "BlankName" shows that three spaces count as no name. The last two bodies carry no category, but
// that is not what refuses them: requests_test.cpp creates products without one.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadProducts,
    ::testing::Values(BadProductCase{"NoName", {{"category", "a / b"}}},
                      BadProductCase{"BlankName", {{"name", "   "}, {"category", "a / b"}}},
                      BadProductCase{"NameNotText", {{"name", 5}}},
                      BadProductCase{"RawDataNotObject", {{"name", "杯子"}, {"raw_data", Json::array()}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProductsTest, DraftSuggestionsAreChargedOncePerKey) {
    const Json body{{"name", "冷榨橄榄油"},
                    {"category", "食品饮料 / 粮油调味"},
                    {"idempotency_key", "draft-selling-points-1"},
                    {"material_or_ingredient", "特级初榨橄榄"},
                    {"count", 4}};
    const Reply first = postS(wire::kDraftSellingPointsPath, body);
    ASSERT_EQ(first.status, 200) << first.raw;
    const Json& texts = first.body["data"];
    ASSERT_EQ(texts.size(), 4u);
    // A set drops duplicates, so a size of 4 means that all four texts differ.
    std::set<std::string> distinct;
    for (const Json& t : texts) distinct.insert(t.get<std::string>());
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_NE(texts.dump().find("特级初榨橄榄"), std::string::npos) << "made from the facts given";
    // The batch is charged, not the single text: four suggestions take the balance from 200 to
    // 197.
    EXPECT_EQ(balance(token), 197);

    // The repeat has to give the same texts in the same order, not merely four new ones.
    EXPECT_EQ(postS(wire::kDraftSellingPointsPath, body).body["data"], texts);
    EXPECT_EQ(balance(token), 197);

    const Json usage = get(api(wire::kUsageLogsPath), token).body["data"];
    EXPECT_NE(usage.dump().find("draft_selling_point_suggestion"), std::string::npos);
}

// Four coins lie between the price of a suggestion batch (3) and that of a copy plan (5), so one
// account can show both a refusal and a success.
class PoorAccountTest : public StudioFixture {
protected:
    void configureStudio(Options& options) override { options.signupGrant = 4; }
};

TEST_F(PoorAccountTest, PaidTextCallsNeedTheBalance) {
    const std::string id = createProduct()["id"];
    const Reply copy = postS(wire::kCopyGeneratePath,
                             {{"product_id", id}, {"platform", "douyin"}, {"idempotency_key", "copy-1"}});
    EXPECT_EQ(copy.status, 402) << copy.raw;
    EXPECT_EQ(copy.body["error"]["code"], "INSUFFICIENT_CREDITS");
    // The refused plan took nothing, which leaves enough for the cheaper call that follows: 4 - 3
    // = 1.
    EXPECT_EQ(balance(token), 4);
    const Reply suggestion =
        postS(wire::kDraftSellingPointsPath,
              {{"name", "杯子"}, {"category", "a / b"}, {"idempotency_key", "d-1"}, {"count", 4}});
    EXPECT_EQ(suggestion.status, 200) << "3 coins are enough";
    EXPECT_EQ(balance(token), 1);
}

class CopyTest : public StudioFixture {};

TEST_F(CopyTest, GenerationMakesAFullPlanFromTheProductAndChargesFive) {
    const std::string id = createProduct("玻璃保温杯", {{"usage_scenario", "办公室"}})["id"];
    const Json body{{"product_id", id},
                    {"platform", "xiaohongshu"},
                    {"idempotency_key", "copy-1"},
                    {"custom_direction", "强调冬季暖手"},
                    {"style", "真实体验"},
                    {"keywords", "办公室咖啡, 保温"}};
    const Reply reply = postS(wire::kCopyGeneratePath, body);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const Json& content = reply.body["data"]["content"];
    EXPECT_EQ(reply.body["data"]["status"], "SUCCESS");
    EXPECT_EQ(content["platform"], "xiaohongshu");
    EXPECT_EQ(content["generation_style"], "真实体验");
    EXPECT_EQ(content["product_id"], id);
    EXPECT_TRUE(isIsoDateTime(content["created_at"]));
    // All thirteen sections have to be texts, "keywords" included, although it might be expected
    // to be an array.
    for (const char* section : {"title", "hook", "poster_copy", "short_copy", "video_script", "storyboard",
                                "live_script", "xiaohongshu_note", "tiktok_copy", "comment_guide",
                                "private_domain_script", "risk_warnings", "keywords"}) {
        // Checked with ASSERT because get<std::string>() on the next line throws for any other
        // type.
        ASSERT_TRUE(content[section].is_string()) << section;
        // Trimmed first, so a section of blanks counts as empty.
        EXPECT_FALSE(trim(content[section].get<std::string>()).empty()) << section;
    }
    // The facts may turn up in any section, so the whole plan is searched as text. dump() writes
    // Chinese characters unescaped, which lets find() match them. The last fact was not sent in
    // this form: the platform "xiaohongshu" appears under its Chinese name.
    const std::string all = content.dump();
    for (const char* fact : {"玻璃保温杯", "办公室", "强调冬季暖手", "办公室咖啡", "小红书"})
        EXPECT_NE(all.find(fact), std::string::npos) << fact;
    EXPECT_EQ(balance(token), 195);

    const Reply again = postS(wire::kCopyGeneratePath, body);
    EXPECT_EQ(again.body["data"]["content"]["id"], content["id"]);
    EXPECT_EQ(balance(token), 195);

    const Json jobs = getS(wire::kJobsPath).body["data"];
    // Two posts but one job: the repeat starts no new work.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["job_kind"], "PRODUCT_COPY");
    EXPECT_EQ(jobs[0]["status"], "SUCCESS");
}

TEST_F(CopyTest, PlansAreListedByProductOrAllNewestFirst) {
    const std::string cup = createProduct("杯子")["id"];
    const std::string bag = createProduct("帆布包")["id"];
    // Three different keys make three plans, with the bag's plan between the two for the cup.
    // Filtering and ordering can then be told apart.
    for (const auto& [product, key] :
         {std::pair{cup, "copy-a"}, std::pair{bag, "copy-b"}, std::pair{cup, "copy-c"}}) {
        ASSERT_EQ(postS(wire::kCopyGeneratePath,
                        {{"product_id", product}, {"platform", "douyin"}, {"idempotency_key", key}})
                      .status,
                  200);
    }
    const Json cupPlans = getS(std::string(wire::kCopyContentsPath) + "?product_id=" + cup).body["data"];
    ASSERT_EQ(cupPlans.size(), 2u);
    for (const Json& plan : cupPlans) EXPECT_EQ(plan["product_id"], cup);
    EXPECT_EQ(getS(wire::kCopyContentsPath).body["data"].size(), 3u);
    // "copy-c" was made last and belongs to the cup, so it heads both the full list and the cup's
    // own.
    EXPECT_EQ(getS(wire::kCopyContentsPath).body["data"][0]["id"], cupPlans[0]["id"]);
    // An unknown product is refused, not answered with an empty list.
    EXPECT_EQ(getS(std::string(wire::kCopyContentsPath) + "?product_id=prd_nowhere").status, 404);
}

TEST_F(CopyTest, RefusesUnknownProductAndReusedKey) {
    const std::string id = createProduct()["id"];
    const Reply unknown =
        postS(wire::kCopyGeneratePath,
              {{"product_id", "prd_nowhere"}, {"platform", "douyin"}, {"idempotency_key", "copy-x"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_TRUE(isEnvelopeError(unknown));
    // Uses up the key on another kind of request. Two texts cost 3 coins, the same as four do in
    // the test above.
    ASSERT_EQ(
        postS(wire::kDraftSellingPointsPath,
              {{"name", "杯子"}, {"category", "a / b"}, {"idempotency_key", "shared-key"}, {"count", 2}})
            .status,
        200);
    const Reply reused =
        postS(wire::kCopyGeneratePath,
              {{"product_id", id}, {"platform", "douyin"}, {"idempotency_key", "shared-key"}});
    // Keys are shared between the kinds of request: one spent on suggestions cannot start a copy
    // plan.
    EXPECT_EQ(reused.status, 409) << reused.raw;
    // Only the suggestions were paid for, 200 - 3 = 197. Neither the unknown product nor the
    // reused key cost anything.
    EXPECT_EQ(balance(token), 197);
}

}  // namespace
}  // namespace kestrova::local::testing
