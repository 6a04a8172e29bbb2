// Image workspaces: the missing-workspace answer, create/update, originals, front reference, cutout,
// text suggestions.

#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

class WorkspaceTest : public StudioFixture {
protected:
    void SetUp() override {
        // The base part has to run first, since creating a product needs the running service. No
        // workspace is made here, because several tests start from its absence.
        StudioFixture::SetUp();
        productId = createProduct()["id"];
    }
    std::string productId;
};

TEST_F(WorkspaceTest, MissingWorkspaceAnswersTheFormTheWorkbenchRecognises) {
    const Reply reply = getS(workspace(productId));
    EXPECT_EQ(reply.status, 404);
    ASSERT_TRUE(isEnvelopeError(reply));
    EXPECT_EQ(reply.body["error"]["code"], "IMAGE_WORKSPACE_NOT_FOUND");
    // Only this part of the message is looked for, so the wording around it may change. The code
    // above is compared in full.
    EXPECT_NE(reply.body["error"]["message"].get<std::string>().find("商品图工作区不存在"),
              std::string::npos);
}

TEST_F(WorkspaceTest, RepeatedCreateKeepsTheOriginalsAndTakesTheNewSettings) {
    const Json first = createWorkspace(productId, {{"scene_template_id", "scene-morning-kitchen"}});
    EXPECT_EQ(first["scene_template_id"], "scene-morning-kitchen");
    // What is not there yet is still present in the answer, as null or as an empty array. A
    // template that was not sent is different: its key is missing altogether, as checked further
    // down.
    EXPECT_EQ(first["original_asset"], nullptr);
    EXPECT_EQ(first["original_assets"], Json::array());
    EXPECT_EQ(first["latest_job"], nullptr);
    EXPECT_EQ(first["product"]["id"], productId);
    ASSERT_EQ(uploadOriginal(productId).status, 200);

    // The second post reaches the same workspace and replaces its settings as a set, so the
    // template left out here is dropped. The originals are not part of the settings and stay.
    const Json second = createWorkspace(productId, {{"aspect_ratio", "1:1"},
                                                    {"platform", "jd"},
                                                    {"output_count", 3},
                                                    {"generation_mode", "BACKGROUND_FIRST"}});
    EXPECT_EQ(second["id"], first["id"]);
    EXPECT_EQ(second["aspect_ratio"], "1:1");
    EXPECT_EQ(second["platform"], "jd");
    EXPECT_EQ(second["output_count"], 3);
    EXPECT_EQ(second["generation_mode"], "BACKGROUND_FIRST");
    EXPECT_FALSE(second.contains("scene_template_id")) << "sent without a template: none";
    EXPECT_EQ(second["original_assets"].size(), 1u);
    EXPECT_EQ(getS(workspace(productId)).body["data"], second);
}

TEST_F(WorkspaceTest, AtMostFourOriginalsAndTheFrontReferenceComesFirst) {
    createWorkspace(productId);
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i) {
        // The width grows from 100 to 103, so the four uploads are different pictures.
        const Reply reply =
            uploadOriginal(productId, pictureBytes({100 + i, 100}), "angle-" + std::to_string(i) + ".png");
        ASSERT_EQ(reply.status, 200) << reply.raw;
        ids.push_back(reply.body["data"]["original_assets"].back()["id"]);
        // Later uploads do not take over the front reference: it stays with the first picture
        // until another is selected.
        EXPECT_EQ(reply.body["data"]["original_asset"]["id"], ids.front());
    }
    const Reply fifth = uploadOriginal(productId);
    EXPECT_EQ(fifth.status, 409);
    EXPECT_EQ(fifth.body["error"]["message"], "最多上传 4 张商品原图，请先删除不需要的图片。");

    const Reply selected = postS(workspace(productId, wire::kSelectSourceSuffix), {{"asset_id", ids[2]}});
    ASSERT_EQ(selected.status, 200) << selected.raw;
    EXPECT_EQ(selected.body["data"]["original_asset"]["id"], ids[2]);
    // The selected picture moves to the front and the rest keep their order, so 0, 1, 2, 3 becomes
    // 2, 0, 1, 3. This copy also keeps the picture's URL for the check after its deletion.
    const Json order = selected.body["data"]["original_assets"];
    EXPECT_EQ(order[0]["id"], ids[2]);
    EXPECT_EQ(order[1]["id"], ids[0]);
    EXPECT_EQ(order[3]["id"], ids[3]);

    // This deletes the front reference itself. The next picture in the order, ids[0], takes its
    // place, and the file is no longer served.
    const Reply deleted = deleteS(workspace(productId, std::string(wire::kOriginalsSuffix) + "/" + ids[2]));
    ASSERT_EQ(deleted.status, 200) << deleted.raw;
    EXPECT_EQ(deleted.body["data"]["original_assets"].size(), 3u);
    EXPECT_EQ(deleted.body["data"]["original_asset"]["id"], ids[0]);
    EXPECT_EQ(fetch(order[0]["public_url"]).status, 404);
    EXPECT_EQ(uploadOriginal(productId).status, 200) << "a slot is free again";

    EXPECT_EQ(deleteS(workspace(productId, std::string(wire::kOriginalsSuffix) + "/" + ids[2])).status, 404);
    EXPECT_EQ(postS(workspace(productId, wire::kSelectSourceSuffix), {{"asset_id", "ast_nowhere"}}).status,
              404);
}

TEST_F(WorkspaceTest, UploadNeedsAWorkspaceAndAPicture) {
    // No workspace exists at this point, so a good picture is refused with 404. It is created next
    // so that the following refusals are about the file's content.
    EXPECT_EQ(uploadOriginal(productId).status, 404);
    createWorkspace(productId);
    const Reply empty = uploadOriginal(productId, "");
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(empty.body["error"]["code"], "EMPTY_FILE");
    // The data begins like a GIF but holds no picture, so the opening bytes alone must not be
    // enough.
    EXPECT_EQ(uploadOriginal(productId, "GIF89a but not really").status, 400);
    EXPECT_EQ(getS(workspace(productId)).body["data"]["original_assets"], Json::array());
}

