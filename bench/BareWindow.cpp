// The yardstick for the window program's start-up: a Qt window with the same
// nine controls (four labels, three edit boxes, two buttons) at the same
// places and with the same texts, and nothing else: no files, no fonts or
// colours of its own, no icons. Like the program, it takes SIGTERM as the
// request to end, set up as soon as its application is connected.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::signal(SIGTERM, [](int) { _exit(0); });

  QWidget form;
  form.setWindowTitle(QStringLiteral("Ветлугину Е.Л. от благодарных студенов"));
  form.setFixedSize(428, 292);
  form.move(233, 215);
  const struct {
    const char* Text;
    QRect Place;
  } labels[] = {
      {"Фамилия", {104, 32, 80, 20}},
      {"Шифр задания", {56, 88, 127, 20}},
      {"Сохранить в файле", {16, 144, 168, 20}},
      {"Нажмите выход и откройте файл Курсовая.txt", {13, 256, 394, 20}},
  };
  for (const auto& label : labels) {
    (new QLabel(QString::fromUtf8(label.Text), &form))->setGeometry(label.Place);
  }
  (new QLineEdit(QStringLiteral("___________________"), &form))->setGeometry(208, 32, 146, 21);
  (new QLineEdit(&form))->setGeometry(208, 88, 146, 21);
  (new QLineEdit(QStringLiteral("Курсовая"), &form))->setGeometry(208, 144, 146, 21);
  (new QPushButton(QStringLiteral("Сохранить"), &form))->setGeometry(48, 216, 76, 26);
  (new QPushButton(QStringLiteral("Выход"), &form))->setGeometry(296, 216, 76, 26);
  form.show();
  return application.exec();
}
