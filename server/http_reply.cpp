// JSON answers.
#include "server/http_reply.h"

#include <httplib.h>

namespace server {

void replyJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // Replacing invalid UTF-8 keeps dump() from throwing; everything stored was validated anyway.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void replyError(httplib::Response& res, int status, std::string_view message, const nlohmann::json& extra) {
  nlohmann::json body = {{"error", std::string(message)}};
  for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
  replyJson(res, status, body);
}

EarlyAnswer& pendingAnswer() {
  thread_local EarlyAnswer pending;
  return pending;
}

void answer(httplib::Response& res, const EarlyAnswer& early) {
  if (early.retryAfter > 0) res.set_header("Retry-After", std::to_string(early.retryAfter));
  replyError(res, early.status, early.message);
}

std::string_view defaultReason(int status) {
  switch (status) {
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 408: return "request timeout";
    case 411: return "Content-Length required";
    case 413: return "body too large";
    case 414: return "uri too long";
    case 416: return "range not satisfiable";
    case 429: return "rate limited";
    case 503: return "storage unavailable";
    default: return status < 500 ? "bad request" : "internal error";
  }
}

}  // namespace server
