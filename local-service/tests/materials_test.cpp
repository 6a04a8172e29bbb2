// Materials: uploads kept under names of our own, the files served, listing, download address, deletion.

#include "studio_fixture.h"

namespace kestrova::local::testing {
namespace {

// Adds the multipart upload used by the tests below, including the parameterized ones that derive
// from this fixture.
class MaterialsTest : public StudioFixture {
protected:
    Reply uploadMaterial(const std::string& bytes, const std::string& name, const std::string& productId = {},
                         const std::string& type = {}) {
        httplib::MultipartFormDataItems items;
        // An empty product or type leaves its field out of the form altogether, which is how the
        // tests reach the defaults. The file part is declared as image/png whatever the bytes are.
        if (!productId.empty()) items.push_back({"product_id", productId, "", ""});
        if (!type.empty()) items.push_back({"asset_type", type, "", ""});
        items.push_back({"file", bytes, name, "image/png"});
        return upload(wire::kMaterialsUploadPath, items);
    }
};

TEST_F(MaterialsTest, UploadIsStoredUnderItsOwnNameAndServed) {
    const std::string bytes = pictureBytes({640, 480});
    // The name carries parent folders, a colon and Chinese characters, so it would be unfit as a
    // path if it were used for storing as it came.
    const Reply reply = uploadMaterial(bytes, "../../etc/商品:图.png");
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const Json& asset = reply.body["data"];
    EXPECT_EQ(asset["asset_type"], "original") << "the default type";
    EXPECT_EQ(asset["file_name"], "商品:图.png") << "the user's name is kept, without its folders";
    // A material without a product has no such key at all, not a null or empty one.
    EXPECT_FALSE(asset.contains("product_id"));

    const std::string url = asset["public_url"];
    EXPECT_TRUE(url.starts_with(wire::kFilesPrefix)) << url;
    EXPECT_EQ(url.find("商品"), std::string::npos) << "stored names are ours";
    const Reply file = fetch(url);
    ASSERT_EQ(file.status, 200);
    EXPECT_EQ(file.raw, bytes);
    const QImage thumb = decode(fetch(asset["thumbnail_url"]).raw);
    // The thumbnail keeps the proportions: 640 by 480 is halved to 320 by 240.
    EXPECT_EQ(thumb.size(), QSize(320, 240));

    // Nothing outside the registered names is served.
    EXPECT_EQ(fetch(std::string(wire::kFilesPrefix) + "..%2f..%2fetc%2fpasswd").status, 404);
    EXPECT_EQ(fetch(std::string(wire::kFilesPrefix) + "ast_0000000000000000.png").status, 404);
}

TEST_F(MaterialsTest, ListFiltersByProductAndDownloadAddressFetchesTheBytes) {
    const std::string cup = createProduct("杯子")["id"];
    const std::string jpeg = pictureBytes({120, 120}, Qt::white, Qt::blue, "JPEG");
    const Json logo = uploadMaterial(jpeg, "logo.jpg", cup, "brand_logo").body["data"];
    EXPECT_EQ(logo["asset_type"], "brand_logo");
    EXPECT_EQ(logo["product_id"], cup);
    // A second material without a product gives the filter something to leave out and makes the
    // order of the full list visible.
    uploadMaterial(pictureBytes(), "free.png");

    const Json forCup = getS(std::string(wire::kMaterialsPath) + "?product_id=" + cup).body["data"];
    ASSERT_EQ(forCup.size(), 1u);
    EXPECT_EQ(forCup[0]["id"], logo["id"]);
    const Json all = getS(wire::kMaterialsPath).body["data"];
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["file_name"], "free.png") << "newest first";

    const std::string id = logo["id"];
    const Reply address =
        postS(std::string(wire::kMaterialsPath) + "/" + id + "/" + wire::kDownloadUrlSuffix, Json::object());
    ASSERT_EQ(address.status, 200) << address.raw;
    const Reply download = fetch(address.body["data"]["download_url"]);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.raw, jpeg);
    // The helper declared this file as image/png, so the JPEG type served here cannot have been
    // copied from the upload's own claim.
    EXPECT_EQ(download.contentType, "image/jpeg");
}

