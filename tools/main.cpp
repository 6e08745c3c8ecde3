#include <iostream>
#include <string>
#include <vector>

#include "tools/ocr_command.h"

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return vireon::ocr::RunCommandLine(arguments, std::cout, std::cerr);
}
