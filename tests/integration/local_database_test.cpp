// The local database on real files: its schema from nothing, damaged files moved aside, a store
// that cannot be made, and the records of saved files.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/storage/local_database.h"
#include "features/export/data/saved_files.h"
#include "features/export/domain/export_preset.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

class LocalDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // data/ does not exist at first, so opening the database has to make the folder too.
    QString path() const { return folder.filePath(QStringLiteral("data/kestrova.sqlite")); }
    std::shared_ptr<LocalDatabase> opened(const QString& at) {
        auto db = std::make_shared<LocalDatabase>(at);
        await(db->open());
        return db;
    }
    // One value from the open database, read on its own thread.
    QVariant pragma(LocalDatabase& db, const QString& name) {
        return await(db.run<QVariant>([name](QSqlDatabase& c) {
            QSqlQuery q(c);
            q.exec(QStringLiteral("PRAGMA ") + name);
            return q.next() ? q.value(0) : QVariant();
        }));
    }
    QStringList asideFiles() const {
        return QDir(folder.filePath(QStringLiteral("data")))
            .entryList({QStringLiteral("kestrova.sqlite.damaged-*")}, QDir::Files);
    }
    // Makes data/ first, since no database may have made it yet. The QFile closes at the end of
    // the function, so the bytes are written out before a database opens the path.
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
};

TEST_F(LocalDatabaseTest, ANewFileGetsTheWholeSchemaAndIsKeptToItsOwner) {
    auto db = opened(path());
    ASSERT_TRUE(db->available());
    EXPECT_EQ(pragma(*db, QStringLiteral("user_version")).toInt(), LocalDatabase::kSchemaVersion);
    EXPECT_EQ(pragma(*db, QStringLiteral("journal_mode")).toString(), QStringLiteral("wal"));
    // SQLite holds this setting per connection and not in the file, so it has to be switched on at
    // every open; user_version and the WAL mode stay in the file.
    EXPECT_EQ(pragma(*db, QStringLiteral("foreign_keys")).toInt(), 1);
    // The mask leaves out the owner's bits: with the four group and other bits clear, the result
    // is empty.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(asideFiles().isEmpty());

    // Opened again, it is taken as it is.
    SavedFilesRepository repo(db);
    SavedFileRecord record;
    record.path = QStringLiteral("/tmp/a.jpg");
    await(repo.add(record));
    db.reset();
    // A count of 1 shows that the second open kept the file with its record rather than starting a
    // new one.
    auto again = opened(path());
    EXPECT_EQ(await(SavedFilesRepository(again).count({})), 1);
}

