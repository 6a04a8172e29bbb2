/*
 * Offers the studio's remote operations as coroutines. A typical call copies its input into a JSON
 * body or query, awaits the shared ApiClient and turns the answer into records with their
 * fromJson, so transport and type errors reach the caller as exceptions. Ids pass through
 * segment() before they enter a path. Paid requests carry an idempotency key that the caller
 * supplies. The poll methods send back the validator of the last answer and parse a changed one
 * off the calling thread. Uploads return a raw body and need their own unwrapping, and a download
 * first asks for its address.
 */
#include "data/repository/studio_repository.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUrlQuery>

#include "core/async/off_thread.h"
#include "core/providers/service_providers.h"

namespace kestrova {

namespace {

// An id as exactly one path segment: "/", "?", "#" and "%" can never change the path.
QString segment(const QString& id) {
    // Percent-encoding yields pure ASCII, so Latin-1 loses nothing: "a/b" becomes "a%2Fb" and
    // stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Query values percent-encoded in full, so "&", "=", "+" and "#" stay inside their value.
QUrlQuery query(std::initializer_list<std::pair<const char*, QString>> items) {
    QUrlQuery q;
    for (const auto& [key, value] : items) {
        // QUrlQuery expects its items already encoded and would leave a "+" as it is, which many
        // servers read as a space; "a+b&c" goes in as "a%2Bb%26c". Keys are literals from this
        // code and are not encoded.
        q.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    return q;
}

// An empty list gives an empty JSON array, not null; callers that want the key left out test for
// emptiness themselves.
Json array(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(sstr(t));
    return out;
}

// {"image_type", "count"} for every type with a count above 0, in the given order.
Json outputSpecs(const OutputCounts& counts) {
    Json specs = Json::array();
    for (const auto& [type, count] : counts) {
        // With counts 2, 0 and 1 the array has two entries. When no count is above 0 it is empty,
        // and the callers still send it because they test only whether `counts` has entries.
        if (count <= 0) continue;
        Json spec = Json::object();
        spec["image_type"] = sstr(type);
        spec["count"] = count;
        specs.push_back(std::move(spec));
    }
    return specs;
}

// Each element's text form: texts as they are, numbers in decimal, anything else as JSON.
QStringList texts(const Json& data) {
    // A wrong outer type is an error, while a wrong element type is not: suggestions are shown as
    // text whatever they are.
    if (!data.is_array()) throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "返回内容类型错误，应为数组。")));
    QStringList out;
    out.reserve(qsizetype(data.size()));
    for (const Json& element : data) {
        // A text has to bypass dump(), which would wrap it in quotes and escape it; the number 12
        // becomes "12".
        out.append(element.is_string() ? qstr(element.get_ref<const std::string&>()) : qstr(element.dump()));
    }
    return out;
}

// A free function with the signature that readIfChanged takes as its reader, so the plain calls
// and the poll of one record share the same parse step.
template <class Record>
Record record(const Json& data) {
    return Record::fromJson(data);
}

// Optional inputs appear in the body only when they hold something, so the service can tell "not
// chosen" from an empty choice; the remaining keys are sent on each request.
Json imageGenerationBody(const ImageGenerationInput& in) {
    Json body = Json::object();
    body["platform"] = sstr(in.platform);
    body["aspect_ratio"] = sstr(in.aspectRatio);
    body["generation_mode"] = sstr(in.generationMode);
    body["output_count"] = in.outputCount;
    // Sent in addition to "output_count", which carries the total as the caller gave it; the two
    // are not compared here.
    if (!in.outputCounts.isEmpty()) body["output_specs"] = outputSpecs(in.outputCounts);
    if (in.sceneTemplateId) body["scene_template_id"] = sstr(*in.sceneTemplateId);
    body["auto_complete_details"] = in.autoCompleteDetails;
    if (in.brandLogoAssetId && !in.brandLogoAssetId->isEmpty())
        body["brand_logo_asset_id"] = sstr(*in.brandLogoAssetId);
    if (!in.compositionAssetIds.isEmpty())
        body["composition_asset_ids"] = array(in.compositionAssetIds.mid(0, 3));
    // Follows the same list as the ids above: five ids send three and true, no ids send no key and
    // false.
    body["ai_compose_layout"] = !in.compositionAssetIds.isEmpty();
    body["selling_point_mode"] = sstr(in.sellingPointMode);
    if (!in.sellingPoints.isEmpty()) body["selling_points"] = array(in.sellingPoints);
    body["creative_package"] = sstr(in.creativePackage);
    body["text_mode"] = sstr(in.textMode);
    if (!in.textContents.isEmpty()) body["text_contents"] = array(in.textContents);
    if (!in.textMaterials.isEmpty()) {
        Json materials = Json::array();
        // `in` is a const reference, so each material is copied and the caller's input remains
        // usable.
        for (const Json& m : in.textMaterials) materials.push_back(m);
        body["text_materials"] = std::move(materials);
    }
    if (!in.productContextFields.isEmpty()) body["product_context_fields"] = array(in.productContextFields);
    body["white_background_mode"] = in.whiteBackgroundMode;
    // Passed through unchanged: repeating a request with the same input repeats its key, which is
    // how the service recognises the second delivery.
    body["idempotency_key"] = sstr(in.idempotencyKey);
    return body;
}

// The envelope's "data" when "success" is true; a bare record otherwise. An envelope that reports
// a failure is raised as one instead of being read as an empty record.
Json unwrapUpload(const QByteArray& body) {
    Json answer = ApiClient::parseAnswer(body);
    if (answer.is_object() && answer.contains("success")) {
        const Json& success = answer["success"];
        // Called for the exception it raises; its result is dropped. A "success" that is not a
        // boolean takes this path too.
        if (!(success.is_boolean() && success.get<bool>())) (void)ApiClient::unwrap(answer);
        // The explicit Json(...) copies "data" before `answer`, which contains it, is overwritten;
        // the `success` reference must not be used after this. A missing "data" becomes null and
        // is rejected by the check below.
        answer = answer.contains("data") ? Json(answer["data"]) : Json();
    }
    if (!answer.is_object()) throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "上传返回内容类型错误，应为对象。")));
    return answer;
}

