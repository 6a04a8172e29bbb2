#pragma once
// What a page's polls asked and what its lists told their views, for tests of conditional polls.
#include <QAbstractItemModel>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/network/http_exchange.h"
#include "kestrova/local_service.h"

namespace kestrova::testkit {

// The statuses the stand-in answered GETs of one path with, in order (counted on its threads).
class AnswerLog {
public:
    // Records every GET of `path` (as the stand-in sees it, "/api/jobs") from now on.
    static std::shared_ptr<AnswerLog> of(local::Options& options, std::string path) {
        auto log = std::make_shared<AnswerLog>();
        options.onAnswered = [log, path = std::move(path)](const std::string& method, const std::string& answered,
                                                           int status, std::size_t) {
            if (method != "GET" || answered != path) return;
            std::lock_guard guard(log->m_lock);
            log->m_statuses.push_back(status);
        };
        return log;
    }
    [[nodiscard]] int count() {
        std::lock_guard guard(m_lock);
        return int(m_statuses.size());
    }
    [[nodiscard]] std::vector<int> since(int first) {
        std::lock_guard guard(m_lock);
        return {m_statuses.begin() + std::min<std::size_t>(std::size_t(first), m_statuses.size()), m_statuses.end()};
    }

private:
    std::mutex m_lock;
    std::vector<int> m_statuses;
};

// Counts every row a list told its views about: inserted, removed, changed or reset.
class RowNotices {
public:
    void watch(QAbstractItemModel* model) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            QObject::connect(model, signal, [this] { ++rows; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this] { ++rows; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++rows; });
    }
    int rows = 0;
};

// A page's fixture against a stand-in with validators or without (the test's parameter), its
// polls of `path` logged. Jobs run for 100 ms.
template <class Fixture>
class ConditionalPollOf : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    explicit ConditionalPollOf(std::string path) : m_path(std::move(path)) {
        this->jobDuration = std::chrono::milliseconds(100);
    }
    void configure(local::Options& options) override {
        Fixture::configure(options);
        options.validators = this->GetParam();
        reads = AnswerLog::of(options, m_path);
    }
    // `more` polls answered, the last one applied.
    void waitForReads(int more) {
        const int target = reads->count() + more;
        Fixture::waitUntil([&] { return reads->count() >= target; });
        Fixture::waitUntil([] { return exchangesInFlight() == 0; });
    }
    // What a poll of an unchanged list is answered with.
    [[nodiscard]] int quietStatus() const { return this->GetParam() ? 304 : 200; }

    std::shared_ptr<AnswerLog> reads;

private:
    std::string m_path;
};

inline std::string validatorsName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "WithValidators" : "WithoutValidators";
}

}  // namespace kestrova::testkit