TEST_F(WorkspaceTest, RemovingTheBackgroundMakesARealCutout) {
    createWorkspace(productId);
    // The workspace exists but holds no original, which is a conflict and not a missing resource.
    EXPECT_EQ(postS(workspace(productId, wire::kRemoveBackgroundSuffix), Json::object()).status, 409)
        << "needs an original";
    ASSERT_EQ(uploadOriginal(productId, pictureBytes({200, 240}, QColor(245, 245, 245), QColor(20, 90, 200)))
                  .status,
              200);

    const Reply reply = postS(workspace(productId, wire::kRemoveBackgroundSuffix), Json::object());
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const Json cutout = reply.body["data"]["cutout_asset"];
    EXPECT_EQ(cutout["asset_type"], "cutout");
    const QImage image = decode(fetch(cutout["public_url"]).raw).convertToFormat(QImage::Format_ARGB32);
    // Asserted before the pixels are read, because the fixed coordinates below are valid only for
    // this size.
    ASSERT_EQ(image.size(), QSize(200, 240));
    // The points lie near one corner, on the last pixel of the opposite corner (199, 239) and in
    // the middle. The first two must be fully transparent, while the middle keeps the exact blue
    // that was uploaded.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0) << "background gone";
    EXPECT_EQ(qAlpha(image.pixel(199, 239)), 0);
    EXPECT_EQ(image.pixelColor(100, 120), QColor(20, 90, 200)) << "product kept";
    EXPECT_EQ(balance(token), 200);

    const Reply again = postS(workspace(productId, wire::kRemoveBackgroundSuffix), Json::object());
    EXPECT_NE(again.body["data"]["cutout_asset"]["id"], cutout["id"]);
    EXPECT_EQ(fetch(cutout["public_url"]).status, 404) << "the new cutout replaces the old one";
}

TEST_F(WorkspaceTest, SuggestionsAreChargedThreeOncePerKey) {
    const std::string path = workspace(productId, wire::kSellingPointSuggestionsSuffix);
    // One call costs 3 credits whatever the count, here four suggestions, so 200 becomes 197.
    // Repeating the key returns the same list and leaves the balance alone.
    const Reply first = getS(path + "?count=4&idempotency_key=selling-points-1");
    ASSERT_EQ(first.status, 200) << first.raw;
    ASSERT_EQ(first.body["data"].size(), 4u);
    EXPECT_EQ(first.body["data"][0], "316 不锈钢内胆") << "starts from the product's own selling points";
    EXPECT_EQ(balance(token), 197);
    EXPECT_EQ(getS(path + "?count=4&idempotency_key=selling-points-1").body["data"], first.body["data"]);
    EXPECT_EQ(balance(token), 197);

    // A count of 9, a missing key and an unknown product are each refused, and the balance is
    // still 197 after all three.
    EXPECT_EQ(getS(path + "?count=9&idempotency_key=k2").status, 400);
    EXPECT_EQ(getS(path + "?count=4").status, 400);
    EXPECT_EQ(
        getS(workspace("prd_nowhere", wire::kSellingPointSuggestionsSuffix) + "?idempotency_key=k3").status,
        404);
    EXPECT_EQ(balance(token), 197);
}

struct BadWorkspaceCase {
    const char* name;
    // Holds the fields that differ from the valid body. A pair in double braces becomes a JSON
    // object with one key.
    Json edit;
    int status;
    const char* code;
    friend void PrintTo(const BadWorkspaceCase& c, std::ostream* os) { *os << c.name; }
};

class BadWorkspaces : public WorkspaceTest, public ::testing::WithParamInterface<BadWorkspaceCase> {};

TEST_P(BadWorkspaces, AreRefusedAndNothingIsCreated) {
    Json body{
        {"product_id", productId}, {"platform", "taobao"}, {"aspect_ratio", "3:4"}, {"output_count", 1}};
    // Each field of the edit overwrites the one of the same name or is added, so every case
    // differs from a valid request only in what it names.
    for (auto& [key, value] : GetParam().edit.items()) body[key] = value;
    const Reply reply = postS(wire::kImageProjectsPath, body);
    EXPECT_EQ(reply.status, GetParam().status) << reply.raw;
    ASSERT_TRUE(isEnvelopeError(reply));
    EXPECT_EQ(reply.body["error"]["code"], GetParam().code);
    // The read uses the fixture's own product, and the 404 shows that the refused request left no
    // workspace behind for it.
    EXPECT_EQ(getS(workspace(productId)).status, 404);
}

// Unknown references give 404 and bad values 400. The fraction 1.5 is a valid JSON number and
// still refused, as the count must be whole.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadWorkspaces,
    ::testing::Values(
        BadWorkspaceCase{
            "UnknownTemplate", {{"scene_template_id", "scene-nowhere"}}, 404, "TEMPLATE_NOT_FOUND"},
        BadWorkspaceCase{"UnknownProduct", {{"product_id", "prd_nowhere"}}, 404, "PRODUCT_NOT_FOUND"},
        BadWorkspaceCase{"BadAspectRatio", {{"aspect_ratio", "5:3"}}, 400, "VALIDATION_ERROR"},
        BadWorkspaceCase{"TooManyOutputs", {{"output_count", 21}}, 400, "VALIDATION_ERROR"},
        BadWorkspaceCase{"CountWithFraction", {{"output_count", 1.5}}, 400, "VALIDATION_ERROR"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::local::testing