// The file part: streamed from the path, named after its last segment, typed by its extension.
MultipartFile filePart(const QString& filePath) {
    MultipartFile file;
    file.name = QStringLiteral("file");
    file.filePath = filePath;
    file.fileName = QFileInfo(filePath).fileName();
    // A path that ends in a slash has no last segment. The substitute name also decides the type,
    // since its "png" suffix is looked up next.
    if (file.fileName.isEmpty()) file.fileName = QStringLiteral("upload.png");
    // The generic type stays in place when there is no suffix or the suffix is unknown.
    file.mimeType = QStringLiteral("application/octet-stream");
    // Only the part after the last dot counts: "photo.old.jpg" is looked up as "jpg".
    const QString suffix = QFileInfo(file.fileName).suffix();
    if (!suffix.isEmpty()) {
        static const QMimeDatabase mimeTypes;
        // MatchExtension keeps the lookup to the name, so the file is not opened. The fixed stem
        // "upload." keeps the rest of the user's file name from influencing the match.
        const QMimeType type =
            mimeTypes.mimeTypeForFile(QStringLiteral("upload.") + suffix, QMimeDatabase::MatchExtension);
        // isDefault() is the database's answer for "no match", which would replace the generic
        // type by itself.
        if (type.isValid() && !type.isDefault()) file.mimeType = type.name();
    }
    return file;
}

const QString kProducts = QStringLiteral("products");
// Ends in a slash and is followed directly by a segment; the other three constants have none, so
// their callers add the slash.
const QString kImageProjects = QStringLiteral("product-images/products/");
const QString kPosterDrafts = QStringLiteral("poster-editor/drafts");
const QString kBatchRuns = QStringLiteral("batch-generation/runs");

