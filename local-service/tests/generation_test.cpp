// Image generation end to end: a product is created, given originals and generated for; the job's
// progression and end states, charges, idempotency, cancellation and refusals.

#include <future>
#include <set>

#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

class GenerationTest : public StudioFixture {};

TEST_F(GenerationTest, ProductCreatedGivenOriginalsAndGeneratedFor) {
    const std::string id = createProduct("玻璃保温杯")["id"];
    // A product has no workspace of its own accord: reading it gives 404 until createWorkspace has
    // run, and the originals are uploaded only after that.
    const Reply missing = getS(workspace(id));
    EXPECT_EQ(missing.status, 404);
    createWorkspace(id);
    ASSERT_EQ(uploadOriginal(id).status, 200);
    ASSERT_EQ(uploadOriginal(id, pictureBytes({300, 300}, Qt::white, QColor(220, 20, 20), "JPEG"), "side.jpg")
                  .status,
              200);

    // The counts add up to 1 + 2 + 1 + 1 = 5 pictures, three of them main images and two details.
    // The totals, group sizes and charge checked below all follow from this.
    const Reply answer =
        generate(id, generateBody("image-1",
                                  {outputSpec("MAIN_VISUAL", 1), outputSpec("LIFESTYLE_SCENE", 2),
                                   outputSpec("DETAIL_TEXTURE", 1), outputSpec("DETAIL_STORY", 1)},
                                  "4:5"));
    ASSERT_EQ(answer.status, 200) << answer.raw;
    const Json& job = answer.body["data"];
    EXPECT_EQ(job["status"], "SUCCESS");
    EXPECT_EQ(job["progress"], 100);
    EXPECT_EQ(job["output_count"], 5);
    EXPECT_EQ(job["success_count"], 5);
    EXPECT_TRUE(isIsoDateTime(job["started_at"]));
    ASSERT_EQ(job["result_assets"].size(), 5u);

    // Grouped as the workbench shows them: main images by creative order, details by sequence.
    std::vector<std::pair<std::string, int>> main;
    // Pairs are collected in the order the service lists them, so comparing whole vectors later
    // checks the order as well as the contents.
    std::vector<std::pair<std::string, int>> details;
    for (const Json& asset : job["result_assets"]) {
        if (asset["creative_group"] == "主图组") {
            main.emplace_back(asset["creative_role"], asset["creative_order"].get<int>());
            EXPECT_FALSE(asset.contains("detail_sequence"));
        } else {
            EXPECT_EQ(asset["creative_group"], "详情页视觉组");
            // The total counts the whole detail group, here DETAIL_TEXTURE and DETAIL_STORY
            // together, and not the pictures of one type.
            EXPECT_EQ(asset["detail_total"], 2);
            details.emplace_back(asset["creative_role"], asset["detail_sequence"].get<int>());
        }
        EXPECT_EQ(asset["asset_type"], "generated");
        EXPECT_EQ(asset["product_id"], id);

        const Reply picture = fetch(asset["public_url"]);
        ASSERT_EQ(picture.status, 200) << asset.dump();
        EXPECT_EQ(picture.contentType, "image/png");
        const QImage image = decode(picture.raw);
        // Multiplying crosswise keeps the ratio check in whole numbers: a picture of 800 by 1000
        // gives 4000 on both sides, with no rounding to allow for.
        EXPECT_EQ(image.width() * 5, image.height() * 4) << "4:5, as asked";
        EXPECT_GT(shareOf(image, QColor(220, 20, 20)), 0.02) << "made from the front reference";
        const QImage thumb = decode(fetch(asset["thumbnail_url"]).raw);
        // The limit is on the longer side whatever the orientation, so a 4:5 thumbnail can be 256
        // by 320 at most.
        EXPECT_LE(std::max(thumb.width(), thumb.height()), 320);
    }
    // Numbering runs within each group: main images take 1 to 3 and the details start again at 1.
    // A type asked for twice also carries a number in its role, while single ones do not.
    EXPECT_EQ(main,
              (std::vector<std::pair<std::string, int>>{{"主视觉图", 1}, {"场景图 1", 2}, {"场景图 2", 3}}));
    EXPECT_EQ(details, (std::vector<std::pair<std::string, int>>{{"质感细节", 1}, {"详情叙事", 2}}));

    // Each picture made costs 9 credits, so five leave 200 - 45 = 155.
    EXPECT_EQ(balance(token), 200 - 5 * 9);
    // From here on the same job is read back through the workspace, the job list and the
    // dashboard, which must agree with the answer to the generate call.
    const Json project = getS(workspace(id)).body["data"];
    EXPECT_EQ(project["result_assets"].size(), 5u);
    EXPECT_EQ(project["latest_job"]["status"], "SUCCESS");
    EXPECT_EQ(project["aspect_ratio"], "4:5");

    const Json jobs = getS(wire::kJobsPath).body["data"];
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["job_kind"], "PRODUCT_IMAGE");
    EXPECT_EQ(jobs[0]["product_name"], "玻璃保温杯");
    EXPECT_EQ(jobs[0]["status"], "SUCCESS");
    EXPECT_EQ(jobs[0]["public_engine_name"], "Kestrova 自研算法引擎");
    EXPECT_TRUE(isIsoDateTime(jobs[0]["finished_at"]));

    const Json dashboard = get(api(wire::kDashboardSummaryPath), token).body["data"];
    EXPECT_EQ(dashboard["monthly_image_count"], 5);
    EXPECT_EQ(dashboard["recent_projects"][0]["id"], id);
    EXPECT_EQ(dashboard["recent_jobs"][0]["status"], "SUCCESS");
}

