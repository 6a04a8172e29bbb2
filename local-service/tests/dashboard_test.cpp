// Dashboard summary: the format the client reads, and figures computed from the account's state.

#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

// Checks the dashboard summary of one signed-in account, first as it is right after sign-up and
// then with products and jobs written straight into the service's state. The edit and the HTTP
// request work on the same account: editAccount changes it in memory, and summary asks the running
// service to compute the figures from it. Writing the records directly lets a test choose their
// ages and statuses, which real jobs would not allow.
class DashboardTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // Needs the running service, so the base SetUp comes first. The sign-in also has to leave
        // an account for kPhone, which editAccount looks up.
        token = studioToken();
    }

    Json summary() {
        const Reply reply = get(api(wire::kDashboardSummaryPath), token);
        EXPECT_EQ(reply.status, 200) << reply.raw;
        EXPECT_EQ(reply.body["success"], true);
        return reply.body["data"];
    }

    // Puts products and jobs straight into the account, as the studio endpoints will.
    template <class F>
    void editAccount(F&& edit) {
        // The service is running meanwhile, so the edit goes through locked like any other access.
        // at() throws if the account does not exist, instead of quietly creating an empty one.
        service->state().locked(
            [&](ServiceData& data) { edit(data.accounts.at(data.accountByPhone.at(kPhone))); });
    }

    static JobRecord job(std::string id, std::string kind, std::string status, int made, TimePoint created) {
        JobRecord j;
        j.id = std::move(id);
        j.kind = std::move(kind);
        j.status = std::move(status);
        j.successCount = made;
        // Only a job in PROCESSING is shown part way, at 40; one that has ended, even FAILED,
        // stands at 100.
        j.progress = j.status == "PROCESSING" ? 40 : 100;
        j.createdAt = created;
        return j;
    }

    std::string token;
};

TEST_F(DashboardTest, NewAccountHasZeroCountsEmptyListsAndFilledSuggestions) {
    const Json data = summary();
    for (const char* key : {"monthly_image_count", "monthly_copy_count", "monthly_poster_export_count",
                            "completed_project_count", "saved_hours"}) {
        EXPECT_EQ(data[key], 0) << key;
    }
    EXPECT_EQ(data["recent_projects"], Json::array());
    EXPECT_EQ(data["recent_jobs"], Json::array());

    // Without this check an empty list would pass, as the loop below would have nothing to look
    // at.
    ASSERT_FALSE(data["recommended_templates"].empty());
    for (const Json& t : data["recommended_templates"]) {
        for (const char* key : {"id", "name", "platform", "type"}) EXPECT_TRUE(t[key].is_string()) << key;
    }
    ASSERT_FALSE(data["value_added_services"].empty());
    for (const Json& s : data["value_added_services"]) {
        EXPECT_TRUE(s["title"].is_string());
        EXPECT_TRUE(s["description"].is_string());
    }

    EXPECT_EQ(data["quota_balances"][0]["remaining"], 200);
    // Coins turned into whole pieces of work, rounded down: 200 / 9 is 22 scenes with 2 coins
    // over, and 200 / 5 is 40 texts.
    EXPECT_EQ(data["remaining_image_scene"], 200 / 9);
    EXPECT_EQ(data["remaining_copy_text"], 200 / 5);
    EXPECT_TRUE(data["remaining_poster_export"].is_number_integer());
}

TEST_F(DashboardTest, FiguresFollowTheAccountsProductsAndJobs) {
    // Taken once, so the gaps between the records are exact.
    const TimePoint now = Clock::now();
    editAccount([&](Account& account) {
        ProductRecord older;
        older.id = "p1";
        older.name = "保温杯";
        older.platform = "taobao";
        older.updatedAt = now - 2h;
        ProductRecord newer;
        newer.id = "p2";
        newer.name = "帆布包";
        newer.platform = "douyin";
        newer.coverColor = "#1A2B3C";
        newer.updatedAt = now - 1h;
        // Stored oldest first, so the newest-first order expected below can only come from sorting
        // by updatedAt.
        account.products = {older, newer};

        // The first six run from oldest to newest. j7 is 40 days old, longer than any month, so
        // its 4 images must not count and it is the one the list of recent jobs leaves out.
        account.jobs = {
            job("j1", job_kind::kProductImage, "SUCCESS", 4, now - 5min),
            job("j2", job_kind::kProductImage, "PARTIAL_SUCCESS", 2, now - 4min),
            job("j3", job_kind::kProductCopy, "SUCCESS", 1, now - 3min),
            job("j4", job_kind::kPoster, "SUCCESS", 1, now - 2min),
            job("j5", job_kind::kProductImage, "FAILED", 0, now - 90s),
            job("j6", job_kind::kProductImage, "PROCESSING", 0, now - 1min),
            job("j7", job_kind::kProductImage, "SUCCESS", 4, now - std::chrono::hours(24 * 40)),
        };
        // Only j1 is tied to a product; its displayed name is checked for that product's name
        // below.
        account.jobs[0].productId = "p1";
    });

    const Json data = summary();
    // j1 made 4 images and j2 made 2, so a partly successful job counts for what it did make. The
    // failed and the unfinished job add nothing.
    EXPECT_EQ(data["monthly_image_count"], 6) << "finished image jobs of this month, counted by images made";
    EXPECT_EQ(data["monthly_copy_count"], 1);
    EXPECT_EQ(data["monthly_poster_export_count"], 1);
    EXPECT_EQ(data["completed_project_count"], 2);
    // Minutes turned into whole hours: 60 + 15 + 20 = 95, and 95 / 60 gives 1.
    EXPECT_EQ(data["saved_hours"], (6 * 10 + 15 + 20) / 60);

    const Json& projects = data["recent_projects"];
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0]["id"], "p2") << "most recently updated first";
    EXPECT_EQ(projects[0]["cover_color"], "#1A2B3C");
    // The older product has no colour set, so the key is left out instead of being sent empty.
    EXPECT_FALSE(projects[1].contains("cover_color"));
    for (const Json& p : projects) {
        for (const char* key : {"id", "name", "platform", "status"}) EXPECT_TRUE(p[key].is_string()) << key;
        EXPECT_TRUE(isIsoDateTime(p["updated_at"]));
    }

    const Json& jobs = data["recent_jobs"];
    ASSERT_EQ(jobs.size(), 6u) << "the latest six";
    // By creation time the order is j6, j5, j4, j3, j2, j1: unfinished and failed jobs are listed
    // too.
    EXPECT_EQ(jobs[0]["id"], "j6");
    EXPECT_EQ(jobs[0]["status"], "PROCESSING");
    EXPECT_EQ(jobs[0]["progress"], 40);
    EXPECT_EQ(jobs[5]["id"], "j1");
    EXPECT_NE(jobs[5]["name"].get<std::string>().find("保温杯"), std::string::npos)
        << "named after its product";
    // Holds for jobs without a product as well: they still need a name that is a string.
    for (const Json& j : jobs) {
        for (const char* key : {"id", "name", "type", "status"}) EXPECT_TRUE(j[key].is_string()) << key;
        EXPECT_TRUE(j["progress"].is_number_integer());
        EXPECT_TRUE(isIsoDateTime(j["timestamp"]));
    }
}

}  // namespace
}  // namespace kestrova::local::testing