TEST_F(MaterialsTest, DeleteRemovesTheRecordAndItsFiles) {
    const Json asset = uploadMaterial(pictureBytes(), "a.png").body["data"];
    const std::string id = asset["id"];
    const Reply deleted = deleteS(std::string(wire::kMaterialsPath) + "/" + id);
    ASSERT_EQ(deleted.status, 200) << deleted.raw;
    // An emptied list is still an array, so clients can go through it without a special case.
    EXPECT_EQ(getS(wire::kMaterialsPath).body["data"], Json::array());
    EXPECT_EQ(fetch(asset["public_url"]).status, 404);
    EXPECT_EQ(fetch(asset["thumbnail_url"]).status, 404);
    // Looks at the disk itself, since a 404 alone would also come from a file that is merely no
    // longer registered. Empty folders may stay; any regular file left is a failure.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(service->dataDir() / "files"))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    // Deleting twice is answered like an unknown id, and so is asking for the download address of
    // a deleted material.
    EXPECT_EQ(deleteS(std::string(wire::kMaterialsPath) + "/" + id).status, 404);
    EXPECT_EQ(
        postS(std::string(wire::kMaterialsPath) + "/" + id + "/" + wire::kDownloadUrlSuffix, Json::object())
            .status,
        404);
}

TEST_F(MaterialsTest, AnotherAccountsMaterialLooksMissing) {
    const std::string id = uploadMaterial(pictureBytes(), "mine.png").body["data"]["id"];
    // Replaces the fixture's token, so that the calls below are made for a second account while
    // the material belongs to the first. The answer is 404 and not a refusal, which would reveal
    // that the id exists.
    token = studioToken("13900000000");
    EXPECT_EQ(getS(wire::kMaterialsPath).body["data"], Json::array());
    EXPECT_EQ(deleteS(std::string(wire::kMaterialsPath) + "/" + id).status, 404);
}

// One form that must be refused, with the status and error code it has to get. The form is a
// function because the product it may refer to exists only once the test runs.
struct BadUploadCase {
    const char* name;
    std::function<httplib::MultipartFormDataItems(const std::string& productId)> items;
    int status;
    const char* code;
    // GoogleTest finds this function by its argument type and prints the case's name in place of
    // the raw bytes of the structure.
    friend void PrintTo(const BadUploadCase& c, std::ostream* os) { *os << c.name; }
};

class BadUploads : public MaterialsTest, public ::testing::WithParamInterface<BadUploadCase> {};

TEST_P(BadUploads, Get4xxAndStoreNothing) {
    const std::string productId = createProduct()["id"];
    const Reply reply = upload(wire::kMaterialsUploadPath, GetParam().items(productId));
    EXPECT_EQ(reply.status, GetParam().status) << reply.raw;
    // Asserted rather than expected, because the next line reads inside the error object.
    ASSERT_TRUE(isEnvelopeError(reply));
    EXPECT_EQ(reply.body["error"]["code"], GetParam().code);
    // A refused upload must leave no record, whichever check stopped it.
    EXPECT_EQ(getS(wire::kMaterialsPath).body["data"], Json::array());
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200) << "the service outlived the answer";
}

