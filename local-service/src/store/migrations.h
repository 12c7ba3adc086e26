#pragma once
#include "store/database.h"

namespace quenby::store {

// Brings the schema up to the newest numbered migration; each runs once, in its own transaction.
// Answers the schema version afterwards.
int migrate(Connection& connection);

}  // namespace quenby::store
