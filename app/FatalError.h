#pragma once

#include <iostream>
#include <string>

// The one line a failure that ends the program leaves on the console, on the
// desktop and in the page alike.
inline void reportFatal(const std::string& what) { std::cout << "Exception caught: " << what << std::endl; }