TEST_F(GenerationTest, WhiteBackgroundModeWithoutCountsMakesWhiteBackgroundPictures) {
    const std::string id = readyProduct();
    Json body = generateBody("image-white", Json::array());
    // With no specs in the body, output_count alone decides how many pictures are made, and
    // white_background_mode decides their kind: the assets come back as white_bg and not as
    // generated.
    body.erase("output_specs");
    body["output_count"] = 2;
    body["white_background_mode"] = true;
    const Reply answer = generate(id, body);
    ASSERT_EQ(answer.status, 200) << answer.raw;
    ASSERT_EQ(answer.body["data"]["result_assets"].size(), 2u);
    for (const Json& asset : answer.body["data"]["result_assets"]) {
        EXPECT_EQ(asset["asset_type"], "white_bg");
        EXPECT_GT(shareOf(decode(fetch(asset["public_url"]).raw), Qt::white), 0.3);
    }
}

TEST_F(GenerationTest, RepeatedKeyReturnsTheFirstJobAndChargesOnce) {
    const std::string id = readyProduct();
    const Json body = generateBody("image-same", {outputSpec("MAIN_VISUAL", 2)});
    // The async policy gives each request a thread of its own, so the two can overlap. With the
    // default policy they might run one after the other inside get(), and the race for the same
    // key would go untested.
    auto first = std::async(std::launch::async, [&] { return generate(id, body); });
    auto second = std::async(std::launch::async, [&] { return generate(id, body); });
    const Reply a = first.get();
    const Reply b = second.get();
    ASSERT_EQ(a.status, 200) << a.raw;
    ASSERT_EQ(b.status, 200) << b.raw;
    EXPECT_EQ(a.body["data"]["id"], b.body["data"]["id"]);
    // The key still holds after the job has ended: a late repeat gets the finished job with its
    // results and starts nothing new.
    const Reply again = generate(id, body);
    EXPECT_EQ(again.body["data"]["id"], a.body["data"]["id"]);
    EXPECT_EQ(again.body["data"]["result_assets"], a.body["data"]["result_assets"]);
    // Three requests with one key are charged as one job of two pictures, which leaves 200 - 18 =
    // 182.
    EXPECT_EQ(balance(token), 200 - 2 * 9);
    EXPECT_EQ(getS(wire::kJobsPath).body["data"].size(), 1u);
}

struct OutcomeCase {
    const char* outcome;
    int httpStatus;
    const char* jobStatus;
    // How many of the three pictures asked for get made. Failed count, result count and charge are
    // all worked out from it.
    int made;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.outcome; }
};

