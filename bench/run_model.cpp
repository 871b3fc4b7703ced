// Runs the literal model as a program: run_model INPUT OUTPUT.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "literal_model.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(argv[2], std::ios::binary) << literal_model::run(input);
  return 0;
}
