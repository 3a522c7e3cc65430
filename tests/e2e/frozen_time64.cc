// The frozen clock for the programs of a 32-bit cross build under the
// emulator, preloaded beside libfaketime (run_program.sh.in). Built with
// 64-bit seconds, the programs read the clock through the C library's 64-bit
// entry (__clock_gettime64), which this libfaketime does not replace: here
// it gives the time FAKETIME names ("YYYY-MM-DD HH:MM:SS", local time, the
// form the tests freeze the clock with) on the wall clocks, with zero
// nanoseconds, and passes every other clock and every other FAKETIME on to
// the C library. Dates after 2038 are frozen too.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

static_assert(sizeof(time_t) == 8, "built with 64-bit seconds");

using ClockReader = int (*)(clockid_t, timespec*);

struct Frozen {
  bool frozen = false;
  time_t seconds = 0;
};

Frozen ReadFakeTime() {
  Frozen result;
  const char* text = std::getenv("FAKETIME");
  tm local{};
  char rest = 0;
  if (text == nullptr ||
      std::sscanf(text, "%d-%d-%d %d:%d:%d%c", &local.tm_year, &local.tm_mon, &local.tm_mday,
                  &local.tm_hour, &local.tm_min, &local.tm_sec, &rest) != 6) {
    return result;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  result.seconds = std::mktime(&local);
  result.frozen = true;
  return result;
}

// This library's own entry leaves the preload list once it is loaded, so
// that a host program the guest starts (a COMSPEC stand-in) is not offered a
// library of another architecture.
__attribute__((constructor)) void LeaveThePreloadList() {
  const char* preload = std::getenv("LD_PRELOAD");
  Dl_info self{};
  if (preload == nullptr || dladdr(reinterpret_cast<void*>(&LeaveThePreloadList), &self) == 0) {
    return;
  }
  std::string list = preload;
  const std::size_t at = list.find(self.dli_fname);
  if (at == std::string::npos) return;
  list.erase(at, std::strlen(self.dli_fname));
  setenv("LD_PRELOAD", list.c_str(), 1);
}

}  // namespace

extern "C" int __clock_gettime64(clockid_t clock, timespec* now) {
  static const Frozen frozen = ReadFakeTime();
  if (frozen.frozen && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
    now->tv_sec = frozen.seconds;
    now->tv_nsec = 0;
    return 0;
  }
  static const auto next = reinterpret_cast<ClockReader>(dlsym(RTLD_NEXT, "__clock_gettime64"));
  return next(clock, now);
}
