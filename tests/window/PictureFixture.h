// The main form with its picture commands: the form's bitmap read as it
// is, the save dialog answered by the test, and the commands run by their
// shortcuts and buttons.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/form/OpenFileDialog.h"
#include "app/form/SaveFileDialog.h"
#include "robust/ErrorBoxes.h"
#include "robust/FormPeek.h"
#include "window/FormFixture.h"

namespace windowtest {

// A bitmap's size and its pixel bytes without row padding.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const Picture& o) const { return w == o.w && h == o.h && bytes == o.bytes; }
};

inline Picture PictureOf(const TBitmap& bmp) {
  Picture p{bmp.Width(), bmp.Height(), {}};
  for (int y = 0; y < bmp.Height() && bmp.Width() > 0; ++y) {
    const auto* row = static_cast<const uint8_t*>(bmp.ScanLine(y));
    p.bytes.insert(p.bytes.end(), row, row + size_t(bmp.Width()) * 3);
  }
  return p;
}

// Names the first difference, so a failure says where.
inline ::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected) {
  if (actual.w != expected.w || actual.h != expected.h)
    return ::testing::AssertionFailure() << "size " << actual.w << " x " << actual.h << ", expected " << expected.w
                                         << " x " << expected.h;
  for (size_t i = 0; i < actual.bytes.size(); ++i)
    if (actual.bytes[i] != expected.bytes[i]) {
      const size_t pixel = i / 3;
      return ::testing::AssertionFailure() << "pixel (" << pixel % size_t(actual.w) << ", " << pixel / size_t(actual.w)
                                           << ") differs";
    }
  return ::testing::AssertionSuccess();
}

// The bytes of a file; empty for a folder or a missing file.
inline std::string ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::string();
  return file.readAll().toStdString();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Answers the save dialog with the given paths in turn (then cancels) and
// keeps each question.
class SaveAnswers {
 public:
  explicit SaveAnswers(std::vector<std::string> paths = {}) : answers(std::move(paths)), FSaved(AskSaveFileName) {
    AskSaveFileName = [this](QWidget*, const TSaveQuestion& q) {
      questions.push_back(q);
      return next < answers.size() ? answers[next++] : std::string();
    };
  }
  ~SaveAnswers() { AskSaveFileName = FSaved; }
  std::vector<std::string> answers;
  size_t next = 0;
  std::vector<TSaveQuestion> questions;

 private:
  decltype(AskSaveFileName) FSaved;
};

// Answers the open dialog with the given path, Save's question about a
// lossy picture with `replace` and its question about a picture of another
// size with `resize`; keeps how often each was asked, and the sizes.
class OpenAnswers {
 public:
  explicit OpenAnswers(std::string path, bool replace = false, bool resize = true)
      : FSavedOpen(AskOpenFileName), FSavedReplace(AskReplaceLossyPicture), FSavedResize(AskSaveAtNewSize) {
    AskOpenFileName = [this, path](QWidget*, const std::string&) {
      ++opens;
      return path;
    };
    AskReplaceLossyPicture = [this, replace](QWidget*, const std::string&) {
      ++replaces;
      return replace;
    };
    AskSaveAtNewSize = [this, resize](QWidget*, const std::string&, const TPictureSizes& s) {
      ++resizes;
      sizes = s;
      return resize;
    };
  }
  ~OpenAnswers() {
    AskOpenFileName = FSavedOpen;
    AskReplaceLossyPicture = FSavedReplace;
    AskSaveAtNewSize = FSavedResize;
  }
  int opens = 0, replaces = 0, resizes = 0;
  TPictureSizes sizes{};

 private:
  decltype(AskOpenFileName) FSavedOpen;
  decltype(AskReplaceLossyPicture) FSavedReplace;
  decltype(AskSaveAtNewSize) FSavedResize;
};

class PictureTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowForm();
    ActivateForm();
    ASSERT_TRUE(dir.isValid());
  }

  const TBitmap& Bitmap() const { return *robust::FormBitmap(form); }
  Picture Now() const { return PictureOf(Bitmap()); }
  std::string PathOf(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

  // A key where a person's key goes: to the control with the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form->Handle(), key, modifiers);
  }
  void Click(TButton* button) {
    QPushButton* b = button->Button();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
  }
  // A drag along the points, pressed at the first and released at the last.
  void Drag(const std::vector<QPoint>& points) {
    Press(points.front().x(), points.front().y());
    for (size_t i = 1; i < points.size(); ++i) Move(points[i].x(), points[i].y());
    Release(points.back().x(), points.back().y());
  }
  void ResizeClient(int w, int h) {
    form->Handle()->resize(w, h);
    QTRY_COMPARE(form->ClientWidth(), w);
    QTRY_COMPARE(form->ClientHeight(), h);
  }

  QTemporaryDir dir;
};

}  // namespace windowtest
