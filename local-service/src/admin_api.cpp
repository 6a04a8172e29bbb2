// Test knobs: add and clear faults, expire every service token, choose how generations end.
// Plain JSON; never subject to faults.

#include <stdexcept>

#include "job_engine.h"
#include "routes.h"

namespace kestrova::local {

void addAdminRoutes(httplib::Server& server, ServiceContext& ctx) {
    // Body {"pattern": "api/health", "spec": "status:503;times:1"}, the same syntax as --fault.
    server.Post("/admin/faults", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const std::string pattern = requireText(body, "pattern");
        const std::string spec = requireText(body, "spec");
        FaultRule rule;
        try {
            rule = parseFault(pattern + "=" + spec);
        } catch (const std::invalid_argument& e) {
            throw ApiError(400, "INVALID_FAULT", e.what());
        }
        ctx.faults.add(rule);
        sendJson(res, Json{{"added", true}, {"pattern", rule.pattern}});
    });

    server.Delete("/admin/faults", [&ctx](const httplib::Request&, httplib::Response& res) {
        ctx.faults.clear();
        sendJson(res, Json{{"cleared", true}});
    });

    // Body {"outcome": "success" | "partial" | "fail"}; applies to jobs started from now on.
    server.Post("/admin/generation", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const auto outcome = parseOutcome(requireText(body, "outcome"));
        if (!outcome) throw ApiError(400, "INVALID_OUTCOME", "outcome must be success, partial or fail");
        ctx.engine->setOutcome(*outcome);
        sendJson(res, Json{{"outcome", outcomeName(*outcome)}});
    });

    // A product deleted from elsewhere (another device, the web console).
    server.Delete(R"(/admin/products/([A-Za-z0-9_-]+))", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.matches[1];
        const int removed = ctx.state.locked([&](ServiceData& data) {
            int count = 0;
            for (auto& [accountId, account] : data.accounts) {
                count += static_cast<int>(std::erase_if(account.products, [&](const ProductRecord& p) { return p.id == id; }));
            }
            return count;
        });
        sendJson(res, Json{{"removed", removed}});
    });

    server.Post("/admin/expire-tokens", [&ctx](const httplib::Request&, httplib::Response& res) {
        const int count = ctx.state.locked([&](ServiceData& data) {
            const TimePoint past = ctx.state.now() - std::chrono::seconds(1);
            for (auto& [token, session] : data.studioSessions) session.expiresAt = past;
            return static_cast<int>(data.studioSessions.size());
        });
        sendJson(res, Json{{"expired", count}});
    });
}

}  // namespace kestrova::local
