// Password hashes in tests need not take the program's time; the program keeps its cost.
#include "library/PasswordRecord.h"

namespace {
[[maybe_unused]] const bool kLowered = (PasswordRecord::SetHashCost(1), true);
} // namespace
