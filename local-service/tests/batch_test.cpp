// Batch runs: executed product by product in the background; a product without originals is a failed
// item with its reason; cancelling stops the items not started.

#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

// Drives batch runs over HTTP: a POST names an operation and a list of products, the service works
// through them in the background, and the tests poll the run list until the run has ended. They
// then compare the run's counters and items with the products' workspaces, the copy plans and the
// coin balance, so a run that reports success without doing or charging the work fails. Two
// derived fixtures change the service options, one to make jobs slow enough to cancel, one to make
// the account too poor for the run.
class BatchTest : public StudioFixture {
protected:
    // The caller picks the idempotency key because the service ties a run to it: a test that wants
    // a new run needs a new key. Platform, aspect ratio and copy style are the same for both
    // operations.
    Reply createRun(const std::string& operation, const Json& productIds, const std::string& key) {
        return postS(wire::kBatchRunsPath, {{"operation", operation},
                                            {"product_ids", productIds},
                                            {"platform", "xiaohongshu"},
                                            {"aspect_ratio", "3:4"},
                                            {"idempotency_key", key},
                                            {"copy_style", "种草转化"}});
    }

    // Polls the run list up to 2000 times with 5 ms between tries, so it gives up after about 10 s
    // plus the time of the requests. Any status other than PENDING and PROCESSING counts as ended,
    // CANCELLED included.
    Json waitForRun(const std::string& id) {
        for (int i = 0; i < 2000; ++i) {
            // A copy, because the reply is a temporary that is gone after this statement while the
            // loop below still refers to the runs.
            const Json runs = getS(wire::kBatchRunsPath).body["data"];
            for (const Json& run : runs) {
                if (run["id"] == id && run["status"] != "PENDING" && run["status"] != "PROCESSING")
                    return run;
            }
            std::this_thread::sleep_for(5ms);
        }
        ADD_FAILURE() << "the run never ended";
        return nullptr;
    }
};

TEST_F(BatchTest, ImageRunGoesProductByProductAndKeepsAProductWithoutOriginalsAsAFailedItem) {
    const std::string ready = readyProduct("玻璃保温杯");
    const std::string bare = createProduct("帆布包")["id"];
    const Reply created = createRun("IMAGE", {ready, bare}, "batch-1");
    ASSERT_EQ(created.status, 200) << created.raw;
    EXPECT_EQ(created.body["data"]["total_count"], 2);
    EXPECT_EQ(created.body["data"]["operation"], "IMAGE");

    const Json run = waitForRun(created.body["data"]["id"]);
    EXPECT_EQ(run["status"], "PARTIAL_SUCCESS");
    // A failed item counts as finished, so progress reaches 100 although only one of the two
    // products succeeded.
    EXPECT_EQ(run["progress"], 100);
    EXPECT_EQ(run["success_count"], 1);
    EXPECT_EQ(run["failed_count"], 1);
    ASSERT_EQ(run["items"].size(), 2u);
    EXPECT_EQ(run["items"][0]["product_name"], "玻璃保温杯");
    EXPECT_EQ(run["items"][0]["status"], "SUCCESS");
    EXPECT_EQ(run["items"][1]["status"], "FAILED");
    // The reason must mention "原图", the original picture the product lacks.
    EXPECT_NE(run["items"][1]["error_message"].get<std::string>().find("原图"), std::string::npos);

    // Four pictures (1 white background, 1 scene, 2 selling points) for the product that had originals.
    EXPECT_EQ(balance(token), 200 - 4 * 9);
    // Four results at 9 coins each took 36 of the 200 coins, leaving 164; the failed product cost
    // nothing.
    const Json project = getS(workspace(ready)).body["data"];
    EXPECT_EQ(project["result_assets"].size(), 4u);
    EXPECT_EQ(project["latest_job"]["status"], "SUCCESS");

    // The same key again must return the run that already exists, even though it has ended, and
    // the list must still hold one run.
    const Reply repeated = createRun("IMAGE", {ready, bare}, "batch-1");
    EXPECT_EQ(repeated.body["data"]["id"], run["id"]);
    EXPECT_EQ(getS(wire::kBatchRunsPath).body["data"].size(), 1u);
}

