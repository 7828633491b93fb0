// The leaderboard page.
#include "server/leaderboard_page.h"

namespace server {

std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string leaderboardPage(const std::vector<BoardTable>& boards) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Flumo leaderboards</title><style>"
      "body{font-family:system-ui,sans-serif;margin:2em auto;max-width:52em;padding:0 1em;color:#1b2a3a}"
      "h1{font-size:1.6em}main{display:flex;flex-wrap:wrap;gap:2em}section{flex:1;min-width:18em}"
      "table{border-collapse:collapse;width:100%}th,td{padding:.3em .6em;border-bottom:1px solid #dde}"
      "th{text-align:left;background:#eef3f8}td.n{text-align:right;font-variant-numeric:tabular-nums}"
      "p.empty{color:#667}"
      "</style></head><body><h1>Flumo leaderboards</h1><main>\n";
  for (const BoardTable& board : boards) {
    html += "<section><h2>" + htmlEscape(board.title) + "</h2>\n";
    if (board.entries.empty()) {
      html += "<p class=\"empty\">No scores yet.</p>";
    } else {
      html += "<table><thead><tr><th>Rank</th><th>Player</th><th>Value</th></tr></thead><tbody>\n";
      for (const LeaderboardEntry& e : board.entries) {
        html += "<tr><td class=\"n\">" + std::to_string(e.rank) + "</td><td>" +
                htmlEscape(e.name ? *e.name : e.publicId) + "</td><td class=\"n\">" + std::to_string(e.value) +
                "</td></tr>\n";
      }
      html += "</tbody></table>";
    }
    html += "</section>\n";
  }
  html += "</main></body></html>\n";
  return html;
}

}  // namespace server
