// Cross-origin access for the browser build: only origins named with --cors-origin (exact match)
// get Access-Control-Allow-Origin; a preflight from any other origin is refused.
#pragma once
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace server {

class Cors {
 public:
  explicit Cors(std::vector<std::string> origins) : origins_(std::move(origins)) {}

  // Adds the allow headers when the request's Origin is configured.
  void apply(const httplib::Request& req, httplib::Response& res) const;
  // Answers an OPTIONS preflight: 204 for a configured origin, 403 otherwise (after apply()).
  void preflight(const httplib::Request& req, httplib::Response& res) const;

 private:
  bool allowed(const std::string& origin) const;
  std::vector<std::string> origins_;
};

}  // namespace server
