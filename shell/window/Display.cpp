/*
 * Works out from the environment which platform Qt will pick and keeps a reason when its display
 * is missing; a real connection is tried for X11 alone and stays open until Release.
 */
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

TDisplayProbe::TDisplayProbe() {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  // For "wayland;xcb" only "wayland" is examined; without a semicolon, find returns npos and
  // substr keeps the whole name.
  const std::string_view first = std::string_view(platform).substr(0, platform.find(';'));
  if (!first.empty() && !first.starts_with("xcb") && !first.starts_with("wayland")) {
    return;  // offscreen, minimal, vnc: no display server needed
  }
  if (first.starts_with("wayland")) {
    if (Environment("WAYLAND_DISPLAY").empty()) Reason = "WAYLAND_DISPLAY is not set";
    return;
  }
  const std::string display = Environment("DISPLAY");
  if (display.empty()) {
    Reason = "DISPLAY is not set";
    return;
  }
  Connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(Connection) != 0) {
    Release();
    Reason = "cannot connect to the X server at " + display;
  }
}

TDisplayProbe::~TDisplayProbe() { Release(); }

void TDisplayProbe::Release() {
  // xcb_disconnect also frees a connection that failed.
  if (Connection != nullptr) xcb_disconnect(Connection);
  // Null makes a repeated Release harmless, such as the destructor's after an explicit one.
  Connection = nullptr;
}
