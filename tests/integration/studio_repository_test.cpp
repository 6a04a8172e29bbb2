// The studio repository against the in-process stand-in of the service, over loopback HTTP.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "data/repository/studio_repository.h"
#include "support/pictures.h"
#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

class StudioStandIn : public ServiceHarness {
protected:
    // Reads the length through the virtual jobDuration(), so a derived fixture changes how long
    // jobs run by overriding that one method and leaves the other options alone.
    void configure(local::Options& options) override { options.jobDuration = jobDuration(); }
    virtual std::chrono::milliseconds jobDuration() const { return std::chrono::milliseconds(300); }

    // The base goes first because the repository is built from its client. Signing in comes last,
    // so test bodies start with a session in place.
    void SetUp() override {
        ServiceHarness::SetUp();
        repo = std::make_shared<StudioRepository>(client);
        signIn();
    }
    // The fixture's repository is let go before the base takes down what it set up, since the
    // repository was built on the base's client.
    void TearDown() override {
        repo.reset();
        ServiceHarness::TearDown();
    }

    // Returns the path of a picture written into this test's own folder. 96 by 128 pixels is 3:4,
    // the aspect ratio that workspace() and generation() ask for.
    QString picture(const QString& name, QColor color = QColor(0x7c, 0x48, 0xff)) {
        return pictureIn(folder, name, {96, 128}, color);
    }
    // Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. If
    // opening fails, the test is already marked as failed and the result is empty.
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The input is deliberately untidy: a brand of blanks only, an audience with blanks around it
    // and no platform. ProductsAreCreatedAndListed relies on these exact values to check trimming,
    // omission and the default platform.
    StudioProject product(const QString& name = QStringLiteral("真空保温杯")) {
        ProjectInput in;
        in.name = name;
        in.category = QStringLiteral("家居日用 / 杯壶");
        in.sellingPoints = QStringLiteral("12 小时保温、316 不锈钢");
        in.brand = QStringLiteral("  ");
        in.targetAudience = QStringLiteral(" 通勤上班族 ");
        in.rawData = Json::parse(
            R"({"product_story":"三代手艺","material_or_ingredient":"316 不锈钢","brand_extra":[]})");
        return await(repo->createProject(in));
    }

    // Needs the id of an existing product. Platform, ratio, mode and count are the same as in
    // generation(), so a workspace and the job run on it agree; change them together.
    StudioImageProject workspace(const QString& productId) {
        ImageProjectInput in;
        in.productId = productId;
        in.platform = QStringLiteral("taobao");
        in.aspectRatio = QStringLiteral("3:4");
        in.generationMode = QStringLiteral("BACKGROUND_FIRST");
        in.outputCount = 2;
        return await(repo->createImageProject(in));
    }

    // The counts add up to outputCount: 1 + 0 + 1 = 2, which the workspace test then expects as
    // the number of result pictures. The caller supplies the idempotency key, so separate
    // generations can be told apart.
    ImageGenerationInput generation(const QString& productId, const QString& key) {
        ImageGenerationInput in;
        in.productId = productId;
        in.platform = QStringLiteral("taobao");
        in.aspectRatio = QStringLiteral("3:4");
        in.generationMode = QStringLiteral("BACKGROUND_FIRST");
        in.outputCount = 2;
        in.outputCounts = {{QStringLiteral("WHITE_BACKGROUND"), 1},
                           {QStringLiteral("LIFESTYLE_SCENE"), 0},
                           {QStringLiteral("MAIN_VISUAL"), 1}};
        in.sellingPointMode = QStringLiteral("AUTO");
        in.creativePackage = QStringLiteral("NONE");
        in.textMode = QStringLiteral("NONE");
        in.idempotencyKey = key;
        return in;
    }

    // Removed with its pictures when the fixture is destroyed; gtest builds a new fixture for each
    // test, so file names may repeat between tests.
    QTemporaryDir folder;
    std::shared_ptr<StudioRepository> repo;
};

