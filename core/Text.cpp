/*
 * Appends the value's decimal digits, with a minus sign if negative.
 */
#include "core/Text.h"

std::string formatNumber(const std::string& prefix, int32_t value) { return prefix + std::to_string(value); }