struct DamageCase {
    const char* name;
    // Takes the path because newerSchema has to build a real database there to get its bytes.
    QByteArray (*bytes)(const QString& path);
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public LocalDatabaseTest, public ::testing::WithParamInterface<DamageCase> {};

// Whatever is wrong with the file, it is kept aside for whoever wants it, a new one is used and
// the program says so once.
TEST_P(DamagedFile, IsMovedAsideAndANewOneStarted) {
    const QByteArray bytes = GetParam().bytes(path());
    if (!bytes.isEmpty()) writeFile(bytes);
    auto db = std::make_shared<LocalDatabase>(path());
    // Attached before open(), which is why opened() is not used here: a signal sent during the
    // opening would otherwise be missed.
    QSignalSpy recovered(db.get(), &LocalDatabase::recovered);
    await(db->open());
    ASSERT_TRUE(db->available());
    ASSERT_EQ(recovered.size(), 1);
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(recovered.first().first().toString().contains(aside.first())) << recovered.first().first().toString().toStdString();
    QFile kept(folder.filePath(QStringLiteral("data/") + aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    if (!bytes.isEmpty()) EXPECT_EQ(kept.readAll(), bytes);
    EXPECT_EQ(pragma(*db, QStringLiteral("user_version")).toInt(), LocalDatabase::kSchemaVersion);
    EXPECT_EQ(await(SavedFilesRepository(db).count({})), 0);
}

// Start-up no longer opens the file: whoever asks first, a query or open(), opens it once, and a
// damaged file found that way is told all the same.
TEST_F(LocalDatabaseTest, TheFirstQueryOpensTheFileOnceAndADamagedOneIsStillTold) {
    writeFile(QByteArray(4096, 'x'));
    auto db = std::make_shared<LocalDatabase>(path());
    QSignalSpy recovered(db.get(), &LocalDatabase::recovered);
    // No open() comes first: this count opens the file, finds no SQLite database in it and still
    // answers 0 from the new one.
    EXPECT_EQ(await(SavedFilesRepository(db).count({})), 0);
    EXPECT_TRUE(db->available());
    // The signal may reach this thread later than the query's answer, so it is waited for, up to
    // five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recovered.size() == 1; }, 5000));
    // Opened already: a later open() neither starts over nor moves the new file aside.
    await(db->open());
    EXPECT_EQ(await(SavedFilesRepository(db).count({})), 0);
    EXPECT_EQ(recovered.size(), 1);
    EXPECT_EQ(asideFiles().size(), 1);
}

QByteArray newerSchema(const QString& path) {
    {
        // The inner block destroys c and the query before removeDatabase below, because Qt wants
        // no connection or query still using the name when it is removed.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        c.setDatabaseName(path);
        c.open();
        QSqlQuery(c).exec(QStringLiteral("PRAGMA user_version = 99"));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    // Leaves only the returned bytes, so the test lays down the file itself, as it does for the
    // other cases.
    QFile::remove(path);
    return bytes;
}

// The cut header needs an explicit length because the text holds zero bytes: 16 for the format
// name with its zero, 2 more, and the literal's own closing zero make 19. SQLite's header takes
// 100 bytes, so the file cannot be read as a database.
INSTANTIATE_TEST_SUITE_P(
    LocalDatabase, DamagedFile,
    ::testing::Values(DamageCase{"not_a_database", [](const QString&) { return QByteArray(4096, 'x'); }},
                      DamageCase{"header_cut_short",
                                 [](const QString&) { return QByteArray("SQLite format 3\0\x10\0", 19); }},
                      DamageCase{"written_by_a_newer_version", newerSchema}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalDatabaseTest, WithoutAPlaceForTheFileQueriesFailInWordsAndNothingCrashes) {
    // A regular file now stands at path(), so no folder can be made below it for the database
    // opened next.
    writeFile("a file where the folder should be");
    auto db = opened(path() + QStringLiteral("/inside/kestrova.sqlite"));
    EXPECT_FALSE(db->available());
    SavedFilesRepository repo(db);
    try {
        await(repo.count({}));
        FAIL() << "a query without a database succeeded";
    } catch (const DatabaseError& error) {
        // await passes on the exception thrown by the query. Only DatabaseError is caught, so
        // another type would fail the test.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("本地记录读取失败，请重试。"));
    }
}

// ---- saved-file records ----

class SavedFilesTest : public LocalDatabaseTest {
protected:
    void SetUp() override {
        LocalDatabaseTest::SetUp();
        db = opened(path());
        repo = std::make_unique<SavedFilesRepository>(db);
    }
    // Writes only a record; the file it names is not created here. The returned id is what
    // remove() takes.
    qint64 add(const QString& product, const QString& platform, const QString& kind, const QDateTime& at) {
        SavedFileRecord record;
        record.productName = product;
        record.platform = platform;
        record.kind = kind;
        record.savedAt = at;
        record.path = folder.filePath(product + QStringLiteral(".jpg"));
        return await(repo->add(record));
    }
    QStringList products(SavedFilesQuery query) {
        QStringList names;
        for (const auto& r : await(repo->list(query))) names << r.productName;
        return names;
    }

    // Destroyed before the base class's folder, so the test lets go of the repository and the
    // database while the folder still exists.
    std::shared_ptr<LocalDatabase> db;
    std::unique_ptr<SavedFilesRepository> repo;
};

TEST_F(SavedFilesTest, ARecordComesBackWhole) {
    const QByteArray bytes("written bytes");
    SavedFileRecord record = describeSavedFile(QStringLiteral("/tmp/主图.jpg"), bytes, QSize(800, 800),
                                               builtInExportPresets().at(2));
    record.productId = QStringLiteral("p1");
    record.productName = QStringLiteral("冷萃咖啡");
    record.kind = QStringLiteral("主图");
    record.platform = QStringLiteral("jd");
    record.templateName = QStringLiteral("默认场景");
    record.assetId = QStringLiteral("a1");
    record.jobId = QStringLiteral("j1");
    record.savedAt = QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch());
    // The id from add() is put into the record, so the comparison below covers it as well.
    record.id = await(repo->add(record));
    EXPECT_GT(record.id, 0);
    const auto listed = await(repo->list({}));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first(), record);
    EXPECT_EQ(listed.first().sha256,
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(listed.first().presetSummary, QStringLiteral("800 × 800 · JPEG · ≤ 1 MB"));
}

TEST_F(SavedFilesTest, NewestFirstFilteredAndSearchedWithTheTextTakenLiterally) {
    const QDateTime now = QDateTime::currentDateTime();
    // Added out of time order, so that newest first cannot come from the order of insertion.
    add(QStringLiteral("冷萃咖啡"), QStringLiteral("jd"), QStringLiteral("主图"), now.addDays(-10));
    add(QStringLiteral("咖啡杯"), QStringLiteral("taobao"), QStringLiteral("白底图"), now.addDays(-1));
    add(QStringLiteral("100%纯棉T恤"), QStringLiteral("jd"), QStringLiteral("海报"), now);
    add(QStringLiteral("Snack_Box"), QStringLiteral("amazon"), QStringLiteral("主图"), now.addSecs(-60));

    EXPECT_EQ(products({}), (QStringList{QStringLiteral("100%纯棉T恤"), QStringLiteral("Snack_Box"),
                                         QStringLiteral("咖啡杯"), QStringLiteral("冷萃咖啡")}));
    SavedFilesQuery q;
    q.productText = QStringLiteral("咖啡");
    EXPECT_EQ(products(q), (QStringList{QStringLiteral("咖啡杯"), QStringLiteral("冷萃咖啡")}));
    // % is a wildcard in SQL's LIKE; taken as one, it would match all four records.
    q.productText = QStringLiteral("%");
    EXPECT_EQ(products(q), QStringList{QStringLiteral("100%纯棉T恤")}) << "a typed % is a letter";
    q.productText = QStringLiteral("k_b");
    EXPECT_EQ(products(q), QStringList{QStringLiteral("Snack_Box")}) << "any case; _ is a letter";
    // The quote stays part of the searched text: nothing matches, and the count of 4 shows the
    // table is still there.
    q.productText = QStringLiteral("'; DROP TABLE saved_files; --");
    EXPECT_TRUE(products(q).isEmpty());
    EXPECT_EQ(await(repo->count({})), 4);

    // Both conditions must hold: two records are jd and two are 主图, but only one is both.
    SavedFilesQuery byPlatform;
    byPlatform.platform = QStringLiteral("jd");
    byPlatform.kind = QStringLiteral("主图");
    EXPECT_EQ(products(byPlatform), QStringList{QStringLiteral("冷萃咖啡")});
    SavedFilesQuery lastWeek;
    // The last day counts in full: the ten-day-old record falls out and today's stay in, which
    // leaves 3 of 4.
    lastWeek.from = now.date().addDays(-7);
    lastWeek.to = now.date();
    EXPECT_EQ(await(repo->count(lastWeek)), 3);
    SavedFilesQuery page;
    page.offset = 1;
    page.limit = 2;
    EXPECT_EQ(products(page), (QStringList{QStringLiteral("Snack_Box"), QStringLiteral("咖啡杯")}));
    // Each name comes once and in order: jd is on two records but listed a single time, and the
    // four records likewise have three kinds.
    EXPECT_EQ(await(repo->platforms()), (QStringList{QStringLiteral("amazon"), QStringLiteral("jd"), QStringLiteral("taobao")}));
    EXPECT_EQ(await(repo->kinds()).size(), 3);
}

TEST_F(SavedFilesTest, RemovingAndClearingTouchRecordsOnly) {
    // Named the way add() builds its path, so the record for 甲 points at this real file.
    QFile file(folder.filePath(QStringLiteral("甲.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture");
    file.close();
    const qint64 first = add(QStringLiteral("甲"), QString(), QStringLiteral("主图"), QDateTime::currentDateTime());
    add(QStringLiteral("乙"), QString(), QStringLiteral("主图"), QDateTime::currentDateTime());
    await(repo->remove(first));
    EXPECT_EQ(products({}), QStringList{QStringLiteral("乙")});
    await(repo->clear());
    EXPECT_EQ(await(repo->count({})), 0);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("甲.jpg"))));
}

}  // namespace
}  // namespace kestrova::testkit
