// One walk at a time per folder: the second learns at once who holds it,
// and a killed holder frees it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/folder_lock.h"
#include "support/run_citewalk.h"

namespace citewalk::platform {
namespace {

constexpr char kName[] = ".citewalk-walk.lock";

// A child process that takes the lock and waits to be killed.
pid_t StartHolder(const std::string& folder) {
  // The child sends one byte after its TryTake() returns, so the parent goes on only once the lock
  // is taken or refused.
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    FolderLock lock;
    std::string holder;
    Failure failure;
    const char byte = lock.TryTake(folder, kName, &holder, &failure) ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    // The child never leaves this scope, so the FolderLock is not destroyed and the lock lasts
    // until a signal ends the process.
    for (;;) pause();
  }
  // With the parent's write end closed, a child that dies before writing makes the read below
  // return 0 instead of blocking.
  close(ready[1]);
  char byte = 0;
  EXPECT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  close(ready[0]);
  return pid;
}

TEST(FolderLockTest, TheSecondTakerLearnsWhichProcessHoldsIt) {
  testing::ScratchDir dir;
  const pid_t child = StartHolder(dir.path());
  FolderLock lock;
  std::string holder;
  Failure failure;
  // A folder in use is not a failure: TryTake() returns false, leaves `failure` ok and names the
  // holder.
  EXPECT_FALSE(lock.TryTake(dir.path(), kName, &holder, &failure));
  EXPECT_TRUE(failure.ok()) << failure.message();
  EXPECT_EQ(holder, "process " + std::to_string(child));
  EXPECT_FALSE(lock.held());

  kill(child, SIGKILL);  // a killed holder frees the folder
  // Reaping the child makes sure that it is gone, and its descriptors closed, before the lock is
  // tried again.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(lock.TryTake(dir.path(), kName, &holder, &failure));
  EXPECT_EQ(holder, "");
  EXPECT_EQ(dir.Read(kName), std::to_string(getpid()) + "\n");
}

TEST(FolderLockTest, HeldUntilReleasedEvenWithinOneProcess) {
  testing::ScratchDir dir;
  std::string holder;
  Failure failure;
  {
    FolderLock first;
    ASSERT_TRUE(first.TryTake(dir.path(), kName, &holder, &failure));
    FolderLock second;
    // The added slash spells the same folder differently, and the lock must still be seen as held.
    EXPECT_FALSE(second.TryTake(dir.path() + "/", kName, &holder, &failure));
    EXPECT_EQ(holder, "process " + std::to_string(getpid()));
    first.Release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(second.TryTake(dir.path(), kName, &holder, &failure));
  }  // the end of the object releases it
  FolderLock third;
  EXPECT_TRUE(third.TryTake(dir.path(), kName, &holder, &failure));
}

TEST(FolderLockTest, ALockFileThatCannotBeMadeIsAFailure) {
  testing::ScratchDir dir;
  testing::ScratchDir elsewhere;
  // The link points to a name that does not exist, so a lock file created through it would show up
  // in `elsewhere`.
  ASSERT_EQ(symlink(elsewhere.PathOf("planted").c_str(), dir.PathOf(kName).c_str()), 0);
  FolderLock lock;
  std::string holder;
  Failure failure;
  EXPECT_FALSE(lock.TryTake(dir.path(), kName, &holder, &failure));
  EXPECT_EQ(failure.message(),
            dir.PathOf(kName) + " is a symbolic link; citewalk does not write through links");
  EXPECT_FALSE(elsewhere.Exists("planted"));
  EXPECT_FALSE(lock.TryTake(dir.PathOf("missing"), kName, &holder, &failure));
  EXPECT_EQ(failure.message(), "cannot make the lock file " + dir.PathOf("missing") + "/" + kName +
                                   ": no such folder");
}

TEST(FolderLockTest, HolderTextNamesAProcessOnlyWhenItHoldsANumber) {
  EXPECT_EQ(HolderFromLockText("1234\n"), "process 1234");
  EXPECT_EQ(HolderFromLockText("1234"), "process 1234");
  EXPECT_EQ(HolderFromLockText(""), "");
  EXPECT_EQ(HolderFromLockText("12x4\n"), "");
  EXPECT_EQ(HolderFromLockText("\n"), "");
  // Digits alone are not enough: this run of twelve is refused, while "1234" passes with or
  // without its line end.
  EXPECT_EQ(HolderFromLockText("123456789012\n"), "");
}

}  // namespace
}  // namespace citewalk::platform