// A GET for a poll (ApiClient::getIfChanged), the answer read on the pool: a running job changes it
// on every tick, and the GUI thread only compares and shows. The client lives until the read ends.
template <class Value>
QCoro::Task<Conditional<Value>> readIfChanged(std::shared_ptr<ApiClient> client, QString path, QByteArray validator,
                                              Value (*read)(const Json&)) {
    // All parameters are taken by value because the coroutine suspends here: references to the
    // caller's arguments could be gone when it resumes.
    Conditional<QByteArray> answer = co_await client->getIfChanged(std::move(path), std::move(validator));
    Conditional<Value> polled;
    polled.unchanged = answer.unchanged;
    // Handed back with the answer, so the caller can store it and pass it to the next poll.
    polled.validator = std::move(answer.validator);
    // Without a body there is nothing to parse, and `polled.value` stays empty; callers keep the
    // records they already have.
    if (answer.value) {
        // The bytes are moved into the closure so that the worker owns them and no reference to
        // this frame crosses threads. Envelope and records are both read inside it.
        auto work = [body = std::move(*answer.value), read] { return read(ApiClient::unwrapBody(body)); };
        polled.value = co_await offThread(std::move(work));
    }
    co_return polled;
}

}  // namespace

// Only the two generating calls get limits of their own, as their answers arrive after long work:
// up to 900 seconds (15 minutes) for images and 240 (4 minutes) for a poster. The other requests
// here pass no limits.
StudioTimeLimits StudioTimeLimits::standard() {
    using std::chrono::seconds;
    StudioTimeLimits limits;
    limits.generateImages.sendTimeout = seconds(120);
    limits.generateImages.receiveTimeout = seconds(900);
    limits.generateAiPoster.sendTimeout = seconds(120);
    limits.generateAiPoster.receiveTimeout = seconds(240);
    return limits;
}

StudioRepository::StudioRepository(std::shared_ptr<ApiClient> client, StudioTimeLimits limits)
    : m_client(std::move(client)), m_limits(std::move(limits)) {}

// ---- products ----

QCoro::Task<QList<StudioProject>> StudioRepository::listProjects() {
    // `data` is a local of the coroutine frame, so it lives until the records have been copied out
    // of it.
    const Json data = co_await m_client->getJson(kProducts);
    co_return recordsFromArray<StudioProject>(data);
}

// The platform is fixed and not taken from the input. Name, category and selling points go out
// exactly as given; the three optional texts are trimmed.
QCoro::Task<StudioProject> StudioRepository::createProject(ProjectInput input) {
    Json body = Json::object();
    body["name"] = sstr(input.name);
    body["category"] = sstr(input.category);
    body["platform"] = "douyin";
    body["selling_points"] = sstr(input.sellingPoints);
    // Trimming comes before the test, so a brand of only spaces is left out instead of being sent
    // as an empty text.
    if (const QString brand = input.brand.trimmed(); !brand.isEmpty()) body["brand"] = sstr(brand);
    if (const QString audience = input.targetAudience.trimmed(); !audience.isEmpty()) {
        body["target_audience"] = sstr(audience);
    }
    if (const QString scenario = input.usageScenario.trimmed(); !scenario.isEmpty()) {
        body["usage_scenario"] = sstr(scenario);
    }
    // Anything other than a non-empty object is left out. Moving is fine because `input` is the
    // coroutine's own copy and is not read again.
    if (input.rawData.is_object() && !input.rawData.empty()) body["raw_data"] = std::move(input.rawData);
    const Json data = co_await m_client->postJson(kProducts, std::move(body));
    co_return record<StudioProject>(data);
}

QCoro::Task<QStringList> StudioRepository::suggestDraftSellingPoints(DraftSellingPointsInput input) {
    Json body = Json::object();
    body["name"] = sstr(input.name);
    body["category"] = sstr(input.category);
    body["idempotency_key"] = sstr(input.idempotencyKey);
    // Holds pointers into `input`, which lives in the coroutine frame for the whole call, so no
    // text is copied before it is known to be needed.
    const std::pair<const char*, const QString*> trimmedWhenNotEmpty[] = {
        {"brand", &input.brand},
        {"material_or_ingredient", &input.materialOrIngredient},
        {"target_audience", &input.targetAudience},
        {"usage_scenario", &input.usageScenario},
        {"product_story", &input.productStory},
    };
    for (const auto& [key, value] : trimmedWhenNotEmpty) {
        if (const QString trimmed = value->trimmed(); !trimmed.isEmpty()) body[key] = sstr(trimmed);
    }
    // Asks for four suggestions; the length of the answer is not checked, so callers must accept
    // any number.
    body["count"] = 4;
    const Json data =
        co_await m_client->postJson(QStringLiteral("products/selling-point-suggestions"), std::move(body));
    co_return texts(data);
}

// ---- copy plans ----

