// Times a window program's start-up: from the moment it is started to the
// moment its window is mapped on the X server. The program must catch SIGTERM
// once its own connection to the server exists (the window program and the
// bare window do); only then does the clock connect, so that until then the
// program is the server's only client, as under xvfb-run or in a kiosk. Then
// the program is ended with SIGTERM, and the next run waits a second for the
// server to reset after its last client.
//
// Usage: window_startup_clock RUNS PROGRAM...
// Runs each program RUNS times, alternating, in the working folder, and
// prints one line per run: the program's name and the milliseconds.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using TClockTime = std::chrono::steady_clock::time_point;

// True once process pid catches SIGTERM, false once it has ended.
bool WaitUntilCatchingTerm(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  for (;;) {
    std::ifstream status(path);
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) == 0) {
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        if (caught & (1ULL << (SIGTERM - 1))) return true;
      }
      if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return false;
    }
    if (!status.is_open() && ::kill(pid, 0) != 0) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

bool IsMappedTopLevel(xcb_connection_t* c, xcb_window_t window) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
}

// Waits until a top-level window that is not override-redirect is mapped.
bool WaitForMappedWindow() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  // Selected before the look at what is there, so nothing mapped in between is missed.
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
  bool found = false;
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()) && !found; ++i) {
      found = IsMappedTopLevel(c, children[i]);
    }
  }
  while (!found) {
    xcb_generic_event_t* event = xcb_wait_for_event(c);
    if (event == nullptr) break;
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      found = !map->override_redirect;
    }
    std::free(event);
  }
  xcb_disconnect(c);
  return found;
}

// One start of program; the milliseconds to its window, or a negative value.
double TimeOneStart(const char* program) {
  const TClockTime start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const char* name = std::strrchr(program, '/');
    ::execl(program, name ? name + 1 : program, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  double milliseconds = -1;
  if (WaitUntilCatchingTerm(pid) && WaitForMappedWindow()) {
    milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  for (int run = 0; run < runs; ++run) {
    for (int p = 2; p < argc; ++p) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const double milliseconds = TimeOneStart(argv[p]);
      const char* name = std::strrchr(argv[p], '/');
      std::printf("%s %.1f\n", name ? name + 1 : argv[p], milliseconds);
      std::fflush(stdout);
    }
  }
  return 0;
}
