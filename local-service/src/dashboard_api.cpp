// Dashboard summary, computed from the account's products and jobs.

#include <algorithm>
#include <ctime>

#include "routes.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// Caps the recent products and the recent jobs separately.
constexpr std::size_t kRecentCount = 6;
// Divisors that turn the remaining balance into a number of outputs. The image price also serves
// for poster exports.
constexpr int kImagePrice = 9;
constexpr int kCopyPrice = 5;

// Minutes of manual work each output saves, for the "saved hours" estimate.
constexpr int kMinutesPerImage = 10;
constexpr int kMinutesPerCopy = 15;
constexpr int kMinutesPerPoster = 20;

// Compares calendar months in the time zone of the process, not a span of days. The year counts
// too, so December of two different years does not match. In a UTC+8 zone, 17:00 UTC on 31 January
// already belongs to February. localtime_r fills our own structs, so parallel requests do not
// share a buffer.
bool sameLocalMonth(TimePoint a, TimePoint b) {
    const std::time_t ta = Clock::to_time_t(a);
    const std::time_t tb = Clock::to_time_t(b);
    std::tm ma{};
    std::tm mb{};
    localtime_r(&ta, &ma);
    localtime_r(&tb, &mb);
    return ma.tm_year == mb.tm_year && ma.tm_mon == mb.tm_mon;
}

// A partly successful job counts, since it did deliver something; its successCount then tells how
// much.
bool producedOutput(const JobRecord& job) {
    return job.status == "SUCCESS" || job.status == "PARTIAL_SUCCESS";
}

// The job's own name wins. Otherwise the label is the product name plus the kind of work, and a
// job whose product is no longer in the account uses the placeholder. Any kind other than image or
// poster is labelled as copy, the same grouping summaryFor uses for its counts.
std::string jobName(const JobRecord& job, const Account& account) {
    if (!job.name.empty()) return job.name;
    std::string product = "未命名商品";
    for (const ProductRecord& p : account.products) {
        if (p.id == job.productId) product = p.name;
    }
    if (job.kind == job_kind::kProductImage) return product + " · 商品图生成";
    if (job.kind == job_kind::kPoster) return product + " · 海报生成";
    return product + " · 文案生成";
}

Json recommendedTemplates() {
    // Json::array fixes the outer list as an array. The inner lists consist of pairs that begin
    // with a string, which the JSON library turns into objects.
    return Json::array({
        {{"id", "tpl-main-visual-clean"},
         {"name", "简洁主图"},
         {"platform", "taobao"},
         {"type", "MAIN_VISUAL"}},
        {{"id", "tpl-lifestyle-home"},
         {"name", "居家生活场景"},
         {"platform", "xiaohongshu"},
         {"type", "LIFESTYLE_SCENE"}},
        {{"id", "tpl-selling-point-grid"},
         {"name", "卖点九宫格"},
         {"platform", "douyin"},
         {"type", "SELLING_POINT"}},
        {{"id", "tpl-poster-festival"},
         {"name", "节日促销海报"},
         {"platform", "general"},
         {"type", "POSTER"}},
    });
}

Json valueAddedServices() {
    return Json::array({
        {{"title", "商品抠图"}, {"description", "一键去除背景，生成干净的商品主体。"}},
        {{"title", "高清导出"}, {"description", "生成结果支持高清导出，不额外扣点。"}},
        {{"title", "批量生成"}, {"description", "多个商品一次提交，统一跟踪生成进度。"}},
    });
}

