// What the studio repository puts on the wire, as a server receives it: methods, raw targets, exact
// bodies, multipart forms and the time limits of the long calls.
#include <QDir>
#include <QTemporaryDir>

#include <httplib.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "core/config/app_config.h"
#include "core/network/api_client.h"
#include "core/network/session_invalidation_notifier.h"
#include "core/storage/app_preferences.h"
#include "core/storage/secure_token_storage.h"
#include "data/repository/studio_repository.h"
#include "support/fakes.h"
#include "support/pictures.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

// One part of a multipart/form-data body.
struct Part {
    // Name, file name and content type are copied from the part's header when it starts; the body
    // begins empty and grows as data arrives.
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string body;
};

// One request as it reached the server. handle() fills it by position in a braced list, so the
// order of the fields must match that list. For multipart forms `body` stays empty and the content
// is in `parts`; for other requests it is the other way round.
struct Received {
    std::string method;
    std::string target;  // raw, as sent: path and query still encoded
    std::string path;    // decoded
    httplib::Params params;
    httplib::Headers headers;
    std::string body;
    std::vector<Part> parts;  // multipart forms, in the order sent
};

// A loopback server that records every request and answers from a table of paths.
class Recorder {
public:
    // Registers the handlers, binds the port, starts the server thread and returns only when the
    // server is running. A test can therefore use origin() and send requests as soon as the object
    // exists.
    Recorder() {
        const auto plain = [this](const httplib::Request& req, httplib::Response& res) {
            handle(req, req.body, {}, res);
        };
        // POST and PUT read their content through a reader instead of a ready-made body. That way
        // multipart forms are taken apart as they arrive and the parts keep the order in which
        // they were sent, which the upload tests check.
        const auto reading = [this](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& reader) {
            std::string raw;
            std::vector<Part> parts;
            if (req.is_multipart_form_data()) {
                // The first callback runs at the start of each part and opens a new entry. The
                // second may run several times for one part, so it appends to the last entry; that
                // entry exists because the header comes before its data. Returning true tells the
                // reader to go on.
                reader(
                    [&](const httplib::MultipartFormData& header) {
                        parts.push_back({header.name, header.filename, header.content_type, {}});
                        return true;
                    },
                    [&](const char* data, std::size_t size) {
                        parts.back().body.append(data, size);
                        return true;
                    });
            } else {
                // The content may come in several pieces, so they are joined before the exact
                // comparison with the expected body.
                reader([&](const char* data, std::size_t size) {
                    raw.append(data, size);
                    return true;
                });
            }
            handle(req, raw, std::move(parts), res);
        };
        // The pattern matches any path, so a request to an unexpected address is recorded too and
        // shows up in the test's comparison instead of ending as a 404.
        m_server.Get(".*", plain);
        m_server.Delete(".*", plain);
        m_server.Post(".*", reading);
        m_server.Put(".*", reading);
        // Each connection carries one request and is then closed, so none stays open between
        // calls.
        m_server.set_keep_alive_max_count(1);
        // The system picks a free port, so test programs can run side by side. Binding happens on
        // this thread, before the server thread starts, so m_port is known by the time origin()
        // can be called.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server is stopped, hence a thread of its own.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the server runs would be lost and leave the thread in accept() for ever.
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes the listening call return, and join() then waits for the thread. Both are
    // needed: destroying a std::thread that is still joinable ends the program.
    ~Recorder() {
        m_server.stop();
        m_thread.join();
    }

    // Has no slash at the end; callers append a path that starts with one, such as "/api".
    [[nodiscard]] QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // The body for requests to `path` (decoded); others get `{"success":true,"data":{}}`.
    void answer(const std::string& path, std::string body, std::string contentType = "application/json") {
        // The table is written by the test's thread and read by the server's threads, so both
        // sides take the lock.
        std::lock_guard lock(m_mutex);
        // A second answer for the same path replaces the first, which lets one test try several
        // answers in a row.
        m_answers[path] = {std::move(body), std::move(contentType)};
    }
    // Holds back every answer by this time, whatever its path. Set it before sending the calls it
    // is meant to slow down.
    void delayAnswers(std::chrono::milliseconds delay) { m_delay = delay; }

    // Returns a copy made under the lock, so the test can look through it while the server goes on
    // recording.
    [[nodiscard]] std::vector<Received> received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    // Gives an empty record when nothing has arrived, so comparisons fail with readable values
    // instead of reading past the end of the list.
    [[nodiscard]] Received last() const {
        std::lock_guard lock(m_mutex);
        return m_received.empty() ? Received{} : m_received.back();
    }

private:
    // Shared end of both handler kinds: records the request, picks the answer, waits if asked to
    // and replies. It can run on several server threads at once, so the lists are touched only
    // under the lock.
    void handle(const httplib::Request& req, const std::string& body, std::vector<Part> parts,
                httplib::Response& res) {
        std::pair<std::string, std::string> answer{R"({"success":true,"data":{}})", "application/json"};
        {
            // The block ends the lock before the delay below; otherwise a slow answer would also
            // hold up received(), last() and other requests.
            std::lock_guard lock(m_mutex);
            // Recorded before the answer goes out, so a test that has awaited a call is sure to
            // find its request in the list.
            m_received.push_back(
                {req.method, req.target, req.path, req.params, req.headers, body, std::move(parts)});
            // Looks up the decoded path without the query: a request for
            // /files/acc/ast_1.png?download=1 finds the answer stored for /files/acc/ast_1.png.
            // The answer is copied, since it is used after the lock is released.
            if (auto it = m_answers.find(req.path); it != m_answers.end()) answer = it->second;
        }
        if (m_delay.count() > 0) std::this_thread::sleep_for(m_delay);
        res.set_content(answer.first, answer.second.c_str());
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Guards m_received and m_answers. It is mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
    std::map<std::string, std::pair<std::string, std::string>> m_answers;
    std::chrono::milliseconds m_delay{0};
};

// Awaits a task and drops its value, which gives calls with different results the one type Task<>
// that the case tables hold. A failure of the inner task is rethrown by co_await, so it still
// reaches the test.
template <class T>
QCoro::Task<> discard(QCoro::Task<T> task) {
    (void)co_await std::move(task);
}

// Puts a real client and repository in front of the recorder, with settings and tokens kept in
// memory. Nothing signs in, and the tests look at the requests the recorder received rather than
// at a service's behaviour.
class StudioWire : public ::testing::Test {
protected:
    void SetUp() override {
        config = std::make_shared<AppConfig>(AppConfig::fromEnvironmentName(QStringLiteral("production")));
        // Replaces the address of the named environment before the client is built, so requests go
        // to the recorder. The "/api" at the end is why expected targets begin with it.
        config->apiBaseUrl = recorder.origin() + QStringLiteral("/api");
        prefs = std::make_shared<AppPreferences>(std::make_shared<MemoryKeyValueStore>());
        storage = std::make_shared<SecureTokenStorage>(std::make_shared<MemorySecureStore>(), prefs);
        client = std::make_shared<ApiClient>(config, prefs, storage,
                                             std::make_shared<SessionInvalidationNotifier>());
        repo = std::make_shared<StudioRepository>(client);
    }
    void TearDown() override {
        // The repository goes before the client it uses. The last step lets events that are
        // already queued run while the recorder, a member of the fixture, still exists.
        repo.reset();
        client.reset();
        QCoreApplication::processEvents();
    }
    // A file in a fresh folder.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        // EXPECT lets the helper return its value; a file that could not be written still marks
        // the test as failed.
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    // Members are built in this order and destroyed in reverse, and SetUp runs after all of them
    // are built. The recorder is therefore listening before its address is read and outlives the
    // client and repository.
    Recorder recorder;
    QTemporaryDir folder;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<AppPreferences> prefs;
    std::shared_ptr<SecureTokenStorage> storage;
    std::shared_ptr<ApiClient> client;
    std::shared_ptr<StudioRepository> repo;
};

// ---- requests: method, raw target and, where there is one, the exact body ----

struct RequestCase {
    // Becomes part of the gtest name, so it must be unique within the table and use only letters,
    // digits and underscores.
    const char* name;
    // Gets the repository as an argument because the table is built before any fixture exists.
    std::function<QCoro::Task<>(StudioRepository&)> call;
    // Must have the shape the called method decodes, "[]" for lists and "{}" for single objects,
    // or the call fails before the request is compared.
    const char* answerData;  // the envelope's "data"
    const char* method;
    // Percent-encoded and including the query, exactly as it stands in the request line.
    const char* target;
    const char* body;  // nullptr: no body expected
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class StudioRequests : public StudioWire, public ::testing::WithParamInterface<RequestCase> {};

// Makes one call and compares what arrived. The answer is only there to let the call end well; its
// content is not looked at.
TEST_P(StudioRequests, AreSentAsSpecified) {
    const auto& c = GetParam();
    // Answers are stored by decoded path, so the expected target is decoded and loses its query:
    // /api/materials?product_id=prd_1 becomes /api/materials. The raw target is still compared
    // below, so wrong encoding is noticed.
    const std::string path = QUrl(QString::fromUtf8(c.target)).path(QUrl::FullyDecoded).toStdString();
    recorder.answer(path, std::string(R"({"success":true,"data":)") + c.answerData + "}");
    await(c.call(*repo));
    const Received r = recorder.last();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.target, c.target);
    if (c.body) {
        // A comparison of bytes and not of parsed JSON, so key order, spacing and unescaped
        // Chinese text are all part of what is pinned.
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.headers.find("Content-Type")->second, "application/json; charset=utf-8");
    }
}

// Sets the optional inputs as well, to pin the place of each key in the body. The counts are 2 + 0
// + 1 = 3, equal to outputCount, and the entry with zero is left out of the expected output_specs.
ImageGenerationInput fullGeneration() {
    ImageGenerationInput in;
    in.productId = QStringLiteral("prd_1");
    in.platform = QStringLiteral("taobao");
    in.aspectRatio = QStringLiteral("3:4");
    in.generationMode = QStringLiteral("BACKGROUND_FIRST");
    in.outputCount = 3;
    in.outputCounts = {{QStringLiteral("WHITE_BACKGROUND"), 2},
                       {QStringLiteral("LIFESTYLE_SCENE"), 0},
                       {QStringLiteral("MAIN_VISUAL"), 1}};
    in.sceneTemplateId = QStringLiteral("scene_kitchen");
    in.autoCompleteDetails = true;
    in.brandLogoAssetId = QStringLiteral("ast_logo");
    // Five ids are given but the expected body has only c1, c2 and c3: the list is cut to its
    // first three. The body also says ai_compose_layout is true, whereas it is false for
    // bareGeneration(), which gives no such ids.
    in.compositionAssetIds = {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"),
                              QStringLiteral("c4"), QStringLiteral("c5")};
    in.sellingPointMode = QStringLiteral("CUSTOM");
    in.sellingPoints = {QStringLiteral("316 不锈钢"), QStringLiteral("12 小时保温")};
    in.creativePackage = QStringLiteral("MAIN_SET");
    in.textMode = QStringLiteral("CUSTOM");
    in.textContents = {QStringLiteral("限时立减")};
    in.textMaterials = {Json::parse(R"({"id":"t1","content":"限时立减"})")};
    in.productContextFields = {QStringLiteral("brand"), QStringLiteral("usage_scenario")};
    // An explicit false has to be sent as false; bareGeneration() uses true, so both values are
    // covered.
    in.whiteBackgroundMode = false;
    in.idempotencyKey = QStringLiteral("image-1765000000123");
    return in;
}

// Leaves the optional inputs out, apart from an empty logo id, so their keys must be missing from
// the body. The counts are a parameter because an empty map and a map of zeros are sent
// differently: the first has no output_specs key, the second has it as an empty list.
ImageGenerationInput bareGeneration(OutputCounts counts) {
    ImageGenerationInput in;
    in.productId = QStringLiteral("prd_1");
    in.platform = QStringLiteral("general");
    in.aspectRatio = QStringLiteral("1:1");
    in.generationMode = QStringLiteral("BACKGROUND_FIRST");
    in.outputCount = 0;
    in.outputCounts = std::move(counts);
    in.brandLogoAssetId = QString();  // given but empty: not sent
    in.sellingPointMode = QStringLiteral("AUTO");
    in.creativePackage = QStringLiteral("NONE");
    in.textMode = QStringLiteral("NONE");
    in.whiteBackgroundMode = true;
    in.idempotencyKey = QStringLiteral("image-1");
    return in;
}

// Shared by the create and update cases. Without a source content id the key is absent from the
// body, not sent as null.
PosterDraftInput draftInput(Json schema, std::optional<QString> sourceContentId) {
    PosterDraftInput in;
    in.canvasSchema = std::move(schema);
    in.name = QStringLiteral("保温杯海报");
    in.sourceContentId = std::move(sourceContentId);
    in.templateId = QStringLiteral("tpl_promo");
    return in;
}

// Each row gives a name, the call, the data of the answer, and the expected method, target and
// body. Rows that differ in one input show what is sent, trimmed or left out because of it.
const RequestCase kRequestCases[] = {
    {"create_project_without_optional_inputs",
     [](StudioRepository& r) {
         // The required name keeps its outer blanks, while the optional brand and scenario, which
         // hold only blanks and a tab, are left out. The platform is sent as douyin though the
         // input does not set it.
         ProjectInput in;
         in.name = QStringLiteral(" 保温杯 ");
         in.category = QStringLiteral("家居日用 / 杯壶");
         in.sellingPoints = QStringLiteral("保温、轻便");
         in.brand = QStringLiteral("   ");
         in.usageScenario = QStringLiteral("\t");
         return discard(r.createProject(in));
     },
     "{}", "POST", "/api/products",
     R"({"name":" 保温杯 ","category":"家居日用 / 杯壶","platform":"douyin","selling_points":"保温、轻便"})"},
    {"create_project_with_every_input",
     [](StudioRepository& r) {
         ProjectInput in;
         in.name = QStringLiteral("保温杯");
         in.category = QStringLiteral("家居");
         // Empty selling points are still sent, as "". Unlike the optional texts around them they
         // are never dropped for being empty.
         in.sellingPoints = QString();
         in.brand = QStringLiteral(" 象山 ");
         in.targetAudience = QStringLiteral(" 上班族 ");
         in.usageScenario = QStringLiteral("通勤");
         in.rawData = Json::parse(R"({"product_story":"故事","material_or_ingredient":"316"})");
         return discard(r.createProject(in));
     },
     "{}", "POST", "/api/products",
     R"({"name":"保温杯","category":"家居","platform":"douyin","selling_points":"","brand":"象山","target_audience":"上班族","usage_scenario":"通勤","raw_data":{"product_story":"故事","material_or_ingredient":"316"}})"},
    {"draft_selling_points",
     [](StudioRepository& r) {
         // Name and category go out with their blanks, the product story is trimmed and the blank
         // brand disappears. The repository adds the count of 4 itself, at the end.
         DraftSellingPointsInput in;
         in.name = QStringLiteral(" 保温杯");
         in.category = QStringLiteral("家居 ");
         in.idempotencyKey = QStringLiteral("draft-selling-points-1");
         in.productStory = QStringLiteral(" 三代手艺 ");
         in.brand = QStringLiteral(" ");
         return discard(r.suggestDraftSellingPoints(in));
     },
     "[]", "POST", "/api/products/selling-point-suggestions",
     R"({"name":" 保温杯","category":"家居 ","idempotency_key":"draft-selling-points-1","product_story":"三代手艺","count":4})"},
    {"generate_copy_leaves_out_empty_texts",
     [](StudioRepository& r) {
         // Keywords are not set, so the body ends with the style and has no empty keywords entry.
         CopyGenerationInput in;
         in.productId = QStringLiteral("prd_1");
         in.platform = QStringLiteral("xiaohongshu");
         in.idempotencyKey = QStringLiteral("copy-1");
         in.style = QStringLiteral("种草");
         return discard(r.generateCopy(in));
     },
     "{}", "POST", "/api/product-copy/generate",
     R"({"product_id":"prd_1","platform":"xiaohongshu","idempotency_key":"copy-1","style":"种草"})"},
    {"list_contents_without_product_sends_no_query",
     [](StudioRepository& r) { return discard(r.listContents()); }, "[]", "GET", "/api/product-copy/contents",
     nullptr},
    {"list_contents_of_a_product",
     [](StudioRepository& r) { return discard(r.listContents(QStringLiteral("prd_1"))); }, "[]", "GET",
     "/api/product-copy/contents?product_id=prd_1", nullptr},
    {"list_materials_of_a_product",
     [](StudioRepository& r) { return discard(r.listMaterials(QStringLiteral("prd_1"))); }, "[]", "GET",
     "/api/materials?product_id=prd_1", nullptr},
    {"delete_material", [](StudioRepository& r) { return r.deleteMaterial(QStringLiteral("ast_1")); }, "{}",
     "DELETE", "/api/materials/ast_1", nullptr},
    {"cancel_job", [](StudioRepository& r) { return r.cancelJob(QStringLiteral("job_1")); }, "{}", "POST",
     "/api/jobs/job_1/cancel", nullptr},
    {"list_jobs", [](StudioRepository& r) { return discard(r.listJobs()); }, "[]", "GET", "/api/jobs",
     nullptr},
    {"get_image_project",
     [](StudioRepository& r) { return discard(r.getImageProject(QStringLiteral("prd_1"))); }, "{}", "GET",
     "/api/product-images/products/prd_1", nullptr},
    {"create_image_project_with_scene",
     [](StudioRepository& r) {
         // The scene id comes last in the body when given; the next case is the same call without
         // it, and the key is gone.
         ImageProjectInput in;
         in.productId = QStringLiteral("prd_1");
         in.platform = QStringLiteral("general");
         in.aspectRatio = QStringLiteral("3:4");
         in.generationMode = QStringLiteral("BACKGROUND_FIRST");
         in.outputCount = 4;
         in.sceneTemplateId = QStringLiteral("scene_1");
         return discard(r.createImageProject(in));
     },
     "{}", "POST", "/api/product-images/products",
     R"({"product_id":"prd_1","platform":"general","aspect_ratio":"3:4","generation_mode":"BACKGROUND_FIRST","output_count":4,"scene_template_id":"scene_1"})"},
    {"create_image_project_without_scene",
     [](StudioRepository& r) {
         ImageProjectInput in;
         in.productId = QStringLiteral("prd_1");
         in.platform = QStringLiteral("general");
         in.aspectRatio = QStringLiteral("1:1");
         in.generationMode = QStringLiteral("WHITE_FIRST");
         in.outputCount = 2;
         return discard(r.createImageProject(in));
     },
     "{}", "POST", "/api/product-images/products",
     R"({"product_id":"prd_1","platform":"general","aspect_ratio":"1:1","generation_mode":"WHITE_FIRST","output_count":2})"},
    {"delete_original",
     [](StudioRepository& r) {
         // Two ids in one path: the product comes first and the picture second, in the order of
         // the arguments.
         return discard(r.deleteOriginal(QStringLiteral("prd_1"), QStringLiteral("ast_2")));
     },
     "{}", "DELETE", "/api/product-images/products/prd_1/originals/ast_2", nullptr},
    {"select_front_reference",
     [](StudioRepository& r) {
         // Here the product is named in the path, but the picture goes in the body.
         return discard(r.selectFrontReference(QStringLiteral("prd_1"), QStringLiteral("ast_2")));
     },
     "{}", "POST", "/api/product-images/products/prd_1/select-source", R"({"asset_id":"ast_2"})"},
    {"remove_background",
     [](StudioRepository& r) { return discard(r.removeBackground(QStringLiteral("prd_1"))); }, "{}", "POST",
     "/api/product-images/products/prd_1/remove-background", nullptr},
    {"suggest_selling_points",
     [](StudioRepository& r) {
         // A GET, so the idempotency key travels in the query, behind the fixed count of 4.
         return discard(
             r.suggestSellingPoints(QStringLiteral("prd_1"), QStringLiteral("selling-points-prd_1-7")));
     },
     "[]", "GET",
     "/api/product-images/products/prd_1/"
     "selling-point-suggestions?count=4&idempotency_key=selling-points-prd_1-7",
     nullptr},
    {"generate_images_full", [](StudioRepository& r) { return discard(r.generateImages(fullGeneration())); },
     "{}", "POST", "/api/product-images/products/prd_1/generate",
     R"({"platform":"taobao","aspect_ratio":"3:4","generation_mode":"BACKGROUND_FIRST","output_count":3,)"
     R"("output_specs":[{"image_type":"WHITE_BACKGROUND","count":2},{"image_type":"MAIN_VISUAL","count":1}],)"
     R"("scene_template_id":"scene_kitchen","auto_complete_details":true,"brand_logo_asset_id":"ast_logo",)"
     R"("composition_asset_ids":["c1","c2","c3"],"ai_compose_layout":true,"selling_point_mode":"CUSTOM",)"
     R"("selling_points":["316 不锈钢","12 小时保温"],"creative_package":"MAIN_SET","text_mode":"CUSTOM",)"
     R"("text_contents":["限时立减"],"text_materials":[{"id":"t1","content":"限时立减"}],)"
     R"("product_context_fields":["brand","usage_scenario"],"white_background_mode":false,)"
     R"("idempotency_key":"image-1765000000123"})"},
    {"generate_images_without_counts",
     [](StudioRepository& r) { return discard(r.generateImages(bareGeneration({}))); }, "{}", "POST",
     "/api/product-images/products/prd_1/generate",
     R"({"platform":"general","aspect_ratio":"1:1","generation_mode":"BACKGROUND_FIRST","output_count":0,)"
     R"("auto_complete_details":false,"ai_compose_layout":false,"selling_point_mode":"AUTO","creative_package":"NONE",)"
     R"("text_mode":"NONE","white_background_mode":true,"idempotency_key":"image-1"})"},
    {"generate_images_with_only_zero_counts",
     [](StudioRepository& r) {
         // The only count is zero, so filtering leaves an empty list, which is sent as such.
         // Compare the case above, where no counts are given and the key is missing.
         return discard(r.generateImages(bareGeneration({{QStringLiteral("LIFESTYLE_SCENE"), 0}})));
     },
     "{}", "POST", "/api/product-images/products/prd_1/generate",
     R"({"platform":"general","aspect_ratio":"1:1","generation_mode":"BACKGROUND_FIRST","output_count":0,"output_specs":[],)"
     R"("auto_complete_details":false,"ai_compose_layout":false,"selling_point_mode":"AUTO","creative_package":"NONE",)"
     R"("text_mode":"NONE","white_background_mode":true,"idempotency_key":"image-1"})"},
    {"list_scene_templates", [](StudioRepository& r) { return discard(r.listSceneTemplates()); }, "[]", "GET",
     "/api/scene-templates?featured=true", nullptr},
    {"list_poster_templates", [](StudioRepository& r) { return discard(r.listPosterTemplates()); }, "[]",
     "GET", "/api/poster-editor/templates", nullptr},
    {"list_poster_drafts",
     [](StudioRepository& r) { return discard(r.listPosterDrafts(QStringLiteral("prd_1"))); }, "[]", "GET",
     "/api/poster-editor/drafts?product_id=prd_1", nullptr},
    {"create_poster_draft",
     [](StudioRepository& r) {
         // The keys title, b, a are in no sorted order, which shows that the schema is sent in the
         // order it was built. Creating sends no poster_copy; only updating does.
         return discard(
             r.createPosterDraft(QStringLiteral("prd_1"),
                                 draftInput(Json::parse(R"({"title":"夏日","b":1,"a":2})"), std::nullopt)));
     },
     "{}", "POST", "/api/poster-editor/drafts",
     R"({"product_id":"prd_1","template_id":"tpl_promo","name":"保温杯海报","canvas_schema":{"title":"夏日","b":1,"a":2}})"},
    {"update_poster_draft_copies_the_title",
     [](StudioRepository& r) {
         // The title is second in the schema and is found by its key, then repeated as
         // poster_copy. The draft is named in the path, and the body carries no product id.
         return discard(r.updatePosterDraft(
             QStringLiteral("drf_1"),
             draftInput(Json::parse(R"({"subtitle":"清凉","title":"夏日上新"})"), QStringLiteral("cnt_1"))));
     },
     "{}", "PUT", "/api/poster-editor/drafts/drf_1",
     R"({"template_id":"tpl_promo","name":"保温杯海报","canvas_schema":{"subtitle":"清凉","title":"夏日上新"},"poster_copy":"夏日上新","source_content_id":"cnt_1"})"},
    {"update_poster_draft_without_title",
     [](StudioRepository& r) {
         // A null title is accepted: the schema keeps its null, while poster_copy is sent as an
         // empty text.
         return discard(r.updatePosterDraft(QStringLiteral("drf_1"),
                                            draftInput(Json::parse(R"({"title":null})"), std::nullopt)));
     },
     "{}", "PUT", "/api/poster-editor/drafts/drf_1",
     R"({"template_id":"tpl_promo","name":"保温杯海报","canvas_schema":{"title":null},"poster_copy":""})"},
    {"generate_poster_copy",
     [](StudioRepository& r) {
         PosterCopyInput in;
         in.productId = QStringLiteral("prd_1");
         in.posterType = QStringLiteral("promotion");
         in.visualDirection = QStringLiteral("清爽蓝白");
         in.idempotencyKey = QStringLiteral("poster-copy-prd_1-5");
         return discard(r.generatePosterCopy(in));
     },
     "{}", "POST", "/api/poster-editor/copy",
     R"({"product_id":"prd_1","poster_type":"promotion","visual_direction":"清爽蓝白","idempotency_key":"poster-copy-prd_1-5"})"},
    {"generate_ai_poster",
     [](StudioRepository& r) {
         return discard(r.generateAiPoster(QStringLiteral("drf_1"), QStringLiteral("ast_9"),
                                           QStringLiteral("poster-ai-drf_1-5")));
     },
     "{}", "POST", "/api/poster-editor/drafts/drf_1/generate",
     R"({"source_asset_id":"ast_9","idempotency_key":"poster-ai-drf_1-5"})"},
    {"create_image_batch_run",
     [](StudioRepository& r) {
         // The zero entry is dropped and only the three SELLING_POINT pictures remain in
         // output_specs. The aspect ratio of 3:4 is not set here; it is the default.
         BatchRunInput in;
         in.operation = QStringLiteral("IMAGE");
         in.productIds = {QStringLiteral("prd_1"), QStringLiteral("prd_2")};
         in.platform = QStringLiteral("douyin");
         in.idempotencyKey = QStringLiteral("batch-1");
         in.outputCounts = {{QStringLiteral("MAIN_VISUAL"), 0}, {QStringLiteral("SELLING_POINT"), 3}};
         return discard(r.createBatchRun(in));
     },
     "{}", "POST", "/api/batch-generation/runs",
     R"({"operation":"IMAGE","product_ids":["prd_1","prd_2"],"platform":"douyin","aspect_ratio":"3:4","idempotency_key":"batch-1","output_specs":[{"image_type":"SELLING_POINT","count":3}]})"},
    {"create_copy_batch_run",
     [](StudioRepository& r) {
         // A copy run has no counts, so output_specs is missing altogether, yet the default aspect
         // ratio is still sent. Style and keywords take their place at the end.
         BatchRunInput in;
         in.operation = QStringLiteral("COPY");
         in.productIds = {QStringLiteral("prd_1")};
         in.platform = QStringLiteral("taobao");
         in.idempotencyKey = QStringLiteral("batch-2");
         in.copyStyle = QStringLiteral("专业");
         in.keywords = QStringLiteral("保温,轻便");
         return discard(r.createBatchRun(in));
     },
     "{}", "POST", "/api/batch-generation/runs",
     R"({"operation":"COPY","product_ids":["prd_1"],"platform":"taobao","aspect_ratio":"3:4","idempotency_key":"batch-2","copy_style":"专业","keywords":"保温,轻便"})"},
    {"cancel_batch_run",
     [](StudioRepository& r) { return discard(r.cancelBatchRun(QStringLiteral("run_1"))); }, "{}", "POST",
     "/api/batch-generation/runs/run_1/cancel", nullptr},
    {"ids_are_one_path_segment",
     [](StudioRepository& r) { return r.deleteMaterial(QStringLiteral("../a/b?c#d%e 商")); }, "{}", "DELETE",
     "/api/materials/..%2Fa%2Fb%3Fc%23d%25e%20%E5%95%86", nullptr},
};

// Names each test after its case instead of its index, so a failing row can be found in the table
// and run by itself.
INSTANTIATE_TEST_SUITE_P(Operations, StudioRequests, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudioWire, QueryValuesStayWhole) {
    recorder.answer("/api/materials", R"({"success":true,"data":[]})");
    recorder.answer("/api/product-images/products/prd_1/selling-point-suggestions",
                    R"({"success":true,"data":[]})");
    // Holds characters with a meaning of their own in a query: a bare & would start a new
    // parameter, + would be read as a blank and # would cut off the rest. The value also has a
    // blank, an = and a Chinese character.
    const QString odd = QStringLiteral("p&x=1+2 #商");
    await(discard(repo->listMaterials(odd)));
    // Exactly one parameter proves that the & inside the value did not split it.
    EXPECT_EQ(recorder.last().params.size(), 1u);
    EXPECT_EQ(recorder.last().params.find("product_id")->second, odd.toStdString());
    await(discard(
        repo->suggestSellingPoints(QStringLiteral("prd_1"), QStringLiteral("selling-points-a+b&c-1"))));
    EXPECT_EQ(recorder.last().params.find("idempotency_key")->second, "selling-points-a+b&c-1");
    EXPECT_EQ(recorder.last().params.find("count")->second, "4");
}

// A title that is a list cannot become the poster_copy text. The call fails while building the
// body, so the recorder must not have seen a request.
TEST_F(StudioWire, PosterTitleOfAnotherTypeSendsNothing) {
    EXPECT_THROW(
        await(discard(repo->updatePosterDraft(
            QStringLiteral("drf_1"), draftInput(Json::parse(R"({"title":["夏日"]})"), std::nullopt)))),
        DecodingError);
    EXPECT_TRUE(recorder.received().empty());
}

// ---- answers of the wrong shape ----

struct WrongShapeCase {
    const char* name;
    // The decoded path under which the answer is stored; it has to be the one the call requests,
    // or the default answer would be sent instead.
    const char* path;
    // The whole answer including the envelope, unlike RequestCase, where only the data is given.
    const char* body;
    std::function<QCoro::Task<>(StudioRepository&)> call;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const WrongShapeCase& c, std::ostream* os) { *os << c.name; }

class WrongShapes : public StudioWire, public ::testing::WithParamInterface<WrongShapeCase> {};

// The envelope reports success in these cases, so the failure has to come from decoding the data.
// The call must throw DecodingError, not return partly filled or default values.
TEST_P(WrongShapes, FailWithATypeError) {
    recorder.answer(GetParam().path, GetParam().body);
    EXPECT_THROW(await(GetParam().call(*repo)), DecodingError);
}

// Covers an object where a list is due, a list where an object is due, 33.3 where a whole number
// is due, and a bare text among objects. In the last case one bad element fails the whole list,
// although the first element is fine.
INSTANTIATE_TEST_SUITE_P(
    Answers, WrongShapes,
    ::testing::Values(
        WrongShapeCase{"jobs_as_an_object", "/api/jobs", R"({"success":true,"data":{"items":[]}})",
                       [](StudioRepository& r) { return discard(r.listJobs()); }},
        WrongShapeCase{"image_project_as_a_list", "/api/product-images/products/prd_1",
                       R"({"success":true,"data":[{"aspect_ratio":"3:4"}]})",
                       [](StudioRepository& r) {
                           return discard(r.getImageProject(QStringLiteral("prd_1")));
                       }},
        WrongShapeCase{"batch_progress_with_a_fraction", "/api/batch-generation/runs",
                       R"({"success":true,"data":[{"id":"r1","progress":33.3}]})",
                       [](StudioRepository& r) { return discard(r.listBatchRuns()); }},
        WrongShapeCase{"contents_with_a_bare_text", "/api/product-copy/contents",
                       R"({"success":true,"data":[{"id":"c1"},"c2"]})",
                       [](StudioRepository& r) { return discard(r.listContents()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Elements of the list that are numbers are turned into text, 12 into "12" and 1.5 into "1.5". The
// tolerance ends there: a bare text in place of the list is a type error and is not taken as a
// list of one.
TEST_F(StudioWire, SuggestionsAreTexts) {
    recorder.answer("/api/products/selling-point-suggestions", R"({"success":true,"data":["轻便",12,1.5]})");
    DraftSellingPointsInput in;
    in.name = QStringLiteral("杯");
    EXPECT_EQ(await(repo->suggestDraftSellingPoints(in)),
              (QStringList{QStringLiteral("轻便"), QStringLiteral("12"), QStringLiteral("1.5")}));
    recorder.answer("/api/product-images/products/prd_1/selling-point-suggestions",
                    R"({"success":true,"data":"轻便"})");
    EXPECT_THROW(await(discard(repo->suggestSellingPoints(QStringLiteral("prd_1"), QStringLiteral("k")))),
                 DecodingError);
}

// ---- uploads ----

struct MimeCase {
    const char* name;
    // In UTF-8. It is both the name of the file on disk and the file name expected in the form.
    const char* fileName;
    const char* contentType;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const MimeCase& c, std::ostream* os) { *os << c.name; }

class UploadTypes : public StudioWire, public ::testing::WithParamInterface<MimeCase> {};

// The files all have the same content, which starts like a PNG, so the type can only have come
// from the name. The line break inside the content checks that the form carries it through
// unchanged.
TEST_P(UploadTypes, FollowTheExtension) {
    const QString path =
        file(QString::fromUtf8(GetParam().fileName), QByteArrayLiteral("\x89PNG\r\n-bytes-"));
    await(discard(repo->uploadOriginal(path, QStringLiteral("prd_1"))));
    const Received r = recorder.last();
    EXPECT_EQ(r.target, "/api/product-images/products/prd_1/upload-original");
    const auto parts = r.parts;
    // Only the file is sent: the product is part of the path, not a field of the form.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, "file");
    EXPECT_EQ(parts[0].fileName, GetParam().fileName);
    EXPECT_EQ(parts[0].contentType, GetParam().contentType);
    EXPECT_EQ(parts[0].body, std::string("\x89PNG\r\n-bytes-"));
}

// Upper-case extensions count like lower-case ones, and the Chinese file name must arrive as plain
// UTF-8. An extension that is not known, or none at all, falls back to application/octet-stream,
// even though the bytes look like a picture.
INSTANTIATE_TEST_SUITE_P(Files, UploadTypes,
                         ::testing::Values(MimeCase{"png", "front.png", "image/png"},
                                           MimeCase{"upper_case_jpg", "侧面.JPG", "image/jpeg"},
                                           MimeCase{"jpeg", "detail.jpeg", "image/jpeg"},
                                           MimeCase{"webp", "look.webp", "image/webp"},
                                           MimeCase{"unknown_extension", "notes.kvx9",
                                                    "application/octet-stream"},
                                           MimeCase{"no_extension", "README", "application/octet-stream"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text fields come before the file, in the order product_id, asset_type, file.
TEST_F(StudioWire, MaterialUploadSendsItsFieldsInOrder) {
    const QString path = file(QStringLiteral("logo.png"), QByteArrayLiteral("LOGO"));
    await(discard(repo->uploadMaterial(path, QStringLiteral("brand_logo"), QStringLiteral("prd_1"))));
    auto parts = recorder.last().parts;
    EXPECT_EQ(recorder.last().target, "/api/materials/upload");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "product_id");
    EXPECT_EQ(parts[0].body, "prd_1");
    EXPECT_EQ(parts[1].name, "asset_type");
    EXPECT_EQ(parts[1].body, "brand_logo");
    EXPECT_EQ(parts[2].name, "file");
    EXPECT_EQ(parts[2].body, "LOGO");

    // With the path alone, the product_id part is left out entirely and not sent empty, so
    // asset_type moves to the front, with its default of "original".
    await(discard(repo->uploadMaterial(path)));
    parts = recorder.last().parts;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "asset_type");
    EXPECT_EQ(parts[0].body, "original");
}

struct UploadAnswerCase {
    const char* name;
    const char* body;
    // Decides which branch the test takes; when it is set, expectedError is not read and may be
    // nullptr.
    const char* expectedId;     // the asset read, or nullptr when the call fails
    const char* expectedError;  // "type" for a type error, else the ApiException's code
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const UploadAnswerCase& c, std::ostream* os) { *os << c.name; }

class UploadAnswers : public StudioWire, public ::testing::WithParamInterface<UploadAnswerCase> {};

// An upload answer can end in three ways: an asset, a type error or an ApiException with a code.
// The last two are told apart because callers see different exception types.
TEST_P(UploadAnswers, AreUnwrappedByTheRepository) {
    const auto& c = GetParam();
    recorder.answer("/api/materials/upload", c.body);
    const QString path = file(QStringLiteral("a.png"), QByteArrayLiteral("A"));
    if (c.expectedId) {
        EXPECT_EQ(await(repo->uploadMaterial(path)).id, QString::fromUtf8(c.expectedId));
    } else if (std::string(c.expectedError) == "type") {
        EXPECT_THROW(await(discard(repo->uploadMaterial(path))), DecodingError);
    } else {
        try {
            await(discard(repo->uploadMaterial(path)));
            // Reached only if the call returns normally; without this line a missing exception
            // would let the test pass.
            ADD_FAILURE() << "expected an ApiException";
        } catch (const ApiException& e) {
            EXPECT_EQ(e.code(), QString::fromUtf8(c.expectedError));
        }
    }
}

// The asset is accepted both inside the envelope and bare. A reported failure keeps the service's
// own code, while a text as data or a body that is not JSON counts as a type error.
INSTANTIATE_TEST_SUITE_P(
    Bodies, UploadAnswers,
    ::testing::Values(
        UploadAnswerCase{"envelope", R"({"success":true,"data":{"id":"ast_1","asset_type":"original"}})",
                         "ast_1", nullptr},
        UploadAnswerCase{"bare_asset", R"({"id":"ast_2","asset_type":"original"})", "ast_2", nullptr},
        UploadAnswerCase{"reported_failure",
                         R"({"success":false,"error":{"code":"UPLOAD_REJECTED","message":"文件损坏"}})",
                         nullptr, "UPLOAD_REJECTED"},
        UploadAnswerCase{"data_not_an_object", R"({"success":true,"data":"ast_1"})", nullptr, "type"},
        UploadAnswerCase{"not_json", "stored", nullptr, "type"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudioWire, UnreadableFileIsReportedWithoutUploading) {
    // Calls the lambda at once and keeps the exception as a value, so the checks can stand outside
    // the handler.
    const ApiException e = [&] {
        try {
            await(discard(repo->uploadOriginal(folder.filePath(QStringLiteral("missing.png")),
                                               QStringLiteral("prd_1"))));
        } catch (const ApiException& e) {
            return e;
        }
        return ApiException(QStringLiteral("none"));
    }();
    EXPECT_EQ(e.code(), QStringLiteral("REQUEST_ERROR"));
    // The file is read before anything is sent, so a missing file costs no request.
    EXPECT_TRUE(recorder.received().empty());
}

// ---- downloads ----

TEST_F(StudioWire, MissingDownloadAddressFailsWithoutASecondRequest) {
    recorder.answer("/api/materials/ast_1/download-url", R"({"success":true,"data":{"download_url":null}})");
    // A null address is not an error for this call: it comes back as an empty text. Only the
    // download below treats it as a failure.
    EXPECT_EQ(await(repo->getMaterialDownloadUrl(QStringLiteral("ast_1"))), QString());
    // Already 1 because of the call above. The download may add one more, for the address lookup,
    // making 2; a third would mean it tried to fetch the empty address.
    const auto before = recorder.received().size();
    try {
        await(discard(repo->downloadMaterial(QStringLiteral("ast_1"))));
        ADD_FAILURE() << "expected a failure";
    } catch (const ApiException&) {
        // Handlers are tried in order, so this one has to stand before the AppError handler for an
        // ApiException to be reported as the wrong kind of failure.
        ADD_FAILURE() << "expected a plain error, not an ApiException";
    } catch (const AppError& e) {
        // The message is compared exactly, so changing the text in the repository means changing
        // it here.
        EXPECT_EQ(e.message(), QStringLiteral("下载地址为空"));
    }
    ASSERT_EQ(recorder.received().size(), before + 1);
    EXPECT_EQ(recorder.last().target, "/api/materials/ast_1/download-url");
}

TEST_F(StudioWire, DownloadFetchesTheResolvedAddress) {
    // The address is relative to the service. Resolving it drops the "/api" of the base address,
    // so the fetch goes to /files/... directly under the recorder's origin.
    recorder.answer("/api/materials/ast_1/download-url",
                    R"({"success":true,"data":{"download_url":"/files/acc/ast_1.png?download=1"}})");
    // Stored without the query, because the recorder looks answers up by path alone.
    recorder.answer("/files/acc/ast_1.png", "PNG-BYTES", "image/png");
    EXPECT_EQ(await(repo->downloadMaterial(QStringLiteral("ast_1"))), QByteArray("PNG-BYTES"));
    const auto all = recorder.received();
    ASSERT_EQ(all.size(), 2u);
    // Two steps in this order: a POST that asks for the address, then a GET of the file itself.
    EXPECT_EQ(all[0].method, "POST");
    EXPECT_EQ(all[1].method, "GET");
    // The query of the given address must survive resolving.
    EXPECT_EQ(all[1].target, "/files/acc/ast_1.png?download=1");
}

// ---- addresses ----

struct AddressCase {
    const char* name;
    // The server address put into the preferences, with or without a slash at the end.
    const char* base;
    // Tells a missing address from an empty one; both are expected to resolve to an empty text.
    std::optional<const char*> address;
    const char* expected;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class AssetAddresses : public StudioWire, public ::testing::WithParamInterface<AddressCase> {};

// Stores the base address after the repository was built in SetUp, so this also shows that the
// address is read from the preferences at each call and wins over the one in the config.
TEST_P(AssetAddresses, Resolve) {
    prefs->setText(QString::fromLatin1(AppPreferences::kServerBaseUrlKey),
                   QString::fromUtf8(GetParam().base));
    const auto address =
        GetParam().address ? std::optional<QString>(QString::fromUtf8(*GetParam().address)) : std::nullopt;
    EXPECT_EQ(repo->resolveAssetUrl(address), QString::fromUtf8(GetParam().expected));
}

// The base is cut where "/api" begins in its path: /gw/api/v2/ leaves /gw, and /files/a.png is
// added to that. The api.shop.example cases guard the host: "//api" also contains "/api", so a
// search over the whole address would cut in the wrong place. Addresses with http or https pass
// unchanged, and a missing slash is added between base and file.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetAddresses,
    ::testing::Values(AddressCase{"relative", "https://shop.example/api/", "/files/a.png",
                                  "https://shop.example/files/a.png"},
                      AddressCase{"base_without_slash", "https://shop.example/api", "/files/a.png",
                                  "https://shop.example/files/a.png"},
                      AddressCase{"https_unchanged", "https://shop.example/api/", "https://cdn.example/a.png",
                                  "https://cdn.example/a.png"},
                      AddressCase{"http_unchanged", "https://shop.example/api/", "http://cdn.example/a.png",
                                  "http://cdn.example/a.png"},
                      AddressCase{"empty", "https://shop.example/api/", "", ""},
                      AddressCase{"missing", "https://shop.example/api/", std::nullopt, ""},
                      AddressCase{"base_without_api", "https://shop.example/", "/files/a.png",
                                  "https://shop.example/files/a.png"},
                      AddressCase{"api_deeper_in_path", "https://shop.example/gw/api/v2/", "/files/a.png",
                                  "https://shop.example/gw/files/a.png"},
                      AddressCase{"relative_without_slash", "https://shop.example/api/", "files/a.png",
                                  "https://shop.example/files/a.png"},
                      AddressCase{"api_host", "https://api.shop.example/", "/files/a.png",
                                  "https://api.shop.example/files/a.png"},
                      AddressCase{"api_host_and_path", "https://api.shop.example/api/", "/files/a.png",
                                  "https://api.shop.example/files/a.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- time limits ----

TEST(StudioTimeLimitsTest, LongCallsWaitLonger) {
    using std::chrono::seconds;
    // Pins the limits themselves without waiting for them: a generation may take up to 15 minutes
    // to answer and an AI poster up to 4, while both get 2 minutes for sending.
    const StudioTimeLimits limits = StudioTimeLimits::standard();
    EXPECT_EQ(limits.generateImages.sendTimeout, seconds(120));
    EXPECT_EQ(limits.generateImages.receiveTimeout, seconds(900));
    EXPECT_EQ(limits.generateAiPoster.sendTimeout, seconds(120));
    EXPECT_EQ(limits.generateAiPoster.receiveTimeout, seconds(240));
}

// Shortens only the two long calls and slows down every answer. Those two must time out, while an
// ordinary call over the same client waits for its answer.
TEST_F(StudioWire, OnlyTheLongCallsUseTheirLimits) {
    StudioTimeLimits quick;
    quick.generateImages.receiveTimeout = std::chrono::milliseconds(300);
    quick.generateAiPoster.receiveTimeout = std::chrono::milliseconds(300);
    StudioRepository impatient(client, quick);
    // The delay has to lie between the limits: well above the 300 ms of the long calls, but below
    // the client's own receive limit, or the last check would fail as well.
    recorder.delayAnswers(std::chrono::milliseconds(1000));
    // Turns the outcome of a call into a code that can be compared, "(none)" standing for a call
    // that ended normally. Exceptions other than ApiException are not caught and fail the test.
    const auto codeOf = [](QCoro::Task<> task) -> std::optional<QString> {
        try {
            await(std::move(task));
        } catch (const ApiException& e) {
            return e.code();
        }
        return QStringLiteral("(none)");
    };
    // The request itself gets through; it is the wait for the answer that ends after 300 ms and is
    // reported as a network error.
    EXPECT_EQ(codeOf(discard(impatient.generateImages(bareGeneration({})))), QStringLiteral("NETWORK_ERROR"));
    EXPECT_EQ(codeOf(discard(
                  impatient.generateAiPoster(QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("k")))),
              QStringLiteral("NETWORK_ERROR"));
    // Every other call keeps the client's own limits.
    EXPECT_EQ(codeOf(discard(impatient.getImageProject(QStringLiteral("prd_1")))), QStringLiteral("(none)"));
}

}  // namespace
}  // namespace kestrova::testkit
