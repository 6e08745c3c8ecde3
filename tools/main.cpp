#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <iostream>
#include <string>
#include <vector>

#include "tools/ocr_command.h"

int main(int argc, char* argv[]) {
#if defined(__GLIBC__)
  // A screen's working copies (its pixels, their grid, the colour ids) are a few hundred
  // kilobytes each, above glibc's first mapping threshold, which rises only when some
  // mapped block happens to be freed: in a batch they were mapped, faulted in page by page
  // and unmapped again for every picture. Blocks up to 1 MB (both screens at 2x) now come
  // from the heap and are reused; a desktop capture's are still mapped and given back.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 2 << 20);
#endif
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto errorTerminal = isatty(STDERR_FILENO) == 1 ? vireon::batch::Terminal::Yes : vireon::batch::Terminal::No;
  return vireon::ocr::RunCommandLine(arguments, std::cout, std::cerr, errorTerminal);
}
