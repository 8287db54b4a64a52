#pragma once

#include <cstdint>
#include <string>

// A label followed by a whole number, e.g. formatNumber("Score: ", 1200).
std::string formatNumber(const std::string& prefix, int32_t value);
