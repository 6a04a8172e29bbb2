// Reading the unified job list: 10,000 jobs from one JSON text, parsed alone and parsed then read
// into records. The record layer should add at most 50 % to the parse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/json/json.h"
#include "data/domain/studio_models.h"

namespace {

using kestrova::Json;

constexpr int kJobs = 10'000;

// A job list as the service sends it: finished and running jobs, dates with and without zone.
const std::string& jobListText() {
    static const std::string text = [] {
        static const char* const statuses[] = {"SUCCESS",   "PARTIAL_SUCCESS", "FAILED",
                                               "CANCELLED", "PROCESSING",      "PENDING"};
        Json jobs = Json::array();
        for (int i = 0; i < kJobs; ++i) {
            const char* status = statuses[i % 6];
            Json job = Json::object();
            job["id"] = "job_" + std::to_string(100000 + i);
            job["job_kind"] = i % 3 == 0 ? "PRODUCT_COPY" : "PRODUCT_IMAGE";
            job["product_name"] = "真空保温杯 " + std::to_string(i % 50);
            job["status"] = status;
            job["current_stage"] = i % 6 < 4 ? "任务已完成" : "渲染第 2 张商品图";
            job["public_engine_name"] = "Kestrova 自研算法引擎";
            job["summary"] = "主图组 · 白底图 2 张，场景图 2 张，成功 " + std::to_string(i % 5) + "/4 张";
            const int minute = i % 60;
            char started[40];
            std::snprintf(started, sizeof started,
                          i % 2 ? "2024-05-01T08:%02d:15.250+08:00" : "2024-05-01 08:%02d:15", minute);
            job["started_at"] = started;
            if (i % 6 < 4) {
                char finished[40];
                std::snprintf(finished, sizeof finished, "2024-05-01T09:%02d:40Z", minute);
                job["finished_at"] = finished;
            } else {
                job["finished_at"] = nullptr;
            }
            jobs.push_back(std::move(job));
        }
        return jobs.dump();
    }();
    return text;
}

void parseOnly(benchmark::State& state) {
    const std::string& text = jobListText();
    for (auto _ : state) {
        Json parsed = Json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}

void parseAndRead(benchmark::State& state) {
    const std::string& text = jobListText();
    for (auto _ : state) {
        const Json parsed = Json::parse(text);
        auto jobs = kestrova::recordsFromArray<kestrova::StudioUnifiedJob>(parsed);
        benchmark::DoNotOptimize(jobs);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}

// The record layer alone, on an already parsed document.
void readOnly(benchmark::State& state) {
    const Json parsed = Json::parse(jobListText());
    for (auto _ : state) {
        auto jobs = kestrova::recordsFromArray<kestrova::StudioUnifiedJob>(parsed);
        benchmark::DoNotOptimize(jobs);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(parseAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(readOnly)->Unit(benchmark::kMillisecond);

// Prints the usual table, then records per second and the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds[run.run_name.function_name].push_back(run.cpu_accumulated_time /
                                                              double(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // CPU seconds per iteration of each repetition: the machine may be busy with other work.
    std::map<std::string, std::vector<double>> seconds;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Repetitions interleaved at random, so a busy moment of the machine hits both sides alike;
    // flags given on the command line come later and win.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string minTime = "--benchmark_min_time=0.5";
    args.push_back(repetitions.data());
    args.push_back(interleaving.data());
    args.push_back(minTime.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto parse = reporter.seconds.find("parseOnly");
    const auto read = reporter.seconds.find("parseAndRead");
    if (parse == reporter.seconds.end() || read == reporter.seconds.end()) return 0;
    const double parseTime = median(parse->second);
    const double readTime = median(read->second);
    const double ratio = readTime / parseTime;
    std::printf("\n%d unified jobs, %zu bytes of JSON; medians of %zu repetitions, CPU time\n", kJobs,
                jobListText().size(), parse->second.size());
    std::printf("parse into ordered_json only:   %8.2f ms  %12.0f records/s\n", parseTime * 1e3,
                kJobs / parseTime);
    std::printf("parse and read into records:    %8.2f ms  %12.0f records/s\n", readTime * 1e3,
                kJobs / readTime);
    std::printf("ratio (parse + read) / parse:   %8.3f  (record layer adds %.1f %%; goal: at most 50 %%)\n",
                ratio, (ratio - 1.0) * 100.0);
    return 0;
}
