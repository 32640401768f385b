/*
 * Tests the walk over folders of vehicle files, and the check and fix commands run on whole trees.
 * Each test writes a small tree into the fixture's temporary folder, then either lists what
 * TreeWalk yields through the Walk helper or runs the command line through Cli and compares
 * status, output and errors. The comparisons of one job with eight rest on WriteMixedTree giving
 * the same contents under any root. Tests that need symbolic links, descriptors or permission bits
 * are built only off Windows.
 */
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/CliFixture.h"
#include "cli/TreeWalk.h"
#include "support/Utf16.h"

namespace dravik::test {
namespace {

namespace fs = std::filesystem;

class TreeTest : public CliFixture {
 protected:
  // Every item of a walk: vehicle paths, and "!" before what could not be read.
  static std::vector<std::string> Walk(const std::vector<std::string>& operands) {
    TreeWalk walk(operands);
    std::vector<std::string> items;
    WalkItem item;
    while (walk.Next(item)) {
      items.push_back((item.kind == WalkItem::Kind::Unreadable ? "!" : "") + item.path);
    }
    return items;
  }

  void Link(const std::string& target, const std::string& name) {
    // The parent must exist before the link is made. The target is stored as given, so a relative
    // one such as ".." is resolved from the folder that holds the link.
    fs::create_directories(fs::path(dir.Path(name)).parent_path());
    fs::create_directory_symlink(target, dir.Path(name));
  }

  // Every file under a folder, by its path inside it, with its bytes.
  static std::map<std::string, std::string> Files(const TempFolder& folder,
                                                  const std::string& sub) {
    std::map<std::string, std::string> files;
    const fs::path root = folder.Path(sub);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) {
        // Keys are relative and use forward slashes, so the maps of two different roots can be
        // compared directly.
        const std::string name = fs::relative(entry.path(), root).generic_string();
        files[name] = folder.Read(sub + "/" + name);
      }
    }
    return files;
  }

  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: it would match everywhere
    // and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  }

  // A tree of many kinds of vehicle: in range and out of range, 8-bit and UTF-16, one
  // that cannot be read, and folders whose vehicles share one shape descriptor.
  void WriteMixedTree(const std::string& root) {
    // The remainders overlap, so one car can differ in several ways: car13 gets its own inertia
    // box (13 % 3 is 1) and its own bounding box (13 % 5 is 3).
    for (int i = 0; i < 40; ++i) {
      const std::string n = std::to_string(i);
      CarRecords records;
      // The index becomes the decimals of X: car1 gets 3.1, below the default width of 3.2, and
      // car4 gets 3.4, above it.
      if (i % 3 == 1) {
        records.Inertia("InertiaTensor ( Box ( 3." + n + "m 4m 18m ) )");
      }
      if (i % 7 == 2) {
        records.Size("Size ( 3.2m 4.5m )");
      }
      const std::string box =
          i % 5 == 3 ? "ESD_Bounding_Box ( -1.5 -0.5 -9 1.5 4.2 9 )" : kBoxRecord;
      // The remainder by 4 picks the folder and parity the extension, so set0 and set2 hold .WAG
      // files, set1 and set3 .eng files. The last argument is false for set0 alone.
      WriteVehicle(root + "/set" + std::to_string(i % 4) + "/car" + n + (i % 2 ? ".eng" : ".WAG"),
                   records, box, i % 4 != 0);
    }
    for (int k = 0; k < 3; ++k) {
      const std::string folder = root + "/shared" + std::to_string(k) + "/";
      dir.Write(folder + "s.sd", Utf16File(BoxText("ESD_Bounding_Box ( -1.5 0.2 -9 1.5 5 9 )")));
      // The shared box reaches up to 5, above all four heights. When fixed in order, v0 lowers it
      // to 4.8 and v1 to 4.5; v2 and v3, at 4.6 and 4.9, then find nothing to lower.
      const char* heights[] = {"4.8", "4.5", "4.6", "4.9"};
      for (int i = 0; i < 4; ++i) {
        CarRecords records;
        records.Shape("s.s").Size(std::string("Size ( 3.2m ") + heights[i] + "m 18.4m )");
        WriteVehicle(folder + "v" + std::to_string(i) + ".eng", records, "");
      }
    }
  }
};