TEST_F(BatchTest, CopyRunWritesOnePlanPerProduct) {
    const std::string cup = createProduct("杯子")["id"];
    const std::string bag = createProduct("帆布包")["id"];
    const Reply created = createRun("COPY", {cup, bag}, "batch-copy");
    ASSERT_EQ(created.status, 200) << created.raw;
    const Json run = waitForRun(created.body["data"]["id"]);
    EXPECT_EQ(run["status"], "SUCCESS");
    EXPECT_EQ(run["success_count"], 2);
    const Json plans = getS(wire::kCopyContentsPath).body["data"];
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0]["generation_style"], "种草转化");
    EXPECT_EQ(plans[0]["platform"], "xiaohongshu");
    // Two plans at 5 coins each: 200 - 10 = 190.
    EXPECT_EQ(balance(token), 190);
}

class SlowBatchTest : public BatchTest {
protected:
    // At 4 s a job, the first item cannot finish before the cancel request that follows at once.
    void configureStudio(Options& options) override { options.jobDuration = 4s; }
};

TEST_F(SlowBatchTest, CancelStopsTheItemsNotStarted) {
    const std::vector<std::string> ids{createProduct("一")["id"], createProduct("二")["id"],
                                       createProduct("三")["id"]};
    const Reply created = createRun("COPY", ids, "batch-cancel");
    ASSERT_EQ(created.status, 200);
    const std::string runId = created.body["data"]["id"];
    const Reply cancelled =
        postS(std::string(wire::kBatchRunsPath) + "/" + runId + "/" + wire::kCancelSuffix, Json::object());
    ASSERT_EQ(cancelled.status, 200) << cancelled.raw;
    EXPECT_EQ(cancelled.body["data"]["status"], "CANCELLED");
    std::size_t cancelledItems = 0;
    // Each comparison adds 0 or 1. Items run one after another, so of three at least two must
    // still have been waiting.
    for (const Json& item : cancelled.body["data"]["items"]) cancelledItems += item["status"] == "CANCELLED";
    EXPECT_GE(cancelledItems, 2u) << "at most the first item had started";

    // The started item, if any, still runs; cancel its job from the job list to end quickly.
    const Json jobs = getS(wire::kJobsPath).body["data"];
    // Without this the test could have to sit out the 4 s job of an item that had already begun.
    for (const Json& job : jobs) {
        if (job["status"] == "PENDING" || job["status"] == "PROCESSING")
            postS(
                std::string(wire::kJobsPath) + "/" + job["id"].get<std::string>() + "/" + wire::kCancelSuffix,
                Json::object());
    }
    const Json run = waitForRun(runId);
    EXPECT_EQ(run["status"], "CANCELLED");
    // The full grant is back or was never touched: a cancelled item must not cost coins, whether
    // or not it had started.
    EXPECT_EQ(balance(token), 200);
    // A run that has already been cancelled cannot be cancelled again; the answer is a conflict,
    // not a second success.
    EXPECT_EQ(
        postS(std::string(wire::kBatchRunsPath) + "/" + runId + "/" + wire::kCancelSuffix, Json::object())
            .status,
        409);
}

TEST_F(BatchTest, Refusals) {
    const std::string id = createProduct()["id"];
    EXPECT_EQ(createRun("VIDEO", {id}, "b1").status, 400);
    EXPECT_EQ(createRun("IMAGE", Json::array(), "b2").status, 400);
    // One unknown product refuses the whole request, although the first id is valid.
    EXPECT_EQ(createRun("IMAGE", {id, "prd_nowhere"}, "b3").status, 404);
    EXPECT_EQ(createRun("IMAGE", {id, 5}, "b4").status, 400);
    EXPECT_EQ(postS(std::string(wire::kBatchRunsPath) + "/bat_nowhere/" + wire::kCancelSuffix, Json::object())
                  .status,
              404);
    // None of the refused requests may leave a run behind, not even an empty or failed one.
    EXPECT_EQ(getS(wire::kBatchRunsPath).body["data"], Json::array());
}

class PoorBatchTest : public BatchTest {
protected:
    // Enough for one product but not for two: a product's four pictures cost 36 coins, two
    // products need 72.
    void configureStudio(Options& options) override { options.signupGrant = 40; }
};

TEST_F(PoorBatchTest, RunNeedsTheBalanceForEveryProduct) {
    const Reply refused = createRun("IMAGE", {readyProduct("一"), readyProduct("二")}, "batch-poor");
    EXPECT_EQ(refused.status, 402) << refused.raw;
    EXPECT_EQ(refused.body["error"]["code"], "INSUFFICIENT_CREDITS");
    // The balance is checked for the whole run before anything is stored, so the product that 40
    // coins would cover is not started either.
    EXPECT_EQ(getS(wire::kBatchRunsPath).body["data"], Json::array());
}

}  // namespace
}  // namespace kestrova::local::testing