TEST_F(StudioStandIn, ProductsAreCreatedAndListed) {
    const StudioProject created = product();
    EXPECT_FALSE(created.id.isEmpty());
    // product() sets no platform, so this is the default and not an echo of the input.
    EXPECT_EQ(created.platform, QStringLiteral("douyin"));
    // A brand of blanks counts as not given and comes back as an absent value, not as an empty
    // text.
    EXPECT_FALSE(created.brand);
    EXPECT_EQ(created.target_audience, QStringLiteral("通勤上班族"));
    // Compares the dumped text, so key order counts as well: product_story must stay ahead of
    // material_or_ingredient, which sorting by name would reverse. The empty list must survive
    // too.
    EXPECT_EQ(created.raw_data.dump(),
              R"({"product_story":"三代手艺","material_or_ingredient":"316 不锈钢","brand_extra":[]})");

    const auto listed = await(repo->listProjects());
    // ASSERT stops the test here on a wrong size, since the lines below index the first element.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0], created);
    EXPECT_EQ(listed[0].product_name, QStringLiteral("真空保温杯"));
}

TEST_F(StudioStandIn, CopyPlansAreGeneratedAndListed) {
    const StudioProject p = product();
    CopyGenerationInput in;
    in.productId = p.id;
    in.platform = QStringLiteral("xiaohongshu");
    in.idempotencyKey = QStringLiteral("copy-1765000000000001");
    in.keywords = QStringLiteral("保温");
    const StudioCopyJob job = await(repo->generateCopy(in));
    // ASSERT guards the dereferences of the optional content that follow.
    ASSERT_TRUE(job.content);
    EXPECT_FALSE(job.content->id.isEmpty());
    EXPECT_EQ(job.content->platform, QStringLiteral("xiaohongshu"));
    EXPECT_TRUE(job.content->created_at);

    const auto mine = await(repo->listContents(p.id));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0], *job.content);
    // A second product without copy shows that the list is filtered by product: its own list is
    // empty, while the call without a product still finds the one plan.
    const StudioProject other = product(QStringLiteral("竹纤维毛巾"));
    EXPECT_TRUE(await(repo->listContents(other.id)).isEmpty());
    EXPECT_EQ(await(repo->listContents()).size(), 1);

    // Drafts carry the product's texts instead of an id, so suggestions can be had before the
    // product is created. "竹纤维毛巾" also being a stored product plays no part in the input.
    DraftSellingPointsInput draft;
    draft.name = QStringLiteral("竹纤维毛巾");
    draft.category = QStringLiteral("家纺");
    draft.idempotencyKey = QStringLiteral("draft-selling-points-1765000000000002");
    draft.materialOrIngredient = QStringLiteral(" 竹纤维 ");
    const QStringList points = await(repo->suggestDraftSellingPoints(draft));
    // Four is the count the repository itself asks for; the input has no say in it here.
    EXPECT_EQ(points.size(), 4);
}

// Leaves out workspace() on purpose. Reading the workspace of a product that has none must fail
// with the service's code, and must not yield an empty project.
TEST_F(StudioStandIn, MissingWorkspaceIsReportedNotTolerated) {
    const StudioProject p = product();
    EXPECT_EQ(failureOf(repo->getImageProject(p.id)).code(), QStringLiteral("IMAGE_WORKSPACE_NOT_FOUND"));
}

