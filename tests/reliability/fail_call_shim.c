/* A preloaded library for the fault tests: counts the calls of one kind on
 * regular files and makes the k-th fail with a given errno.
 *   FAIL_CALL    read (read and pread) or close (closes of files open for
 *                writing; the file is closed, then the failure returned)
 *   FAIL_AT      k, counted from 1; 0 fails none
 *   FAIL_ERRNO   the errno of the failure (default EIO)
 *   FAIL_COUNT   a file that gets the number of such calls at exit
 * Only regular files count: the standard streams and pipes are left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long calls;

static int is_call(const char *kind) {
  const char *call = getenv("FAIL_CALL");
  return call != NULL && strcmp(call, kind) == 0;
}

static int regular(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

/* Counts one call; true when it is the one to fail. */
static int fails_now(void) {
  const char *at = getenv("FAIL_AT");
  ++calls;
  return at != NULL && atol(at) == calls;
}

static int fail_errno(void) {
  const char *e = getenv("FAIL_ERRNO");
  return e != NULL ? atoi(e) : EIO;
}

__attribute__((destructor)) static void report(void) {
  const char *path = getenv("FAIL_COUNT");
  if (path == NULL) return;
  FILE *f = fopen(path, "w");
  if (f == NULL) return;
  fprintf(f, "%ld\n", calls);
  fclose(f);
}

ssize_t read(int fd, void *buffer, size_t count) {
  static ssize_t (*real)(int, void *, size_t);
  if (real == NULL) real = (ssize_t(*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
  if (is_call("read") && regular(fd) && fails_now()) {
    errno = fail_errno();
    return -1;
  }
  return real(fd, buffer, count);
}

static ssize_t counted_pread(const char *name, int fd, void *buffer, size_t count, off_t offset) {
  static ssize_t (*real)(int, void *, size_t, off_t);
  if (real == NULL) real = (ssize_t(*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, name);
  if (is_call("read") && regular(fd) && fails_now()) {
    errno = fail_errno();
    return -1;
  }
  return real(fd, buffer, count, offset);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t offset) {
  return counted_pread("pread", fd, buffer, count, offset);
}

ssize_t pread64(int fd, void *buffer, size_t count, off_t offset) {
  return counted_pread("pread64", fd, buffer, count, offset);
}

int close(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
  int written = 0;
  if (is_call("close") && regular(fd)) {
    int flags = fcntl(fd, F_GETFL);
    written = flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
  }
  int result = real(fd);
  if (written && result == 0 && fails_now()) {
    errno = fail_errno();
    return -1;
  }
  return result;
}
