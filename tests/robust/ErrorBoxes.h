// Closes every error box as soon as it is up and keeps its text, so that a
// failing handler never blocks a test run.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

namespace robust {

class ErrorBoxes {
 public:
  ErrorBoxes() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        box->accept();
      }
    });
    FTimer.start();
  }
  std::vector<std::string> texts;

 private:
  QTimer FTimer;
};

}  // namespace robust