TEST_F(StudioStandIn, ImageWorkspaceFromUploadToGeneratedPictures) {
    const StudioProject p = product();
    const StudioImageProject created = workspace(p.id);
    EXPECT_TRUE(created.original_assets.isEmpty());

    const StudioImageProject once = await(repo->uploadOriginal(picture(QStringLiteral("正面.png")), p.id));
    ASSERT_EQ(once.original_assets.size(), 1);
    EXPECT_EQ(once.original_assets[0].asset_type, QStringLiteral("original"));
    EXPECT_EQ(once.original_assets[0].file_name, QStringLiteral("正面.png"));
    const StudioImageProject twice =
        await(repo->uploadOriginal(picture(QStringLiteral("side.png"), Qt::darkCyan), p.id));
    ASSERT_EQ(twice.original_assets.size(), 2);

    // Takes the second upload, so that selecting it has a visible effect on the order.
    const QString side = twice.original_assets[1].id;
    const StudioImageProject chosen = await(repo->selectFrontReference(p.id, side));
    // The chosen reference moves to the front: [正面, side] becomes [side, 正面].
    EXPECT_EQ(chosen.original_assets[0].id, side);
    // `twice` still holds the order from before the selection, so its element 0 is 正面.png.
    // Deleting that one has to leave the chosen reference alone.
    const StudioImageProject fewer = await(repo->deleteOriginal(p.id, twice.original_assets[0].id));
    ASSERT_EQ(fewer.original_assets.size(), 1);
    EXPECT_EQ(fewer.original_assets[0].id, side);

    const StudioImageProject cut = await(repo->removeBackground(p.id));
    ASSERT_TRUE(cut.cutout_asset);
    EXPECT_EQ(cut.cutout_asset->asset_type, QStringLiteral("cutout"));

    const QStringList texts = await(repo->suggestSellingPoints(p.id, QStringLiteral("selling-points-x-1")));
    EXPECT_EQ(texts.size(), 4);

    // The call answers only once the job has ended, so the final status and both result pictures
    // can be checked straight away without polling.
    const StudioImageJob job =
        await(repo->generateImages(generation(p.id, QStringLiteral("image-1765000000001"))));
    EXPECT_EQ(job.status, QStringLiteral("SUCCESS"));
    EXPECT_FALSE(job.isRunning());
    EXPECT_EQ(job.output_count, 2);
    EXPECT_EQ(job.success_count, 2);
    ASSERT_EQ(job.result_assets.size(), 2);
    EXPECT_TRUE(job.started_at);

    // Reads the workspace again to show that the finished job and its two pictures were stored,
    // and were not merely part of the generation answer.
    const StudioImageProject after = await(repo->getImageProject(p.id));
    ASSERT_TRUE(after.latest_job);
    EXPECT_EQ(after.latest_job->status, QStringLiteral("SUCCESS"));
    EXPECT_EQ(after.result_assets.size(), 2);

    // Result addresses are service-relative and load once resolved.
    const auto relative = job.result_assets[0].public_url;
    ASSERT_TRUE(relative);
    EXPECT_TRUE(relative->startsWith(QLatin1Char('/')));
    const QString absolute = repo->resolveAssetUrl(relative);
    EXPECT_TRUE(absolute.startsWith(QString::fromStdString(service->origin()) + QStringLiteral("/")));
    // Checks the start of the PNG signature, which proves that the resolved address delivers
    // picture data. The hex escape ends at P, which is no hex digit, so the literal is the byte
    // 0x89 followed by "PNG".
    EXPECT_TRUE(await(client->downloadBytes(absolute)).startsWith("\x89PNG"));

    // The same job seen through the job list that covers several kinds of work, hence the check of
    // its kind before the status is trusted to be that of the image job.
    const auto jobs = await(repo->listJobs());
    ASSERT_FALSE(jobs.isEmpty());
    EXPECT_TRUE(jobs[0].isImageJob());
    EXPECT_EQ(jobs[0].status, QStringLiteral("SUCCESS"));
    EXPECT_EQ(jobs[0].product_name, QStringLiteral("真空保温杯"));
    EXPECT_TRUE(jobs[0].finished_at);

    const auto scenes = await(repo->listSceneTemplates());
    EXPECT_FALSE(scenes.isEmpty());
}

