// The member-terminal executable run as a user would: first start in an empty folder, headless
// screenshots, and plain failures.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <tuple>

#include "data/schema.h"
#include "framework/runtime/runtime.h"
#include "framework/module/module_loader.h"
#include "host/host_windows.h"
#include "host/launcher_window.h"
#include "support/old_layouts.h"
#include "support/sqlite3_tool.h"

namespace {

struct run_result {
  int exit_code = -1;
  std::string out, err;
};

QString terminal_path() {
  const QByteArray env = qgetenv("MEMBER_TERMINAL");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QCoreApplication::applicationDirPath() + "/../host/member-terminal";
}

void start_terminal(QProcess& p, const QString& dir, const QStringList& args, bool with_display) {
  p.setWorkingDirectory(dir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  if (with_display) env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(terminal_path(), args);
}

run_result run_terminal(const QString& dir, const QStringList& args, bool with_display = true) {
  QProcess p;
  start_terminal(p, dir, args, with_display);
  run_result r;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.err = "did not finish";
    return r;
  }
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

class host_member_terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(terminal_path()).isExecutable())
      GTEST_SKIP() << "member-terminal not built at " << terminal_path().toStdString();
    ASSERT_TRUE(dir_.isValid());
  }
  QString path(const char* name) const { return dir_.path() + "/" + name; }
  QTemporaryDir dir_;
};

