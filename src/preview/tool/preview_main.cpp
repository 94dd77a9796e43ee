// torb-preview: draws a captured printer file as the printer would print it.
#include <iostream>
#include <string>
#include <vector>

#include "preview/preview_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return torb::preview::RunPreviewCommand(args, std::cin, std::cout, std::cerr);
}
