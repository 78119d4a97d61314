// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A share that stops answering, for the tests: serves the files of a folder read-only, answers
// every question about them (their kind, size, the folder's list, opening) at once, but holds
// every read without an answer until it is told to let go (SIGUSR1) or is killed. A program that
// reads such a file sleeps in the kernel, uninterruptibly once a fatal signal is pending: reads
// go straight to the server (direct I/O), so the kernel has sent the request and waits it out.
// Killing the server aborts the connection, which ends every held read with an error.
//
//   stallfs FOLDER MOUNTPOINT [ANSWERED_OPENS]     (runs in the foreground)
//
// ANSWERED_OPENS: how many opens of each file are still answered in full before its reads stop
// being answered (0 when not given): a share that goes away between two readers.
//
// TStallMount (stallmount.h) starts it, and always unmounts and kills it.

#define FUSE_USE_VERSION 31

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Folder;
std::atomic<bool> LettingGo {false};
int AnsweredOpens = 0;
std::mutex OpensLock;
std::map<std::string, int> Opens; // how often each file was opened

struct THandle
{
    int Fd = -1;
    bool Answered = false; // one of the first AnsweredOpens opens of its file
};

extern "C" void OnLetGo(int)
{
    LettingGo.store(true);
}

std::string Backing(const char *path)
{
    return Folder + path;
}

int GetAttr(const char *path, struct stat *st, fuse_file_info *)
{
    if (::lstat(Backing(path).c_str(), st) != 0)
        return -errno;
    st->st_mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    return 0;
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

int Open(const char *path, fuse_file_info *info)
{
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(Backing(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    auto *handle = new THandle;
    handle->Fd = fd;
    {
        const std::lock_guard lock(OpensLock);
        handle->Answered = ++Opens[path] <= AnsweredOpens;
    }
    info->fh = reinterpret_cast<uint64_t>(handle);
    info->direct_io = 1; // every read reaches the server, none is served from the page cache
    return 0;
}

int Read(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    // Held without an answer: the reader waits as it would on a share that went away. The line
    // on stdout tells the test that a reader is now stuck.
    const THandle *handle = reinterpret_cast<const THandle *>(info->fh);
    if (!handle->Answered && !LettingGo.load()) {
        std::printf("held %s\n", path);
        std::fflush(stdout);
        const timespec pause = {0, 20 * 1000 * 1000};
        while (!LettingGo.load())
            ::nanosleep(&pause, nullptr);
    }
    const ssize_t got = ::pread(handle->Fd, buffer, size, offset);
    return got < 0 ? -errno : int(got);
}

int Release(const char *, fuse_file_info *info)
{
    const THandle *handle = reinterpret_cast<const THandle *>(info->fh);
    ::close(handle->Fd);
    delete handle;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: stallfs FOLDER MOUNTPOINT [ANSWERED_OPENS]\n");
        return 2;
    }
    char *real = ::realpath(argv[1], nullptr);
    if (!real) {
        std::fprintf(stderr, "stallfs: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    Folder = real;
    std::free(real);
    if (argc > 3)
        AnsweredOpens = std::atoi(argv[3]);

    struct sigaction action = {};
    action.sa_handler = OnLetGo;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    fuse_operations operations = {};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;

    // Foreground, several threads (questions are answered while reads are held), read-only.
    std::vector<char *> arguments
        = {argv[0], argv[2], const_cast<char *>("-f"), const_cast<char *>("-o"),
           const_cast<char *>("ro,fsname=stallfs,subtype=stallfs")};
    return fuse_main(int(arguments.size()), arguments.data(), &operations, nullptr);
}
