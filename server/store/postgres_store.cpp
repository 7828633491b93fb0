// Placeholder until the postgres store lands: the interface links, opening it reports the store missing.
#include "server/store/store.h"

namespace server {
std::unique_ptr<Store> openPostgresStore(const std::string&, int) { throw StoreUnavailable("postgres store: not built yet"); }
}  // namespace server