class GenerationOutcomes : public StudioFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(GenerationOutcomes, ChargeOnlyWhatWasMade) {
    const OutcomeCase& c = GetParam();
    const std::string id = readyProduct();
    setOutcome(c.outcome);
    // One main visual and two selling points make three pictures. With "partial" two are made and
    // one fails, so 18 credits are taken and 182 remain; with "fail" all 200 stay.
    const Reply answer = generate(
        id, generateBody("image-outcome", {outputSpec("MAIN_VISUAL", 1), outputSpec("SELLING_POINT", 2)}));
    EXPECT_EQ(answer.status, c.httpStatus) << answer.raw;
    if (c.httpStatus != 200) {
        EXPECT_TRUE(isEnvelopeError(answer));
    }

    // The job is read from the workspace because the failing case answers with an error envelope,
    // while its job must still be on record as FAILED.
    const Json job = getS(workspace(id)).body["data"]["latest_job"];
    EXPECT_EQ(job["status"], c.jobStatus);
    EXPECT_EQ(job["success_count"], c.made);
    EXPECT_EQ(job["failed_count"], 3 - c.made);
    EXPECT_EQ(job["result_assets"].size(), static_cast<std::size_t>(c.made));
    EXPECT_EQ(balance(token), 200 - 9 * c.made);
}

INSTANTIATE_TEST_SUITE_P(Knob, GenerationOutcomes,
                         ::testing::Values(OutcomeCase{"success", 200, "SUCCESS", 3},
                                           OutcomeCase{"partial", 200, "PARTIAL_SUCCESS", 2},
                                           OutcomeCase{"fail", 502, "FAILED", 0}),
                         [](const auto& info) { return std::string(info.param.outcome); });

// Long enough that each phase can be seen, short enough to end quickly once cancelled.
class LongGenerationTest : public StudioFixture {
protected:
    void configureStudio(Options& options) override { options.jobDuration = 4s; }
};

TEST_F(LongGenerationTest, CancellingFromTheJobListEndsTheJobUnchargedAndLeavesNothing) {
    const std::string id = readyProduct();
    // The generate call returns only once the job has ended, so it runs on another thread while
    // this one watches and cancels the job. The lambda refers to id, which must therefore outlive
    // the call.
    auto pending = std::async(std::launch::async, [&] {
        return generate(id, generateBody("image-cancel", {outputSpec("MAIN_VISUAL", 2)}));
    });

    // The predicate accepts any job, so this returns the first state seen. The check on PENDING
    // relies on that look falling within the queue phase, which the long job duration allows for.
    const Json queued = waitForLatestJob(id, [](const Json&) { return true; });
    EXPECT_EQ(queued["status"], "PENDING");
    EXPECT_EQ(queued["current_stage"], "任务排队中");
    const Json working = waitForLatestJob(id, [](const Json& j) { return j["status"] == "PROCESSING"; });
    EXPECT_TRUE(isIsoDateTime(working["started_at"]));

    // The key differs from the first one, so this is no repeat that would be given the existing
    // job. It is refused because the product already has a job under way.
    const Reply second = generate(id, generateBody("image-other", {outputSpec("MAIN_VISUAL", 1)}));
    EXPECT_EQ(second.status, 409) << second.raw;
    EXPECT_EQ(second.body["error"]["message"], "该商品已有商品图任务进行中。");

    const std::string jobId = working["id"];
    const std::string cancelPath = std::string(wire::kJobsPath) + "/" + jobId + "/" + wire::kCancelSuffix;
    const Reply cancelled = postS(cancelPath, Json::object());
    ASSERT_EQ(cancelled.status, 200) << cancelled.raw;
    EXPECT_EQ(cancelled.body["data"]["status"], "CANCELLED");

    // The waiting request is not turned into an error by the cancellation: it gets 200 with the
    // job as it ended, without results.
    const Reply answer = pending.get();
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_EQ(answer.body["data"]["status"], "CANCELLED");
    EXPECT_EQ(answer.body["data"]["result_assets"], Json::array());
    EXPECT_EQ(balance(token), 200);
    EXPECT_EQ(getS(workspace(id)).body["data"]["result_assets"], Json::array());
    // Cancelling is not repeatable: once the job has reached an end state, the same call is a
    // conflict.
    EXPECT_EQ(postS(cancelPath, Json::object()).status, 409) << "a finished job cannot be cancelled";

    const Json row = getS(wire::kJobsPath).body["data"][0];
    EXPECT_EQ(row["status"], "CANCELLED");
    EXPECT_TRUE(isIsoDateTime(row["finished_at"]));

    // Only the original and its thumbnail stay on disk.
    std::size_t files = 0;
    // The walk covers the whole tree under files. Each regular file adds 1 and each directory adds
    // 0, so pictures left anywhere by the cancelled job would raise the count.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(service->dataDir() / "files"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);
}

