#pragma once

#include <string>

struct xcb_connection_t;

// TDisplayProbe asks whether Qt will find a screen, since Qt aborts the
// process when its platform cannot connect. It holds its connection until
// Release: an X server with no other client resets when its last client
// leaves, and Qt's own connection would then wait for the reset or be
// refused. Release it once the QApplication exists.
class TDisplayProbe {
 public:
  TDisplayProbe();
  ~TDisplayProbe();
  TDisplayProbe(const TDisplayProbe&) = delete;
  TDisplayProbe& operator=(const TDisplayProbe&) = delete;

  bool Available() const { return Reason.empty(); }
  // Why there is no display ("DISPLAY is not set", ...); empty when there is.
  const std::string& Why() const { return Reason; }
  void Release();

 private:
  xcb_connection_t* Connection = nullptr;
  std::string Reason;
};
