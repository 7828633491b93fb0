// How handlers answer: JSON bodies, one-line JSON errors, and HttpError, which a handler throws
// to end a request with a 4xx (the route wrapper turns it into the answer).
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace httplib {
struct Response;
}

namespace server {

struct HttpError {
  int status;
  std::string message;
  nlohmann::json extra = nlohmann::json::object();  // more fields beside "error"
};

void replyJson(httplib::Response& res, int status, const nlohmann::json& body);
void replyError(httplib::Response& res, int status, std::string_view message,
                const nlohmann::json& extra = nlohmann::json::object());
// What the limits in front of the routes decided for a request (status 0: go on). A request with
// a body is read before it is answered, so the decision waits here for the route's wrapper.
struct EarlyAnswer {
  int status = 0;
  std::string message;
  int retryAfter = 0;
};
EarlyAnswer& pendingAnswer();  // per thread: each thread serves one request at a time
void answer(httplib::Response& res, const EarlyAnswer& early);

// The reason text for a status httplib set by itself (413 from its body limit, 404, ...).
std::string_view defaultReason(int status);

}  // namespace server
