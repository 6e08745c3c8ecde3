#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/ocr_command.h"

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto errorTerminal = isatty(STDERR_FILENO) == 1 ? vireon::batch::Terminal::Yes : vireon::batch::Terminal::No;
  return vireon::ocr::RunCommandLine(arguments, std::cout, std::cerr, errorTerminal);
}