// Names are ordered folder by folder, not as whole paths: c comes before c.eng as its prefix,
// whereas among whole paths c.eng would come before c/d/e.eng, since '.' sorts before '/'. The
// folder sub.eng is entered rather than taken for a vehicle, and x.engine and y.eng.bak show that
// the extension must match in full and stand last.
TEST_F(TreeTest, WalkIsInByteOrderWithFoldersAmongTheNamesAndAnyCaseOfExtension) {
  for (const char* name :
       {"T/B/x.ENG", "T/a.eng", "T/a.sd", "T/b.Wag", "T/c/d/e.eng", "T/c/readme.txt", "T/c.eng",
        "T/Z.wag", "T/sub.eng/f.wag", "T/x.engine", "T/y.eng.bak", "T/shapes/a.s"}) {
    dir.Write(name, "x");
  }
  const std::string t = dir.Path("T");
  EXPECT_EQ(Walk({t}),
            (std::vector<std::string>{Walked(t, "B/x.ENG"), Walked(t, "Z.wag"), Walked(t, "a.eng"),
                                      Walked(t, "b.Wag"), Walked(t, "c/d/e.eng"),
                                      Walked(t, "c.eng"), Walked(t, "sub.eng/f.wag")}));
}

TEST_F(TreeTest, OperandsKeepTheirOrderAndAFileIsTakenAsGiven) {
  dir.Write("T/b.eng", "x");
  dir.Write("T/a.eng", "x");
  const std::vector<std::string> items =
      Walk({dir.Path("missing.eng"), dir.Path("T"), dir.Path("T/b.eng"), dir.Path("notes.txt")});
  EXPECT_EQ(items,
            (std::vector<std::string>{dir.Path("missing.eng"), Walked(dir.Path("T"), "a.eng"),
                                      Walked(dir.Path("T"), "b.eng"), dir.Path("T/b.eng"),
                                      dir.Path("notes.txt")}));
}

// A vehicle found in a folder comes with the folder's names as listed, every one of them,
// for the readings that look there again; a file given as it is comes without.
TEST_F(TreeTest, VehiclesOfAFolderComeWithItsListing) {
  dir.Write("T/a.eng", "x");
  dir.Write("T/a.sd", "x");
  dir.Write("T/OpenRails/a.eng", "x");
  dir.Write("T/sub/b.wag", "x");
  TreeWalk walk({dir.Path("T"), dir.Path("T/a.eng")});
  std::vector<std::pair<std::string, std::vector<std::string>>> seen;
  WalkItem item;
  while (walk.Next(item)) {
    std::vector<std::string> names;
    if (item.folderEntries) {
      for (const FolderEntry& entry : *item.folderEntries) {
        names.push_back(entry.name);
      }
      std::sort(names.begin(), names.end());
    }
    seen.emplace_back(NamePart(item.path), names);
  }
  using Seen = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // OpenRails is among the listed names, but its a.eng is no item of the walk: that folder is not
  // entered, while sub is.
  EXPECT_EQ(seen, (Seen{{"a.eng", {"OpenRails", "a.eng", "a.sd", "sub"}},
                        {"b.wag", {"b.wag"}},
                        {"a.eng", {}}}));
}

#if !defined(_WIN32)
// Links that lead back into the tree, and the broken one, vanish without a "!" item. What lies
// behind the other links is reported under the link's name, as in out/v.eng, not under its real
// place.
TEST_F(TreeTest, LinksAreFollowedButNeverIntoALoop) {
  dir.Write("outside/v.eng", "x");
  dir.Write("T/sub/w.eng", "x");
  Link(dir.Path("T"), "T/loop");       // the tree itself
  Link("..", "T/sub/up");              // a folder above
  Link(dir.Path("outside"), "T/out");  // elsewhere: walked
  fs::create_symlink(dir.Path("outside/v.eng"), dir.Path("T/link.eng"));
  fs::create_symlink(dir.Path("nothing.eng"), dir.Path("T/broken.eng"));
  const std::string t = dir.Path("T");
  EXPECT_EQ(Walk({t}), (std::vector<std::string>{Walked(t, "link.eng"), Walked(t, "out/v.eng"),
                                                 Walked(t, "sub/w.eng")}));
}

