// Writes a made-up board for the benchmarks:
//
//   generate_board --seed S --records N --users FILE
//                  [--entries M --session FILE] [--work-file FILE]
//
// --users: the user file of N records; --session: a session data file of M
// entries against it; --work-file: the work file that the bulletin generator
// writes from that user file with the default levels (5 and 10).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/board_generator.h"

namespace {

constexpr const char* kUsage =
    "usage: generate_board --seed S --records N --users FILE"
    " [--entries M --session FILE] [--work-file FILE]\n";

std::map<std::string, std::string> ParseOptions(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; i += 2) {
    std::string name = argv[i];
    if (name.rfind("--", 0) != 0 || i + 1 >= argc) throw std::invalid_argument(kUsage);
    options[name.substr(2)] = argv[i + 1];
  }
  return options;
}

long Number(const std::map<std::string, std::string>& options, const std::string& name, long low,
            long high) {
  auto found = options.find(name);
  if (found == options.end()) throw std::invalid_argument(kUsage);
  char* end = nullptr;
  long value = std::strtol(found->second.c_str(), &end, 10);
  if (*end != '\0' || value < low || value > high) {
    throw std::invalid_argument("--" + name + " must be a number from " + std::to_string(low) +
                                " to " + std::to_string(high) + "\n");
  }
  return value;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path + "\n");
}

void Generate(const std::map<std::string, std::string>& options) {
  auto seed = static_cast<std::uint64_t>(Number(options, "seed", 0, 2147483647));
  int records = static_cast<int>(Number(options, "records", 1, 32767));
  auto users = bbs::bench::GenerateUsers(seed, records);
  if (options.count("users")) WriteFile(options.at("users"), bbs::bench::UserFileBytes(users));
  if (options.count("session")) {
    int entries = static_cast<int>(Number(options, "entries", 1, 1000000));
    WriteFile(options.at("session"), bbs::bench::SessionFileBytes(seed, entries, users));
  }
  if (options.count("work-file")) {
    WriteFile(options.at("work-file"), bbs::bench::WorkFileBytes(users));
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Generate(ParseOptions(argc, argv));
  } catch (const std::exception& error) {
    std::cerr << error.what();
    return 2;
  }
  return 0;
}