// The last argument turns the case names into test names, so they must be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Forms, BadUploads,
    ::testing::Values(
        BadUploadCase{"NoFile",
                      [](const std::string&) {
                          return httplib::MultipartFormDataItems{{"asset_type", "original", "", ""}};
                      },
                      400, "FILE_REQUIRED"},
        BadUploadCase{"EmptyFile",
                      [](const std::string&) {
                          return httplib::MultipartFormDataItems{{"file", "", "a.png", "image/png"}};
                      },
                      400, "EMPTY_FILE"},
        BadUploadCase{"NotAPicture",
                      [](const std::string&) {
                          // The name and the declared type both say PNG, so only a look at the
                          // bytes can refuse this one.
                          return httplib::MultipartFormDataItems{
                              {"file", "%PDF-1.4 not a picture", "a.png", "image/png"}};
                      },
                      400, "UNSUPPORTED_FILE"},
        BadUploadCase{"UnknownType",
                      [](const std::string&) {
                          // The picture itself is valid here, which leaves the type as the only
                          // reason for a refusal.
                          return httplib::MultipartFormDataItems{
                              {"asset_type", "poster", "", ""},
                              {"file", pictureBytes(), "a.png", "image/png"}};
                      },
                      400, "UNSUPPORTED_ASSET_TYPE"},
        BadUploadCase{"UnknownProduct",
                      [](const std::string&) {
                          return httplib::MultipartFormDataItems{
                              {"product_id", "prd_nowhere", "", ""},
                              {"file", pictureBytes(), "a.png", "image/png"}};
                      },
                      404, "PRODUCT_NOT_FOUND"},
        // The refusal quotes the value; bytes that are not UTF-8 must not break the answer.
        BadUploadCase{"TypeAndFieldNameNotUtf8",
                      [](const std::string&) {
                          // The bytes FF and FE never occur in UTF-8, and a JSON writer that
                          // insists on UTF-8 would fail on them while building the error answer.
                          return httplib::MultipartFormDataItems{
                              {"asset_type", "\xff\xfe", "", ""},
                              {"\xff\xfe", "\xff\xfe", "", ""},
                              {"file", pictureBytes(), "a.png", "image/png"}};
                      },
                      400, "UNSUPPORTED_ASSET_TYPE"},
        BadUploadCase{"FileFieldNameNotUtf8",
                      [](const std::string&) {
                          // The picture is valid but sits in a field that is not called file, so
                          // the form counts as having none.
                          return httplib::MultipartFormDataItems{
                              {"\xff\xfe", pictureBytes(), "\xff\xfe.png", "image/png"}};
                      },
                      400, "FILE_REQUIRED"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file name as the client sends it and the form in which it must be kept and shown.
struct FileNameCase {
    const char* name;
    std::string sent;
    std::string kept;
    friend void PrintTo(const FileNameCase& c, std::ostream* os) { *os << c.name; }
};

class UploadedFileNames : public MaterialsTest, public ::testing::WithParamInterface<FileNameCase> {
protected:
    // The names on record for this account, oldest first.
    std::vector<std::string> storedNames() {
        // Reads the records themselves, so a name repaired only while an answer is written would
        // be noticed. It walks through the assets of all accounts, which are this user's alone as
        // long as the test signs in nobody else.
        return service->state().locked([](ServiceData& data) {
            std::vector<std::string> names;
            for (const auto& [id, account] : data.accounts) {
                for (const AssetRecord& asset : account.assets) names.push_back(asset.fileName);
            }
            return names;
        });
    }
};

// Every list that shows the material must keep answering, whatever bytes the name came in.
TEST_P(UploadedFileNames, AreStoredAsUtf8AndEveryListStillAnswers) {
    const FileNameCase& c = GetParam();
    const std::string productId = createProduct()["id"];
    createWorkspace(productId);
    const Reply material = uploadMaterial(pictureBytes(), c.sent, productId);
    ASSERT_EQ(material.status, 200) << material.raw;
    EXPECT_EQ(material.body["data"]["file_name"], c.kept);
    // The same name goes in by a second route, the upload of a product's original picture, since
    // both routes have to repair it. That is why two equal names are expected on record.
    const Reply original = uploadOriginal(productId, pictureBytes(), c.sent);
    ASSERT_EQ(original.status, 200) << original.raw;
    EXPECT_EQ(storedNames(), (std::vector<std::string>{c.kept, c.kept}));

    // Both materials belong to the product, so the full list and the filtered one must show the
    // same two rows.
    for (const std::string& list : {std::string(wire::kMaterialsPath),
                                    std::string(wire::kMaterialsPath) + "?product_id=" + productId}) {
        const Reply rows = getS(list);
        ASSERT_EQ(rows.status, 200) << list << ": " << rows.raw;
        ASSERT_EQ(rows.body["data"].size(), 2u) << list;
        for (const Json& row : rows.body["data"]) EXPECT_EQ(row["file_name"], c.kept) << list;
    }
    // The project view shows the original's name as well and would fail on bad bytes just as a
    // list would.
    const Reply project = getS(workspace(productId));
    ASSERT_EQ(project.status, 200) << project.raw;
    EXPECT_EQ(project.body["data"]["original_asset"]["file_name"], c.kept);
}

// Each byte that can never start a character becomes one U+FFFD, so FF FE gives two. E4 B8 is the
// beginning of a three-byte character cut short and gives a single one. Valid Chinese text passes
// unchanged.
INSTANTIATE_TEST_SUITE_P(Names, UploadedFileNames,
                         ::testing::Values(FileNameCase{"NotUtf8", "\xff\xfe.png", "\uFFFD\uFFFD.png"},
                                           FileNameCase{"CutOffCharacter", "\xe4\xb8.png", "\uFFFD.png"},
                                           FileNameCase{"Chinese", "主图.png", "主图.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::local::testing
