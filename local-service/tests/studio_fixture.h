/*
 * Extends the service fixture with a ready service token and short calls for products, workspaces,
 * uploads and generation. The usual path is createProduct, createWorkspace, uploadOriginal and
 * then generate, and readyProduct covers the first three. Helpers ending in S take a path without
 * the API prefix and send the fixture's token, while fetch takes an address as it stands and sends
 * none. Pictures are drawn in memory, and decode with shareOf lets a test judge a returned picture
 * by its colours.
 */
#pragma once
// A signed-in account with short jobs, plus helpers for the studio endpoints: products, uploads
// (real PNG pictures drawn with QImage), workspaces and generation.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <thread>

#include "service_fixture.h"

namespace kestrova::local::testing {

// A picture of `size` filled with `background`, with a `product`-coloured square in the middle.
inline std::string pictureBytes(QSize size = {200, 240}, QColor background = Qt::white,
                                QColor product = QColor(220, 20, 20), const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    // The square spans half of each side, so it covers a quarter of the picture. With the default
    // 200 x 240 it starts at (50, 60) and measures 100 x 120, which is 12000 of 48000 pixels.
    p.fillRect(QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2), product);
    // Ends painting before the image is saved, so that no painter is still active on it.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

inline QImage decode(const std::string& bytes) {
    // Stays a null image when the bytes cannot be decoded, and shareOf then reports 0.
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

// Share of pixels close to `colour` (alpha above half).
inline double shareOf(const QImage& image, QColor colour) {
    // Avoids dividing by zero pixels below.
    if (image.isNull()) return 0;
    // A fixed format with an alpha channel lets opaque and transparent pictures be measured the
    // same way.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    long long hits = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            // Each channel may differ by up to 39. The default product red against white differs
            // by 235 in green, so background pixels are not counted, and pictureBytes() gives a
            // share of 0.25 for that red.
            if (c.alpha() > 128 && std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 && std::abs(c.blue() - colour.blue()) < 40)
                ++hits;
        }
    }
    return static_cast<double>(hits) / (static_cast<double>(argb.width()) * argb.height());
}

// Same prefix as api(), but it takes a std::string because workspace paths are put together at run
// time.
inline std::string studio(const std::string& relative) {
    return std::string(wire::kApiPrefix) + relative;
}

class StudioFixture : public ServiceFixture {
protected:
    // Subclasses should override configureStudio instead, or they lose the short job time. It runs
    // second, so it can still set another duration.
    void configure(Options& options) override {
        options.jobDuration = std::chrono::milliseconds(300);
        configureStudio(options);
    }
    virtual void configureStudio(Options&) {}

    void SetUp() override {
        // Must come first: studioToken sends requests through the client that the base SetUp
        // creates.
        ServiceFixture::SetUp();
        token = studioToken();
    }

    Reply getS(const std::string& relative) { return get(studio(relative), token); }
    Reply postS(const std::string& relative, const Json& body) { return post(studio(relative), body, token); }
    Reply putS(const std::string& relative, const Json& body) {
        return toReply(client->Put(studio(relative).c_str(), bearer(token), body.dump(), "application/json"));
    }
    Reply deleteS(const std::string& relative) {
        return toReply(client->Delete(studio(relative).c_str(), bearer(token)));
    }
    Reply upload(const std::string& relative, const httplib::MultipartFormDataItems& items) {
        return toReply(client->Post(studio(relative).c_str(), bearer(token), items));
    }
    // Fetches an address the service handed out (relative to its origin).
    Reply fetch(const std::string& address) { return get(address); }

    Json createProduct(const std::string& name = "玻璃保温杯", Json extra = Json::object()) {
        Json body{{"name", name},
                  {"category", "家居家装 / 厨具餐具"},
                  {"platform", "douyin"},
                  {"selling_points", "316 不锈钢内胆、12 小时保温"}};
        // An entry in extra replaces the default of the same key or adds a new one, so
        // {"platform": "taobao"} changes the platform and leaves the other fields alone.
        for (auto& [key, value] : extra.items()) body[key] = value;
        const Reply reply = postS(wire::kProductsPath, body);
        EXPECT_EQ(reply.status, 200) << reply.raw;
        return reply.body["data"];
    }

