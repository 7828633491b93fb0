// Analytics events waiting for the server, in "analytics-queue.jsonl" in the data folder: one
// JSON object a line, exactly as the server takes it ({"id","name","params","time"}), appended
// as the game logs them and never changed in place. Sent events leave by a compaction that
// writes the lines still waiting to a new file and renames it over the queue, so a kill at any
// moment leaves either the old queue or the new one; events sent twice carry the same id, and
// the server counts an id once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/analytics_client.h"

namespace platform {

struct QueuedEvent {
  std::string id;
  std::string json;  // the line without its newline
};

class EventQueue {
 public:
  // Ids are "<run>-<sequence>": run is drawn at random for each queue object (a process), so
  // ids never repeat across runs of one installation without keeping a counter on disk.
  explicit EventQueue(std::string path);
  EventQueue(std::string path, std::string runId);

  // Appends the event (its name and parameters brought within the server's limits: see the
  // .cpp) and returns its id; "" when the name can never be accepted.
  std::string append(const std::string& name, const AnalyticsParams& params, std::int64_t time);
  // The oldest events, at most maxEvents of them and maxBytes of JSON together (at least one).
  // A torn or unreadable line (a kill during an append) is skipped.
  std::vector<QueuedEvent> oldest(std::size_t maxEvents, std::size_t maxBytes) const;
  // Compaction: rewrites the queue without the events with these ids.
  bool drop(const std::vector<std::string>& ids);
  // Events waiting (lines that read as events).
  std::size_t size() const;

  // {"events":[...]} for POST /v1/events.
  static std::string body(const std::vector<QueuedEvent>& events);
  // "<data dir>/analytics-queue.jsonl".
  static std::string defaultPath();

  // A queue larger than this drops its oldest events (the game never waits on the server, and
  // the disk must not fill while it is away).
  static constexpr std::size_t kMaxQueueBytes = std::size_t{4} << 20;

 private:
  std::vector<QueuedEvent> readAll() const;
  bool appendLine(const std::string& line);

  std::string path_;
  std::string runId_;
  std::uint64_t sequence_ = 0;
};

}  // namespace platform