QCoro::Task<QList<StudioContent>> StudioRepository::listContents(std::optional<QString> productId) {
    // Without a product the query is empty and the request carries no filter. An empty but present
    // id would still be sent.
    const QUrlQuery q = productId ? query({{"product_id", *productId}}) : QUrlQuery();
    const Json data = co_await m_client->getJson(QStringLiteral("product-copy/contents"), q);
    co_return recordsFromArray<StudioContent>(data);
}

QCoro::Task<StudioCopyJob> StudioRepository::generateCopy(CopyGenerationInput input) {
    Json body = Json::object();
    body["product_id"] = sstr(input.productId);
    body["platform"] = sstr(input.platform);
    body["idempotency_key"] = sstr(input.idempotencyKey);
    // The page trims these; only emptiness counts here.
    if (!input.customDirection.isEmpty()) body["custom_direction"] = sstr(input.customDirection);
    if (!input.style.isEmpty()) body["style"] = sstr(input.style);
    if (!input.keywords.isEmpty()) body["keywords"] = sstr(input.keywords);
    const Json data = co_await m_client->postJson(QStringLiteral("product-copy/generate"), std::move(body));
    // The returned job may have no `content`, since the record treats it as optional.
    co_return record<StudioCopyJob>(data);
}

// ---- materials ----

QCoro::Task<QList<StudioAsset>> StudioRepository::listMaterials(std::optional<QString> projectId) {
    const QUrlQuery q = projectId ? query({{"product_id", *projectId}}) : QUrlQuery();
    const Json data = co_await m_client->getJson(QStringLiteral("materials"), q);
    co_return recordsFromArray<StudioAsset>(data);
}

// A material can belong to no product: "product_id" is then left out of the form. The file is read
// from its path while sending, so it has to exist until the upload has finished.
QCoro::Task<StudioAsset> StudioRepository::uploadMaterial(QString filePath, QString assetType,
                                                          std::optional<QString> projectId) {
    MultipartForm form;
    if (projectId) form.fields.append({QStringLiteral("product_id"), *projectId});
    form.fields.append({QStringLiteral("asset_type"), assetType});
    form.files.append(filePart(filePath));
    const RawResponse response =
        co_await m_client->upload(QStringLiteral("materials/upload"), std::move(form));
    // upload() returns the raw response, unlike getJson and postJson, so the envelope is removed
    // here.
    co_return record<StudioAsset>(unwrapUpload(response.body));
}

// The answer is discarded; completing without an exception is the only sign of success.
QCoro::Task<> StudioRepository::deleteMaterial(QString materialId) {
    co_await m_client->deleteJson(QStringLiteral("materials/") + segment(materialId));
}

QCoro::Task<QString> StudioRepository::getMaterialDownloadUrl(QString materialId) {
    const Json data = co_await m_client->postJson(
        QStringLiteral("materials/") + segment(materialId) + QStringLiteral("/download-url"), Json());
    // The record check makes a non-object answer an error, whereas a missing address below is
    // reported as an empty text.
    requireRecord(data);
    co_return optText(data, "download_url").value_or(QString());
}

// Works in two requests: it asks for the address, then fetches the bytes. The caller's options
// apply only to the second.
QCoro::Task<QByteArray> StudioRepository::downloadMaterial(QString materialId, RequestOptions options) {
    const QString url = co_await getMaterialDownloadUrl(materialId);
    // Tested before resolving, so that no request is made with an empty address.
    if (url.isEmpty()) throw AppError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "下载地址为空")));
    // The address may be relative to the service, so it has to become absolute before the
    // download.
    co_return co_await m_client->downloadBytes(resolveAssetUrl(url), std::move(options));
}

// ---- jobs ----

QCoro::Task<QList<StudioUnifiedJob>> StudioRepository::listJobs() {
    const Json data = co_await m_client->getJson(QStringLiteral("jobs"));
    co_return recordsFromArray<StudioUnifiedJob>(data);
}

QCoro::Task<Conditional<QList<StudioUnifiedJob>>> StudioRepository::pollJobs(QByteArray validator) {
    // Not a coroutine itself: it copies the shared client into readIfChanged, so the running poll
    // does not depend on this repository. Path and reader match listJobs(), so both give the same
    // records.
    return readIfChanged<QList<StudioUnifiedJob>>(m_client, QStringLiteral("jobs"), std::move(validator),
                                                  &recordsFromArray<StudioUnifiedJob>);
}

