/*
 * Runs the manifest factory on a POSIX thread with an explicitly set stack size, joins it, and
 * returns the result. The factory pointer and the result travel in a ManifestJob on the caller's
 * stack, which outlives the thread because of the join.
 */
#include "run/manifest_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace quorvell {

namespace {

struct ManifestJob {
  const ManifestFactory* factory;
  std::optional<std::expected<platform::AppConfig, std::string>> result;
};

void* make_manifest_job(void* argument) {
  auto* job = static_cast<ManifestJob*>(argument);
  job->result = (*job->factory)();
  return nullptr;
}

[[noreturn]] void fail_thread_creation() {
  std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
  std::abort();
}

}  // namespace

std::expected<platform::AppConfig, std::string> make_manifest_on_large_stack(
    const ManifestFactory& factory) {
  ManifestJob job{&factory, std::nullopt};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) fail_thread_creation();
  pthread_t thread;
  bool created = pthread_attr_setstacksize(&attributes, kManifestStackBytes) == 0 &&
                 pthread_create(&thread, &attributes, &make_manifest_job, &job) == 0;
  // The attributes are destroyed whether or not creation succeeded; destroying them does not
  // affect a thread already created.
  pthread_attr_destroy(&attributes);
  if (!created) fail_thread_creation();
  pthread_join(thread, nullptr);
  // The join guarantees the thread has set the result before it is read here.
  return std::move(*job.result);
}

}  // namespace quorvell
