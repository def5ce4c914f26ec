/*
 * Runs a file-reading job on a worker thread while the calling thread keeps an event loop going,
 * first without and then with a progress box. The two threads share one Reading: the worker sets
 * error and then done, and the Cancel button sets cancel. ReadInBackground joins the worker before
 * it returns, so the job never outlives the call. The question about pictures too large for undo
 * stands apart, behind a replaceable function.
 */
#include "app/form/BackgroundOpen.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <exception>
#include <memory>
#include <thread>

namespace {

struct Reading {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  // Written by the worker before it sets done, and read only after the join, so it needs no lock.
  std::exception_ptr error;
};

// Runs the event loop until the reading is done or `until` ms have passed
// (forever for a negative value); polled, so the reading thread never
// touches a Qt object.
void WaitFor(const Reading& reading, int until, QEventLoop::ProcessEventsFlags flags) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (reading.done) loop.quit();
  });
  poll.start(5);
  // The loop is the timer's receiver, so a shot still pending when the reading ends early goes
  // away with the loop.
  if (until >= 0) QTimer::singleShot(until, &loop, &QEventLoop::quit);
  // A reading already done skips the loop instead of waiting for the first poll, 5 ms later.
  if (!reading.done) loop.exec(flags);
}

bool AskWithBox(QWidget* parent, const std::string& path, int width, int height) {
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  // No is the default button, so pressing Enter without choosing keeps the present drawing.
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, QCoreApplication::translate("TForm1", "Open Picture"),
      QCoreApplication::translate("TForm1",
                                  "\"%1\" (%2 x %3) is too large for the undo history: opening it cannot be undone, "
                                  "and the drawing now in the window cannot be brought back. Open it anyway?")
          .arg(name, QString::number(width), QString::number(height)),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (parent) parent->window()->activateWindow();
  return answer == QMessageBox::Yes;
}

}  // namespace

std::function<bool(QWidget*, const std::string&, int, int)> AskOpenBeyondUndo = AskWithBox;

bool ReadInBackground(QWidget* parent, const std::string& what,
                      const std::function<void(const std::atomic<bool>& cancel)>& job) {
  auto reading = std::make_shared<Reading>();
  // job is captured by reference, which holds because the join below comes before the caller's
  // function object can go away.
  std::thread worker([reading, &job] {
    try {
      job(reading->cancel);
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept here and
      // rethrown on the calling thread.
      reading->error = std::current_exception();
    }
    reading->done = true;
  });
  // A quick reading shows no box; until the box shows, input waits.
  WaitFor(*reading, kReadingBoxDelayMs, QEventLoop::ExcludeUserInputEvents);
  if (!reading->done) {
    const QString name = QFileInfo(QString::fromStdString(what)).fileName();
    QProgressDialog box(QCoreApplication::translate("TForm1", "Reading \"%1\"…").arg(name),
                        QCoreApplication::translate("TForm1", "Cancel"), 0, 0, parent);
    box.setWindowTitle(QCoreApplication::translate("TForm1", "Open"));
    box.setWindowModality(Qt::WindowModal);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    QObject::connect(&box, &QProgressDialog::canceled, [reading] { reading->cancel = true; });
    box.show();
    // Cancel does not end this wait: it lasts until the job notices the flag and returns.
    WaitFor(*reading, -1, QEventLoop::AllEvents);
  }
  worker.join();
  if (parent) parent->window()->activateWindow();
  // Cancel is tested before the error, so whatever a cancelled job threw is dropped. A Cancel that
  // comes just as the job finishes still counts.
  if (reading->cancel) return false;
  if (reading->error) std::rethrow_exception(reading->error);
  return true;
}
