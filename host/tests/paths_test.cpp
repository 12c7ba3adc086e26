// Lexical path helpers and the user's folders.
#include <gtest/gtest.h>

#include "ipc/command_error.h"
#include "paths/path_ops.h"

namespace quenby {
namespace {

TEST(PathOps, NormaliseJoinAndSplit) {
  struct Case {
    const char* path;
    const char* normal;
    const char* base;
    const char* dir;
  };
  for (auto [path, normal, base, dir] :
       {Case{"/a/b/../c/./d.txt", "/a/c/d.txt", "d.txt", "/a/b/../c/."}, Case{"a//b/", "a/b", "b", "a"},
        Case{"/../x", "/x", "x", "/.."}, Case{"../a/../../b", "../../b", "b", "../a/../.."}, Case{"/", "/", "", "/"},
        Case{"", ".", "", "."}, Case{"file", "file", "file", "."}, Case{"./", ".", ".", "."}}) {
    EXPECT_EQ(normalizePath(path), normal) << path;
    EXPECT_EQ(baseName(path), base) << path;
    EXPECT_EQ(dirName(path), dir) << path;
  }
  EXPECT_EQ(baseName("/a/report.pdf", ".pdf"), "report");
  EXPECT_EQ(baseName("/a/.pdf", ".pdf"), ".pdf");
  EXPECT_EQ(joinPaths({"/home/u", "docs/", "", "../pics", "a.png"}), "/home/u/pics/a.png");
  EXPECT_EQ(joinPaths({"a", "/b"}), "a/b");
  EXPECT_EQ(joinPaths({}), ".");
}

TEST(PathOps, ResolvesTheUserFoldersWithoutLeavingThem) {
  UserDirectories folders{"/home/u",           "/home/u/.cache",
                          "/home/u/.config",   "/home/u/.local/share",
                          "/home/u/Downloads", "",
                          "/home/u/Documents", "/tmp"};
  EXPECT_EQ(resolveDirectory(folders, "download"), "/home/u/Downloads");
  EXPECT_EQ(resolveDirectory(folders, "document", "plans/./a.pdf"), "/home/u/Documents/plans/a.pdf");
  EXPECT_EQ(resolveDirectory(folders, "temp", "x/.."), "/tmp");
  EXPECT_THROW(resolveDirectory(folders, "picture"), CommandArgumentError);  // the system has none
  EXPECT_THROW(resolveDirectory(folders, "desktop"), CommandArgumentError);
  for (const char* escape : {"../etc/passwd", "a/../../b", "/etc/passwd", ".."})
    EXPECT_THROW(resolveDirectory(folders, "home", escape), CommandArgumentError) << escape;
}

}  // namespace
}  // namespace quenby
