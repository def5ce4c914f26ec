// The real Open and Save dialogs, browsing a folder that holds a pipe, a
// socket, a device and files whose names do not tell their type: they list
// them by their names and kinds alone, never opening any of them (a file
// that looks regular can wait for good when read, as /proc/kmsg does), and
// Escape closes them.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "app/form/OpenFileDialog.h"
#include "app/form/SaveFileDialog.h"

namespace {

// Every name in the folder that something opened or read since the watch
// began (the folder's own listing aside).
class OpenedNames {
 public:
  explicit OpenedNames(const std::string& folder) {
    FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FFd >= 0) inotify_add_watch(FFd, folder.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~OpenedNames() {
    if (FFd >= 0) close(FFd);
  }
  bool Watching() const { return FFd >= 0; }
  std::set<std::string> Names() {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(FFd, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && !(event->mask & IN_ISDIR)) names.insert(event->name);
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return names;
  }

 private:
  int FFd = -1;
};

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Which dialog, and how it comes to the folder: it starts there (beside
// the file opened or saved last), or the user types the folder into the
// name box as a path and goes there with Enter.
struct DialogCase {
  const char* name;
  bool save;
  bool typed;
};

class FileDialogTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(FileDialogTest, BrowsesSpecialFilesWithoutOpeningAnyAndEscapeCloses) {
  const bool typed = GetParam().typed;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string start = dir.path().toStdString(), folder = start + "/browse";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (folder + "/device").c_str()), 0);
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder + "/socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Names that say nothing of the type, which only the first bytes tell.
  Write(folder + "/picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  Write(folder + "/notes", "Dear Sir,\n");
  Write(folder + "/drawing.txt", "Ver@1,1\n");
  OpenedNames opened(folder);
  ASSERT_TRUE(opened.Watching());

  bool listed = false;
  QString pictureType;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectNameFilter(QStringLiteral("All files (*)"));
    if (typed) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(folder + "/"));
      QTest::keyClick(name, Qt::Key_Return);
    }
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // Listed with their types: the listing thread has asked about each.
    listed = QTest::qWaitFor(
        [&] {
          const QModelIndex root = model->index(QString::fromStdString(folder));
          if (!root.isValid()) return false;
          if (model->canFetchMore(root)) model->fetchMore(root);
          int withType = 0;
          for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex type = model->index(row, 2, root);
            if (type.data().toString().isEmpty()) continue;
            ++withType;
            if (model->fileName(model->index(row, 0, root)) == QStringLiteral("picture"))
              pictureType = type.data().toString();
          }
          return withType >= 3;
        },
        20000);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
  });
  const std::string last = (typed ? start : folder) + "/last.txt";
  const std::string answer = GetParam().save ? AskSaveFileName(nullptr, {"Save", last, {"All files (*)"}})
                                             : AskOpenFileName(nullptr, last);
  EXPECT_TRUE(listed);
  EXPECT_EQ(answer, "");
  EXPECT_FALSE(pictureType.contains(QStringLiteral("PNG"))) << pictureType.toStdString();
  EXPECT_EQ(opened.Names(), std::set<std::string>{});
  close(listening);
}

INSTANTIATE_TEST_SUITE_P(Ways, FileDialogTest,
                         ::testing::Values(DialogCase{"OpenStartedThere", false, false},
                                           DialogCase{"OpenTyped", false, true},
                                           DialogCase{"SaveStartedThere", true, false},
                                           DialogCase{"SaveTyped", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
