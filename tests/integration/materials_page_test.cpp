// The material library against the in-process stand-in.
#include <QTemporaryDir>

#include "core/providers/service_providers.h"
#include "features/materials/presentation/materials_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/page_harness.h"
#include "support/pictures.h"

namespace kestrova::testkit {
namespace {

// Drives the material page state through uploads, a cancelled dialog and failing listings, then
// checks the arithmetic of its grid. A test sets dialogs->images to say what the file dialog
// returns, builds the state with open(), and then either awaits uploadFile() or calls upload() and
// polls. Outcomes are read from the harness's messages and from the state's own count, rows and
// error text. A fault has to be planted before the request it is meant to hit. The grid cases need
// no service, since they call two free functions of the width.
class MaterialsPageTest : public PageHarness<MaterialsPageState> {
protected:
    MaterialsPageState& open() { return adopt(std::make_unique<MaterialsPageState>(repo, dialogs)); }
    // The file lives in the fixture's folder, so it still exists while an upload started with
    // upload() reads it.
    QString picture(const QString& name) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(MaterialsPageTest, UploadsAppearAndACancelledDialogSaysSo) {
    auto& p = open();
    EXPECT_EQ(p.materialCount(), 0);
    // No image has been put in dialogs->images yet, so this upload ends the way a cancelled dialog
    // does.
    await(p.uploadFile());
    EXPECT_EQ(messages.last(), QStringLiteral("未选择图片。"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("白底图.png"));
    ASSERT_TRUE(writePicture(path, {40, 40}, Qt::darkCyan));
    dialogs->images = QStringList{path};
    await(p.uploadFile());
    EXPECT_EQ(messages.last(), QStringLiteral("素材上传成功。"));
    ASSERT_EQ(p.materialCount(), 1);
    EXPECT_EQ(p.summaryLine(), QStringLiteral("1 个可复用素材"));
    const auto row = p.materialList()->at(0);
    EXPECT_EQ(row.value(QStringLiteral("assetType")).toString(), QStringLiteral("original"));
    EXPECT_TRUE(row.value(QStringLiteral("imageUrl")).toString().startsWith(QStringLiteral("http")));
    EXPECT_FALSE(p.uploading());
}

TEST_F(MaterialsPageTest, AFailedReloadAfterAnUploadIsAMessageAndTheGridStays) {
    auto& p = open();
    dialogs->images = QStringList{picture(QStringLiteral("第一张.png"))};
    p.upload();
    // upload() is not awaited. Waiting for a message as well as the flag keeps the test from going
    // on before the upload has reported anything.
    waitUntil([&] { return !p.uploading() && !messages.isEmpty(); });
    ASSERT_EQ(p.materialCount(), 1);
    const QString shown = p.materialList()->at(0).value(QStringLiteral("assetId")).toString();

    // The second upload goes through; listing the materials afterwards fails once.
    addFault("api/materials", "status:500;times:1");
    dialogs->images = QStringList{picture(QStringLiteral("第二张.png"))};
    // Without this the wait below could be met by the success message of the first upload.
    messages.clear();
    p.upload();
    waitUntil([&] { return !p.uploading() && !messages.isEmpty(); });
    // One message, and not the success text: the failed listing is reported in its place, not in
    // addition to it.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.last(), QStringLiteral("素材上传成功。"));
    EXPECT_TRUE(p.errorText().isEmpty()) << "the error card replaced the grid: " << p.errorText().toStdString();
    EXPECT_FALSE(p.loading());
    // The service now holds two materials, but the page still shows the one row from its last good
    // listing.
    ASSERT_EQ(p.materialCount(), 1);
    EXPECT_EQ(p.materialList()->at(0).value(QStringLiteral("assetId")).toString(), shown);

    // The next reload shows both.
    p.reload();
    waitUntil([&] { return !p.loading() && p.materialCount() == 2; });
    EXPECT_TRUE(p.errorText().isEmpty());
}

TEST_F(MaterialsPageTest, AFailedListShowsItsErrorAndReloads) {
    // Planted before open() because opening already lists the materials. The fault is used up by
    // that one request, so the reload further down succeeds.
    addFault("api/materials", "status:500;times:1");
    auto& p = open();
    EXPECT_FALSE(p.errorText().isEmpty());
    EXPECT_FALSE(p.loading());
    p.reload();
    waitUntil([&] { return !p.loading() && p.errorText().isEmpty(); });
}

struct GridCase {
    const char* name;
    double width;
    int columns;
    double tile;
};
inline void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
class MaterialGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(MaterialGrid, ColumnsAndTileWidth) {
    EXPECT_EQ(materialColumns(GetParam().width), GetParam().columns);
    EXPECT_DOUBLE_EQ(materialTileWidth(GetParam().width), GetParam().tile);
}

// The expected widths leave 16 between neighbouring tiles. 1040 with 4 columns has 3 gaps, so
// (1040 - 48) / 4 = 248, and 520 with 2 columns gives (520 - 16) / 2 = 252. One unit less, at 519,
// there is a single column that takes the whole width.
INSTANTIATE_TEST_SUITE_P(Materials, MaterialGrid,
                         ::testing::Values(GridCase{"Wide1320", 1320, 5, (1320 - 64) / 5.0},
                                           GridCase{"At1040", 1040, 4, 248}, GridCase{"At760", 760, 3, (760 - 32) / 3.0},
                                           GridCase{"At520", 520, 2, 252}, GridCase{"At519", 519, 1, 519}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::testkit