TEST_F(host_member_terminal, first_start_creates_the_demo_and_renders_windows) {
  const run_result r = run_terminal(
      dir_.path(), {"--members", "20", "--screenshot", "w_member_sale_sum", "sum.png", "--parm", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(QFileInfo::exists(path("member-demo.db")));
  EXPECT_EQ(profileint(path("util/syncclient.ini").toStdString(), "Site", "ID", 0), 1);
  const QImage sum(path("sum.png"));
  EXPECT_GT(sum.width(), 200);
  EXPECT_GT(sum.height(), 150);

  // The second start reuses the database; the launcher renders too.
  const run_result again = run_terminal(dir_.path(), {"--screenshot", "launcher", "l.png"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.err.find("created"), std::string::npos) << again.err;
  EXPECT_FALSE(QImage(path("l.png")).isNull());
}

// A shop's 1.0.0 register is upgraded at the terminal's start, after a copy beside it, and the
// launcher says so; the next start finds nothing to do.
TEST_F(host_member_terminal, start_upgrades_a_register_of_an_older_release_once) {
  {
    uo_transaction old;
    std::string error;
    ASSERT_EQ(old.connect("sqlite:" + path("member-demo.db").toStdString()), 0) << old.sqlerrtext;
    ASSERT_TRUE(load_old_layout(old, release_1_0_0, error)) << error;
    ASSERT_TRUE(fill_old_rows(old, error)) << error;
  }
  run_result r = run_terminal(dir_.path(), {"--screenshot", "launcher", "l.png"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("from version 2 to " + std::to_string(member_schema().version) +
                       "; the database as it was is in " +
                       path("member-demo.db.v2.bak").toStdString()),
            std::string::npos)
      << r.err;
  uo_transaction copy;
  ASSERT_EQ(copy.connect("sqlite:" + path("member-demo.db.v2.bak").toStdString()), 0);
  EXPECT_EQ(member_schema_version(copy), 2);
  EXPECT_NE(dump_old_rows(copy).find("9007199254740993|李强|"), std::string::npos);

  r = run_terminal(dir_.path(), {"--screenshot", "launcher", "l.png"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("upgraded"), std::string::npos) << r.err;
  EXPECT_FALSE(QFileInfo::exists(path("member-demo.db.v2-2.bak")));
}

// A register file that is there but empty (cut to nothing, or replaced by an empty one) is not
// made into a demo database; a file a start made and left without tables is gone afterwards.
TEST_F(host_member_terminal, demo_data_goes_only_where_no_database_file_was) {
  QFile(path("member-demo.db")).open(QIODevice::WriteOnly);
  run_result r = run_terminal(dir_.path(), {"--screenshot", "launcher", "l.png"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(path("member-demo.db").toStdString() + " is there but holds no tables"),
            std::string::npos) << r.err;
  EXPECT_EQ(sqlite3_tool(path("member-demo.db").toStdString(), "SELECT count(*) FROM sqlite_master"),
            "0");

  QTemporaryDir empty;
  ASSERT_TRUE(QFile::remove(path("member-demo.db")));
  r = run_terminal(dir_.path(), {"--modules", empty.path(), "--screenshot", "launcher", "l.png"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(QFileInfo::exists(path("member-demo.db")));
}

TEST_F(host_member_terminal, failures_are_plain_and_non_zero) {
  // Without a display and without --screenshot it says how to run it, touching nothing.
  run_result r = run_terminal(dir_.path(), {}, false);
  EXPECT_EQ(r.exit_code, 2);
  // The hint names the program as it was started, not a script of the source tree.
  EXPECT_NE(r.err.find("xvfb-run " + terminal_path().toStdString() + "\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("scripts/"), std::string::npos) << r.err;
  EXPECT_FALSE(QFileInfo::exists(path("member-demo.db")));

  r = run_terminal(dir_.path(), {"--members", "10", "--screenshot", "w_no_such", "x.png"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("w_no_such"), std::string::npos) << r.err;
  EXPECT_FALSE(QFileInfo::exists(path("x.png")));

  r = run_terminal(dir_.path(), {"--database", "sqlite:/no/such/dir/x.db", "--screenshot",
                                 "launcher", "x.png"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot connect"), std::string::npos) << r.err;

  r = run_terminal(dir_.path(), {"--members", "many"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("--members"), std::string::npos) << r.err;
}

// A password given on the command line: gone from `ps` once the terminal has started, and
// masked in what it prints; the launcher names the database without it.
TEST_F(host_member_terminal, password_on_the_command_line_is_never_shown) {
  const std::string secret = "Till-s3cret";
  // A "server" that accepts and never answers: the terminal waits in its connect meanwhile.
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ASSERT_EQ(listen(server, 4), 0);
  ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const QString url = QString::fromStdString("postgresql://till:" + secret + "@127.0.0.1:") +
                      QString::number(ntohs(addr.sin_port)) +
                      "/shop?sslmode=disable&gssencmode=disable&connect_timeout=30";
  QProcess p;
  start_terminal(p, dir_.path(), {"--database", url, "--screenshot", "launcher", "x.png"}, true);
  pollfd waiting{server, POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 60000), 1) << "the terminal did not connect";
  const int client = accept(server, nullptr, nullptr);
  std::ifstream in("/proc/" + std::to_string(p.processId()) + "/cmdline");
  std::stringstream cmdline;
  cmdline << in.rdbuf();
  EXPECT_EQ(cmdline.str().find(secret), std::string::npos) << cmdline.str();
  EXPECT_NE(cmdline.str().find("postgresql://till:***@127.0.0.1:"), std::string::npos) << cmdline.str();
  // The server goes away: the terminal reports the failure.
  close(client);
  close(server);
  ASSERT_TRUE(p.waitForFinished(60000));
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_EQ(p.exitCode(), 1) << err;
  EXPECT_EQ(err.find(secret), std::string::npos) << err;
  EXPECT_NE(err.find("till:***@"), std::string::npos) << err;

  launcher_window launcher("postgresql://till:" + secret + "@db1,db2/shop?password=" + secret);
  std::string shown = launcher.windowTitle().toStdString();
  for (const QLabel* l : launcher.findChildren<QLabel*>()) shown += "\n" + l->text().toStdString();
  EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
  EXPECT_NE(shown.find("till:***@db1,db2"), std::string::npos) << shown;
}

// The launcher's buttons carry the titles the metadata declares; a declared window that nothing
// registers is greyed out and marked.
TEST(launcher_buttons, carry_the_declared_titles_and_mark_the_unavailable) {
  std::string reason;
  ASSERT_TRUE(declare_host_windows(R"({"windows": [
      {"class": "w_member_sale_sum", "caption": "会员消费汇总", "opens_with": "memberid"},
      {"class": "w_ui_test_absent", "caption": "缺少的窗口", "opens_with": "memberid"}]})",
                                   register_host_windows, reason))
      << reason;
  const launcher_window launcher("demo.db");
  for (const auto& [class_name, text, enabled] :
       {std::tuple{"w_member_sale_sum", "会员消费汇总", true},
        std::tuple{"w_ui_test_absent", "缺少的窗口（未提供）", false}}) {
    const auto* cb = launcher.findChild<QPushButton*>(QString("cb_") + class_name);
    ASSERT_NE(cb, nullptr) << class_name;
    EXPECT_EQ(cb->text().toStdString(), text);
    EXPECT_EQ(cb->isEnabled(), enabled) << class_name;
  }
  EXPECT_TRUE(add_host_windows(reason)) << reason;
}

TEST_F(host_member_terminal, without_its_module_says_why_and_keeps_running) {
  QTemporaryDir empty;
  const QString modules = empty.path();
  // The launcher still comes up, naming the folder and the reason.
  run_result r = run_terminal(dir_.path(), {"--modules", modules, "--screenshot", "launcher", "l.png"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find(modules.toStdString() + ": the folder holds no module"), std::string::npos)
      << r.err;
  // A window class no module declares: said plainly, no crash, no picture.
  r = run_terminal(dir_.path(), {"--modules", modules, "--screenshot", "w_member_maintain", "x.png"});
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_NE(r.err.find("no loaded module declares the window class 'w_member_maintain'"),
            std::string::npos) << r.err;
  EXPECT_FALSE(QFileInfo::exists(path("x.png")));

  // A module of another framework version in the folder: named with its file.
  QFile::copy(OTHER_FRAMEWORK_MODULE_FILE, modules + "/libother.so");
  r = run_terminal(dir_.path(), {"--modules", modules, "--screenshot", "launcher", "l.png"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("libother.so: built against framework 0.9.0"), std::string::npos) << r.err;
}

}  // namespace
