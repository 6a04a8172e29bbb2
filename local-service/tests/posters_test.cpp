// Templates, poster drafts, poster copy and poster generation.

#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

// Checks the poster endpoints by sending real requests and reading back replies, lists and the
// coin balance. SetUp makes one product, and the helpers and tests build on its id. A generation
// needs three things in order: a workspace with an uploaded source picture, a draft, and an
// idempotency key. The balance works as a second witness: the account starts at 200 coins, so 197
// means one poster copy was paid for and 191 one generated poster.
class PostersTest : public StudioFixture {
protected:
    void SetUp() override {
        StudioFixture::SetUp();
        // PosterCopyIsAPosterPlanChargedThree looks for this promotion text in the generated
        // title, so the two have to change together.
        productId = createProduct("玻璃保温杯", {{"promotion", "第二件半价"}})["id"];
    }

    // Builds a complete draft body and lays `extra` over it, then returns the stored record from
    // the reply's "data".
    Json createDraft(const std::string& templateId = "poster-promotion", Json extra = Json::object()) {
        Json body{{"product_id", productId},
                  {"template_id", templateId},
                  {"name", "玻璃保温杯-促销活动海报"},
                  {"canvas_schema",
                   {{"poster_type", "promotion"},
                    {"title", "玻璃保温杯"},
                    {"visual_direction", "future"},
                    {"asset_id", nullptr}}}};
        // The overlay works on top-level keys only. Passing a "canvas_schema" replaces the whole
        // schema above instead of merging into it.
        for (auto& [key, value] : extra.items()) body[key] = value;
        const Reply reply = postS(wire::kPosterDraftsPath, body);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns Json.
        EXPECT_EQ(reply.status, 200) << reply.raw;
        return reply.body["data"];
    }

    // Gives the id a generation takes as its source: first a workspace for the product, then the
    // original picture uploaded for the same product.
    std::string sourceAsset() {
        createWorkspace(productId);
        return uploadOriginal(productId).body["data"]["original_asset"]["id"];
    }

    Reply generatePoster(const std::string& draftId, const std::string& sourceId, const std::string& key) {
        // A client of its own, so the 30-second read timeout applies to this call and to no other
        // request.
        auto own = makeClient();
        own->set_read_timeout(std::chrono::seconds(30));
        // The draft's id is part of the path, while the source asset and the key travel in the
        // body. An unknown draft and an unknown source can therefore be tested apart.
        const std::string path =
            studio(std::string(wire::kPosterDraftsPath) + "/" + draftId + "/" + wire::kGenerateSuffix);
        return toReply(own->Post(path.c_str(), bearer(token),
                                 Json{{"source_asset_id", sourceId}, {"idempotency_key", key}}.dump(),
                                 "application/json"));
    }

    std::string productId;
};

TEST_F(PostersTest, TemplatesOfferTheThreePosterTypesAndFeaturedScenes) {
    const Json posters = getS(wire::kPosterTemplatesPath).body["data"];
    std::vector<std::string> types;
    for (const Json& t : posters) {
        EXPECT_TRUE(t["id"].is_string() && t["name"].is_string());
        EXPECT_TRUE(t["width"].is_number_integer() && t["height"].is_number_integer());
        types.push_back(t["layout"]["poster_type"]);
    }
    // Vectors compare element by element, so the order of the templates is checked along with
    // their types.
    EXPECT_EQ(types, (std::vector<std::string>{"new_product", "promotion", "campaign"}));

    const Json featured = getS(std::string(wire::kSceneTemplatesPath) + "?featured=true").body["data"];
    EXPECT_GE(featured.size(), 8u);
    for (const Json& t : featured) EXPECT_TRUE(t["id"].is_string() && t["name"].is_string());
    // Strictly greater: the unfiltered list has to hold scenes that are not featured, otherwise a
    // filter that did nothing would pass.
    EXPECT_GT(getS(wire::kSceneTemplatesPath).body["data"].size(), featured.size());
}

