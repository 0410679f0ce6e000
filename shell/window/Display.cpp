#include "shell/window/Display.h"

#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool DisplayAvailable(std::string& reason) {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  const std::string_view first = std::string_view(platform).substr(0, platform.find(';'));
  if (!first.empty() && !first.starts_with("xcb") && !first.starts_with("wayland")) {
    return true;  // offscreen, minimal, vnc: no display server needed
  }
  if (first.starts_with("wayland")) {
    if (!Environment("WAYLAND_DISPLAY").empty()) return true;
    reason = "WAYLAND_DISPLAY is not set";
    return false;
  }
  const std::string display = Environment("DISPLAY");
  if (display.empty()) {
    reason = "DISPLAY is not set";
    return false;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) {
    reason = "cannot connect to the X server at " + display;
    return false;
  }
  return true;
}
