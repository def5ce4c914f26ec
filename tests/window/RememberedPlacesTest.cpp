// The folders the window remembers between runs: the last folder a file
// was opened from or saved to, and the desktop's Pictures folder for a
// first save; nothing at all while remembering is off (as in every other
// test here, and in the renderer).
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/RememberedPlaces.h"

namespace {

class RememberedPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid() && files.isValid());
    savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
  }
  void TearDown() override {
    RememberPlaces(false);
    qputenv("XDG_CONFIG_HOME", savedConfig);
  }
  std::string In(const char* name) const {
    QDir(files.path()).mkpath(QString::fromUtf8(name));
    return files.filePath(QString::fromUtf8(name)).toStdString();
  }
  QTemporaryDir config, files;
  QByteArray savedConfig;
};

TEST_F(RememberedPlacesTest, OffUntilTheProgramTurnsItOn) {
  ASSERT_FALSE(PlacesRemembered());
  RememberFolderOf(In("a") + "/picture.png");
  EXPECT_EQ(LastFolder(), "");
  EXPECT_EQ(SaveFolder(), "");
  EXPECT_FALSE(QFile::exists(config.filePath(QStringLiteral("shadix/shadix.ini"))));
}

TEST_F(RememberedPlacesTest, TheLastFolderThenThePicturesFolder) {
  RememberPlaces();
  // No folder kept yet: a first save goes to the desktop's Pictures folder.
  const std::string pictures = In("Bilder");
  QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_PICTURES_DIR=\"" + QByteArray::fromStdString(pictures) + "\"\n");
  dirs.close();
  EXPECT_EQ(LastFolder(), "");
  EXPECT_EQ(SaveFolder(), pictures);

  const std::string work = In("work");
  RememberFolderOf(work + "/gradient.png");
  EXPECT_EQ(LastFolder(), work);
  EXPECT_EQ(SaveFolder(), work);

  // A folder that has gone since is not offered.
  ASSERT_TRUE(QDir(QString::fromStdString(work)).removeRecursively());
  EXPECT_EQ(LastFolder(), "");
  EXPECT_EQ(SaveFolder(), pictures);

  // A damaged settings file is taken as empty.
  RememberFolderOf(pictures + "/x.png");
  QFile ini(config.filePath(QStringLiteral("shadix/shadix.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("\xff\xfe[[[places\n=\x01\n");
  ini.close();
  EXPECT_EQ(LastFolder(), "");
}

}  // namespace