TEST_F(PostersTest, DraftsAreCreatedListedAndUpdated) {
    // The plan is generated first because the draft has to refer to a content id that exists.
    const Json plan =
        postS(wire::kCopyGeneratePath,
              {{"product_id", productId}, {"platform", "douyin"}, {"idempotency_key", "copy-1"}})
            .body["data"]["content"];
    const Json created = createDraft("poster-promotion", {{"source_content_id", plan["id"]}});
    EXPECT_EQ(created["template_id"], "poster-promotion");
    EXPECT_EQ(created["source_content_id"], plan["id"]);
    // Comparing the dumped text also catches a null "asset_id" that was dropped on the way.
    EXPECT_EQ(
        created["canvas_schema"].dump(),
        R"({"poster_type":"promotion","title":"玻璃保温杯","visual_direction":"future","asset_id":null})")
        << "the schema comes back as sent, in its order";

    const std::string id = created["id"];
    // This body leaves out "source_content_id" and "product_id". The missing plan clears the link
    // made at creation, while the draft stays with its product, as the list below shows.
    const Reply updated =
        putS(std::string(wire::kPosterDraftsPath) + "/" + id, {{"template_id", "poster-campaign"},
                                                               {"name", "玻璃保温杯-品牌活动海报"},
                                                               {"canvas_schema", {{"title", "新标题"}}},
                                                               {"poster_copy", "新标题"}});
    ASSERT_EQ(updated.status, 200) << updated.raw;
    EXPECT_EQ(updated.body["data"]["template_id"], "poster-campaign");
    EXPECT_FALSE(updated.body["data"].contains("source_content_id")) << "sent without a plan: unlinked";

    const Json list = getS(std::string(wire::kPosterDraftsPath) + "?product_id=" + productId).body["data"];
    // Still one entry: the update changed the draft in place and added no second one.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["canvas_schema"]["title"], "新标题");
}

TEST_F(PostersTest, DraftRefusals) {
    const Json base{{"product_id", productId},
                    {"template_id", "poster-new-product"},
                    {"name", "n"},
                    {"canvas_schema", Json::object()}};
    // Each case copies `base` and changes a single field, so the status can be put down to that
    // field. Ids that point nowhere give 404, a value of the wrong type gives 400.
    const auto with = [&](const char* key, Json value) {
        Json body = base;
        body[key] = std::move(value);
        return postS(wire::kPosterDraftsPath, body);
    };
    EXPECT_EQ(with("template_id", "poster-nowhere").status, 404);
    EXPECT_EQ(with("product_id", "prd_nowhere").status, 404);
    EXPECT_EQ(with("canvas_schema", "text").status, 400);
    EXPECT_EQ(with("source_content_id", "cnt_nowhere").status, 404);
    // The body is the unchanged `base`, which leaves the draft id in the path as the reason for
    // the 404.
    EXPECT_EQ(putS(std::string(wire::kPosterDraftsPath) + "/pst_nowhere", base).status, 404);
    EXPECT_EQ(getS(wire::kPosterDraftsPath).status, 400) << "the product is required";
    // None of the refused requests left a draft behind, and a product without drafts lists as an
    // empty array, not null.
    EXPECT_EQ(getS(std::string(wire::kPosterDraftsPath) + "?product_id=" + productId).body["data"],
              Json::array());
}

