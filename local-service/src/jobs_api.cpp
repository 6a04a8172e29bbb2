// The unified job list (image, copy and poster jobs) and cancelling a running job.

#include "job_engine.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

// The handlers keep a reference to ctx, so the context must outlive the server.
void addJobRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(apiPattern(wire::kJobsPath), [&ctx](const httplib::Request& req, httplib::Response& res) {
        // The rows are built under one lock and sent after it is released. An ApiError for a
        // missing login leaves the lambda and becomes the answer in the server's exception
        // handler.
        const Json list = ctx.state.locked([&](ServiceData& data) {
            const Account& account = ctx.requireStudioAccount(data, req);
            Json rows = Json::array();
            // Walks backwards, so the job stored last is listed first.
            for (auto it = account.jobs.rbegin(); it != account.jobs.rend(); ++it)
                rows.push_back(unifiedJobJson(account, *it));
            return rows;
        });
        sendPolledData(req, res, list, ctx.options.validators);
    });

    // The job ends at once; its runner notices, throws away what it made and charges nothing.
    server.Post(apiPattern(std::string(wire::kJobsPath) + "/{id}/" + wire::kCancelSuffix),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const std::string id = req.matches[1];
                    // The check and the change share one lock: a job finishing at the same moment
                    // is either cancelled here or answered with 409, not both.
                    const Json job = ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        JobRecord* found = findJob(account, id);
                        if (!found) throw ApiError(404, "JOB_NOT_FOUND", "任务不存在。");
                        if (!isRunning(found->status))
                            throw ApiError(409, "JOB_FINISHED", "任务已结束，无法取消。");
                        found->status = "CANCELLED";
                        found->currentStage = "任务已取消";
                        found->finishedAt = ctx.state.now();
                        return unifiedJobJson(account, *found);
                    });
                    // Called after the status is stored and the lock released, so a woken runner
                    // reads CANCELLED at once instead of sleeping out its wait.
                    ctx.engine->wake();
                    sendData(res, job);
                });
}

}  // namespace kestrova::local