TEST_F(LongGenerationTest, StoppingTheServiceEndsARunningGeneration) {
    const std::string id = readyProduct();
    auto pending = std::async(std::launch::async, [&] {
        return generate(id, generateBody("image-stop", {outputSpec("MAIN_VISUAL", 1)}));
    });
    // Waiting until the job exists makes sure the stop meets a generation that has begun. Without
    // it, stop() could come before the request had even arrived.
    waitForLatestJob(id, [](const Json&) { return true; });
    service->stop();
    const Reply answer = pending.get();
    // The stop races with the pending answer, so two endings are accepted: a 503 that still got
    // out, or -1, which is no HTTP status and stands for a request that got no answer.
    EXPECT_TRUE(answer.status == 503 || answer.status == -1) << answer.raw;
}

class ProgressTest : public StudioFixture {
protected:
    // Long enough for polling every few milliseconds to catch several steps of the progress, yet
    // the test stays short.
    void configureStudio(Options& options) override { options.jobDuration = 800ms; }
};

TEST_F(ProgressTest, ProcessingShowsRisingProgressAndChangingStages) {
    const std::string id = readyProduct();
    auto pending = std::async(std::launch::async, [&] {
        return generate(id, generateBody("image-progress",
                                         {outputSpec("MAIN_VISUAL", 1), outputSpec("SELLING_POINT", 1)}));
    });

    std::vector<Json> seen;
    // The bound keeps a stuck job from being polled for ever: 2000 rounds sleep for at least 4 s
    // in total, against a job of 800 ms.
    for (int i = 0; i < 2000; ++i) {
        const Json job = getS(workspace(id)).body["data"]["latest_job"];
        // Until the job has been created latest_job is not an object, and such looks are skipped.
        // The sample is stored before the break below, so the end state is the last one in the
        // list.
        if (job.is_object()) seen.push_back(job);
        if (job.is_object() && job["status"] != "PENDING" && job["status"] != "PROCESSING") break;
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(pending.get().status, 200);
    ASSERT_FALSE(seen.empty());

    std::set<int> progressValues;
    std::set<std::string> stages;
    int last = 0;
    bool processingSeen = false;
    // The samples are walked in the order they were taken. Equal neighbours are fine, as polling
    // is faster than the job: 10, 10, 40, 70 would pass, being never lower than before and holding
    // three different values.
    for (const Json& job : seen) {
        const std::string status = job["status"];
        EXPECT_GE(job["progress"].get<int>(), last) << "progress never goes back";
        last = job["progress"];
        if (status == "PENDING") {
            EXPECT_FALSE(processingSeen) << "no way back to the queue";
        }
        if (status == "PROCESSING") {
            processingSeen = true;
            progressValues.insert(job["progress"].get<int>());
            stages.insert(job["current_stage"].get<std::string>());
        }
    }
    EXPECT_TRUE(processingSeen);
    // Sets drop the repeats, so these count different values and stages and not the number of
    // polls.
    EXPECT_GE(progressValues.size(), 3u);
    EXPECT_GE(stages.size(), 2u);
    EXPECT_EQ(seen.back()["status"], "SUCCESS");
    EXPECT_EQ(seen.back()["progress"], 100);
}

// Refusals: each answers 4xx in the envelope with a message, and charges nothing.
enum class Setup { NoWorkspace, NoOriginal, Ready };

struct RefusalCase {
    // More than a label: the test compares it with "UnknownProduct" to choose the product id.
    // Renaming that case would send the ready product's id, and the request would no longer be
    // refused.
    const char* name;
    Setup setup;
    // Changes the otherwise valid body in place. It may be null when the setup or the product id
    // alone causes the refusal, and it must be tested before the call, as an empty std::function
    // throws.
    std::function<void(Json&)> edit;
    int status;
    const char* code;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class GenerationRefusals : public StudioFixture, public ::testing::WithParamInterface<RefusalCase> {
protected:
    // The grant lies between the price of three pictures and of four: 27 credits can be paid and
    // 36 cannot. The plain body asks for one picture at 9, so the other cases do not fail for lack
    // of credits.
    void configureStudio(Options& options) override { options.signupGrant = 30; }
};

TEST_P(GenerationRefusals, Get4xxAndChargeNothing) {
    const RefusalCase& c = GetParam();
    std::string id;
    if (c.setup == Setup::Ready) {
        id = readyProduct();
    } else {
        // A new product without a workspace is the NoWorkspace setup as it stands. NoOriginal goes
        // one step further and adds an empty workspace.
        id = createProduct()["id"];
        if (c.setup == Setup::NoOriginal) createWorkspace(id);
    }
    // Every case starts from this body and spoils one thing, so the error code can be traced to
    // that change.
    Json body = generateBody("image-refused", {outputSpec("MAIN_VISUAL", 1)});
    if (c.edit) c.edit(body);
    const Reply reply = generate(std::string(c.name) == "UnknownProduct" ? "prd_unknown" : id, body);
    EXPECT_EQ(reply.status, c.status) << reply.raw;
    // Asserted and not just expected, because the next check reads the error object inside the
    // envelope.
    ASSERT_TRUE(isEnvelopeError(reply));
    EXPECT_EQ(reply.body["error"]["code"], c.code);
    EXPECT_EQ(balance(token), 30);
}

// The status tells the kinds apart: 404 for something named but unknown, 409 for a workspace
// without originals, 400 for a malformed request and 402 for too few credits. ThirteenOfOneType
// would cost 117 credits, more than the grant, and still has to answer 400, so the body is checked
// before the balance.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GenerationRefusals,
    ::testing::Values(
        RefusalCase{"NoWorkspace", Setup::NoWorkspace, nullptr, 404, "IMAGE_WORKSPACE_NOT_FOUND"},
        RefusalCase{"NoOriginal", Setup::NoOriginal, nullptr, 409, "ORIGINAL_REQUIRED"},
        RefusalCase{"UnknownProduct", Setup::Ready, nullptr, 404, "PRODUCT_NOT_FOUND"},
        RefusalCase{"UnknownTemplate", Setup::Ready,
                    [](Json& b) { b["scene_template_id"] = "scene-nowhere"; }, 404, "TEMPLATE_NOT_FOUND"},
        RefusalCase{"UnknownCompositionAsset", Setup::Ready,
                    [](Json& b) { b["composition_asset_ids"] = Json::array({"ast_nowhere"}); }, 404,
                    "ASSET_NOT_FOUND"},
        RefusalCase{"UnknownImageType", Setup::Ready,
                    [](Json& b) { b["output_specs"] = Json::array({outputSpec("PANORAMA", 1)}); }, 400,
                    "VALIDATION_ERROR"},
        RefusalCase{"ThirteenOfOneType", Setup::Ready,
                    [](Json& b) { b["output_specs"] = Json::array({outputSpec("MAIN_VISUAL", 13)}); }, 400,
                    "VALIDATION_ERROR"},
        RefusalCase{"NothingAskedFor", Setup::Ready,
                    [](Json& b) {
                        // Both have to be emptied: with the specs gone, a positive output_count
                        // would still ask for pictures.
                        b["output_specs"] = Json::array();
                        b["output_count"] = 0;
                    },
                    400, "VALIDATION_ERROR"},
        RefusalCase{"CountAsText", Setup::Ready, [](Json& b) { b["output_count"] = "1"; }, 400,
                    "VALIDATION_ERROR"},
        RefusalCase{"BadAspectRatio", Setup::Ready, [](Json& b) { b["aspect_ratio"] = "2:7"; }, 400,
                    "VALIDATION_ERROR"},
        RefusalCase{"NoIdempotencyKey", Setup::Ready, [](Json& b) { b.erase("idempotency_key"); }, 400,
                    "VALIDATION_ERROR"},
        RefusalCase{"BalanceTooLow", Setup::Ready,
                    [](Json& b) { b["output_specs"] = Json::array({outputSpec("MAIN_VISUAL", 4)}); }, 402,
                    "INSUFFICIENT_CREDITS"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::local::testing