QCoro::Task<> StudioRepository::cancelJob(QString jobId) {
    // The answer is dropped, so the job's new status has to be read through listJobs() or
    // pollJobs().
    co_await m_client->postJson(QStringLiteral("jobs/") + segment(jobId) + QStringLiteral("/cancel"), Json());
}

// ---- product image workspaces ----

QCoro::Task<StudioImageProject> StudioRepository::getImageProject(QString productId) {
    const Json data = co_await m_client->getJson(kImageProjects + segment(productId));
    // A 404 or any other failure surfaces from the client; there is no fallback to an empty
    // workspace here.
    co_return record<StudioImageProject>(data);
}

QCoro::Task<Conditional<StudioImageProject>> StudioRepository::pollImageProject(QString productId,
                                                                               QByteArray validator) {
    // The validator belongs to one product's path; the caller has to keep it per product.
    return readIfChanged<StudioImageProject>(m_client, kImageProjects + segment(productId), std::move(validator),
                                             &record<StudioImageProject>);
}

QCoro::Task<StudioImageProject> StudioRepository::createImageProject(ImageProjectInput input) {
    Json body = Json::object();
    body["product_id"] = sstr(input.productId);
    body["platform"] = sstr(input.platform);
    body["aspect_ratio"] = sstr(input.aspectRatio);
    body["generation_mode"] = sstr(input.generationMode);
    body["output_count"] = input.outputCount;
    if (input.sceneTemplateId) body["scene_template_id"] = sstr(*input.sceneTemplateId);
    // Spelled out because kImageProjects ends in a slash meant for an id, and a creation has no id
    // in its path.
    const Json data = co_await m_client->postJson(QStringLiteral("product-images/products"), std::move(body));
    co_return record<StudioImageProject>(data);
}

// The product is named by the path, so the form holds only the file. The answer is the whole
// workspace, not just the new picture, and can replace the caller's copy.
QCoro::Task<StudioImageProject> StudioRepository::uploadOriginal(QString filePath, QString productId) {
    MultipartForm form;
    form.files.append(filePart(filePath));
    const RawResponse response = co_await m_client->upload(
        kImageProjects + segment(productId) + QStringLiteral("/upload-original"), std::move(form));
    co_return record<StudioImageProject>(unwrapUpload(response.body));
}

QCoro::Task<StudioImageProject> StudioRepository::deleteOriginal(QString productId, QString assetId) {
    // Both ids are encoded separately, each as its own segment. Unlike deleteMaterial(), the
    // answer is read: it is the workspace after the deletion.
    const Json data = co_await m_client->deleteJson(kImageProjects + segment(productId) +
                                                    QStringLiteral("/originals/") + segment(assetId));
    co_return record<StudioImageProject>(data);
}

QCoro::Task<StudioImageProject> StudioRepository::selectFrontReference(QString productId, QString assetId) {
    Json body = Json::object();
    body["asset_id"] = sstr(assetId);
    // The chosen picture is named in the body, the product in the path; the answer is again the
    // full workspace.
    const Json data = co_await m_client->postJson(
        kImageProjects + segment(productId) + QStringLiteral("/select-source"), std::move(body));
    co_return record<StudioImageProject>(data);
}

QCoro::Task<StudioImageProject> StudioRepository::removeBackground(QString productId) {
    const Json data = co_await m_client->postJson(
        kImageProjects + segment(productId) + QStringLiteral("/remove-background"), Json());
    co_return record<StudioImageProject>(data);
}

QCoro::Task<QStringList> StudioRepository::suggestSellingPoints(QString productId, QString idempotencyKey) {
    // This suggestion call is a GET without a body, so the idempotency key travels in the query,
    // and the count of 4 is sent as text.
    const QUrlQuery q = query({{"count", QStringLiteral("4")}, {"idempotency_key", idempotencyKey}});
    const Json data = co_await m_client->getJson(
        kImageProjects + segment(productId) + QStringLiteral("/selling-point-suggestions"), q);
    co_return texts(data);
}

