/*
 * Checks the modal message boxes of TQtReporter against fixed titles, texts, icons and buttons. A
 * modal box holds up its caller until it closes, so the tests raise it inside WatchForBox, whose
 * timer fires in the box's own event loop, copies the box into a TSeenBox and closes it. The
 * comparisons then run on the copy. One test reaches the reporter through a click on the form's
 * Button1, the other two call it directly.
 */
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "generator/TaskCode.h"
#include "shell/files/IoError.h"
#include "shell/state/ProgramState.h"
#include "shell/window/QtReporter.h"
#include "shell/window/QuestUnit1.h"
#include "shell/window/TEdit.h"
#include "tests/support/DataFiles.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TempFolder.h"

namespace {

// What a message box looked like while it was open.
struct TSeenBox {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;
  bool OkIsDefaultAndEscape = false;
  bool ApplicationModal = false;
  QPoint Centre;
};

// Runs show while watching for a modal message box; records the first one
// and closes it with Enter, as a user would.
std::optional<TSeenBox> WatchForBox(const std::function<void()>& show) {
  std::optional<TSeenBox> seen;
  // show blocks while a box is open, so only a timer served by the box's nested event loop can
  // look at it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks before a box is up do nothing, and so do ticks after the first one is recorded: a
    // second box would stay open and show would not return.
    if (box == nullptr || seen) return;
    TSeenBox s;
    s.Title = box->windowTitle();
    s.Text = box->text();
    s.Icon = box->icon();
    // Drops the mnemonic mark, so "&OK" and "OK" both compare as "OK".
    for (QAbstractButton* button : box->buttons()) s.Buttons << button->text().remove('&');
    s.OkIsDefaultAndEscape =
        box->defaultButton() == box->button(QMessageBox::Ok) && box->escapeButton() == box->button(QMessageBox::Ok);
    s.ApplicationModal = box->windowModality() == Qt::ApplicationModal;
    s.Centre = box->frameGeometry().center();
    seen = s;
    // Return presses the default button; everything needed from the box has been copied by now.
    QTest::keyClick(box, Qt::Key_Return);
  });
  poll.start(20);
  show();
  // Empty when show returned without a box having been seen.
  return seen;
}

QPoint ScreenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

}  // namespace

class TQtReporterTest : public QObject {
  Q_OBJECT

 private slots:
  void WarningForMalformedCodeAndTheActionGoesOn_data();
  void WarningForMalformedCodeAndTheActionGoesOn();
  void ErrorBoxUnderTheApplicationsTitle();
  void FatalReportHasNoIcon();
};

void TQtReporterTest::WarningForMalformedCodeAndTheActionGoesOn_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("warning");
  // Positions count from 1: the "a" of "12a" is the third character.
  QTest::newRow("malformed") << "12a"
                             << "Error at position: 3";
  // Three blanks and no digit give position 4, one past the end.
  QTest::newRow("blanks only") << "   "
                               << "Error at position: 4";
  // An empty warning tells the test to expect no box.
  QTest::newRow("well formed") << "23"
                               << "";
}

void TQtReporterTest::WarningForMalformedCodeAndTheActionGoesOn() {
  QFETCH(QString, code);
  QFETCH(QString, warning);
  // Declared before state, so the folder is removed only after state has been destroyed.
  TTempFolder folder;
  CopySampleDataFiles(folder);
  TProgramState state;
  OpenProgramFiles(state);
  TFixedClock clock;
  TQtReporter reporter(true, "quest");
  TForm1 form(state, clock, reporter);
  form.show();
  form.Edit2->setText(code);

  const auto seen = WatchForBox([&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
  if (warning.isEmpty()) {
    QVERIFY2(!seen, "no warning for a code that converts");
  } else {
    QVERIFY(seen);
    QCOMPARE(seen->Title, QStringLiteral("Warning"));
    QCOMPARE(seen->Text, warning);
    QCOMPARE(seen->Icon, QMessageBox::Warning);
    QCOMPARE(seen->Buttons, QStringList{"OK"});
    QVERIFY(seen->OkIsDefaultAndEscape);
    QVERIFY(seen->ApplicationModal);
    // Allows 4 pixels in x and y together, for example 2 each way.
    QVERIFY((seen->Centre - ScreenCentre()).manhattanLength() <= 4);
  }
  // Checked for every row: a warning must not stop the save or alter the stored code.
  QVERIFY2(form.Label4->isVisible(), "the action ran to its end");
  QVERIFY(!form.Button1->isEnabled());
  QCOMPARE(QString::fromStdString(state.TaskCodeText), code);
}

void TQtReporterTest::ErrorBoxUnderTheApplicationsTitle() {
  TQtReporter reporter(true, "quest");
  const IoError error(kFileNotFound, "SkipBlanksAtEnd", "massiv2.txt", 0);
  const auto seen = WatchForBox([&] { reporter.ErrorBox(error); });
  QVERIFY(seen);
  QCOMPARE(seen->Title, QStringLiteral("quest"));
  QCOMPARE(seen->Text, QStringLiteral("File not found."));
  QCOMPARE(seen->Icon, QMessageBox::Critical);
  QCOMPARE(seen->Buttons, QStringList{"OK"});
  QVERIFY(seen->ApplicationModal);
}

void TQtReporterTest::FatalReportHasNoIcon() {
  TQtReporter reporter(true, "quest");
  // The last argument is the address in the report, padded to eight hex digits: 0x4A1F2 becomes
  // 0004A1F2.
  const IoError error(kChannelNotOpen, "Close", "gorod.txt", 0x4A1F2);
  const auto seen = WatchForBox([&] { reporter.FatalReport(error); });
  QVERIFY(seen);
  QCOMPARE(seen->Title, QStringLiteral("Error"));
  QCOMPARE(seen->Text, QStringLiteral("Runtime error 217 at 0004A1F2"));
  QCOMPARE(seen->Icon, QMessageBox::NoIcon);
  QCOMPARE(seen->Buttons, QStringList{"OK"});
}

QTEST_MAIN(TQtReporterTest)
#include "QtReporterTest.moc"
