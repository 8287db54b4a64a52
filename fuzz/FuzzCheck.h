#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property is a finding just like a crash: say which one and abort,
// so that libFuzzer stops and keeps the input that broke it.
[[noreturn]] inline void fuzzCheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : fuzzCheckFailed(#condition, __FILE__, __LINE__))
