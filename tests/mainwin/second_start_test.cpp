// Two real copies of the program on the offscreen platform, with a runtime, settings and home
// folder of their own: a second start that names a catalogue hands it to the copy that runs.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include "catalogue/composition.h"
#include "catalogue/sheet_files.h"
#include "support/sprite_fixture.h"

namespace moz {
namespace {

constexpr int kStartMs = 30000;

// Whether `done` comes true within `ms`, looking every 50 ms.
template <typename Done>
bool Within(int ms, Done done) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

class SecondStart : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"runtime", "config", "home"}) {
      std::filesystem::create_directory(sheets.dir.File(folder));
    }
    ::chmod(Runtime().c_str(), 0700);
    sheets.AddPicture(30, 20);
    sheets.AddPicture(20, 30);
    Sheet_Make(sheets.program);
    sheets.program.state.CurrentFile = sheets.dir.File("hero");
    ASSERT_TRUE(Cat_Save(sheets.program));
  }

  void TearDown() override {
    for (auto& copy : copies_) {
      copy->kill();
      copy->waitForFinished();
    }
  }

  std::string Runtime() const { return sheets.dir.File("runtime"); }
  std::string Socket() const { return Runtime() + "/Mozaret.socket"; }
  std::string Catalogue() const { return sheets.dir.File("hero.Gat"); }

  QProcess& Start(const QStringList& arguments) {
    auto copy = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(Runtime()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(sheets.dir.File("config")));
    environment.insert("HOME", QString::fromStdString(sheets.dir.File("home")));
    copy->setProcessEnvironment(environment);
    copy->setWorkingDirectory(QString::fromStdString(sheets.dir.path()));
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->start(MOZARET_PROGRAM, arguments);
    copy->waitForStarted();
    copies_.push_back(std::move(copy));
    return *copies_.back();
  }

  // Starts the copy that runs, and waits until it listens.
  QProcess& StartFirst() {
    QProcess& first = Start({});
    EXPECT_TRUE(Within(kStartMs, [this] { return std::filesystem::exists(Socket()); })) << "the first copy listens";
    return first;
  }

  // Whether a copy listens on the socket.
  bool Answers() const {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(Socket()));
    return socket.waitForConnected(1000);
  }

  // The newest recent catalogue in the settings file: what a copy opened last.
  std::string NewestRecent() const {
    std::ifstream file(sheets.dir.File("config/Mozaret/Mozaret.ini"));
    std::string line;
    while (std::getline(file, line)) {
      if (line.starts_with("Recent_File_1=")) return line.substr(line.find('=') + 1);
    }
    return {};
  }

  // Starts a second copy with the catalogue; true when it ended at once, quietly, and the copy
  // that runs opened the catalogue.
  void HandOverAndCheck(QProcess& running) {
    QProcess& second = Start({QString::fromStdString(Catalogue())});
    ASSERT_TRUE(second.waitForFinished(kStartMs)) << "a copy that shows its message would wait for it";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(Within(kStartMs, [this] { return NewestRecent() == Catalogue(); })) << "the running copy opened it";
    EXPECT_EQ(running.state(), QProcess::Running);
  }

  test::SheetFixture sheets;

 private:
  std::vector<std::unique_ptr<QProcess>> copies_;
};

TEST_F(SecondStart, HandsItsCatalogueToTheRunningCopyAndEnds) {
  QProcess& first = StartFirst();
  struct stat status {};
  ASSERT_EQ(::stat(Socket().c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  EXPECT_EQ(status.st_mode & 077, 0u) << "the socket is the user's alone";
  HandOverAndCheck(first);
}

TEST_F(SecondStart, ASocketLeftByACrashDoesNotBlockTheNextStart) {
  QProcess& crashed = StartFirst();
  crashed.kill();
  crashed.waitForFinished();
  ASSERT_TRUE(std::filesystem::exists(Socket())) << "left behind, with the lock";
  EXPECT_FALSE(Answers());
  QProcess& next = Start({});
  // It listens in that place, and the hand-over reaches it.
  EXPECT_TRUE(Within(kStartMs, [this] { return Answers(); }));
  HandOverAndCheck(next);
}

}  // namespace
}  // namespace moz