QCoro::Task<StudioImageJob> StudioRepository::generateImages(ImageGenerationInput input) {
    const QString path = kImageProjects + segment(input.productId) + QStringLiteral("/generate");
    // Takes its own time limits because of the long generation. The result is a job, whose
    // progress the caller follows by polling.
    const Json data = co_await m_client->postJson(path, imageGenerationBody(input), m_limits.generateImages);
    co_return record<StudioImageJob>(data);
}

QCoro::Task<QList<StudioSceneTemplate>> StudioRepository::listSceneTemplates() {
    // The filter is fixed, so callers see only the templates that the service marks as featured.
    const QUrlQuery q = query({{"featured", QStringLiteral("true")}});
    const Json data = co_await m_client->getJson(QStringLiteral("scene-templates"), q);
    co_return recordsFromArray<StudioSceneTemplate>(data);
}

// ---- posters ----

QCoro::Task<QList<StudioPosterTemplate>> StudioRepository::listPosterTemplates() {
    const Json data = co_await m_client->getJson(QStringLiteral("poster-editor/templates"));
    co_return recordsFromArray<StudioPosterTemplate>(data);
}

QCoro::Task<QList<StudioPosterDraft>> StudioRepository::listPosterDrafts(QString productId) {
    // The product is required here, unlike in the lists of copy plans and materials, so the filter
    // is sent each time.
    const QUrlQuery q = query({{"product_id", productId}});
    const Json data = co_await m_client->getJson(kPosterDrafts, q);
    co_return recordsFromArray<StudioPosterDraft>(data);
}

QCoro::Task<StudioPosterDraft> StudioRepository::createPosterDraft(QString productId,
                                                                   PosterDraftInput input) {
    Json body = Json::object();
    body["product_id"] = sstr(productId);
    body["template_id"] = sstr(input.templateId);
    body["name"] = sstr(input.name);
    // Moves the canvas out of `input`; nothing after this line may read it. The other fields are
    // separate members and stay valid.
    body["canvas_schema"] = std::move(input.canvasSchema);
    if (input.sourceContentId) body["source_content_id"] = sstr(*input.sourceContentId);
    const Json data = co_await m_client->postJson(kPosterDrafts, std::move(body));
    co_return record<StudioPosterDraft>(data);
}

QCoro::Task<StudioPosterDraft> StudioRepository::updatePosterDraft(QString posterDraftId,
                                                                   PosterDraftInput input) {
    // Checked before the body is built: a title of another type sends nothing.
    const QString posterCopy = optText(input.canvasSchema, "title").value_or(QString());
    Json body = Json::object();
    body["template_id"] = sstr(input.templateId);
    body["name"] = sstr(input.name);
    // The title was read above, before this move; read afterwards, it would no longer be there.
    body["canvas_schema"] = std::move(input.canvasSchema);
    // Sent on each update, as an empty text when the canvas has no title, so the separate copy
    // follows the canvas. createPosterDraft() does not send it.
    body["poster_copy"] = sstr(posterCopy);
    if (input.sourceContentId) body["source_content_id"] = sstr(*input.sourceContentId);
    const Json data = co_await m_client->putJson(kPosterDrafts + QLatin1Char('/') + segment(posterDraftId),
                                                 std::move(body));
    co_return record<StudioPosterDraft>(data);
}

// Returns a copy plan record like those of listContents(), not a poster draft.
QCoro::Task<StudioContent> StudioRepository::generatePosterCopy(PosterCopyInput input) {
    Json body = Json::object();
    body["product_id"] = sstr(input.productId);
    body["poster_type"] = sstr(input.posterType);
    body["visual_direction"] = sstr(input.visualDirection);
    body["idempotency_key"] = sstr(input.idempotencyKey);
    const Json data = co_await m_client->postJson(QStringLiteral("poster-editor/copy"), std::move(body));
    co_return record<StudioContent>(data);
}

QCoro::Task<StudioPosterGeneration> StudioRepository::generateAiPoster(QString posterDraftId,
                                                                       QString sourceAssetId,
                                                                       QString idempotencyKey) {
    Json body = Json::object();
    body["source_asset_id"] = sstr(sourceAssetId);
    body["idempotency_key"] = sstr(idempotencyKey);
    const QString path =
        kPosterDrafts + QLatin1Char('/') + segment(posterDraftId) + QStringLiteral("/generate");
    // The draft is named in the path and the picture in the body; the longer limits apply because
    // the answer holds the finished poster.
    const Json data = co_await m_client->postJson(path, std::move(body), m_limits.generateAiPoster);
    co_return record<StudioPosterGeneration>(data);
}