// The monthly counters look only at jobs created in the month of now, while the two recent lists
// go by order alone and may reach further back.
Json summaryFor(const Account& account, TimePoint now) {
    int images = 0;
    int copies = 0;
    int posters = 0;
    for (const JobRecord& job : account.jobs) {
        if (!producedOutput(job) || !sameLocalMonth(job.createdAt, now)) continue;
        if (job.kind == job_kind::kProductImage) {
            // An image job counts once for each picture it produced, so a partial success adds
            // just the finished ones.
            images += job.successCount;
        } else if (job.kind == job_kind::kPoster) {
            // A poster job that produced output counts as at least one, even when its successCount
            // is 0.
            posters += std::max(job.successCount, 1);
        } else {
            // Copy is counted by job, whatever successCount says.
            ++copies;
        }
    }

    // Sorts pointers, which leaves the account's own order untouched and copies no records. They
    // stay valid because the account is not changed while this function runs.
    std::vector<const ProductRecord*> products;
    for (const ProductRecord& p : account.products) products.push_back(&p);
    std::sort(products.begin(), products.end(),
              [](const auto* a, const auto* b) { return a->updatedAt > b->updatedAt; });
    Json recentProjects = Json::array();
    for (std::size_t i = 0; i < products.size() && i < kRecentCount; ++i) {
        const ProductRecord& p = *products[i];
        Json row{{"id", p.id},
                 {"name", p.name},
                 {"platform", p.platform},
                 {"status", p.status},
                 {"updated_at", isoTime(p.updatedAt)}};
        // The key is left out when there is no colour, so a client must treat it as optional.
        if (!p.coverColor.empty()) row["cover_color"] = p.coverColor;
        recentProjects.push_back(std::move(row));
    }

    std::vector<const JobRecord*> jobs;
    for (const JobRecord& j : account.jobs) jobs.push_back(&j);
    // Ordered by creation, although the timestamp shown below is the finish time when there is
    // one. The displayed times therefore need not descend.
    std::sort(jobs.begin(), jobs.end(),
              [](const auto* a, const auto* b) { return a->createdAt > b->createdAt; });
    Json recentJobs = Json::array();
    for (std::size_t i = 0; i < jobs.size() && i < kRecentCount; ++i) {
        const JobRecord& j = *jobs[i];
        recentJobs.push_back({{"id", j.id},
                              {"name", jobName(j, account)},
                              {"type", j.kind},
                              {"status", j.status},
                              {"progress", j.progress},
                              {"timestamp", isoTime(j.finishedAt.value_or(j.createdAt))}});
    }

    const int remaining = account.remaining();
    // Hours and remaining outputs are whole-number divisions that round down. Four images, two
    // copies and one poster save 40 + 30 + 20 = 90 minutes, reported as 1 hour. A balance of 50
    // gives 50 / 9 = 5 images or 50 / 5 = 10 copies; each figure assumes that the whole balance
    // goes to that one kind.
    return Json{
        {"monthly_image_count", images},
        {"monthly_copy_count", copies},
        {"monthly_poster_export_count", posters},
        {"completed_project_count", static_cast<int>(account.products.size())},
        {"saved_hours",
         (images * kMinutesPerImage + copies * kMinutesPerCopy + posters * kMinutesPerPoster) / 60},
        {"recent_projects", std::move(recentProjects)},
        {"recent_jobs", std::move(recentJobs)},
        {"recommended_templates", recommendedTemplates()},
        {"value_added_services", valueAddedServices()},
        {"quota_balances", quotaRows(account)},
        {"remaining_image_scene", remaining / kImagePrice},
        {"remaining_copy_text", remaining / kCopyPrice},
        {"remaining_poster_export", remaining / kImagePrice},
    };
}

}  // namespace

// The handler keeps a reference to ctx, so the context must outlive the server's use of this
// route.
void addDashboardRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(exactPattern(apiPath(wire::kDashboardSummaryPath)),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   // The whole summary is built inside locked(), because summaryFor reads the
                   // account by reference. What leaves the lock is an independent Json value, so
                   // sending it does not hold up other requests.
                   const Json summary = ctx.state.locked([&](ServiceData& data) {
                       return summaryFor(ctx.requireStudioAccount(data, req), ctx.state.now());
                   });
                   sendData(res, summary);
               });
}

}  // namespace kestrova::local
