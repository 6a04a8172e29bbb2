#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "core/json/json.h"
#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "data/domain/studio_models.h"

namespace kestrova {

struct ProjectInput {
    QString brand;
    QString category;
    QString name;
    Json rawData = Json::object();
    QString sellingPoints;
    QString targetAudience;
    QString usageScenario;
};

// A product that does not exist yet.
struct DraftSellingPointsInput {
    QString brand;
    QString category;
    QString idempotencyKey;
    QString materialOrIngredient;
    QString name;
    QString productStory;
    QString targetAudience;
    QString usageScenario;
};

struct CopyGenerationInput {
    QString customDirection;
    QString idempotencyKey;
    QString keywords;
    QString platform;
    QString productId;
    QString style;
};

struct ImageProjectInput {
    QString aspectRatio;
    QString generationMode;
    std::int64_t outputCount = 0;
    QString platform;
    QString productId;
    std::optional<QString> sceneTemplateId;
};

struct ImageGenerationInput {
    QString aspectRatio;
    bool autoCompleteDetails = false;
    std::optional<QString> brandLogoAssetId;
    QStringList compositionAssetIds;
    QString creativePackage;
    QString generationMode;
    QString idempotencyKey;
    std::int64_t outputCount = 0;
    OutputCounts outputCounts;
    QString platform;
    QStringList productContextFields;
    QString productId;
    std::optional<QString> sceneTemplateId;
    QString sellingPointMode;
    QStringList sellingPoints;
    QStringList textContents;
    QList<Json> textMaterials;  // {"id", "content"} objects, sent as given
    QString textMode;
    bool whiteBackgroundMode = false;
};

struct PosterDraftInput {
    Json canvasSchema = Json::object();
    QString name;
    std::optional<QString> sourceContentId;
    QString templateId;
};

struct PosterCopyInput {
    QString idempotencyKey;
    QString posterType;
    QString productId;
    QString visualDirection;
};

struct BatchRunInput {
    QString copyStyle;
    QString idempotencyKey;
    QString keywords;
    QString operation;  // "IMAGE" or "COPY"
    OutputCounts outputCounts;
    QString platform;
    QStringList productIds;
};

// Time limits of the calls that the service answers only when their generation is over.
struct StudioTimeLimits {
    RequestOptions generateImages;
    RequestOptions generateAiPoster;

    // 120 s to send each; 900 s to receive an image generation, 240 s a poster.
    [[nodiscard]] static StudioTimeLimits standard();
};

// Every studio call of the content service: builds the request, reads the answer into records.
// Holds nothing between calls, so any number of pages may use it at once. Ids go into paths
// percent-encoded as one segment, so an id can never reach another endpoint.
class StudioRepository {
public:
    explicit StudioRepository(std::shared_ptr<ApiClient> client,
                              StudioTimeLimits limits = StudioTimeLimits::standard());

    // Products.
    QCoro::Task<QList<StudioProject>> listProjects();
    QCoro::Task<StudioProject> createProject(ProjectInput input);
    QCoro::Task<QStringList> suggestDraftSellingPoints(DraftSellingPointsInput input);

    // Copy plans.
    QCoro::Task<QList<StudioContent>> listContents(std::optional<QString> productId = std::nullopt);
    QCoro::Task<StudioCopyJob> generateCopy(CopyGenerationInput input);

    // Materials.
    QCoro::Task<QList<StudioAsset>> listMaterials(std::optional<QString> projectId = std::nullopt);
    QCoro::Task<StudioAsset> uploadMaterial(QString filePath, QString assetType = QStringLiteral("original"),
                                            std::optional<QString> projectId = std::nullopt);
    QCoro::Task<> deleteMaterial(QString materialId);
    // "" when the answer carries no address.
    QCoro::Task<QString> getMaterialDownloadUrl(QString materialId);
    // Fails with a plain AppError "下载地址为空" when there is no address, without fetching anything.
    QCoro::Task<QByteArray> downloadMaterial(QString materialId, RequestOptions options = {});

    // The unified job list.
    QCoro::Task<QList<StudioUnifiedJob>> listJobs();
    // listJobs for a poll: `validator` from the last answer; unchanged (nothing read) on a 304.
    QCoro::Task<Conditional<QList<StudioUnifiedJob>>> pollJobs(QByteArray validator);
    QCoro::Task<> cancelJob(QString jobId);

    // Product image workspaces.
    QCoro::Task<StudioImageProject> getImageProject(QString productId);
    // getImageProject for a poll: `validator` from the last answer; unchanged (nothing read) on a 304.
    QCoro::Task<Conditional<StudioImageProject>> pollImageProject(QString productId, QByteArray validator);
    QCoro::Task<StudioImageProject> createImageProject(ImageProjectInput input);
    QCoro::Task<StudioImageProject> uploadOriginal(QString filePath, QString productId);
    QCoro::Task<StudioImageProject> deleteOriginal(QString productId, QString assetId);
    QCoro::Task<StudioImageProject> selectFrontReference(QString productId, QString assetId);
    QCoro::Task<StudioImageProject> removeBackground(QString productId);
    QCoro::Task<QStringList> suggestSellingPoints(QString productId, QString idempotencyKey);
    // Answers when the generation is over, with the job as it ended.
    QCoro::Task<StudioImageJob> generateImages(ImageGenerationInput input);
    QCoro::Task<QList<StudioSceneTemplate>> listSceneTemplates();

    // Posters.
    QCoro::Task<QList<StudioPosterTemplate>> listPosterTemplates();
    QCoro::Task<QList<StudioPosterDraft>> listPosterDrafts(QString productId);
    QCoro::Task<StudioPosterDraft> createPosterDraft(QString productId, PosterDraftInput input);
    // "poster_copy" is the schema's "title"; a title that is not a text fails before anything is sent.
    QCoro::Task<StudioPosterDraft> updatePosterDraft(QString posterDraftId, PosterDraftInput input);
    QCoro::Task<StudioContent> generatePosterCopy(PosterCopyInput input);
    QCoro::Task<StudioPosterGeneration> generateAiPoster(QString posterDraftId, QString sourceAssetId,
                                                         QString idempotencyKey);

    // Batch runs.
    QCoro::Task<QList<StudioBatchRun>> listBatchRuns();
    // listBatchRuns for a poll, as pollJobs.
    QCoro::Task<Conditional<QList<StudioBatchRun>>> pollBatchRuns(QByteArray validator);
    QCoro::Task<StudioBatchRun> createBatchRun(BatchRunInput input);
    QCoro::Task<StudioBatchRun> cancelBatchRun(QString runId);

    // An absolute address for an asset address: absolute ones unchanged, service-relative ones
    // joined to the site part of the API base URL (everything before "/api"); "" for none.
    [[nodiscard]] QString resolveAssetUrl(const std::optional<QString>& address) const;

private:
    std::shared_ptr<ApiClient> m_client;
    StudioTimeLimits m_limits;
};

// The repository over the current API client; rebuilt when the client is replaced.
extern const Provider<StudioRepository> studioRepositoryProvider;

}  // namespace kestrova