// ---- batch runs ----

QCoro::Task<QList<StudioBatchRun>> StudioRepository::listBatchRuns() {
    const Json data = co_await m_client->getJson(kBatchRuns);
    co_return recordsFromArray<StudioBatchRun>(data);
}

QCoro::Task<Conditional<QList<StudioBatchRun>>> StudioRepository::pollBatchRuns(QByteArray validator) {
    // Same path and reader as listBatchRuns(), with the parsing moved off the calling thread.
    return readIfChanged<QList<StudioBatchRun>>(m_client, kBatchRuns, std::move(validator),
                                                &recordsFromArray<StudioBatchRun>);
}

// One request covers image and copy runs. The fields that concern only one kind are left out when
// empty, while the product list is sent even if it has no entries.
QCoro::Task<StudioBatchRun> StudioRepository::createBatchRun(BatchRunInput input) {
    Json body = Json::object();
    body["operation"] = sstr(input.operation);
    body["product_ids"] = array(input.productIds);
    body["platform"] = sstr(input.platform);
    body["aspect_ratio"] = "3:4";
    body["idempotency_key"] = sstr(input.idempotencyKey);
    // Types with a count of 0 are dropped by outputSpecs(), in the same way as for a single
    // product.
    if (!input.outputCounts.isEmpty()) body["output_specs"] = outputSpecs(input.outputCounts);
    if (!input.copyStyle.isEmpty()) body["copy_style"] = sstr(input.copyStyle);
    if (!input.keywords.isEmpty()) body["keywords"] = sstr(input.keywords);
    const Json data = co_await m_client->postJson(kBatchRuns, std::move(body));
    co_return record<StudioBatchRun>(data);
}

QCoro::Task<StudioBatchRun> StudioRepository::cancelBatchRun(QString runId) {
    const Json data = co_await m_client->postJson(
        kBatchRuns + QLatin1Char('/') + segment(runId) + QStringLiteral("/cancel"), Json());
    // Unlike cancelJob(), this reads the answer, so the caller gets the run's state after the
    // cancel request.
    co_return record<StudioBatchRun>(data);
}

// ---- addresses ----

QString StudioRepository::resolveAssetUrl(const std::optional<QString>& address) const {
    // No address gives an empty text, which callers can test for instead of receiving a bare site
    // address.
    if (!address || address->isEmpty()) return {};
    // A full address is returned untouched, even when it points to another host.
    if (address->startsWith(QLatin1String("http://")) || address->startsWith(QLatin1String("https://")))
        return *address;
    QString site = m_client->baseUrl();
    // "/api" is looked for in the path only: a host named "api.…" must stay whole.
    qsizetype pathStart = 0;
    if (const qsizetype scheme = site.indexOf(QLatin1String("://")); scheme >= 0) {
        // The search starts 3 characters after the scheme, past "://", and finds the first slash
        // after the host. For scheme http, host "h" and path "/api/v1" the marker is at 4, the
        // search starts at 7 and the path at 8.
        pathStart = site.indexOf(QLatin1Char('/'), scheme + 3);
        // A base without a path puts the start at the end of the text, so the "/api" search below
        // finds nothing.
        if (pathStart < 0) pathStart = site.size();
    }
    // Cuts from "/api" to the end, version part included: stored files are addressed from the site
    // root, not below the API path.
    if (const qsizetype api = site.indexOf(QLatin1String("/api"), pathStart); api >= 0) site.truncate(api);
    // Removes the slash of a base that ends in one, so the join below does not produce two.
    if (site.endsWith(QLatin1Char('/'))) site.chop(1);
    // Joining "files/a.png" without its slash would change the host name.
    if (!address->startsWith(QLatin1Char('/'))) site += QLatin1Char('/');
    return site + *address;
}

// Passes only the client, so the time limits come from the constructor's default. watch() ties the
// repository to the client's provider.
const Provider<StudioRepository> studioRepositoryProvider("studioRepositoryProvider",
                                                          [](ProviderContainer& c) {
                                                              return std::make_shared<StudioRepository>(
                                                                  c.watch(apiClientProvider));
                                                          });

}  // namespace kestrova
