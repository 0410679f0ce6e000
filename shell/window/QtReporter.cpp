/*
 * Shows each report as a modal box, or takes a path without Qt widgets when HaveDisplay is false.
 * The flag is read afresh on every call, so DisplayLost affects the next report.
 */
#include "shell/window/QtReporter.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>

TQtReporter::TQtReporter(bool haveDisplay, std::string applicationTitle)
    : HaveDisplay(haveDisplay), Title(std::move(applicationTitle)) {}

namespace {

// A box without a parent: Qt centres it on the screen, and application
// modality keeps the main window from taking input while it is open.
int ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  // Runs a nested event loop, so the caller resumes only after the box is closed.
  return box.exec();
}

}  // namespace

void TQtReporter::Warning(const std::string& text) {
  if (!HaveDisplay) {
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
    return;
  }
  ShowBox(QMessageBox::Warning, QStringLiteral("Warning"), QString::fromStdString(text));
}

void TQtReporter::ErrorBox(const IoError& error) {
  const std::string message = MessageWithFullStop(IoErrorMessage(error.Code));
  // Comes before the display check and the blocking box, so the failure is logged in both cases
  // and without waiting for the user.
  LogFailure(error);
  if (!HaveDisplay) return;
  ShowBox(QMessageBox::Critical, QString::fromStdString(Title), QString::fromStdString(message));
}

void TQtReporter::FatalReport(const IoError& error) {
  const std::string text = FatalReportText(error.Where);
  if (!HaveDisplay) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  ShowBox(QMessageBox::NoIcon, QStringLiteral("Error"), QString::fromStdString(text));
}
