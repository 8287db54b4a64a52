/*
 * Holds one process-wide Settings; choosing replaces it whole, bindings included.
 */
#include "core/PlayerSettings.h"

namespace playerSettings {

namespace {

Settings inForce;

} // namespace

const Settings& current() { return inForce; }

void choose(const Settings& chosen) { inForce = chosen; }

} // namespace playerSettings
