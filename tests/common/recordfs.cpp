// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A folder that keeps an account of what is made durable, for the tests: serves another folder
// read-write, passing every call through, and appends one line to a log for each call that
// changes the files or makes them durable:
//
//   write /MP_ROOT/100MNV01/.M4V00001.quenbry-partial-....MP4
//   rename /MP_ROOT/100MNV01/.M4V00001.quenbry-partial-....MP4<TAB>/MP_ROOT/100MNV01/M4V00001.MP4
//   fsync /MP_ROOT/100MNV01/M4V00001.MP4
//   fsyncdir /MP_ROOT
//
// (also mkdir, create, truncate, unlink, rmdir). Each line is in the log before the call is
// answered, so whoever the call returned to can already read it there: the log's order is the
// order the program saw. Writes are not cached by the kernel (no writeback cache), so each
// write reaches the server when the program makes it. syncfs(2) does not reach a FUSE server
// at all; what a flush leaves durable is what the lines say.
//
//   recordfs FOLDER MOUNTPOINT LOG     (runs in the foreground)
//
// TRecordMount (recordmount.h) starts it, and always unmounts and kills it.

#define FUSE_USE_VERSION 31

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Folder;
int Log = -1;

std::string Backing(const char *path)
{
    return Folder + path;
}

// One line in one write(2) on a file opened for appending: lines from the server's threads
// never mix, and nothing waits in a buffer.
void Record(const char *what, const char *path, const char *to = nullptr)
{
    std::string line = what;
    line += ' ';
    line += path ? path : "(removed)"; // a file written or synced after it was removed
    if (to) {
        line += '\t'; // names may hold blanks, a tab is what no name of a test holds
        line += to;
    }
    line += '\n';
    if (::write(Log, line.data(), line.size()) != ssize_t(line.size()))
        std::fprintf(stderr, "recordfs: the log cannot be written: %s\n", std::strerror(errno));
}

int Result(int status)
{
    return status < 0 ? -errno : status;
}

void *Init(fuse_conn_info *, fuse_config *config)
{
    // Files of the folder, not of the server: their own numbers and times, and a removed file
    // really goes (instead of being renamed to a hidden name by libfuse, which would show up in
    // the log as a rename the program never made).
    config->use_ino = 1;
    config->hard_remove = 1;
    return nullptr;
}

int GetAttr(const char *path, struct stat *st, fuse_file_info *info)
{
    if (info)
        return Result(::fstat(int(info->fh), st));
    return Result(::lstat(Backing(path).c_str(), st));
}

int ReadDir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *,
            fuse_readdir_flags)
{
    DIR *dir = ::opendir(Backing(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent *entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int MakeDir(const char *path, mode_t mode)
{
    if (::mkdir(Backing(path).c_str(), mode) != 0)
        return -errno;
    Record("mkdir", path);
    return 0;
}

int RemoveDir(const char *path)
{
    if (::rmdir(Backing(path).c_str()) != 0)
        return -errno;
    Record("rmdir", path);
    return 0;
}

int Create(const char *path, mode_t mode, fuse_file_info *info)
{
    const int fd = ::open(Backing(path).c_str(), info->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    Record("create", path);
    return 0;
}

int Open(const char *path, fuse_file_info *info)
{
    const int fd = ::open(Backing(path).c_str(), info->flags);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int Read(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    return Result(int(::pread(int(info->fh), buffer, size, offset)));
}

int Write(const char *path, const char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    const ssize_t written = ::pwrite(int(info->fh), buffer, size, offset);
    if (written < 0)
        return -errno;
    Record("write", path);
    return int(written);
}

int Truncate(const char *path, off_t size, fuse_file_info *info)
{
    const int status
        = info ? ::ftruncate(int(info->fh), size) : ::truncate(Backing(path).c_str(), size);
    if (status != 0)
        return -errno;
    Record("truncate", path);
    return 0;
}

int Unlink(const char *path)
{
    if (::unlink(Backing(path).c_str()) != 0)
        return -errno;
    Record("unlink", path);
    return 0;
}

int Rename(const char *from, const char *to, unsigned int flags)
{
    if (::renameat2(AT_FDCWD, Backing(from).c_str(), AT_FDCWD, Backing(to).c_str(), flags) != 0)
        return -errno;
    Record("rename", from, to);
    return 0;
}

int ChangeMode(const char *path, mode_t mode, fuse_file_info *info)
{
    if (info)
        return Result(::fchmod(int(info->fh), mode));
    return Result(::chmod(Backing(path).c_str(), mode));
}

int SetTimes(const char *path, const timespec times[2], fuse_file_info *info)
{
    if (info)
        return Result(::futimens(int(info->fh), times));
    return Result(::utimensat(AT_FDCWD, Backing(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

// The backing folder's figures: a program that checks for room sees what is really free.
int StatFs(const char *path, struct statvfs *facts)
{
    return Result(::statvfs(Backing(path).c_str(), facts));
}

// A close is no promise of durability; only fsync is, and only fsync is logged.
int Flush(const char *, fuse_file_info *)
{
    return 0;
}

int Release(const char *, fuse_file_info *info)
{
    ::close(int(info->fh));
    return 0;
}

int Sync(const char *path, int dataOnly, fuse_file_info *info)
{
    const int fd = int(info->fh);
    if ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0)
        return -errno;
    Record("fsync", path);
    return 0;
}

// Without this call the kernel would answer every fsync of a folder itself, and the log could
// not tell a folder that was synced from one that was not.
int SyncDir(const char *path, int, fuse_file_info *)
{
    const int fd = ::open(Backing(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int status = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (status != 0)
        return -error;
    Record("fsyncdir", path);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: recordfs FOLDER MOUNTPOINT LOG\n");
        return 2;
    }
    char *real = ::realpath(argv[1], nullptr);
    if (!real) {
        std::fprintf(stderr, "recordfs: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    Folder = real;
    std::free(real);
    // "/" would give "//path" below; the root folder is served as the empty prefix.
    if (Folder == "/")
        Folder.clear();
    Log = ::open(argv[3], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (Log < 0) {
        std::fprintf(stderr, "recordfs: %s: %s\n", argv[3], std::strerror(errno));
        return 2;
    }
    // Files are made with the modes the program asks for, not narrowed by the server's mask.
    ::umask(0);

    fuse_operations operations = {};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.mkdir = MakeDir;
    operations.rmdir = RemoveDir;
    operations.create = Create;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.truncate = Truncate;
    operations.unlink = Unlink;
    operations.rename = Rename;
    operations.chmod = ChangeMode;
    operations.utimens = SetTimes;
    operations.statfs = StatFs;
    operations.flush = Flush;
    operations.release = Release;
    operations.fsync = Sync;
    operations.fsyncdir = SyncDir;

    // Foreground, several threads. The kernel checks permissions as for any folder, so the
    // program meets its usual refusals.
    std::vector<char *> arguments
        = {argv[0], argv[2], const_cast<char *>("-f"), const_cast<char *>("-o"),
           const_cast<char *>("default_permissions,fsname=recordfs,subtype=recordfs")};
    return fuse_main(int(arguments.size()), arguments.data(), &operations, nullptr);
}
