// The seed corpus of one fuzz target: each target's seeds file defines this
// function, usually with inputs made by the fixture library.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> orq_fuzz_seeds();
