// Scene templates of the image workbench and poster templates (the three poster types).

#include "catalogue.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

// Publishes two GET endpoints that turn the scene and poster template lists into JSON arrays. Each
// handler first resolves the caller's account under the state lock, then builds its list after the
// lock is released, since the templates come from sceneTemplates() and posterTemplates() and not
// from ServiceData. The handlers keep a reference to ctx, so it must outlive the server's use of
// them.
void addTemplateRoutes(httplib::Server& server, ServiceContext& ctx) {
    // "featured=true" lists the featured templates only.
    server.Get(apiPattern(wire::kSceneTemplatesPath),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   // The account returned here is not used; the call is made for its check, and a
                   // refusal thrown from it skips the rest of the handler.
                   ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                   // Exact match only: a missing parameter, "1" or "TRUE" gives the full list.
                   const bool featuredOnly = req.get_param_value("featured") == "true";
                   Json list = Json::array();
                   for (const SceneTemplate& t : sceneTemplates()) {
                       if (featuredOnly && !t.featured) continue;
                       list.push_back({{"id", t.id},
                                       {"name", t.name},
                                       {"category", t.category},
                                       {"platform", t.platform},
                                       {"description", t.description}});
                   }
                   sendData(res, list);
               });

    server.Get(apiPattern(wire::kPosterTemplatesPath),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                   Json list = Json::array();
                   for (const PosterTemplate& t : posterTemplates()) {
                       list.push_back({{"id", t.id},
                                       {"name", t.name},
                                       {"platform", t.platform},
                                       {"width", t.width},
                                       {"height", t.height},
                                       {"layout", t.layout}});
                   }
                   sendData(res, list);
               });
}

}  // namespace kestrova::local
