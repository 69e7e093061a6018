// The POSIX file layer: DOS-style codes and files held by another process.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "support/run_citewalk.h"

namespace citewalk::platform {
namespace {

TEST(DosCodeTest, MapsNativeErrors) {
  struct Case {
    int native;
    int dos;
  } cases[] = {{0, 0},        {ENOENT, 2},  {ENOTDIR, 3},      {EMFILE, 4},
               {ENFILE, 4},   {EACCES, 5},  {EPERM, 5},        {EROFS, 5},
               {ELOOP, 5},    {ENXIO, 5},   {EWOULDBLOCK, 32}, {EEXIST, 80},
               {ENOSPC, 112}, {EFBIG, 112}, {EIO, 31}};
  for (const Case& c : cases) EXPECT_EQ(DosCodeFromNative(c.native), c.dos) << c.native;
}

// How another program holds a file: an exclusive flock(), or a write lock
// on its bytes by fcntl(), process-associated or open-file-description.
enum class Hold { kFlock, kRecord, kDescriptionRecord };

bool TakeHold(int fd, Hold hold) {
  if (hold == Hold::kFlock) return flock(fd, LOCK_EX) == 0;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, hold == Hold::kRecord ? F_SETLK : F_OFD_SETLK, &lock) == 0;
}

// A child process that holds `path` until destroyed.
class Holder {
 public:
  explicit Holder(const std::string& path, Hold hold = Hold::kFlock) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(release_[1]);
      int fd = open(path.c_str(), O_RDWR);
      char byte = (fd >= 0 && TakeHold(fd, hold)) ? 'y' : 'n';
      (void)!write(ready[1], &byte, 1);
      (void)!read(release_[0], &byte, 1);
      _exit(0);
    }
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    close(ready[0]);
    close(ready[1]);
    close(release_[0]);
  }
  ~Holder() {
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
  }

 private:
  int release_[2];
  pid_t pid_;
};

TEST(HeldFileTest, EveryOpenCreateAndDeleteIsRefusedWith32) {
  testing::ScratchDir dir;
  std::string path = dir.PathOf("citing.dbf");
  dir.Write("citing.dbf", "old bytes");
  {
    Holder holder(path);
    EXPECT_EQ(OpenForRead(path).os_code, 32);
    EXPECT_EQ(OpenExclusive(path).os_code, 32);
    EXPECT_EQ(CreateExclusive(path).os_code, 32);
    EXPECT_EQ(Erase(path), 32);
    EXPECT_EQ(dir.Read("citing.dbf"), "old bytes");  // neither cut nor deleted
  }
  OpenResult created = CreateExclusive(path);
  ASSERT_NE(created.file, kNoFile);
  EXPECT_EQ(dir.Read("citing.dbf"), "");
  Close(created.file);
  EXPECT_EQ(Erase(path), 0);
  EXPECT_EQ(Erase(path), 2);
}

TEST(HeldFileTest, RecordLocksHoldTheFileForWritingAndDeleting) {
  testing::ScratchDir dir;
  std::string path = dir.PathOf("citing.dbf");
  dir.Write("citing.dbf", "old bytes");
  for (Hold hold : {Hold::kRecord, Hold::kDescriptionRecord}) {
    Holder holder(path, hold);
    EXPECT_EQ(OpenExclusive(path).os_code, 32);
    EXPECT_EQ(CreateExclusive(path).os_code, 32);
    EXPECT_EQ(Erase(path), 32);
    EXPECT_EQ(dir.Read("citing.dbf"), "old bytes");
    // Reading stays shared, as with a reader that takes no lock.
    OpenResult reader = OpenForRead(path);
    EXPECT_NE(reader.file, kNoFile);
    Close(reader.file);
  }
}

TEST(HeldFileTest, OurOwnExclusiveHoldKeepsASecondOpenerOut) {
  testing::ScratchDir dir;
  std::string path = dir.PathOf("list0.txt");
  OpenResult first = CreateExclusive(path);
  ASSERT_NE(first.file, kNoFile);
  EXPECT_EQ(OpenExclusive(path).os_code, 32);
  EXPECT_EQ(OpenForRead(path).os_code, 32);
  Close(first.file);
  OpenResult reader = OpenForRead(path);
  EXPECT_NE(reader.file, kNoFile);
  Close(reader.file);
}

TEST(FileTest, MissingFilesAndDirectories) {
  testing::ScratchDir dir;
  EXPECT_EQ(OpenForRead(dir.PathOf("missing.htm")).os_code, 2);
  EXPECT_EQ(OpenExclusive(dir.PathOf("missing.dbf")).os_code, 2);
  EXPECT_EQ(OpenForRead(dir.PathOf("no/such/dir.htm")).os_code, 2);
  EXPECT_EQ(OpenForRead(dir.path()).os_code, 5);
  EXPECT_EQ(CreateExclusive(dir.path()).os_code, 5);
}

// Nothing is written through a symbolic link, whether its target exists or
// not; reading follows one; deleting removes the link, not its target.
TEST(FileTest, LinksAreNeverWrittenThrough) {
  testing::ScratchDir outside;
  outside.Write("target", "outside bytes");
  testing::ScratchDir dir;
  for (const char* target : {"target", "made"}) {
    SCOPED_TRACE(target);
    std::string link = dir.PathOf("citing.dbf");
    ASSERT_EQ(symlink(outside.PathOf(target).c_str(), link.c_str()), 0);
    EXPECT_EQ(CreateExclusive(link).os_code, 5);
    EXPECT_EQ(OpenExclusive(link).os_code, 5);
    EXPECT_EQ(outside.Read("target"), "outside bytes");
    EXPECT_FALSE(outside.Exists("made"));
    EXPECT_EQ(Erase(link), 0);
    EXPECT_FALSE(dir.Exists("citing.dbf"));
    EXPECT_TRUE(outside.Exists("target"));
  }
  std::string link = dir.PathOf("p1.htm");
  ASSERT_EQ(symlink(outside.PathOf("target").c_str(), link.c_str()), 0);
  OpenResult reader = OpenForRead(link);
  ASSERT_NE(reader.file, kNoFile);
  char bytes[32];
  EXPECT_EQ(Read(reader.file, bytes, sizeof bytes, nullptr), 13);
  Close(reader.file);
}

// A FIFO without a writer or reader would block an open or a read for
// ever; every open refuses it at once.
TEST(FileTest, AFifoIsRefusedWithoutWaiting) {
  testing::ScratchDir dir;
  std::string fifo = dir.PathOf("p1.htm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(OpenForRead(fifo).os_code, 5);
  EXPECT_EQ(OpenExclusive(fifo).os_code, 5);
  EXPECT_EQ(CreateExclusive(fifo).os_code, 5);
  EXPECT_EQ(Erase(fifo), 0);
}

// Reserve() secures room up to a size or reports a file-size limit as 112,
// in a child that lowers its own limit.
TEST(FileTest, ReserveMeetsTheFileSizeLimit) {
  testing::ScratchDir dir;
  std::string path = dir.PathOf("data.dbf");
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4096, RLIM_INFINITY
    };
    OpenResult file = CreateExclusive(path);
    int code = 0;
    bool fits = setrlimit(RLIMIT_FSIZE, &limit) == 0 && file.file != kNoFile &&
                Reserve(file.file, 4096, &code) && FileSize(file.file) == 4096;
    bool refused = !Reserve(file.file, 4097, &code) && code == 112;
    _exit(fits && refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace citewalk::platform