// A chain of folders whose full path is longer than the system takes: no one, not even
// the superuser, can look into its deepest folders by their path.
class DeepFolders {
 public:
  // Each folder is made and opened relative to the descriptor of the one above, so these calls get
  // a single name and never meet the limit on path length.
  DeepFolders(const std::string& base, int levels) : base_(base), levels_(levels) {
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels_; ++i) {
      ::mkdirat(fd, Name().c_str(), 0755);
      const int next = ::openat(fd, Name().c_str(), O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
    }
    // A vehicle in the deepest folder.
    const int file = ::openat(fd, "deep.eng", O_CREAT | O_WRONLY, 0644);
    ::close(file);
    ::close(fd);
  }
  ~DeepFolders() { Remove(::open(base_.c_str(), O_RDONLY | O_DIRECTORY), 0); }

  static std::string Name() { return std::string(250, 'd'); }

 private:
  // Takes over the descriptor and closes it. The recursion reaches the last level before anything
  // is removed, because unlinkat takes away only empty folders; one descriptor per level stays
  // open meanwhile. The base folder itself is kept.
  void Remove(int fd, int level) {
    if (level < levels_) {
      Remove(::openat(fd, Name().c_str(), O_RDONLY | O_DIRECTORY), level + 1);
      ::unlinkat(fd, Name().c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(fd, "deep.eng", 0);
    }
    ::close(fd);
  }

  std::string base_;
  int levels_;
};

TEST_F(TreeTest, FolderThatCannotBeReadIsReportedAndTheRestIsWalked) {
  dir.Write("T/a/a.eng", "x");
  dir.Write("T/z/z.eng", "x");
  fs::create_directories(dir.Path("T/m"));
  // 17 levels of 250 characters and a separator make 4267, over the 4096 that Linux allows for a
  // path. The chain must last until the command below has run too.
  const DeepFolders deep(dir.Path("T/m"), 17);
  const std::vector<std::string> items = Walk({dir.Path("T")});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], Walked(dir.Path("T"), "a/a.eng"));
  // Only the start is compared, because the depth at which the system refuses depends on how long
  // the temporary folder's path is.
  EXPECT_EQ(items[1].rfind("!" + Walked(dir.Path("T"), "m/") + DeepFolders::Name(), 0), 0u);
  EXPECT_EQ(items[2], Walked(dir.Path("T"), "z/z.eng"));

  const CliResult r = Cli({"check", dir.Path("T")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(": File name too long\n"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("2 vehicles: 0 read, 0 out of range, 2 unreadable, 0 fixed, 0 saved; "
                       "1 folder or file could not be read\n"),
            std::string::npos)
      << r.out;
}

TEST_F(TreeTest, FolderWithoutReadPermissionIsReportedAndSkipped) {
  dir.Write("T/a/a.eng", "x");
  dir.Write("T/locked/b.eng", "x");
  ::chmod(dir.Path("T/locked").c_str(), 0);
  // The superuser can read the folder in spite of its mode, which leaves no failure to observe.
  if (::access(dir.Path("T/locked").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "permissions do not stop this user";
  }
  EXPECT_EQ(Walk({dir.Path("T")}),
            (std::vector<std::string>{Walked(dir.Path("T"), "a/a.eng"),
                                      "!" + Walked(dir.Path("T"), "locked")}));
}

#endif  // !_WIN32

TEST_F(TreeTest, ReadableOutputHasALinePerVehicleWithNewsAndASummary) {
  WriteVehicle("T/a/good.eng");
  WriteVehicle("T/b/wide.eng", CarRecords().Inertia("InertiaTensor ( Box ( 3.5m 4m 18m ) )"));
  WriteVehicle("T/c/bad.eng", CarRecords().Size("Size ( 10ft 14ft 60ft )"));
  const std::string t = dir.Path("T");

  // The separator is fixed because the expected text holds decimals. The --all run below goes
  // without it and is compared only up to the first number.
  const CliResult r = Cli({"check", "--decimal-separator", ".", t});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, Walked(t, "b/wide.eng") +
                       ": InertiaTensor X (ITX) 3.5 is greater than Size X (CarSizeX) 3.2\n" +
                       Walked(t, "c/bad.eng") + ": unreadable\n" +
                       "3 vehicles: 2 read, 1 out of range, 1 unreadable, 0 fixed, 0 saved\n");
  // The error itself goes to standard error, as every error does.
  EXPECT_EQ(r.err, Walked(t, "c/bad.eng") +
                       ": Invalid numbers in size or bounding box.\nFeet and inches must be "
                       "manually converted to meters.\n"
                       "  cause: line 6: the Size record's value \"10ft\" is not a number\n");

  const CliResult all = Cli({"check", "--all", t});
  EXPECT_EQ(all.out.rfind(Walked(t, "a/good.eng") + ": ok\n" + Walked(t, "b/wide.eng") +
                              ": InertiaTensor X (ITX)",
                          0),
            0u)
      << all.out;
}

TEST_F(TreeTest, ParallelCheckWritesWhatOneJobWrites) {
  WriteMixedTree("T");
  const std::string t = dir.Path("T");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--json"}, {"--all"}, {}}) {
    std::vector<std::string> one = {"check", "--jobs", "1"};
    std::vector<std::string> many = {"check", "--jobs", "8"};
    one.insert(one.end(), options.begin(), options.end());
    many.insert(many.end(), options.begin(), options.end());
    one.push_back(t);
    many.push_back(t);
    const CliResult a = Cli(one);
    const CliResult b = Cli(many);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(b.status, a.status);
    // Eight jobs may finish in any order, so this holds only if results are written in the order
    // of the walk.
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(b.err, a.err);
  }
  const CliResult json = Cli({"check", "--json", t});
  // JSON output has one line per vehicle and no summary: 40 cars and 3 shared folders of 4 make
  // 52.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 52);
}

