// CORS headers and preflight answers.
#include "server/cors.h"

#include <httplib.h>

#include <algorithm>

namespace server {

bool Cors::allowed(const std::string& origin) const {
  return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

void Cors::apply(const httplib::Request& req, httplib::Response& res) const {
  const std::string origin = req.get_header_value("Origin");
  if (!origins_.empty()) res.set_header("Vary", "Origin");
  if (!allowed(origin)) return;
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Expose-Headers", "Retry-After");
}

void Cors::preflight(const httplib::Request& req, httplib::Response& res) const {
  const std::string origin = req.get_header_value("Origin");
  if (!allowed(origin)) {
    res.status = 403;
    res.set_content(R"({"error":"origin not allowed"})", "application/json");
    return;
  }
  // The allow-origin header is already there: apply() runs on every request, this one included
  // (a second copy makes browsers refuse the preflight).
  res.status = 204;
  res.set_header("Access-Control-Allow-Methods", "GET, POST");
  res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
  res.set_header("Access-Control-Max-Age", "600");
}

}  // namespace server
