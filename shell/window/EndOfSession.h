#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the run when the user's session ends: the session manager's request,
// SIGTERM and SIGHUP. The signal handler only writes a byte to a pipe; the
// event loop reads it and ends the run through the ordinary end path.
class TEndOfSession : public QObject {
  Q_OBJECT

 public:
  explicit TEndOfSession(QObject* parent = nullptr);
  ~TEndOfSession() override;

 private:
  void SignalArrived();

  QSocketNotifier* Notifier = nullptr;
};