TEST_F(TreeTest, ParallelFixWritesTheFilesOneJobWrites) {
  // Fixing changes the files, so each run needs a tree of its own. The two roots are replaced by
  // one word before the outputs are compared.
  WriteMixedTree("one");
  WriteMixedTree("many");
  const CliResult a = Cli({"fix", "--yes", "--jobs", "1", "--all", dir.Path("one")});
  const CliResult b = Cli({"fix", "--yes", "--jobs", "8", "--all", dir.Path("many")});
  EXPECT_EQ(b.status, a.status);
  EXPECT_EQ(Replace(b.out, dir.Path("many"), "TREE"), Replace(a.out, dir.Path("one"), "TREE"));
  EXPECT_EQ(Replace(b.err, dir.Path("many"), "TREE"), Replace(a.err, dir.Path("one"), "TREE"));
  const auto filesOne = Files(dir, "one");
  // Backups lie in the trees as well, so their names and bytes must agree too.
  EXPECT_EQ(Files(dir, "many"), filesOne);

  // Vehicles sharing a shape descriptor were fixed one after another: the second sees the
  // first one's box and keeps a backup of it under the next suffix.
  EXPECT_EQ(Lines(filesOne.at("shared0/s.sd"))[4], "\tESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.5 9 )");
  EXPECT_EQ(Lines(filesOne.at("shared0/s.sd.bak"))[4],
            "\tESD_Bounding_Box ( -1.5 0.2 -9 1.5 5 9 )");
  EXPECT_EQ(Lines(filesOne.at("shared0/s.sd.1.bak"))[4],
            "\tESD_Bounding_Box ( -1.5 0.2 -9 1.5 4.8 9 )");
}

TEST_F(TreeTest, ProgressBarIsDrawnOnlyWhenStandardErrorIsATerminal) {
  for (int i = 0; i < 3; ++i) {
    WriteVehicle("T/v" + std::to_string(i) + ".eng");
  }
  const CliResult terminal = Cli({"check", "--jobs", "2", dir.Path("T")}, true);
  EXPECT_NE(terminal.err.find("\r[##############################] 3/3 vehicles"), std::string::npos)
      << terminal.err;
  // The bar is taken off its line at the end.
  EXPECT_EQ(terminal.err.back(), '\r');
  const CliResult pipe = Cli({"check", "--jobs", "2", dir.Path("T")}, false);
  // These vehicles have no news, so without the bar nothing is left for standard error.
  EXPECT_EQ(pipe.err, "");
  EXPECT_EQ(pipe.out, terminal.out);
}

}  // namespace
}  // namespace dravik::test
