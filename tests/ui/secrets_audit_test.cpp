// No secret leaves the keyring: after a sign-in, a renewal, a paid generation and a logout, no token,
// SMS code or Authorization value is in any log line, QML warning or file the program wrote (the log
// files among them), and the preferences and log files are their owner's alone.
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include <httplib.h>

#include <gtest/gtest.h>

#include "app/bootstrap.h"
#include "core/errors/app_error.h"
#include "core/json/json.h"
#include "core/network/wire_contract.h"
#include "core/platform/key_value_store.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "data/repository/studio_repository.h"
#include "kestrova/local_service.h"
#include "support/fakes.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

constexpr const char* kCode = "482913";

class SecretsAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Everything the program may write goes below `home`.
        for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
            saved.append({name, qgetenv(name)});
            qputenv(name, home.filePath(QString::fromLatin1(name)).toUtf8());
            QDir().mkpath(home.filePath(QString::fromLatin1(name)));
        }
        local::Options options;
        options.smsCode = kCode;
        options.jobDuration = std::chrono::milliseconds(300);
        service = std::make_unique<local::LocalService>(options);
        service->start();
        // Development builds log every request: the most there is to leak.
        AppConfig config = AppConfig::fromEnvironmentName(QStringLiteral("development"));
        config.apiBaseUrl = QString::fromStdString(service->baseUrl());
        config.updateFeedUrl = QString::fromStdString(service->origin()) + QString::fromLatin1(wire::kUpdateFeedPath);
        prefsFile = home.filePath(QStringLiteral("XDG_CONFIG_HOME/kestrova-prefs.ini"));
        logFolder = home.filePath(QStringLiteral("XDG_DATA_HOME/logs"));
        startUp({std::make_shared<SettingsKeyValueStore>(prefsFile), secureStore, config,
                 home.filePath(QStringLiteral("XDG_DATA_HOME/kestrova.sqlite")), logFolder},
                started);
    }
    void TearDown() override {
        started.app.reset();
        started.container.reset();
        started.window.reset();
        started.log.reset();
        QCoreApplication::processEvents();
        if (service) service->stop();
        for (const auto& [name, value] : saved) {
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value);
        }
    }

    AccountController& account() const { return *started.container->read(accountControllerProvider); }
    // Every token the program has held: what the account controller holds now, and every token
    // ever written to the encrypted store (renewals included).
    void collectSecrets() {
        if (const auto& a = account().accountSession()) secrets << a->accessToken << a->refreshToken;
        if (const auto& s = account().studioSession()) secrets << s->token;
        for (const QString& value : secureStore->written) collectTokens(Json::parse(value.toStdString(), nullptr, false));
        secrets.removeAll(QString());
        secrets.removeDuplicates();
    }
    void collectTokens(const Json& json) {
        if (json.is_object()) {
            for (const auto& [key, value] : json.items()) {
                if (key.find("token") != std::string::npos && value.is_string()) secrets << qstr(value.get<std::string>());
                else collectTokens(value);
            }
        } else if (json.is_array()) {
            for (const auto& value : json) collectTokens(value);
        }
    }

    QTemporaryDir home;
    QList<std::pair<const char*, QByteArray>> saved;
    std::unique_ptr<local::LocalService> service;
    std::shared_ptr<MemorySecureStore> secureStore = std::make_shared<MemorySecureStore>();
    QString prefsFile;
    QString logFolder;
    StartedApp started;
    QStringList secrets;
};

TEST_F(SecretsAuditTest, NoSecretInLogsOrWrittenFiles) {
    LogCapture log;
    auto& a = account();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.initialized(); }, 10000));
    await(a.setPrivacyPolicyAccepted(true));
    ASSERT_TRUE(await(a.sendPhoneCode(QStringLiteral("13800001234"))));
    ASSERT_TRUE(await(a.verifyPhoneCode(QString::fromLatin1(kCode), QStringLiteral("13800001234"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.hasStudioSession(); }, 10000));
    collectSecrets();
    ASSERT_GE(secrets.size(), 3);

    // The service token expires under the program's feet: it renews, and the new token is a secret too.
    httplib::Client admin("127.0.0.1", service->port());
    ASSERT_TRUE(admin.Post("/admin/expire-tokens", "", "application/json"));
    auto studio = started.container->read(studioRepositoryProvider);
    ProjectInput input;
    input.name = QStringLiteral("桂花糕");
    input.category = QStringLiteral("食品饮料 / 烘焙糕点");
    const StudioProject product = await(studio->createProject(input));
    collectSecrets();
    CopyGenerationInput copy;
    copy.productId = product.id;
    copy.platform = QStringLiteral("xiaohongshu");
    copy.idempotencyKey = QStringLiteral("copy-1765000000000001");
    const StudioCopyJob job = await(studio->generateCopy(copy));
    ASSERT_TRUE(job.content);
    // A call the service refuses leaves its error text in the log.
    EXPECT_THROW(await(studio->deleteMaterial(QStringLiteral("no-such-material"))), ApiException);
    collectSecrets();
    ASSERT_GE(secrets.size(), 4) << "the renewal should have brought a new service token";

    await(a.logoutAccount());
    started.app.reset();
    QCoreApplication::processEvents();
    // The log file holds what the console showed, and is read below with every other file.
    AppLogger::instance().flush();
    {
        QFile logFile(QDir(logFolder).filePath(QStringLiteral("kestrova.log")));
        ASSERT_TRUE(logFile.open(QIODevice::ReadOnly)) << "no log file";
        const QByteArray logged = logFile.readAll();
        EXPECT_TRUE(logged.contains("HTTP 401")) << "the requests were not logged to the file";
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        EXPECT_EQ(logFile.permissions() & others, QFileDevice::Permissions()) << "log file readable by others";
    }

    QStringList needles = secrets;
    needles << QString::fromLatin1(kCode) << QStringLiteral("Bearer ") << QStringLiteral("Authorization");
    const QStringList lines = log.lines();
    // Requests were logged, renewal and refusal included: there was something to leak.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("HTTP 401")); }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("HTTP 404")); }));
    for (const QString& line : lines) {
        for (const QString& needle : needles) {
            EXPECT_FALSE(line.contains(needle, Qt::CaseInsensitive)) << "log line holds a secret: " << line.toStdString();
        }
    }

    // Every file written below the test's home, the preferences among them.
    int files = 0;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        ++files;
        for (const QString& needle : needles) {
            EXPECT_FALSE(bytes.contains(needle.toUtf8())) << path.toStdString() << " holds " << needle.left(6).toStdString();
        }
    }
    EXPECT_GE(files, 1);
    ASSERT_TRUE(QFile::exists(prefsFile));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile(prefsFile).permissions() & others, QFileDevice::Permissions()) << "preferences readable by others";
}

}  // namespace
}  // namespace kestrova::testkit
