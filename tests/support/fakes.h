#pragma once
#include <QMap>

#include <atomic>

#include "core/platform/clock.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/process_launcher.h"
#include "core/platform/key_value_store.h"
#include "core/platform/secure_store.h"
#include "core/platform/url_opener.h"

namespace kestrova::testkit {

// Preferences in memory; counts writes so tests can see how often something was stored.
class MemoryKeyValueStore : public KeyValueStore {
public:
    [[nodiscard]] std::optional<QVariant> value(const QString& key) const override {
        auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        return *it;
    }
    void setValue(const QString& key, const QVariant& value) override {
        ++writes;
        m_values.insert(key, value);
    }
    void remove(const QString& key) override {
        ++writes;
        m_values.remove(key);
    }
    [[nodiscard]] bool contains(const QString& key) const { return m_values.contains(key); }

    int writes = 0;

private:
    QMap<QString, QVariant> m_values;
};

// An encrypted store in memory, or one that fails on every call like a locked keyring.
class MemorySecureStore : public SecureStore {
public:
    explicit MemorySecureStore(bool failing = false) : failing(failing) {}

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (failing) throw SecureStoreError("encrypted store unavailable");
        auto it = m_values.find(key);
        if (it == m_values.end()) co_return std::nullopt;
        // A copy: QCoro moves from an lvalue of another type than the result.
        co_return std::optional<QString>(*it);
    }
    QCoro::Task<> write(QString key, QString value) override {
        if (failing) throw SecureStoreError("encrypted store unavailable");
        m_values.insert(key, value);
        written.append(value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        if (failing) throw SecureStoreError("encrypted store unavailable");
        m_values.remove(key);
        co_return;
    }
    [[nodiscard]] bool contains(const QString& key) const { return m_values.contains(key); }

    bool failing;
    // Every value ever written, in order (secrets audits look for them elsewhere).
    QStringList written;

private:
    QMap<QString, QString> m_values;
};

// A clock that stands still until moved.
class FakeClock : public Clock {
public:
    explicit FakeClock(std::chrono::microseconds start = std::chrono::microseconds{1'765'000'000'000'000})
        : m_now(start) {}
    [[nodiscard]] std::chrono::microseconds sinceEpoch() const override { return m_now; }
    void advance(std::chrono::microseconds by) { m_now += by; }
    void set(std::chrono::microseconds to) { m_now = to; }

private:
    std::chrono::microseconds m_now;
};

// Dialogs that answer what the test chose, without a window.
class FakeFileDialogs : public FileDialogs {
public:
    QCoro::Task<QStringList> openImages(QString, bool multiple) override {
        co_return multiple ? QStringList(images) : QStringList(images.mid(0, 1));
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QString) override { co_return std::optional<QString>(folder); }
    QCoro::Task<std::optional<QString>> saveFile(QString, QString suggestedName, QStringList) override {
        lastSuggestedName = suggestedName;
        co_return std::optional<QString>(savePath);
    }
    QStringList images;
    std::optional<QString> folder;
    std::optional<QString> savePath;
    QString lastSuggestedName;
};

// Records the programs it was asked to start and the exit it was asked for.
class FakeProcessLauncher : public ProcessLauncher {
public:
    [[nodiscard]] qint64 currentProcessId() const override { return 4242; }
    [[nodiscard]] bool startDetached(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        return startSucceeds;
    }
    void exit(int code) override { exitCode = code; }
    QList<std::pair<QString, QStringList>> started;
    bool startSucceeds = true;
    std::optional<int> exitCode;
};

// A browser and file manager that records what it was given and opens web addresses, files and
// folders unless told to refuse.
class FakeUrlOpener : public UrlOpener {
public:
    [[nodiscard]] bool open(const QUrl& url) override {
        opened.append(url);
        return accepts && isWebAddress(url);
    }
    [[nodiscard]] bool openFolder(const QString& path) override {
        openedFolders.append(path);
        return accepts;
    }
    [[nodiscard]] bool openFile(const QString& path) override {
        openedFiles.append(path);
        return accepts;
    }
    QList<QUrl> opened;
    QStringList openedFolders;
    QStringList openedFiles;
    bool accepts = true;
};

}  // namespace kestrova::testkit
