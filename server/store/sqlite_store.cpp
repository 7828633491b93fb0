// Placeholder until the sqlite store lands: the interface links, opening it reports the store missing.
#include "server/store/store.h"

namespace server {
std::unique_ptr<Store> openSqliteStore(const std::string&) { throw StoreUnavailable("sqlite store: not built yet"); }
}  // namespace server