TEST_F(StudioStandIn, MaterialsUploadDownloadAndDelete) {
    const StudioProject p = product();
    const QString path = picture(QStringLiteral("logo.png"), Qt::white);
    const StudioAsset logo = await(repo->uploadMaterial(path, QStringLiteral("brand_logo"), p.id));
    EXPECT_EQ(logo.asset_type, QStringLiteral("brand_logo"));
    EXPECT_EQ(logo.file_name, QStringLiteral("logo.png"));
    // Called with the path alone: the type falls back to "original" and the material belongs to no
    // product. It therefore shows up in the full list, giving 2, but not in the list of the
    // product, giving 1.
    const StudioAsset loose = await(repo->uploadMaterial(picture(QStringLiteral("loose.png"))));
    EXPECT_EQ(loose.asset_type, QStringLiteral("original"));

    const auto ofProduct = await(repo->listMaterials(p.id));
    ASSERT_EQ(ofProduct.size(), 1);
    EXPECT_EQ(ofProduct[0].id, logo.id);
    EXPECT_EQ(await(repo->listMaterials()).size(), 2);

    EXPECT_FALSE(await(repo->getMaterialDownloadUrl(logo.id)).isEmpty());
    // Compares with the file on disk byte for byte, so any re-encoding on the way up or down would
    // show.
    EXPECT_EQ(await(repo->downloadMaterial(logo.id)), bytesOf(path));

    await(repo->deleteMaterial(logo.id));
    EXPECT_TRUE(await(repo->listMaterials(p.id)).isEmpty());
    // Pins only that asking for a deleted material's address fails with some message, not which
    // code it carries.
    EXPECT_FALSE(failureOf(repo->getMaterialDownloadUrl(logo.id)).message().isEmpty());
}

TEST_F(StudioStandIn, PosterDraftsCopyAndGeneration) {
    const StudioProject p = product();
    const auto templates = await(repo->listPosterTemplates());
    ASSERT_FALSE(templates.isEmpty());
    EXPECT_TRUE(templates[0].layout.is_object());
    EXPECT_FALSE(templates[0].layout.empty());

    // This input is kept and changed further down, so the update sends the same template and name
    // as the creation.
    PosterDraftInput draft;
    draft.templateId = templates[0].id;
    draft.name = QStringLiteral("保温杯海报");
    draft.canvasSchema =
        Json::parse(R"({"title":"夏日上新","subtitle":"清凉一夏","visual_direction":"fresh"})");
    const StudioPosterDraft created = await(repo->createPosterDraft(p.id, draft));
    EXPECT_FALSE(created.id.isEmpty());
    EXPECT_EQ(created.canvas_schema, draft.canvasSchema);
    const auto drafts = await(repo->listPosterDrafts(p.id));
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].id, created.id);

    PosterCopyInput copy;
    copy.productId = p.id;
    copy.posterType = QStringLiteral("new_product");
    copy.visualDirection = QStringLiteral("fresh");
    copy.idempotencyKey = QStringLiteral("poster-copy-x-1");
    const StudioContent plan = await(repo->generatePosterCopy(copy));
    EXPECT_FALSE(plan.id.isEmpty());

    draft.sourceContentId = plan.id;
    // Changes the title in place and leaves the other keys where they are; the dumped texts
    // compared below include key order.
    draft.canvasSchema["title"] = "盛夏上新";
    const StudioPosterDraft updated = await(repo->updatePosterDraft(created.id, draft));
    EXPECT_EQ(updated.source_content_id, plan.id);
    EXPECT_EQ(updated.canvas_schema.dump(), draft.canvasSchema.dump());

    const StudioAsset source =
        await(repo->uploadMaterial(picture(QStringLiteral("ref.png")), QStringLiteral("original"), p.id));
    // The key contains the draft's id and is used for two calls. The second one must not make
    // another poster: it is flagged as deduplicated and returns the asset of the first.
    const QString key = QStringLiteral("poster-ai-%1-1").arg(created.id);
    const StudioPosterGeneration first = await(repo->generateAiPoster(created.id, source.id, key));
    EXPECT_EQ(first.poster.id, created.id);
    EXPECT_EQ(first.asset.asset_type, QStringLiteral("poster"));
    EXPECT_FALSE(first.deduplicated);
    const StudioPosterGeneration again = await(repo->generateAiPoster(created.id, source.id, key));
    EXPECT_TRUE(again.deduplicated);
    EXPECT_EQ(again.asset.id, first.asset.id);
}

