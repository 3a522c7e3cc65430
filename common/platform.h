// What a program run is given of the platform, passed in so tests can stand in.
#pragma once

namespace bbs {

class Clock;
class CommandInterpreter;
class Console;
class FileSystem;

struct Platform {
  FileSystem& file_system;
  Clock& clock;
  Console& console;
  CommandInterpreter& interpreter;
};

}  // namespace bbs
