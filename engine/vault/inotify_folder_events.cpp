/*
 * Implements FolderEvents with one inotify descriptor for the watches and one eventfd for waking a
 * waiter. watch and clear keep the set of live watch descriptors and the root's descriptor. wait
 * polls both descriptors and turns a batch of inotify records into a FolderNotice, and interrupt
 * makes the eventfd readable. watches_ and root_ are shared by watch, clear and the record reader,
 * so each of them takes mutex_.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_set>

#include "vault/folder_events.hpp"

namespace quorvell::engine {

namespace {

// Watches are added through the descriptor's /proc link, which must be followed: it leads to
// the folder the walk opened without following any link.
constexpr std::uint32_t kFolderChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                         IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class InotifyFolderEvents final : public FolderEvents {
 public:
  InotifyFolderEvents(int inotify, int wake) : inotify_(inotify), wake_(wake) {}
  ~InotifyFolderEvents() override {
    ::close(inotify_);
    ::close(wake_);
  }
  // Copying is deleted because two copies would close the same descriptors.
  InotifyFolderEvents(const InotifyFolderEvents&) = delete;
  InotifyFolderEvents& operator=(const InotifyFolderEvents&) = delete;

  std::expected<void, int> watch(const FolderHandle& folder, bool root) override {
    // The folder the descriptor holds, whatever its path has become since it was opened.
    const std::string held = "/proc/self/fd/" + std::to_string(folder.fd());
    const int wd = ::inotify_add_watch(inotify_, held.c_str(), kFolderChanges);
    if (wd < 0) return std::unexpected(errno);
    std::lock_guard lock(mutex_);
    watches_.insert(wd);
    if (root) root_ = wd;
    return {};
  }

  void clear() override {
    std::lock_guard lock(mutex_);
    for (int wd : watches_) ::inotify_rm_watch(inotify_, wd);
    watches_.clear();
    root_ = -1;
  }

  FolderNotice wait(std::chrono::milliseconds limit) override {
    FolderNotice notice;
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
    // A timeout or a poll error gives a notice with every flag false.
    if (::poll(fds, 2, static_cast<int>(limit.count())) <= 0) return notice;
    if (fds[1].revents & POLLIN) {
      // Reading empties the eventfd counter, so one interrupt ends only one wait; left unread, it
      // would make every later poll return at once.
      std::uint64_t count = 0;
      (void)::read(wake_, &count, sizeof count);
    }
    if (fds[0].revents & POLLIN) read_notices(notice);
    return notice;
  }

  void interrupt() override {
    const std::uint64_t one = 1;
    (void)::write(wake_, &one, sizeof one);
  }

 private:
  void read_notices(FolderNotice& notice) {
    alignas(inotify_event) char buffer[65536];
    // The descriptor is nonblocking, so this read cannot stall; a failed read returns -1, and the
    // loop below then runs zero times.
    const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
    std::lock_guard lock(mutex_);
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // Each record is the fixed header plus len bytes of padded name, so this steps to the next
      // record.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) notice.overflow = true;
      // IN_IGNORED means the kernel dropped the watch, after the folder's removal or
      // inotify_rm_watch, so its descriptor leaves the set.
      if (event->mask & IN_IGNORED) watches_.erase(event->wd);
      if (event->wd == root_ && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
        notice.root_gone = true;
      }
      notice.changed = true;
    }
  }

  int inotify_;
  int wake_;
  std::mutex mutex_;
  std::unordered_set<int> watches_;
  int root_ = -1;
};

}  // namespace

std::expected<std::unique_ptr<FolderEvents>, int> inotify_folder_events() {
  const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify < 0) return std::unexpected(errno);
  const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake < 0) {
    // errno is saved first because close can overwrite it.
    const int failure = errno;
    ::close(inotify);
    return std::unexpected(failure);
  }
  return std::make_unique<InotifyFolderEvents>(inotify, wake);
}

}  // namespace quorvell::engine