    // Builds a path without the API prefix, because getS, postS and upload add it through
    // studio(). An empty suffix gives the workspace itself, without a trailing slash.
    static std::string workspace(const std::string& productId, const std::string& suffix = {}) {
        return std::string(wire::kImageProjectsPath) + "/" + productId + (suffix.empty() ? "" : "/" + suffix);
    }

    Json createWorkspace(const std::string& productId, Json extra = Json::object()) {
        Json body{{"product_id", productId},
                  {"platform", "taobao"},
                  {"aspect_ratio", "3:4"},
                  {"generation_mode", "AI_FUSION"},
                  {"output_count", 1}};
        for (auto& [key, value] : extra.items()) body[key] = value;
        const Reply reply = postS(wire::kImageProjectsPath, body);
        EXPECT_EQ(reply.status, 200) << reply.raw;
        return reply.body["data"];
    }

    // The part is declared as image/png whatever bytes and name are passed, which matters to a
    // test that uploads another format.
    Reply uploadOriginal(const std::string& productId, const std::string& bytes = pictureBytes(),
                         const std::string& name = "front.png") {
        return upload(workspace(productId, wire::kUploadOriginalSuffix),
                      {{"file", bytes, name, "image/png"}});
    }

    // A product with a workspace and one original, ready to generate.
    std::string readyProduct(const std::string& name = "玻璃保温杯") {
        // The order is fixed by the ids: the workspace is created for the product's id, and the
        // upload path contains that same id.
        const std::string id = createProduct(name)["id"];
        createWorkspace(id);
        const Reply uploaded = uploadOriginal(id);
        EXPECT_EQ(uploaded.status, 200) << uploaded.raw;
        return id;
    }

    static Json generateBody(const std::string& key, Json specs, const std::string& ratio = "3:4") {
        int total = 0;
        // output_count is derived from the specs so that the two agree: counts of 2 and 1 give 3.
        // A test that wants a mismatch has to change the returned body.
        for (const Json& s : specs) total += s["count"].get<int>();
        return Json{
            {"platform", "taobao"},       {"aspect_ratio", ratio},          {"generation_mode", "AI_FUSION"},
            {"output_count", total},      {"output_specs", specs},          {"auto_complete_details", true},
            {"ai_compose_layout", false}, {"selling_point_mode", "AI"},     {"creative_package", "COVER"},
            {"text_mode", "NONE"},        {"white_background_mode", false}, {"idempotency_key", key}};
    }

    Reply generate(const std::string& productId, const Json& body) {
        // A separate connection: generation holds its request open until the job ends.
        auto own = makeClient();
        // Raises the 10 s read timeout set by makeClient, since the answer comes only when the job
        // is over. The call blocks, so a test that wants to watch the job meanwhile has to run it
        // on another thread.
        own->set_read_timeout(std::chrono::seconds(30));
        return toReply(own->Post(studio(workspace(productId, wire::kGenerateSuffix)).c_str(), bearer(token),
                                 body.dump(), "application/json"));
    }

    void setOutcome(const char* outcome) {
        // The admin path stands outside the API prefix and is called without a token. The outcome
        // belongs to this test's own service instance, so it does not carry over to other tests.
        const Reply reply = post("/admin/generation", {{"outcome", outcome}});
        ASSERT_EQ(reply.status, 200) << reply.raw;
    }

    // Polls the workspace until `done` holds for its latest job (bounded).
    Json waitForLatestJob(const std::string& productId, const std::function<bool(const Json&)>& done) {
        // Up to 1000 rounds with 5 ms pauses wait at least 5 s, well above the 300 ms job time.
        for (int i = 0; i < 1000; ++i) {
            const Reply project = getS(workspace(productId));
            const Json& job = project.body["data"]["latest_job"];
            // done sees only objects, so a null latest_job just means another round. The job is
            // returned by value because it lives inside project, which ends with the round.
            if (job.is_object() && done(job)) return job;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the latest job never reached the expected state";
        return nullptr;
    }

    // Set once in SetUp and not renewed. A test that advances the clock by 3600 s must renew it
    // before using the S helpers again.
    std::string token;
};

// One entry for the specs array of generateBody, which reads "count" as an int.
inline Json outputSpec(const char* type, int count) {
    return Json{{"image_type", type}, {"count", count}};
}

}  // namespace kestrova::local::testing
