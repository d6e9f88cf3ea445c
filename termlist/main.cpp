// termlist: lists the keywords of a textbase into a new text file.
#include <iostream>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/process.h"
#include "termlist/termlist_main.h"

int main(int argc, char** argv) {
  orq::platform::ignore_file_size_signal();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return orq::termlist::termlist_main(orq::platform::default_env(), args, std::cout);
}
