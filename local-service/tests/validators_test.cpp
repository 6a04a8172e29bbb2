// Validators on the answers clients poll: an ETag on each, 304 without a body for a matching
// If-None-Match, a new tag when the answer changes, and none of it when validators are off.

#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

// WithParamInterface adds only GetParam, since StudioFixture already brings the gtest base class.
// Each TEST_P below runs once per polled path.
class PolledAnswerTest : public StudioFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The base SetUp runs first because the requests that follow need it. The product and
    // workspace are made for all three paths, though only "workspace" puts productId in its
    // address.
    void SetUp() override {
        StudioFixture::SetUp();
        productId = createProduct()["id"];
        createWorkspace(productId);
    }
    // The polled path of this case, relative to the API.
    std::string polled() const {
        // Copied into a string so that == compares the text and not two pointers.
        const std::string which = GetParam();
        if (which == "workspace") return workspace(productId);
        if (which == "jobs") return wire::kJobsPath;
        return wire::kBatchRunsPath;
    }
    // Sends the same request as a plain poll, with the bearer token and the given If-None-Match
    // value added.
    Reply getWith(const std::string& ifNoneMatch) {
        httplib::Headers headers = bearer(token);
        headers.emplace("If-None-Match", ifNoneMatch);
        return toReply(client->Get(studio(polled()).c_str(), headers));
    }
    std::string productId;
};

TEST_P(PolledAnswerTest, MatchingTagIsAnsweredNotModifiedWithoutBody) {
    const Reply first = getS(polled());
    ASSERT_EQ(first.status, 200) << first.raw;
    ASSERT_FALSE(first.etag.empty());
    EXPECT_EQ(first.etag.front(), '"') << "a strong tag, quoted";
    EXPECT_EQ(getS(polled()).etag, first.etag) << "the same answer keeps its tag";

    // For the tag "abc" the headers are "abc", W/"abc", "other", "abc" and *. If-None-Match
    // compares weakly, so the W/ prefix does not matter, and one match anywhere in a list is
    // enough.
    for (const std::string& header : {first.etag, "W/" + first.etag, "\"other\", " + first.etag, std::string("*")}) {
        const Reply again = getWith(header);
        EXPECT_EQ(again.status, 304) << header;
        EXPECT_TRUE(again.raw.empty()) << header;
        EXPECT_EQ(again.etag, first.etag) << header;
    }
}

TEST_P(PolledAnswerTest, OtherTagGetsTheWholeAnswer) {
    const Reply first = getS(polled());
    // substr(1) drops the opening quote, so "abc" becomes "not-abc": still a well-formed tag, but
    // one that cannot match.
    const Reply other = getWith("\"not-" + first.etag.substr(1));
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.raw, first.raw);
    EXPECT_EQ(other.etag, first.etag);
}

INSTANTIATE_TEST_SUITE_P(Paths, PolledAnswerTest, ::testing::Values("workspace", "jobs", "batch"));

TEST_F(StudioFixture, ChangedWorkspaceGetsNewTagAndTheOldOneNoLongerMatches) {
    const std::string productId = createProduct()["id"];
    createWorkspace(productId);
    const Reply before = getS(workspace(productId));
    // The second call for the same product changes its aspect ratio, so the answer at the same
    // address is no longer the one the first tag was made for.
    createWorkspace(productId, {{"aspect_ratio", "1:1"}});
    httplib::Headers headers = bearer(token);
    // Sending the old tag shows that it is compared with the current answer: a stale match would
    // give 304 and hide the change.
    headers.emplace("If-None-Match", before.etag);
    const Reply after = toReply(client->Get(studio(workspace(productId)).c_str(), headers));
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body["data"]["aspect_ratio"], "1:1");
    EXPECT_FALSE(after.etag.empty());
    EXPECT_NE(after.etag, before.etag);
}

TEST_F(StudioFixture, FailedPollCarriesNoTag) {
    const Reply missing = getS(workspace("prd_missing"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.etag.empty());
}

class WithoutValidatorsTest : public StudioFixture {
protected:
    void configureStudio(Options& options) override { options.validators = false; }
};

TEST_F(WithoutValidatorsTest, NoTagAndIfNoneMatchIsIgnored) {
    const std::string productId = createProduct()["id"];
    createWorkspace(productId);
    const Reply first = getS(workspace(productId));
    EXPECT_EQ(first.status, 200);
    EXPECT_TRUE(first.etag.empty());
    httplib::Headers headers = bearer(token);
    // With validators on, "*" is answered 304, as tested above. A 200 with the same bytes here
    // shows that the header is not looked at.
    headers.emplace("If-None-Match", "*");
    const Reply again = toReply(client->Get(studio(workspace(productId)).c_str(), headers));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.raw, first.raw);
}

}  // namespace
}  // namespace kestrova::local::testing
