// The storage schema as numbered migrations, written once per SQL dialect. A store applies, at
// open and in one transaction, every migration above the highest number in its schema_version
// table; the logical schema is the same on both.
#pragma once
#include <span>

namespace server {

struct Migration {
  int version;
  const char* sqlite;    // one or more statements
  const char* postgres;  // the same tables in PostgreSQL's words
};

std::span<const Migration> migrations();

}  // namespace server