TEST_F(PostersTest, PosterCopyIsAPosterPlanChargedThree) {
    const Json body{{"product_id", productId},
                    {"poster_type", "promotion"},
                    {"visual_direction", "lifestyle"},
                    {"idempotency_key", "poster-copy-1"}};
    const Reply reply = postS(wire::kPosterCopyPath, body);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const Json& plan = reply.body["data"];
    EXPECT_TRUE(plan["generation_style"].get<std::string>().ends_with("海报文案"));
    EXPECT_EQ(plan["poster_visual_direction"], "lifestyle");
    EXPECT_NE(plan["title"].get<std::string>().find("第二件半价"), std::string::npos);
    EXPECT_FALSE(plan["short_copy"].get<std::string>().empty()) << "the call to action";
    EXPECT_EQ(balance(token), 197);
    // The same body with the same key brings back the first plan, and the balance stays at 197.
    EXPECT_EQ(postS(wire::kPosterCopyPath, body).body["data"]["id"], plan["id"]);
    EXPECT_EQ(balance(token), 197);
    // Poster copy is kept among the ordinary copy plans, where the newest comes first.
    EXPECT_EQ(getS(std::string(wire::kCopyContentsPath) + "?product_id=" + productId).body["data"][0]["id"],
              plan["id"]);

    Json random = body;
    random["visual_direction"] = "random";
    // A fresh key makes this a new request; the old one is already tied to the lifestyle plan.
    random["idempotency_key"] = "poster-copy-2";
    const std::string chosen = postS(wire::kPosterCopyPath, random).body["data"]["poster_visual_direction"];
    EXPECT_NE(chosen, "random") << "a concrete direction is chosen";
}

TEST_F(PostersTest, GenerationMakesAPosterOnceAndRepeatsAreDeduplicated) {
    const std::string source = sourceAsset();
    const std::string draftId = createDraft()["id"];
    const Reply first = generatePoster(draftId, source, "poster-ai-1");
    ASSERT_EQ(first.status, 200) << first.raw;
    // A reference into `first`, still read after the repeat below, so `first` has to stay alive
    // and unchanged.
    const Json& result = first.body["data"];
    EXPECT_EQ(result["deduplicated"], false);
    EXPECT_EQ(result["asset"]["asset_type"], "poster");
    // The draft itself becomes the poster: it keeps its id and points to the new picture as its
    // preview.
    EXPECT_EQ(result["poster"]["id"], draftId);
    EXPECT_EQ(result["poster"]["preview_asset_id"], result["asset"]["id"]);
    const QImage poster = decode(fetch(result["asset"]["public_url"]).raw);
    // Tests the 3:4 shape in whole numbers, without rounding. A picture of 900 by 1200 would give
    // 3600 on both sides.
    EXPECT_EQ(poster.width() * 4, poster.height() * 3);
    EXPECT_EQ(balance(token), 191);

    const Reply again = generatePoster(draftId, source, "poster-ai-1");
    ASSERT_EQ(again.status, 200) << again.raw;
    EXPECT_EQ(again.body["data"]["deduplicated"], true);
    EXPECT_EQ(again.body["data"]["asset"]["id"], result["asset"]["id"]);
    EXPECT_EQ(balance(token), 191);

    const Json materials = getS(std::string(wire::kMaterialsPath) + "?product_id=" + productId).body["data"];
    EXPECT_EQ(materials[0]["id"], result["asset"]["id"]);
    const Json jobs = getS(wire::kJobsPath).body["data"];
    EXPECT_EQ(jobs[0]["job_kind"], "POSTER");
    // One export after two calls: the deduplicated repeat is not counted.
    EXPECT_EQ(get(api(wire::kDashboardSummaryPath), token).body["data"]["monthly_poster_export_count"], 1);
}

TEST_F(PostersTest, GenerationRefusals) {
    const std::string source = sourceAsset();
    const std::string draftId = createDraft()["id"];
    EXPECT_EQ(generatePoster("pst_nowhere", source, "k1").status, 404);
    EXPECT_EQ(generatePoster(draftId, "ast_nowhere", "k2").status, 404);
    // Set after the two 404 cases, so that only the third call meets the failure.
    setOutcome("fail");
    const Reply failed = generatePoster(draftId, source, "k3");
    EXPECT_EQ(failed.status, 502);
    EXPECT_TRUE(isEnvelopeError(failed));
    // No coins are lost over all three refusals. The check looks at the final balance only, so it
    // holds whether a failed generation is never charged or is paid back.
    EXPECT_EQ(balance(token), 200);
}

}  // namespace
}  // namespace kestrova::local::testing
