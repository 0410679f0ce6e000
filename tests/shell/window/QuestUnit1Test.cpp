/*
 * Tests the main window as a user meets it: its frame, icons, controls, focus, ways to close it
 * and the save action. Before each test init builds a new program state and a form on it, shows
 * the form and waits until it is active; cleanup destroys them in reverse. Layout tests compare
 * properties and grabbed pixels with tables of expected values, the others send key and mouse
 * events. Saves run against a fixed clock and a recording reporter, so no message box can hold up
 * a test.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "generator/TaskCode.h"
#include "shell/state/ProgramState.h"
#include "shell/window/Icons.h"
#include "shell/window/QuestUnit1.h"
#include "shell/window/TEdit.h"
#include "tests/support/DataFiles.h"
#include "tests/support/FixedClock.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempFolder.h"

namespace {

const QColor kTeal(0, 128, 128);
const QString kUnderscores = QStringLiteral("___________________");

// What QApplication::exec() returns when nothing in the window ended it.
constexpr int kNotEnded = 99;

// Labels, edits and buttons share no text accessor, so each class is tried in turn. The fallback
// string makes a comparison fail with a readable value.
QString ControlText(const QWidget* control) {
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
  return QStringLiteral("<not a control>");
}

// Types text the way a keyboard would, one character at a time; unlike
// QTest::keyClicks it is not limited to Latin-1.
void Type(QWidget* widget, const QString& text) {
  // The key code is Key_unknown, so the widget has only the text of the event to go by.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
}

// Runs the application's event loop with action queued in it. A loop that
// nothing ends is stopped by a generous watchdog with kNotEnded.
int ExecWith(const std::function<void()>& action) {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // After 10 seconds exec() returns 99. The tests expect 0, so a window that fails to end the loop
  // gives a failed test and not a hang.
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kNotEnded); });
  watchdog.start(10000);
  // The zero timer fires only once exec() is running. Run before it, the action could ask the loop
  // to end when there was no loop yet, and the request would be lost.
  QTimer::singleShot(0, &watchdog, action);
  return QApplication::exec();
}

// Copies the sample reference files into folder (the working folder) and
// opens the run's files there.
void OpenSampleFiles(const TTempFolder& folder, TProgramState& state) {
  CopySampleDataFiles(folder);
  OpenProgramFiles(state);
}

}  // namespace

// Qt Test calls init and cleanup around each test function, and around each row of a data-driven
// one, so no row sees the form or state of another.
class TQuestUnit1Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void WindowFrame();
  void Icons();
  void Controls_data();
  void Controls();
  void Labels_data();
  void Labels();
  void StartsReady();
  void TabOrder();
  void FirstFocusSelectsSurname();
  void TabSelectsWholeText();
  void ClickPlacesCaret();
  void EnterPressesNoButton_data();
  void EnterPressesNoButton();
  void ExitButtonEndsEventLoop();
  void CloseBoxEndsEventLoop();
  void FailedSaveLeavesWindowReady();
  void CompletedSaveShowsHintAndDisablesSave();
  void CharactersOutsideTheCodePageBecomeQuestionMarks();

 private:
  template <class T>
  T* Control(const char* name) const {
    // Looks the control up by object name and class. A wrong name or class aborts the whole run
    // through qFatal, so callers need not check for null.
    auto* control = Form->findChild<T*>(QLatin1String(name));
    if (control == nullptr) qFatal("no control %s", name);
    return control;
  }

  // Declared before Form, so that it is also destroyed after it if cleanup did not run.
  std::unique_ptr<TProgramState> State;
  // 5 March 2024, 10:20:30.400, the same for every save.
  TFixedClock Clock{{2024, 3, 5, 10, 20, 30, 400}};
  TRecordingReporter Reporter;
  std::unique_ptr<TForm1> Form;
};

void TQuestUnit1Test::initTestCase() {
  // Otherwise closing the window would end the loop whatever the window did.
  QApplication::setQuitOnLastWindowClosed(false);
}

void TQuestUnit1Test::init() {
  State = std::make_unique<TProgramState>();
  // The reporter lives as long as the test object, so reports of the test before must be cleared.
  Reporter.Calls.clear();
  Form = std::make_unique<TForm1>(*State, Clock, Reporter);
  Form->show();
  // Focus and key tests need the active window: until then QApplication::focusWidget() may be
  // null.
  QVERIFY(QTest::qWaitForWindowActive(Form.get()));
}

void TQuestUnit1Test::cleanup() {
  // The form goes first because it was built on *State. The global Form1 must be null afterwards,
  // which shows that the destroyed form took itself out of it.
  Form.reset();
  QCOMPARE(Form1, nullptr);
  State.reset();
}

void TQuestUnit1Test::WindowFrame() {
  QCOMPARE(Form1, Form.get());
  QCOMPARE(Form->windowTitle(), QStringLiteral("Ветлугину Е.Л. от благодарных студенов"));
  QCOMPARE(Form->pos(), QPoint(233, 215));
  QCOMPARE(Form->size(), QSize(428, 292));
  // Minimum and maximum equal to the size mean that the window cannot be resized.
  QCOMPARE(Form->minimumSize(), QSize(428, 292));
  QCOMPARE(Form->maximumSize(), QSize(428, 292));

  const Qt::WindowFlags flags = Form->windowFlags();
  // The mask leaves the window type alone, without the hint bits tested below.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
  QVERIFY(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

  // The teal is painted, not only set.
  QVERIFY(Form->autoFillBackground());
  const QImage image = Form->grab().toImage();
  // Both points lie clear of the controls: x = 420 is to the right of Label4, the widest, which
  // ends before 407.
  QCOMPARE(image.pixelColor(2, 2), kTeal);
  QCOMPARE(image.pixelColor(420, 200), kTeal);
}

void TQuestUnit1Test::Icons() {
  const QImage window = WindowIconImage();
  const QImage program = ProgramIconImage();
  for (const QImage& icon : {window, program}) {
    QCOMPARE(icon.size(), QSize(32, 32));
    // Only an image with a colour table has a count above 0, so this also requires an indexed
    // image, here of at most 16 colours.
    QVERIFY(icon.colorCount() > 0);
    QVERIFY(icon.colorCount() <= 16);
  }
  // QImage compares images of different formats as unequal. With both in ARGB32, the result
  // depends on the pixels alone.
  QVERIFY(window.convertToFormat(QImage::Format_ARGB32) != program.convertToFormat(QImage::Format_ARGB32));
  QCOMPARE(Form->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
           window.convertToFormat(QImage::Format_ARGB32));
}

void TQuestUnit1Test::Controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("pixelSize");
  QTest::addColumn<bool>("bold");

  // Captions are bold at 16 pixels; edits and buttons are plain at 11.
  QTest::newRow("Label1") << "Label1" << QRect(104, 32, 80, 20) << "Фамилия" << 16 << true;
  QTest::newRow("Label2") << "Label2" << QRect(56, 88, 127, 20) << "Шифр задания" << 16 << true;
  QTest::newRow("Label3") << "Label3" << QRect(16, 144, 168, 20) << "Сохранить в файле" << 16 << true;
  QTest::newRow("Label4") << "Label4" << QRect(13, 256, 394, 20) << "Нажмите выход и откройте файл Курсовая.txt" << 16
                          << true;
  QTest::newRow("Edit1") << "Edit1" << QRect(208, 32, 146, 21) << kUnderscores << 11 << false;
  QTest::newRow("Button1") << "Button1" << QRect(48, 216, 76, 26) << "Сохранить" << 11 << false;
  QTest::newRow("Button2") << "Button2" << QRect(296, 216, 76, 26) << "Выход" << 11 << false;
  QTest::newRow("Edit2") << "Edit2" << QRect(208, 88, 146, 21) << "" << 11 << false;
  QTest::newRow("Edit3") << "Edit3" << QRect(208, 144, 146, 21) << "Курсовая" << 11 << false;
}

void TQuestUnit1Test::Controls() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(int, pixelSize);
  QFETCH(bool, bold);

  // Asked for as a plain QWidget because the rows mix labels, edits and buttons.
  const QWidget* control = Control<QWidget>(name.toLatin1().constData());
  QCOMPARE(control->parentWidget(), Form.get());
  QCOMPARE(control->geometry(), geometry);
  QCOMPARE(ControlText(control), text);
  // This is the family asked for, not the one the system found, so the test also passes where that
  // font is not installed.
  QCOMPARE(control->font().families().value(0), QStringLiteral("MS Sans Serif"));
  QCOMPARE(control->font().styleHint(), QFont::SansSerif);
  QCOMPARE(control->font().pixelSize(), pixelSize);
  QCOMPARE(control->font().bold(), bold);
  QVERIFY(!control->font().italic());
}

void TQuestUnit1Test::Labels_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("ownBackground");
  QTest::addColumn<bool>("rightAligned");

  QTest::newRow("Label1") << "Label1" << false << true;
  QTest::newRow("Label2") << "Label2" << true << true;
  QTest::newRow("Label3") << "Label3" << false << true;
  QTest::newRow("Label4") << "Label4" << true << false;
}

void TQuestUnit1Test::Labels() {
  QFETCH(QString, name);
  QFETCH(bool, ownBackground);
  QFETCH(bool, rightAligned);

  QLabel* label = Control<QLabel>(name.toLatin1().constData());
  QCOMPARE(label->palette().color(label->foregroundRole()), QColor(Qt::white));
  // Set for Label2 and Label4 only; the other two let the form's teal show through.
  QCOMPARE(label->autoFillBackground(), ownBackground);
  QCOMPARE(label->palette().color(label->backgroundRole()), kTeal);
  QCOMPARE(label->alignment().testFlag(Qt::AlignRight), rightAligned);
  // The caption fits in whatever font stood in, so a right-aligned label
  // ends where its rectangle ends.
  QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
           qPrintable(QFontInfo(label->font()).family()));

  // White text drawn on teal.
  const QImage image = label->grab().toImage();
  // The bottom left corner is clear of the letters and shows the background.
  QCOMPARE(image.pixelColor(0, image.height() - 1), kTeal);
  bool white = false;
  for (int y = 0; y < image.height() && !white; ++y) {
    // Needs one pixel of exact white; the blended edges of smoothed letters do not count. Both
    // loops stop at the first hit.
    for (int x = 0; x < image.width() && !white; ++x) white = image.pixelColor(x, y) == Qt::white;
  }
  QVERIFY(white);
}

void TQuestUnit1Test::StartsReady() {
  // isHidden() asks about the label itself, while !isVisible() would also hold if only the form
  // were hidden.
  QVERIFY(Form->Label4->isHidden());
  QVERIFY(Form->Button1->isEnabled());
  QVERIFY(Form->Edit1->isEnabled());
  QVERIFY(Form->Edit2->isEnabled());
  QVERIFY(!Form->Edit3->isEnabled());
  // In a dialog either property would let Enter press the button.
  QVERIFY(!Form->Button1->isDefault() && !Form->Button1->autoDefault());
  QVERIFY(!Form->Button2->isDefault() && !Form->Button2->autoDefault());
}

void TQuestUnit1Test::TabOrder() {
  QCOMPARE(QApplication::focusWidget(), Form->Edit1);
  // The order is Edit1, Button1, Button2, Edit2 and back to Edit1. Edit3 is disabled, so Tab
  // passes over it.
  for (QWidget* next : std::initializer_list<QWidget*>{Form->Button1, Form->Button2, Form->Edit2, Form->Edit1}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

void TQuestUnit1Test::FirstFocusSelectsSurname() {
  QCOMPARE(QApplication::focusWidget(), Form->Edit1);
  QCOMPARE(Form->Edit1->selectedText(), kUnderscores);

  // The underscores are selected, so the first letter replaces them all and nothing needs
  // deleting.
  Type(Form->Edit1, QStringLiteral("Иванов"));
  QCOMPARE(Form->Edit1->text(), QStringLiteral("Иванов"));
}

void TQuestUnit1Test::TabSelectsWholeText() {
  Form->Edit2->setText(QStringLiteral("12345"));
  // Button2 comes just before Edit2 in the tab order, so one Tab lands there with the tab focus
  // reason.
  Form->Button2->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(Form->Button2, Qt::Key_Tab);
  QVERIFY(Form->Edit2->hasFocus());
  QCOMPARE(Form->Edit2->selectedText(), QStringLiteral("12345"));

  // Backwards from the surname box, past the disabled one.
  Form->Edit1->setFocus(Qt::OtherFocusReason);
  // Edit2 must have lost its selection here, or the last check would pass on the one left from the
  // first Tab.
  QVERIFY(!Form->Edit2->hasSelectedText());
  // Shift+Tab arrives in Qt as Key_Backtab with the shift modifier.
  QTest::keyClick(Form->Edit1, Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(Form->Edit2->hasFocus());
  QCOMPARE(Form->Edit2->selectedText(), QStringLiteral("12345"));
}

void TQuestUnit1Test::ClickPlacesCaret() {
  // Twenty digits reach past the middle of the box, so a click there falls between digits. After a
  // short text the caret would go to the end and the strict upper bound would fail.
  const QString code = QStringLiteral("12345678901234567890");
  Form->Edit2->setText(code);
  QTest::mouseClick(Form->Edit2, Qt::LeftButton, {}, Form->Edit2->rect().center());
  QVERIFY(Form->Edit2->hasFocus());
  QVERIFY(!Form->Edit2->hasSelectedText());
  QVERIFY(Form->Edit2->cursorPosition() > 0);
  QVERIFY(Form->Edit2->cursorPosition() < code.size());
}

void TQuestUnit1Test::EnterPressesNoButton_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<int>("key");

  // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them as different
  // keys.
  QTest::newRow("Edit1 Return") << "Edit1" << int(Qt::Key_Return);
  QTest::newRow("Edit1 Enter") << "Edit1" << int(Qt::Key_Enter);
  QTest::newRow("Edit2 Return") << "Edit2" << int(Qt::Key_Return);
  QTest::newRow("Edit2 Enter") << "Edit2" << int(Qt::Key_Enter);
}

void TQuestUnit1Test::EnterPressesNoButton() {
  QFETCH(QString, edit);
  QFETCH(int, key);

  int clicks = 0;
  for (QPushButton* button : {Form->Button1, Form->Button2}) {
    // Counts the signal of either button, however the press came about.
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
  }
  TEdit* box = Control<TEdit>(edit.toLatin1().constData());
  box->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(box, Qt::Key(key));
  QCOMPARE(clicks, 0);
  QVERIFY(box->hasFocus());
}

void TQuestUnit1Test::ExitButtonEndsEventLoop() {
  const int code = ExecWith([this] { QTest::mouseClick(Form->Button2, Qt::LeftButton); });
  // 0 comes from the window; the watchdog would give 99.
  QCOMPARE(code, 0);
}

void TQuestUnit1Test::CloseBoxEndsEventLoop() {
  // initTestCase turned off quitting on the last closed window, so the form has to end the loop
  // itself.
  const int code = ExecWith([this] { Form->close(); });
  QCOMPARE(code, 0);
  QVERIFY(!Form->isVisible());
}

void TQuestUnit1Test::FailedSaveLeavesWindowReady() {
  // The files of this state were never opened, so the action cannot finish.
  QTest::mouseClick(Form->Button1, Qt::LeftButton);
  // A save that did not finish can be tried again, and the hint to open the finished file stays
  // hidden.
  QVERIFY(Form->Button1->isEnabled());
  QVERIFY(Form->Label4->isHidden());
}

void TQuestUnit1Test::CompletedSaveShowsHintAndDisablesSave() {
  TTempFolder folder;
  OpenSampleFiles(folder, *State);

  // Without this the name could be added to the underscores; selected text is replaced.
  Form->Edit1->selectAll();
  Type(Form->Edit1, QStringLiteral("Иванов"));
  Form->Edit2->setText(QStringLiteral("123"));
  QTest::mouseClick(Form->Button1, Qt::LeftButton);

  // The texts reach the program state as Windows-1251 bytes.
  QCOMPARE(State->SurnameText, std::string("\xC8\xE2\xE0\xED\xEE\xE2"));
  QCOMPARE(State->TaskCodeText, std::string("123"));
  QVERIFY(Form->Label4->isVisible());
  // After a completed save the button is off, so a second click cannot save again.
  QVERIFY(!Form->Button1->isEnabled());
}

void TQuestUnit1Test::CharactersOutsideTheCodePageBecomeQuestionMarks() {
  TTempFolder folder;
  OpenSampleFiles(folder, *State);
  // A Latin letter with a diacritic, a CJK character and an emoji (two
  // UTF-16 units) are each one "?"; the letters around them are kept.
  Form->Edit1->setText(QStringLiteral("Mü李😀Ян"));
  Form->Edit2->setText(QStringLiteral("2é3"));
  QTest::mouseClick(Form->Button1, Qt::LeftButton);
  // Seven UTF-16 units become six bytes: M, three question marks, then DF for "Я" and ED for "н".
  QCOMPARE(State->SurnameText, std::string("M???\xDF\xED"));
  QCOMPARE(State->TaskCodeText, std::string("2?3"));
  // Replaced characters do not stop the save.
  QVERIFY(Form->Label4->isVisible());
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TQuestUnit1Test)
#include "QuestUnit1Test.moc"