// One run over two products must yield one item per product, so both the total and the item list
// are 2.
TEST_F(StudioStandIn, BatchRunsAreCreatedAndListed) {
    const StudioProject a = product();
    const StudioProject b = product(QStringLiteral("竹纤维毛巾"));
    BatchRunInput in;
    in.operation = QStringLiteral("COPY");
    in.productIds = {a.id, b.id};
    in.platform = QStringLiteral("douyin");
    in.idempotencyKey = QStringLiteral("batch-1765000000000003");
    in.copyStyle = QStringLiteral("专业");
    const StudioBatchRun run = await(repo->createBatchRun(in));
    EXPECT_FALSE(run.id.isEmpty());
    EXPECT_EQ(run.operation, QStringLiteral("COPY"));
    EXPECT_EQ(run.total_count, 2);
    ASSERT_EQ(run.items.size(), 2);
    const auto runs = await(repo->listBatchRuns());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].id, run.id);
}

TEST_F(StudioStandIn, ProviderFollowsTheApiClient) {
    // A container of its own, fed with the fixture's config, preferences and token storage. The
    // client provider is not overridden, so the container builds its own client and invalidating
    // it leaves the fixture's client alone.
    ProviderContainer container;
    container.override(appConfigProvider, config);
    container.override(appPreferencesProvider, prefs);
    container.override(secureTokenStorageProvider, storage);
    const auto first = container.read(studioRepositoryProvider);
    // A second read returns the same repository, which makes the change after invalidation
    // meaningful.
    EXPECT_EQ(container.read(studioRepositoryProvider), first);
    EXPECT_TRUE(await(first->listProjects()).isEmpty());

    // Only the client is invalidated; the repository provider has to follow because it depends on
    // it.
    container.invalidate(apiClientProvider);
    const auto second = container.read(studioRepositoryProvider);
    EXPECT_NE(second, first);
    EXPECT_TRUE(await(second->listProjects()).isEmpty());
    // The old repository's client was disposed with its provider.
    EXPECT_EQ(failureOf(first->listProjects()).code(), QStringLiteral("REQUEST_ERROR"));
}

// Jobs that stay running long enough to be cancelled.
class StudioSlowJobs : public StudioStandIn {
protected:
    // Twenty seconds is far beyond the roughly 2.5 seconds the test polls for a running job, so
    // the job cannot finish by itself before it is cancelled.
    std::chrono::milliseconds jobDuration() const override { return std::chrono::milliseconds(20'000); }
};

TEST_F(StudioSlowJobs, RunningJobsCanBeCancelled) {
    const StudioProject p = product();
    workspace(p.id);
    await(repo->uploadOriginal(picture(QStringLiteral("front.png")), p.id));
    // Not awaited here, because the answer comes only when the job ends. The task is kept and
    // awaited after the cancellation.
    auto generating = repo->generateImages(generation(p.id, QStringLiteral("image-1765000000002")));

    std::optional<StudioUnifiedJob> running;
    // Tries up to 50 times with 50 ms between tries, about 2.5 seconds plus the time of the calls,
    // and stops at the first pass that finds a running image job.
    for (int attempt = 0; attempt < 50 && !running; ++attempt) {
        for (const StudioUnifiedJob& job : await(repo->listJobs())) {
            if (job.isImageJob() && job.isRunning()) running = job;
        }
        // qWait keeps the event loop turning, which the pending generation request needs to make
        // progress; a plain sleep on this thread would hold it up.
        if (!running) QTest::qWait(50);
    }
    ASSERT_TRUE(running);
    await(repo->cancelJob(running->id));
    // The long call answers with the job as it ended.
    const StudioImageJob ended = await(std::move(generating));
    EXPECT_EQ(ended.status, QStringLiteral("CANCELLED"));
    EXPECT_TRUE(ended.result_assets.isEmpty());
    EXPECT_EQ(await(repo->listJobs())[0].status, QStringLiteral("CANCELLED"));

    BatchRunInput in;
    in.operation = QStringLiteral("COPY");
    in.productIds = {p.id};
    in.platform = QStringLiteral("douyin");
    in.idempotencyKey = QStringLiteral("batch-1765000000000004");
    const StudioBatchRun run = await(repo->createBatchRun(in));
    // The run must still be going at this point, or the cancellation below would have nothing to
    // act on.
    EXPECT_TRUE(run.isRunning());
    const StudioBatchRun cancelled = await(repo->cancelBatchRun(run.id));
    EXPECT_EQ(cancelled.status, QStringLiteral("CANCELLED"));
}

}  // namespace
}  // namespace kestrova::testkit
