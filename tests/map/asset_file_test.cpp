#include "map/asset_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace pondrix {
namespace {

namespace fs = std::filesystem;

// One row of the table. The entry is described by a function rather than a path because the
// temporary folder does not exist yet when the table is built.
struct ReadCase {
  const char* what;
  // Makes `file` (absent until then) and returns the reader's byte limit.
  std::function<std::size_t(const fs::path& file)> make;
  bool read;
  std::string text_or_reason;  // the text read, or what the reason says after "<file>: "
};

// GoogleTest finds this by argument type and uses it to print the parameter, so a failing case
// shows its description instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.what;
}

// The temporary stream closes at the end of the statement, so the text is on disk before the
// reader opens the file. Binary mode keeps the byte count exact, which the limit cases rely on.
void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class AssetFiles : public testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pondrix-asset-file-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the result is
    // a new folder for each case.
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ec;
    // Links are removed without being followed, so the case that points at /dev/zero loses only
    // its link. The error code overload reports a failure without throwing.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// A FIFO blocks whoever opens it for reading until a writer comes, and a link to /dev/zero reads
// forever: neither may stall or exhaust the reader, whatever the limit.
TEST_P(AssetFiles, AreReadOnlyWhenTheyAreRegularFilesWithinTheLimit) {
  const ReadCase& c = GetParam();
  const fs::path file = dir_ / "Level0.json";
  const std::size_t limit = c.make(file);
  // The same by the file's path and from its folder opened once.
  const AssetFolder folder(dir_);
  for (const bool from_folder : {false, true}) {
    SCOPED_TRACE(from_folder ? "from the folder" : "by the path");
    std::string text = "untouched";
    std::string error;
    const bool read = from_folder ? folder.read(file, text, &error, limit)
                                  : read_text_file(file, text, &error, limit);
    ASSERT_EQ(read, c.read) << error;
    if (c.read) {
      EXPECT_EQ(text, c.text_or_reason);
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_EQ(text, "untouched");
      EXPECT_EQ(error, file.string() + ": " + c.text_or_reason);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AssetFiles,
    testing::Values(ReadCase{"a small file",
                             [](const fs::path& f) {
                               write(f, "{\"camera_size\":20}");
                               return kMaxAssetFileBytes;
                             },
                             true, "{\"camera_size\":20}"},
                    ReadCase{"an empty file",
                             [](const fs::path& f) {
                               write(f, "");
                               return kMaxAssetFileBytes;
                             },
                             true, ""},
                    ReadCase{"a file of exactly the limit",
                             [](const fs::path& f) {
                               // The limit is inclusive: 64 bytes pass with a limit of 64, and the
                               // next case fails with 65.
                               write(f, std::string(64, ' '));
                               return std::size_t{64};
                             },
                             true, std::string(64, ' ')},
                    ReadCase{"a file one byte over the limit",
                             [](const fs::path& f) {
                               write(f, std::string(65, ' '));
                               return std::size_t{64};
                             },
                             false, "larger than 64 bytes"},
                    ReadCase{"a file over the default limit",
                             [](const fs::path& f) {
                               write(f, "");
                               // Sets the size to 1048577 bytes, one past the default limit,
                               // without writing that much data.
                               fs::resize_file(f, kMaxAssetFileBytes + 1);
                               return kMaxAssetFileBytes;
                             },
                             false, "larger than 1048576 bytes"},
                    ReadCase{"a link to a small file",
                             [](const fs::path& f) {
                               // The link and its target sit side by side in the temporary folder.
                               // Links are followed, so what counts is the kind of file at the far
                               // end.
                               write(f.string() + ".real", "[]");
                               fs::create_symlink(f.string() + ".real", f);
                               return kMaxAssetFileBytes;
                             },
                             true, "[]"},
                    ReadCase{"a FIFO without a writer",
                             [](const fs::path& f) {
                               // EXPECT is used because ASSERT cannot appear in a function that
                               // returns a value.
                               EXPECT_EQ(mkfifo(f.c_str(), 0600), 0);
                               return kMaxAssetFileBytes;
                             },
                             false, "not a regular file"},
                    ReadCase{"a link to /dev/zero",
                             [](const fs::path& f) {
                               fs::create_symlink("/dev/zero", f);
                               return kMaxAssetFileBytes;
                             },
                             false, "not a regular file"},
                    ReadCase{"a folder",
                             [](const fs::path& f) {
                               fs::create_directory(f);
                               return kMaxAssetFileBytes;
                             },
                             false, "not a regular file"},
                    ReadCase{"nothing", [](const fs::path&) { return kMaxAssetFileBytes; }, false,
                             "no such file"},
                    ReadCase{"a dangling link",
                             [](const fs::path& f) {
                               // The target is never created, so the link itself exists but must
                               // be reported in the same way as a missing file.
                               fs::create_symlink(f.string() + ".gone", f);
                               return kMaxAssetFileBytes;
                             },
                             false, "no such file"}));

}  // namespace
}  // namespace pondrix
